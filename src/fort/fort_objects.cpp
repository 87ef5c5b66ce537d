// The fortress's own moving objects: released with a hex or by group, and
// handed to the world's projectile pool when the fortress goes.
#include "fort/fort.h"
#include "game/unit_data.h"
#include "platform/trig/fast_trig.h"
#include "unit/moving_object.h"

namespace velmora {

namespace {

template <typename Match>
void ReleaseMatching(Fort* fort, Match match) {
    for (MovingObject* object = fort->activeObjects.head; object;)
        object = match(object) ? object->Release(0) : object->next;
}

MovingObject* Spawn(Fort* fort, HexPos pos, int effect, uint32_t group, float x, float y, float z) {
    if (!pos.InGrid()) return nullptr;
    // Placed in the fortress's frame; the effect rules themselves come with
    // the effect code.
    MovingObject* object = ActivateFrom(&fort->freeObjects);
    if (object) {
        object->position[0] = x;
        object->position[1] = y;
        object->position[2] = z;
        object->type = ProjTypeAt(effect);
        object->homeFort = fort;
        object->parentMatrix = &fort->transform;
        object->local = 1;
    }
    if (!object) return nullptr;
    // A fortress effect belongs to its hex group whatever its type says.
    object->groupFlags = group;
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
    const HexCentre c = HexCellCentre(pos);
    return Spawn(this, pos, effect, kObjectGroupEffect, c.x, 0.0f, c.z);
}

MovingObject* Fort::SpawnEffectInHex(HexPos pos, int effect, float y) {
    const HexCentre c = HexCellCentre(pos);
    // A random point within the hex's inner circle.
    const float angle = float(RandomInt(360)) * (kPi / 180.0f);
    const float r = float(RandomInt(100)) * 0.01f * HexHalfSize;
    return Spawn(this, pos, effect, kObjectGroupLoose, c.x + r * FastCos(angle - kHalfPi), y, c.z + r * FastCos(angle));
}

}  // namespace velmora
