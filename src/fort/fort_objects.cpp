// The fortress's own moving objects as the hex events use them.
#include "fort/fort.h"
#include "platform/trig/fast_trig.h"
#include "script/script_vm.h"
#include "unit/moving_object.h"

namespace velmora {

namespace {
void ReleaseObject(Fort* fort, MovingObject* object) {
    if (fort->scriptMachine) fort->scriptMachine->ForgetMovingObject(object);
    if (MissionMachine) MissionMachine->ForgetMovingObject(object);
    object->Release(0);
}

template <typename Match>
void ReleaseMatching(Fort* fort, Match match) {
    for (MovingObject* object = fort->activeObjects.head; object;) {
        MovingObject* following = object->next;
        if (match(object)) ReleaseObject(fort, object);
        object = following;
    }
}

MovingObject* Spawn(Fort* fort, HexPos pos, int effect, uint32_t group, float x, float y, float z) {
    if (!pos.InGrid()) return nullptr;
    MovingObject* object = ActivateFrom(&fort->freeObjects);
    if (!object) return nullptr;
    object->groupFlags = group;
    object->effectType = effect;
    object->fort = fort;
    object->cell = pos;
    object->position[0] = x;
    object->position[1] = y;
    object->position[2] = z;
    return object;
}
}  // namespace

void Fort::RemoveObjectsOnHex(HexPos pos, uint32_t kindMask) {
    ReleaseMatching(this, [&](MovingObject* o) { return o->cell == pos && (o->groupFlags & kindMask) != 0; });
}

void Fort::ReleaseObjects(uint32_t kindMask) {
    ReleaseMatching(this, [&](MovingObject* o) { return (o->groupFlags & kindMask) != 0; });
}

void Fort::RemoveObjectsByKind(uint32_t kindMask) {
    ReleaseMatching(this, [&](MovingObject* o) { return (o->groupFlags & kindMask) != 0; });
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
