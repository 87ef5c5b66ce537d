/*
 * Fills a moving object from the projectile type's entry and the given shooter, fortress and
 * network id; without a type it returns early and Get gives null.
 */
#include "network/remote_shot.h"

#include "game/proj_type.h"
#include "game/unit_data.h"

namespace velmora {

RemoteShot::RemoteShot(int typeIndex, uint8_t shooter, Fort* firingFort, uint32_t netId)
    : object_(&active_, &free_) {
    // A negative index never reaches the lookup.
    const ProjType* type = typeIndex >= 0 ? ProjTypeAt(typeIndex) : nullptr;
    if (!type) return;
    typed_ = true;
    object_.type = type;
    object_.flags = type->objectFlags;
    object_.groupFlags = type->groupFlags;
    object_.effectType = type->index;
    object_.shooterId = shooter;
    object_.firingFort = object_.launchingFort = firingFort;
    object_.networkId = netId;
    object_.local = 0;
}

}  // namespace velmora
