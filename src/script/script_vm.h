// A script machine as the fortress code sees it: a fortress's AI machine or
// the mission machine, and the calls that make it drop references to what
// goes away. Least version until the script machine is built.
#pragma once

namespace velmora {

class Fort;
class FortUnit;
class MovingObject;

class ScriptVM {
public:
    // A fortress's AI machine (owner = the fortress) or the mission machine
    // (owner null).
    ScriptVM(void* memory, Fort* owner);
    ~ScriptVM();
    ScriptVM(const ScriptVM&) = delete;
    ScriptVM& operator=(const ScriptVM&) = delete;

    void ForgetFort(Fort* fort);
    void ForgetUnit(FortUnit* unit);
    void ForgetMovingObject(MovingObject* object);

    Fort* owner = nullptr;
    // The references a script holds: current object, second object, the
    // current target fortress.
    Fort* currentFort = nullptr;
    Fort* secondFort = nullptr;
    Fort* targetFort = nullptr;
    FortUnit* currentUnit = nullptr;
    MovingObject* currentObject = nullptr;
};

// The mission's machine; null when no mission script runs.
extern ScriptVM* MissionScriptVM;

}  // namespace velmora
