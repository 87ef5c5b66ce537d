// The calls the instruction set makes into other subsystems that have a
// lasting effect outside the machine: fortress creation and saving, and
// sounds. They go through this one table so that tests can record them;
// by default each entry is the owner's routine.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;
struct FortSpec;

struct ScriptServices {
    int (*initFortFromSpec)(Fort* fort, const FortSpec& spec, float value, uint32_t flags);
    bool (*saveFortFile)(Fort* fort, const char* name);
    void (*playSoundClass)(int soundClass);
    void (*playSoundAt)(int soundClass, float x, float y, float z);
};

ScriptServices& TheScriptServices();
// Puts the owners' routines back.
void ResetScriptServices();

}  // namespace velmora
