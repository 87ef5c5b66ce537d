// The fortress's own moving objects: released with a hex or by group, and
// handed to the world's projectile pool when the fortress goes.
#include "fort/fort.h"
#include "game/proj_type.h"
#include "game/unit_data.h"
#include "network/fort_replicator.h"
#include "platform/base/game_random.h"
#include "platform/trig/fast_trig.h"
#include "unit/moving_object.h"

namespace velmora {

namespace {

constexpr uint32_t kPlacedAtCellHeight = 0x40000000;  // ProjType flag: at the cell's surface height
constexpr float kEffectLift = 0.15f;

template <typename Match>
void ReleaseMatching(Fort* fort, Match match) {
    for (MovingObject* object = fort->activeObjects.head; object;)
        object = match(object) ? object->Release(0) : object->next;
}

MovingObject* Spawn(Fort* fort, HexPos pos, int effect, const float at[3]) {
    const ProjType* type = ProjTypeAt(effect);
    if (!pos.InGrid() || !type || !fort->freeObjects.head) return nullptr;
    MovingObject* object = MovingObject::Launch(&fort->freeObjects, type, at, fort, 0);
    if (!object) return nullptr;
    // Its release group is its type's (the launch copied the type's group
    // flags): a crater or a reset releases it by what it is.
    object->effectType = effect;
    object->hex = pos;
    return object;
}

}  // namespace

void Fort::RemoveObjectsOnHex(HexPos pos, uint32_t kindMask) {
    if (!authoritative) return;
    ReleaseMatching(this, [&](MovingObject* o) { return o->hex == pos && (o->GroupFlags() & kindMask) != 0; });
}

void Fort::RemoveObjectsByKind(uint32_t kindMask) {
    if (!authoritative) return;
    ReleaseMatching(this, [&](MovingObject* o) { return (o->GroupFlags() & kindMask) != 0; });
}

void Fort::ReleaseObjects(uint32_t kindMask) {
    if (!authoritative) return;
    ReleaseMatching(this, [&](MovingObject* o) {
        if ((o->GroupFlags() & kindMask) == 0) return false;
        // The death sequence's effects stay with the fortress (and go with
        // its other objects).
        if (o == death.blast || o == tick.aura) return false;
        // With a free world object the fortress's object continues as a
        // world projectile; without one it is simply released.
        if (MovingObject* copy = ActivateFrom(&FreeObjects[kProjectilePool])) {
            copy->CopyFrom(*o);
            copy->DetachFromFort(this);
            copy->homeFort = nullptr;
        }
        return true;
    });
}

MovingObject* Fort::SpawnEffectAtHex(HexPos pos, int effect) {
    if (!pos.InGrid()) return nullptr;
    const HexCentre c = HexCellCentre(pos);
    const ProjType* type = ProjTypeAt(effect);
    const float height = type && (type->groupFlags & kPlacedAtCellHeight) ? heightGrid[pos.Index()] : kEffectLift;
    const float at[3] = {c.x, height, c.z};
    return Spawn(this, pos, effect, at);
}

MovingObject* Fort::SpawnEffectInHex(HexPos pos, int effect, float y) {
    if (!pos.InGrid()) return nullptr;
    const HexCentre c = HexCellCentre(pos);
    const float at[3] = {c.x + GameRandFraction() * HexSize - HexHalfSize, y + 0.1f,
                         c.z + GameRandFraction() * HexSize - HexHalfSize};
    if (!authoritative) {
        if (replicator) replicator->SendHexEffect(0, effect, at[0], at[1], at[2]);
        return nullptr;
    }
    return Spawn(this, pos, effect, at);
}

}  // namespace velmora
