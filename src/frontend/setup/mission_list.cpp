#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/setup/setup_screen.h"
#include "gui/menu/scrub_string_lists.h"
#include "platform/base/trunc_to_int.h"
#include "platform/debug/report_error.h"
#include "script/script_files.h"
#include "script/script_image.h"
#include "script/script_vm.h"
#include "world/world_folders.h"

namespace velmora {

namespace {

constexpr const char* kValleyFolders[kValleyCount] = {
    ".\\aiscript\\greyvale", ".\\aiscript\\charcoal", ".\\aiscript\\twilight", ".\\aiscript\\lizard",
    ".\\aiscript\\sawtooth", ".\\aiscript\\queens",   ".\\aiscript\\glacier",  ".\\aiscript\\swallowd",
    ".\\aiscript\\lavalake", ".\\aiscript\\mirror",   ".\\aiscript\\meadow",   ".\\aiscript\\crystal",
    ".\\aiscript\\fort",
};

void EmptyList(SetupScreen* s, uint32_t valley) {
    s->missionCount[valley] = 0;
    s->missions[0] = MissionEntry{};
}

}  // namespace

const char* ValleyFolder(uint32_t valley) { return valley < uint32_t(kValleyCount) ? kValleyFolders[valley] : ""; }

const char* SetupString(int list, int entry) {
    const char* text = ScrubString(ScrubStringLists[0], list, entry);
    return text ? text : "";
}

void CopySetupText(char* to, size_t size, const char* text) {
    if (!to || size == 0) return;
    size_t n = text ? strnlen(text, size - 1) : 0;
    if (n) std::memcpy(to, text, n);
    to[n] = 0;
}

// The list script hands its missions over one per run: after each run text
// entry 0 holds the next mission's name (none: the list is over) and
// variable 0 its number. The machine keeps the script's image, which owns
// the names, for as long as the list is shown.
void LoadMissionList(SetupScreen* s, const char* listName, uint32_t valley) {
    if (!s) return;
    if (valley >= uint32_t(kValleyCount)) valley = 0;
    s->valley = valley;
    SetWorldScriptFolder(ValleyFolder(valley));
    s->missionMachine.reset();
    EmptyList(s, valley);
    // A valley without its list script has no missions (the script loader
    // would end the program on a missing file).
    if (!ScriptFileExists(MissionScriptPath(WorldScriptFolder(), listName))) return;
    LoadMissionScript(listName);
    s->missionMachine = std::make_unique<ScriptVM>(nullptr);
    ScriptVM* vm = s->missionMachine.get();
    vm->Restart(0);
    int k = 0;
    for (;;) {
        if (!vm->textList.empty()) vm->textList[0] = nullptr;
        RunScriptTick(vm);
        const char* name = vm->textList.empty() ? nullptr : vm->textList[0];
        if (!name || vm->fault != ScriptFault::None) break;
        if (k == MP_MAX_MISSIONCOUNT) FatalError("Mission Count exceeds MP_MAX_MISSIONCOUNT");
        s->missions[k].name = name;
        // Truncated as the processor does: a number out of range is no
        // undefined conversion.
        s->missions[k].number = TruncToInt(vm->variables.empty() ? 0.0f : vm->variables[0]);
        ++k;
    }
    s->missionCount[valley] = uint32_t(k);
    s->missions[k] = MissionEntry{};
    if (s->selectedMission[valley] >= uint32_t(k)) s->selectedMission[valley] = 0;
}

}  // namespace velmora
