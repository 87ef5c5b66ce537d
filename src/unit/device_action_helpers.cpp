/*
 * Small shared steps for device actions, working on the unit's running slot or on one of its
 * numbered parts.
 */
#include "unit/device_action_helpers.h"

#include "network/fort_net.h"
#include "unit/family_a_helpers.h"
#include "unit/unit_signals.h"
#include "unit/unit_update.h"

namespace velmora {

bool DeviceSlotOk(const FortUnit* unit) {
    return unit && unit->actionSlot >= 0 && unit->actionSlot < kUnitActionSlotCount;
}

void ArmOrDeclareDevice(FortUnit* unit, UnitUpdateRoutine update, int32_t declareOnly, int kind) {
    // The slot indexes actionUpdate unchecked, so DeviceSlotOk must have passed first.
    if (declareOnly == 0) {
        unit->actionUpdate[unit->actionSlot] = update;
        unit->actionFlags &= ~kActionIdle;
    } else {
        UnitChannel::SetInt(unit, unit->actionSlot, kind, 0);
    }
}

bool DeviceCharged(FortUnit* unit, bool decided) {
    float values[2] = {decided ? 1.0f : 0.0f, 0.0f};
    if (unit->local) {
        UnitChannel::SetFloats(unit, unit->actionSlot, values);
        return decided;
    }
    // A copy discards its own decision and follows the flag received for the slot.
    UnitChannel::Get(unit, unit->actionSlot, values);
    return values[0] != 0.0f;
}

int StepDevicePart(FortUnit* unit, int part, float lower, float upper, float rate, int mode) {
    float* p = UnitPart(unit, part);
    // A missing part reports 1, so a caller waiting for the step to stop isn't held up.
    if (!p) return 1;
    float value = *p;
    return StepTowardTarget(unit, &value, part, lower, upper, &rate, mode);
}

void SetDevicePart(FortUnit* unit, int part, float value) {
    if (float* p = UnitPart(unit, part)) *p = value;
}

float DevicePartValue(FortUnit* unit, int part) {
    const float* p = UnitPart(unit, part);
    return p ? *p : 0.0f;
}

}  // namespace velmora
