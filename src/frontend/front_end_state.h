// What the front end decides before a game and the objects it owns that
// the application frame creates or deletes.
//
// First version: plain records with the fields the frame reads.
#pragma once

#include <cstdint>

#include "frontend/loading_meter.h"
#include "frontend/score_screen.h"

namespace velmora {

// The hand-off fields of a game start, written by the screens and read by
// the game start.
// The career mission to play; -1: none.
extern int16_t CurrentMission;
inline constexpr int16_t kNoMission = -1;
// 0 training game, 1 career mission, 2 game from the set-up screen, 3
// network game.
extern int32_t GameKind;
extern int32_t TrainingGameFlag;
extern int32_t SetupGameFlag;
extern int32_t NetworkGameFlag;
// A saved game is to be loaded by the next game start.
extern int32_t LoadPendingFlag;
// BuilderFlag: game/app_state.h.
// Set by the in-game menu's end command; cleared when a game starts.
extern uint8_t InGameMenuEndFlag;

// The last set-up of the set-up screen: frontend/setup/last_setup.h.
struct LastSetup;
extern LastSetup* LastSetupRecord;

// The unit library's choice kept between visits: per category (seven) the
// selected and the first visible entry, the current category, and whether
// a visit has left it.
struct UnitLibraryState {
    int32_t selected[7] = {};
    int32_t first[7] = {};
    int32_t current = -1;
    uint8_t valid = 0;
};
extern UnitLibraryState* KeptUnitLibraryState;

// Deletes the front end's shell objects (main-menu buttons, surface pair,
// grid device, title object, cursor set, mission map screen, font manager)
// and clears their pointers.
void DeleteShellObjects();
// Deletes the fortress builder's objects.
void DeleteFortBuilderObjects();

}  // namespace velmora
