#include "network/fort_object_events.h"

#include <cmath>
#include <new>

#include "fort/fort.h"
#include "fort/fort_build_queue.h"
#include "game/proj_type.h"
#include "game/unit_data.h"
#include "network/fort_event_layout.h"
#include "network/fort_notices.h"
#include "network/net_game.h"
#include "network/net_game_links.h"
#include "network/net_object_map.h"
#include "network/net_object_registry.h"
#include "platform/base/byte_io.h"
#include "platform/base/trace.h"
#include "platform/trig/fast_trig.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"

namespace velmora {

namespace {

// The unit type a takeover shot plants: it replaces whatever stands on the
// hex, except the fortress's command unit.
constexpr uint32_t kTakeoverUnitType = 25;

// {u32 object id, f32 x, y, z, u8 kind}: the position in the fortress's
// frame; false when a coordinate is not finite or the kind is not a type.
bool ReadObjectEvent(const uint8_t* rest, uint32_t* id, float at[3], const ProjType** type) {
    *id = LoadU32LE(rest);
    for (int k = 0; k < 3; ++k) {
        at[k] = LoadF32LE(rest + 4 + 4 * k);
        if (!std::isfinite(at[k])) return false;
    }
    if (rest[16] >= kWireProjKindCount) return false;
    *type = ProjTypeAt(rest[16]);
    return *type != nullptr;
}

// A launch needs a free object of the fortress's own pool: without one the
// event changes nothing (as on the machine that sent it).
bool HasFreeObject(const Fort* fort) {
    if (fort->freeObjects.head) return true;
    Trace("Fortress %u has no free object for a network launch.\n", fort->networkId);
    return false;
}

}  // namespace

int ApplyHexEffectEvent(Fort* fort, const uint8_t* rest) {
    uint32_t shotId = 0;
    float at[3];
    const ProjType* type = nullptr;
    // The owner shows the effect; a copy would launch it as its own object.
    if (!fort->authoritative || !ReadObjectEvent(rest, &shotId, at, &type)) return 0;
    if (HasFreeObject(fort)) MovingObject::Launch(&fort->freeObjects, type, at, fort, 0);
    // The shot that caused it ends here too (it may be gone already).
    if (MovingObject* shot = FindNetMovingObject(shotId)) shot->dead = 1;
    return 1;
}

int ApplyLaunchEvent(Fort* fort, const uint8_t* rest) {
    uint32_t id = 0;
    float at[3];
    const ProjType* type = nullptr;
    // Only a copy takes the owner's launches, each under a fresh id.
    if (fort->authoritative || !ReadObjectEvent(rest, &id, at, &type) || id == 0) return 0;
    NetObjectMap* map = NetObjects(TheNetGame);
    if (map && map->Lookup(id)) return 0;
    if (HasFreeObject(fort)) MovingObject::Launch(&fort->freeObjects, type, at, fort, id);
    return 1;
}

int ApplyUnitPlantEvent(Fort* fort, uint32_t fortId, const uint8_t* rest) {
    const uint32_t planterId = LoadU32LE(rest), x = LoadU32LE(rest + 4), y = LoadU32LE(rest + 8);
    const uint32_t typeIndex = LoadU32LE(rest + 12);
    if (!fort->authoritative || x >= 32 || y >= 32 || typeIndex >= uint32_t(kWireUnitTypeCount)) return 0;
    NetObjectRegistry* registry = NetGameRegistry(TheNetGame);
    Fort* planter = planterId == fortId ? fort : registry && planterId ? registry->FindFort(planterId) : nullptr;
    const UnitType* unitType = UnitTypeAt(int(typeIndex));
    if (!planter || !unitType) return 0;
    const HexPos at{x, y};
    if (!fort->IsHexPresent(at)) return 1;
    int facing = 0;
    FortUnit* standing = fort->UnitAt(at);
    if (typeIndex == kTakeoverUnitType) {
        if (standing && standing == fort->commandUnit) return 1;
        if (standing) {
            standing->lossFlag = 1;
            standing->craterFlag = 0;
            standing->rebuildFlag = 1;
            standing->refundFlag = 0;
            DiscardFortUnit(standing);
        }
        facing = RandomInt(6);
    } else if (standing) {
        return 1;
    }
    FortUnit* unit = new (std::nothrow) FortUnit;
    if (unit && !BuildFortUnit(unit, fort, planter, &at, facing, unitType, 1, nullptr)) delete unit;
    ChooseNextBuildOrder(fort);
    return 1;
}

}  // namespace velmora
