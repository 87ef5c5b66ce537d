#include "script/script_vm.h"

namespace velmora {

// The mission's machine, shared by everything that a mission script refers to.
ScriptVM* MissionScriptVM = nullptr;

ScriptVM::ScriptVM(void*, Fort* ownerFort) : owner(ownerFort) {}

ScriptVM::~ScriptVM() = default;

void ScriptVM::ForgetFort(Fort* fort) {
    if (currentFort == fort) currentFort = nullptr;
    if (secondFort == fort) secondFort = nullptr;
    if (targetFort == fort) targetFort = nullptr;
}

void ScriptVM::ForgetUnit(FortUnit* unit) {
    if (currentUnit == unit) currentUnit = nullptr;
}

void ScriptVM::ForgetMovingObject(MovingObject* object) {
    if (currentObject == object) currentObject = nullptr;
}

}  // namespace velmora
