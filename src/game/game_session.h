// Starting and ending a game session, and the choices it is started with.
//
// First version: a session holds nothing yet; starting always succeeds and
// ending frees nothing. The globals are the ones the session start reads.
#pragma once

#include <cstdint>

#include "game/game_clock.h"
#include "game/simulation_frame.h"

namespace velmora {

// Creates the pools, loads the world and scripts (builderMode 1: the
// fortress builder's variant). 1 on success, 0 on failure.
int StartGameSession(int builderMode);
// Frees everything the session created; harmless when none runs.
void ShutdownGameSession();
// Whether a session runs.
bool GameSessionRunning();

extern int32_t CurrentWorld;          // 0..13
extern int32_t MissionScriptNumber;
extern int32_t WorldFogMode;          // 1 or 2
// A game parameter kept with CurrentMission in saved games.
extern int32_t GameParameterWord;

// One row of the career's mission table.
struct MissionTableRow {
    int16_t world = 0;
    int16_t scriptNumber = 0;
    uint8_t fog = 0;
};
// The row of a mission; false when the mission is not in the table.
bool GetMissionTableRow(uint16_t mission, MissionTableRow* row);


// The current player view's build-view mode.
void SetPlayerViewBuildMode(int mode);

}  // namespace velmora
