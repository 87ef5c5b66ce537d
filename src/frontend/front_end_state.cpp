#include "frontend/front_end_state.h"

#include "frontend/game_screens.h"

namespace velmora {

// The front end's choices for the next game and its objects: globals, as
// the front end, the game start and the frame share them.
int16_t CurrentMission = kNoMission;
int32_t GameKind = 0;
int32_t TrainingGameFlag = 0;
int32_t SetupGameFlag = 0;
int32_t NetworkGameFlag = 0;
int32_t LoadPendingFlag = 0;
uint8_t InGameMenuEndFlag = 0;
LastSetup* LastSetupRecord = nullptr;
UnitLibraryState* KeptUnitLibraryState = nullptr;
ScoreScreen* Score = nullptr;

void DeleteScoreScreen() {
    delete Score;
    Score = nullptr;
}

void DeleteFortBuilderObjects() {
    delete TheFortBuilder;
    TheFortBuilder = nullptr;
}

}  // namespace velmora
