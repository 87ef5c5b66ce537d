#include "scene/sky/world_setup.h"

#include <cstdio>
#include <new>

#include "game/app_state.h"
#include "frontend/front_end_state.h"
#include "game/game_choices.h"
#include "network/net_game.h"
#include "render/fog/fog_controller.h"
#include "render/palette/world_table.h"
#include "scene/sky/sky.h"
#include "script/script_vm.h"
#include "world/world_folders.h"
#include "world/world_loading.h"
#include "savegame/saved_game_flag.h"

namespace velmora {

void SetUpWorld() {
    // The start-up's chosen world is the world table's current row; the
    // table has no row past 12 (CurrentWorld itself is left as chosen: the
    // music and the loading screen read it).
    WorldIndex = CurrentWorld;
    if (WorldIndex < 0 || WorldIndex >= kWorldCount) WorldIndex = 0;
    FogControllerSetMode(WorldFogMode, -1.0f, -1.0f);
    const WorldTableRow& row = WorldRowOf(WorldIndex);
    WorldDirectory = row.worldFolder;
    SetWorldScriptFolder(row.aiScriptFolder);
    LoadWorld(row.modelFolders);
    char name[64];
    const char* pattern = SetupGameFlag ? "single%d" : (TheNetGame ? "multi%d" : "mission%d");
    std::snprintf(name, sizeof name, pattern, int(MissionScriptNumber));
    LoadMissionScript(name);
    LoadAiScript("fortai");
    delete MissionMachine;
    MissionMachine = new (std::nothrow) ScriptVM(nullptr);
    if (MissionMachine && !SavedGameFlag) {
        MissionMachine->Restart(0);
        RunScriptTick(MissionMachine);
    }
    SetUpSkyFills();
}

}  // namespace velmora
