/*
 * Prepares a world at game start and owns the single weather effect. SetUpWorld works in a fixed
 * order: it makes CurrentWorld valid, derives the script folder from the world's folder, loads
 * both scripts and then replaces the mission machine. The weather functions only keep counts and
 * values.
 */
#include "render/scene/world_setup.h"

#include <cstdio>

#include "app/app_state.h"
#include "frontend/front_end_state.h"
#include "game/game_session.h"
#include "network/net_game.h"
#include "platform/debug/call_trace.h"
#include "render/scene/render_scene.h"
#include "script/script_vm.h"

namespace velmora {

WeatherEffect* TheWeatherEffect = nullptr;

namespace {
constexpr const char* kWorldFolders[14] = {
    ".\\worlds\\greyvale", ".\\worlds\\charcoal", ".\\worlds\\twilight", ".\\worlds\\lizard",
    ".\\worlds\\sawtooth", ".\\worlds\\queens",   ".\\worlds\\glacier",  ".\\worlds\\swallowd",
    ".\\worlds\\lavalake", ".\\worlds\\mirror",   ".\\worlds\\meadow",   ".\\worlds\\crystal",
    ".\\worlds\\fort",     ".\\worlds\\empty"};
std::string g_scriptFolder;
}  // namespace

const char* WorldFolder(int32_t world) { return world >= 0 && world < 14 ? kWorldFolders[world] : kWorldFolders[0]; }

void SetUpWorld() {
    // An index outside the table becomes world 0, not the nearest end: 14 turns into 0, not 13.
    if (CurrentWorld < 0 || CurrentWorld > 13) CurrentWorld = 0;
    FogControllerSetMode(WorldFogMode, -1.0f, -1.0f);
    const std::string folder = WorldFolder(CurrentWorld);
    // Keeps only what follows the last backslash: ".\worlds\lizard" gives ".\aiscript\lizard".
    g_scriptFolder = ".\\aiscript\\" + folder.substr(folder.rfind('\\') + 1);
    char name[64];
    // SetupGameFlag wins over a running net game; script number 7 gives "single7", "multi7" or
    // "mission7".
    const char* pattern = SetupGameFlag ? "single%d" : (TheNetGame ? "multi%d" : "mission%d");
    std::snprintf(name, sizeof name, pattern, int(MissionScriptNumber));
    LoadMissionScript(name);
    LoadAiScript("fortai");
    delete MissionMachine;
    MissionMachine = new ScriptVM(nullptr);
    // A pending load leaves the new machine unstarted, so entry 0 does not run here.
    if (!LoadGamePending) {
        MissionMachine->Restart(0);
        RunScriptTick(MissionMachine);
    }
}

const std::string& WorldScriptFolder() { return g_scriptFolder; }
void SetWorldScriptFolder(const std::string& folder) { g_scriptFolder = folder; }

void InitSceneDefaults() { TraceCall("InitSceneDefaults"); }
void FogControllerInit(int32_t, int32_t) { TraceCall("FogController::Init"); }
void FogControllerRelease() { TraceCall("FogController::Release"); }

void WeatherEffect::ResetParticles(const float*, const float* position) {
    ++particleResets_;
    for (int k = 0; k < 3; ++k) particleCentre_[k] = position ? position[k] : 0.0f;
}

int32_t WeatherEffect::SetDensity(float density) {
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(density >= 0.0f && density <= 1.0f)) return 0;
    density_ = density;
    return 1;
}

void CreateWeatherEffect(int32_t kind) {
    // Deleting first means that a kind other than 1 or 2 leaves no effect at all.
    DeleteWeatherEffect();
    if (kind == 1 || kind == 2) TheWeatherEffect = new WeatherEffect(kind);
}

void DeleteWeatherEffect() {
    delete TheWeatherEffect;
    TheWeatherEffect = nullptr;
}

}  // namespace velmora
