#include "fort/target_forgetting.h"

#include "fort/fort.h"
#include "script/script_vm.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"

namespace velmora {

namespace {

template <typename Visit>
void ForEachUnit(Fort* fort, Visit visit) {
    PtrArray* units = fort->units;
    for (int i = 0; units && i < units->count; ++i)
        if (FortUnit* u = static_cast<FortUnit*>(units->data[i])) visit(u);
}

}  // namespace

void ForgetTargetObject(Fort* fort, MovingObject* object) {
    if (!fort) return;
    if (fort->scriptMachine) fort->scriptMachine->ForgetMovingObject(object);
    ForEachUnit(fort, [&](FortUnit* u) { u->OnTargetObjectLost(object); });
}

void ForgetTargetUnit(Fort* fort, FortUnit* unit) {
    if (!fort) return;
    if (fort->scriptMachine) fort->scriptMachine->ForgetUnit(unit);
    ForEachUnit(fort, [&](FortUnit* u) {
        if (u != unit) u->ForgetTarget(unit);
    });
    for (MovingObject* o = fort->activeObjects.head; o; o = o->next) o->ForgetUnit(unit);
}

}  // namespace velmora
