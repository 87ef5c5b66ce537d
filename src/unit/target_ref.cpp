/*
 * Each handler ignores a loss that is not its own target's and otherwise steps the reference down,
 * so a unit target can become a fortress point and later a world point.
 */
#include "unit/target_ref.h"

#include "fort/fort.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"

namespace velmora {

void TargetRef::OnUnitLost(const FortUnit* unit) {
    if (kind != kTargetUnit || reference != unit || !unit) return;
    kind = kTargetFortPoint;
    reference = unit->fort;
    x = unit->cellPosition[0];
    y = unit->cellPosition[1];
    z = unit->cellPosition[2];
}

void TargetRef::OnFortLost(const Fort* fort) {
    if (kind != kTargetFortPoint || reference != fort || !fort) return;
    float p[3] = {x, y, z};
    // Must run while the fortress is still there, since its placement converts the point.
    fort->LocalToWorld(p);
    kind = kTargetWorldPoint;
    reference = nullptr;
    x = p[0];
    y = p[1];
    z = p[2];
}

void TargetRef::OnObjectLost(const MovingObject* object) {
    if (kind != kTargetObject || reference != object || !object) return;
    kind = kTargetWorldPoint;
    reference = nullptr;
    x = object->position[0];
    y = object->position[1];
    z = object->position[2];
}

}  // namespace velmora
