// The fortress tick: once per 32 ms simulation tick for every fortress of
// the fortress list. Scans, position history, controls, flight, the unit
// pass, the mesh rebuild, the builder, the fortress's own moving objects
// and the build queue, in that order.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;

// Bits of the first control word (turning) and the second (thrust).
enum FortControlBits : uint8_t {
    kControlTurnLeft = 0x1,
    kControlTurnRight = 0x2,
    kControlForward = 0x1,
    kControlBack = 0x2,
    kControlBoost = 0x4,    // forward with the boost key held
    kControlBrake = 0x8,    // the boost key held against the motion
};
// Bits of the transmitted keys of a remote player.
enum TransmittedKeyBits : uint8_t {
    kSentForward = 0x1,
    kSentBack = 0x2,
    kSentLeft = 0x4,
    kSentRight = 0x8,
    kSentBoost = 0x20,
};
// Game keys of the player's fortress.
inline constexpr uint32_t kKeyTurnLeft = 37;
inline constexpr uint32_t kKeyForward = 38;
inline constexpr uint32_t kKeyTurnRight = 39;
inline constexpr uint32_t kKeyBack = 40;
inline constexpr uint32_t kKeyBoost = 16;
// The fortress-flag bits the tick reads (the damage-flag word).
inline constexpr uint32_t kFortFlagEnginesAt50 = 0x80;
inline constexpr uint32_t kFortFlagFreeRepair = 0x100;
// Kind-flag bits the unit pass sets.
inline constexpr uint32_t kFortKindAura = 0x8;
inline constexpr uint32_t kFortKindBoost = 0x400000;
inline constexpr uint32_t kFortKindClearMask = 0x7A001F;
inline constexpr int kAuraProjType = 80;
inline constexpr float kMinimumScanRadius = 200.0f;

void UpdateFort(Fort* fort);
void ScanNearbyForts(Fort* fort);
void ScanNearbyStructures(Fort* fort);
int IsPathClearOfFriends(const Fort* fort, float fromX, float fromZ, float toX, float toZ, int mode, float cone,
                         float distanceFactor);
void UpdateAppearScale(Fort* fort);
void UpdateFortUnits(Fort* fort);
void UpdateFortControls(Fort* fort);
void ComputeFlightValues(Fort* fort);
void IntegrateFortMotion(Fort* fort);
// Holds the fortress's ground position inside the world and its speed
// within the game's fastest (kMostSpeed): beyond an edge it is put back on
// it, with its speed across the edge taken away. Every move of a fortress
// (its flight, a contact's push, a copy's placement) ends with it, so no
// fortress is ever outside the world.
void KeepFortInsideWorld(Fort* fort);

}  // namespace velmora
