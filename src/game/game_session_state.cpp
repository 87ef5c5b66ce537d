/*
 * Decides whether a game start gives a tech level, and which.
 */
#include "game/game_session_state.h"

#include "game/mission_table.h"

namespace velmora {

// The one session of the program.
GameSessionState TheGameSessionState;

void ChooseStartTechLevel(GameSessionState* state, bool careerMission, uint16_t mission) {
    MissionTableRow row;
    // The lookup runs only for career missions; row is read only if it succeeds.
    const bool career = careerMission && GetMissionTableRow(mission, &row);
    state->giveStartTechLevel = career ? 1 : 0;
    state->startTechLevel = career ? row.careerValue : 1.0f;
}

}  // namespace velmora
