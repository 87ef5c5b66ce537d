// What the fortress tick keeps between ticks beside the record's own
// fields: the scan lists, the flight values and the power sums they come
// from, the motion rings and the aura object.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;
struct MovingObject;
struct WorldObject;

inline constexpr int kScanListCapacity = 7;
inline constexpr int kMotionRingSize = 32;
inline constexpr float kNothingScanned = 100000.0f;

// The four scan lists: enemy and friendly fortresses, enemy and friendly
// structures.
enum ScanList : int { kScanEnemyForts = 0, kScanFriendlyForts = 1, kScanEnemyStructures = 2, kScanFriendlyStructures = 3 };

struct FortScanResults {
    Fort* forts[2][kScanListCapacity] = {};
    WorldObject* structures[2][kScanListCapacity] = {};
    float distances[4][kScanListCapacity] = {};
    int32_t counts[4] = {};
    uint32_t scriptTargetNear = 0;
    // Nearest of each list's kind, whatever the radius.
    float nearest[4] = {kNothingScanned, kNothingScanned, kNothingScanned, kNothingScanned};
};

// The six power sums the engine routines of the units add to during their
// update, and the count of thrust units.
struct FortPowerSums {
    float turn = 0.0f;      // T
    float turnBias = 0.0f;  // B
    float forward = 0.0f;   // F
    float boost = 0.0f;     // S
    float brake = 0.0f;     // K
    float drift = 0.0f;     // P
    int32_t thrustUnits = 0;
};

// The flight values derived from the power sums (turn acceleration, base
// turn, maximum turn rate and turn damping live in the record itself).
struct FortFlightValues {
    float forwardThrust = 0.0f;
    float boostThrust = 0.0f;
    float reverseThrust = 0.0f;
    float brakeFactor = 1.0f;
    float baseThrust = 0.0f;
    float speedLimit = 0.0f;
    float boostLimit = 0.0f;
    float forwardDamping = 0.0f;
    float lateralDamping = 0.0f;
};

struct FortTickState {
    FortScanResults scan;
    FortPowerSums power;
    FortFlightValues flight;
    // The script control field. (The script's multipliers of the maximum
    // turn rate and the speed limit are the fortress's turning factors.)
    int32_t scriptControl = 0;
    int32_t controlHold = 0;         // while non-zero the control words are kept
    uint8_t transmittedKeys = 0;     // key bits of a remote player: 1 fwd, 2 back, 4 left, 8 right, 32 boost
    int32_t flightHold = 0;          // ticks the fortress may not fly
    float push[2] = {};              // added to the velocity while timer 0 runs
    float speedRing[kMotionRingSize] = {};
    float turnRing[kMotionRingSize] = {};
    int32_t ringIndex = 0;
    float speedSum = 0.0f;
    float turnSum = 0.0f;
    float meanSpeed = 0.0f;
    float meanTurn = 0.0f;
    MovingObject* aura = nullptr;
    float repairPool[3] = {};
    float controlValues[2] = {};     // two control values of the motion state
    int32_t repairingUnits = 0;
    int32_t contactTicks = 0;
    // The largest weapon reach of its units (kept by the balance).
    float bestWeaponReach = 0.0f;
    // A factor the units' signal triggers add to during the tick (1 at the
    // start of each unit pass), and a counter of their events.
    float unitFactor = 1.0f;
    int32_t eventCounter = 0;
};

}  // namespace velmora
