// Moving objects for the fortress-event tests: the global pools with
// projectile rows made to measure (a shot that shows a spark on a hex and
// takes a unit over, a shot that plants a unit, the spark), the objects of a
// fortress as comparable keys, and hits placed on a fortress's cell.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "fort/fort.h"
#include "fort/hex_geometry.h"
#include "fort/last_hex_hit.h"
#include "game/proj_type.h"
#include "game/session_pools.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/moving_object.h"

namespace velmora::test {

inline constexpr int kShotRow = 10;
inline constexpr int kPlantShotRow = 11;
inline constexpr int kSparkRow = 90;
// The unit type a takeover shot plants.
inline constexpr int kTakeoverType = 25;
inline constexpr uint32_t kHexHitEffectBit = 0x40000;  // effect 1 on a hex of another fortress

// The global pools of moving objects for one test, and projectile rows made
// to measure (cleared except for their index and schedules).
class ObjectPools {
public:
    ObjectPools() {
        CreateMovingObjectPools();
        for (int row : {kShotRow, kPlantShotRow, kSparkRow}) {
            ProjType& p = *ProjTypeAt(row);
            std::memset(&p, 0, sizeof p);
            p.index = uint8_t(row);
            p.launchSound = 65535;
            p.fortCheckPeriod = p.worldCheckPeriod = p.pullPeriod = 32;
        }
        ProjType& shot = *ProjTypeAt(kShotRow);
        shot.impactEffect[0] = kSparkRow;
        shot.effectKind = 3;
        shot.effectUnitType = kTakeoverType;
        ProjType& plant = *ProjTypeAt(kPlantShotRow);
        plant.effectKind = 3;
        plant.effectUnitType = kTestUnitSmall;
        ProjTypeAt(kSparkRow)->lifetime = 40;
    }
    ~ObjectPools() {
        for (int n = 0; n < kMovingObjectListCount; ++n) {
            FreeMovingObjectPool(MovingObjectRegistries[n]);
            DestroyGrowArrayHolder(&MovingObjectRegistries[n]);
            ActiveObjects[n] = FreeObjects[n] = MovingObjectList{};
        }
    }
    ObjectPools(const ObjectPools&) = delete;
    ObjectPools& operator=(const ObjectPools&) = delete;
};

// The objects of a fortress's own list as (id, type, x, y, z, local).
struct ObjectKey {
    uint32_t id;
    int type;
    float x, y, z;
    uint32_t local;
    bool operator==(const ObjectKey&) const = default;
};
inline std::vector<ObjectKey> ObjectKeys(const Fort& fort) {
    std::vector<ObjectKey> keys;
    for (const MovingObject* o = fort.activeObjects.head; o; o = o->next)
        keys.push_back(ObjectKey{o->networkId, o->type ? o->type->index : -1, o->position[0], o->position[1],
                                 o->position[2], o->local});
    return keys;
}

// The objects of `after` that `before` did not hold.
inline std::vector<ObjectKey> Added(const std::vector<ObjectKey>& before, const std::vector<ObjectKey>& after) {
    std::vector<ObjectKey> added;
    for (const ObjectKey& k : after)
        if (std::find_if(before.begin(), before.end(), [&](const ObjectKey& b) { return b.id == k.id; }) == before.end())
            added.push_back(k);
    return added;
}

// The world point of a cell of a fortress, at the height of its deck.
inline void CellInWorld(Fort* fort, HexPos cell, float out[3]) {
    const HexCentre c = HexCellCentre(cell);
    out[0] = c.x;
    out[1] = 1.0f;
    out[2] = c.z;
    fort->LocalToWorld(out);
}

// A hit of the shot on the cell, as the hit resolvers leave it.
inline void HitCell(Fort* fort, HexPos cell, int kind) {
    LastHexHit.fort = fort;
    LastHexHit.x = int32_t(cell.x);
    LastHexHit.y = int32_t(cell.y);
    LastHexHit.unit = fort->UnitAt(cell);
    LastHexHit.kind = kind;
}

}  // namespace velmora::test
