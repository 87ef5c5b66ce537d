#include "script/script_vm.h"

#include "platform/debug/call_trace.h"

namespace velmora {

ScriptVM* MissionMachine = nullptr;

namespace {
// The names of the loaded script images.
std::string g_missionScript;
std::string g_aiScript;
}  // namespace

void ScriptVM::Restart(int entry) {
    TraceCall(entry == 0 ? "ScriptVM::Restart(0)" : entry == 1 ? "ScriptVM::Restart(1)" : "ScriptVM::Restart(2)",
              this);
    entry_ = entry;
}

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

void RunScriptTick(ScriptVM* machine) { TraceCall("RunScriptTick", machine); }

int LoadMissionScript(const char* name) {
    g_missionScript = name ? name : "";
    TraceCall("LoadMissionScript");
    return 1;
}

int LoadAiScript(const char* name) {
    g_aiScript = name ? name : "";
    return 1;
}

void FreeScriptImages() {
    g_missionScript.clear();
    g_aiScript.clear();
}

const std::string& LoadedMissionScriptName() { return g_missionScript; }

}  // namespace velmora
