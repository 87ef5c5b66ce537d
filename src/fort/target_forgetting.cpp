#include "fort/target_forgetting.h"

#include "fort/fort.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"
#include "script/script_vm.h"

namespace velmora {

namespace {
FortUnit* UnitOf(const Fort* fort, int i) { return static_cast<FortUnit*>(fort->units->data[i]); }
}  // namespace

void ForgetTargetObject(Fort* fort, MovingObject* object) {
    if (!fort) return;
    if (fort->units)
        for (int i = 0; i < fort->units->count; ++i)
            if (UnitOf(fort, i)->currentTargetObject == object) UnitOf(fort, i)->currentTargetObject = nullptr;
    if (fort->scriptMachine) fort->scriptMachine->ForgetMovingObject(object);
}

void ForgetTargetUnit(Fort* fort, FortUnit* unit) {
    if (!fort) return;
    // The units' turret targets go with it (their target lists are the
    // targeting code's).
    if (fort->units)
        for (int i = 0; i < fort->units->count; ++i) {
            FortUnit* u = UnitOf(fort, i);
            if (u->currentTargetUnit == unit) u->currentTargetUnit = nullptr;
            TargetList::Remove(u, unit);
        }
    if (fort->scriptMachine) fort->scriptMachine->ForgetUnit(unit);
}

}  // namespace velmora
