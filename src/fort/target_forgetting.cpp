#include "fort/target_forgetting.h"

#include "fort/fort.h"
#include "script/script_vm.h"

namespace velmora {

void ForgetTargetObject(Fort* fort, MovingObject* object) {
    if (fort && fort->scriptMachine) fort->scriptMachine->ForgetMovingObject(object);
}

void ForgetTargetUnit(Fort* fort, FortUnit* unit) {
    if (fort && fort->scriptMachine) fort->scriptMachine->ForgetUnit(unit);
}

}  // namespace velmora
