// The health of a destructible deposit (an ore object): shots and drills
// wear it down, it smokes and looks more damaged the lower it gets, sheds
// resources by the damage it takes and breaks below a tenth of its hit
// points. While a fortress is near it also wears itself down now and then.
// In a network game a broken deposit comes back whole after five minutes.
//
// Owned by the machine that hosts the game; a copy forwards hits.
#pragma once

#include <cstdint>

#include "render/math/matrix4.h"

namespace velmora {

struct HealthStateMessage;
struct MovingObject;
struct WorldObject;

// The resource (0 crystal, 1 ore, 2 rock) a deposit of each debris class
// sheds, by a random column.
inline constexpr int kSalvageClassCount = 8;
extern const uint8_t SalvageKinds[kSalvageClassCount][4];

// Where the deposit's own values sit among its object's type parameters.
inline constexpr int kDepositDebrisClassParam = 0;
inline constexpr int kDepositSalvageParam = 1;
inline constexpr int kDepositSelfDamageIntervalParam = 2;
inline constexpr int kDepositSelfDamageAmountParam = 3;

struct StructureHealth {
    // Keeps the object and its placement (axes normalised); takes its
    // network identity as a structure does; then Resync.
    StructureHealth(WorldObject* object, const Matrix4& placement);
    StructureHealth(const StructureHealth&) = delete;
    StructureHealth& operator=(const StructureHealth&) = delete;

    // At a clock resync: no smoke or damage look, schedules restarted,
    // nothing saved up (as the game's own accumulators at a game start
    // or a load).
    void Resync();
    // Once per frame: the smoke (on every machine: the owner sends the
    // smoke value with the state); then, on the owner only, the respawn,
    // the fortress check each 1024 ms and the self-damage while a fortress
    // is near.
    void Update();
    // A worn deposit that stands shown smokes from its top, the more often
    // the more it is worn: a structure's puff every 1500 ms divided by its
    // smoke level (1 to 3). A whole or broken one does not.
    void UpdateSmoke();
    // The smoke level (0 none, 1 to 3) its smoke value stands for.
    int32_t SmokeLevel() const;
    // Damage at a world point, with its look and its salvage (saved up in
    // its own savings until it makes a piece; what is saved is dropped
    // with the blow that breaks it). Nothing while broken,
    // indestructible, without salvage or without the resource pool.
    void ApplyDamage(const float point[3], float amount);
    // A shot struck it at the point: its damage here, or to the owner.
    void OnProjectileHit(const MovingObject* shot, const float point[3]);
    // A drill takes from it at the point: the damage here on the owner. A
    // copy only sums it up and Update sends the sum to the owner at most
    // every kWearSendMs (a drill works every tick; a message a tick would
    // fill a slow link), so that only the owner's deposit wears and sheds,
    // as with a shot.
    void Wear(const float point[3], float amount);
    // A notice: the record numbered `number` in the game's list takes the
    // network id. Whether one matched.
    static bool OnNetState(uint32_t number, uint32_t netId);

    WorldObject* object = nullptr;
    Matrix4 matrix = kIdentityMatrix4;
    float smokeStep = 0.0f;
    uint32_t seedTimer = 1;
    uint32_t checkPeriod = 1024;
    uint32_t checkShift = 10;
    uint32_t nextCheck = 0;
    uint32_t fortNear = 0;
    uint32_t nextEvent = 0;  // next self-damage, or the respawn
    uint32_t local = 1;
    uint32_t netId = 0;
    uint32_t sequence = 0;
    uint32_t nextPuff = 0;  // game ms of the next smoke puff
    float wearOwed = 0.0f;  // a copy's drilled wear not yet sent to the owner
    // What it shed below a piece's size (crystal, ore, rock), saved up
    // until it makes one (its own: its pieces carry only what came out of
    // it); dropped whole when it breaks, so that a deposit worn out gives
    // all its salvage.
    float shedSaved[3] = {};
    float wearPoint[3] = {};
    uint32_t nextWearSend = 0;
};

inline constexpr uint32_t kWearSendMs = 250;

// A deposit's health record, entered in the game's list; null when out of
// memory.
StructureHealth* MakeStructureHealth(WorldObject* object);
// Takes a record out of the list and deletes it (nothing when it is not
// there).
void RemoveStructureHealth(StructureHealth* health);

}  // namespace velmora
