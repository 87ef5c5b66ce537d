#include "game/game_session.h"

namespace velmora {

// The choices of the game being started: globals read by the world loader,
// the scripts and the saved games.
int32_t CurrentWorld = 0;
int32_t MissionScriptNumber = 0;
int32_t WorldFogMode = 2;
int32_t GameParameterWord = 0;

namespace {
// Whether a session runs, and the clock's time; module state of this first
// version.
bool g_running = false;
int g_buildMode = 0;
}  // namespace

int StartGameSession(int) {
    g_running = true;
    return 1;
}

void ShutdownGameSession() { g_running = false; }

bool GameSessionRunning() { return g_running; }

bool GetMissionTableRow(uint16_t, MissionTableRow*) { return false; }

void SetPlayerViewBuildMode(int mode) { g_buildMode = mode; }

}  // namespace velmora
