#include "savegame/load_game.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "fort/fort.h"
#include "fort/target_forgetting.h"
#include "frontend/front_end_state.h"
#include "game/game_choices.h"
#include "game/simulation_frame.h"
#include "gameui/tree/menu_tree_driver.h"
#include "render/framework/scene_values.h"
#include "savegame/load_save_file.h"
#include "savegame/save_context.h"
#include "savegame/save_game_services.h"
#include "savegame/saved_game_flag.h"
#include "savegame/saved_game_scripts.h"
#include "savegame/scan_save_file.h"
#include "scene/weather/weather_effect.h"
#include "script/script_image.h"
#include "script/script_vm.h"
#include "unit/moving_object.h"
#include "unit/unit_drops.h"

namespace velmora {

namespace {

constexpr const char* kRefusedFileMessage = "%s is wrong version or has bad data.";

void Refuse(const char* path) {
    char text[512];
    std::snprintf(text, sizeof text, kRefusedFileMessage, path);
    TheSaveGameServices.showMessage(text);
}

void TearDownInPlace() {
    {
        // Every unit goes: each loss is offered only to the units naming it.
        ScopedUnitTargetIndex targets;
        for (Fort* f = TheFortList.first; f;) {
            // Taking a fortress out for a load is no kill.
            f->countsAsKill = 0;
            f = ResetFort(f);
        }
    }
    DestroyMenuTree();
    CreateMenuTreeViews();
    ResetResourceDropAccumulators();
    for (MovingObjectList& list : ActiveObjects)
        while (list.head) list.head->Release(0);
    delete MissionMachine;
    MissionMachine = nullptr;
}

void LoadMissionScripts(const SaveHeaderRecord& h) {
    LoadMissionScript(SavedMissionScriptName(h).c_str());
    LoadAiScript("fortai");
    MissionMachine = new (std::nothrow) ScriptVM(nullptr);
}

void StartWeather() {
    if (!MissionMachine) return;
    CreateWeatherEffect(MissionMachine->weatherKind);
    if (TheWeatherEffect) TheWeatherEffect->SetDensity(MissionMachine->weatherDensity);
}

}  // namespace

void TearDownForInPlaceLoad(const SaveHeaderRecord& header) {
    TearDownInPlace();
    LoadMissionScripts(header);
}

void RunningGameIdentity(uint8_t out[kSaveIdentitySize]) {
    out[0] = uint8_t(CurrentWorld);
    out[1] = uint8_t(MissionScriptNumber);
    out[2] = uint8_t(CurrentMission);
    out[3] = uint8_t(GameParameterWord);
    out[4] = uint8_t(GameKind);
    out[5] = NetworkGameFlag;
    out[6] = SetupGameFlag;
}

bool LoadGame(const char* path) {
    SetSavePath(path);
    // Kept from load to load: a new buffer of a big game's file (megabytes)
    // costs a page fault for every page it fills, and again to hand back.
    static std::vector<uint8_t> bytes;
    SaveContext context;
    if (!ScanSavedGame(SavePath.c_str(), bytes, context)) {
        SavedGameFlag = 0;
        Refuse(SavePath.c_str());
        return false;
    }
    uint8_t saved[kSaveIdentitySize], running[kSaveIdentitySize];
    context.header.Identity(saved);
    RunningGameIdentity(running);
    if (std::memcmp(saved, running, kSaveIdentitySize) != 0) {
        ChooseSavedGame(context.header);
        TheSaveGameServices.restartSession();
        return true;
    }
    TearDownForInPlaceLoad(context.header);
    CurrentSaveContext = &context;
    // The bytes were checked whole above; a failure from here on would
    // leave a half-built game, which is ended instead.
    bool restored = LoadSaveBytes(bytes, context);
    CurrentSaveContext = nullptr;
    SavedGameFlag = 0;
    if (!restored) {
        char text[512];
        std::snprintf(text, sizeof text, kRefusedFileMessage, SavePath.c_str());
        TheSaveGameServices.endGameToFrontEnd(text);
        return false;
    }
    SceneFrameCount = 0;
    GameTimeOffset = int32_t(context.header.gameTime);
    ClockResyncFlag = 1;
    StartWeather();
    return true;
}

}  // namespace velmora
