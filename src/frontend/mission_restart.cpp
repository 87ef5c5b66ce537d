/*
 * Decides from global state alone and changes nothing; a set BuilderFlag without a builder object
 * also refuses.
 */
#include "frontend/mission_restart.h"

#include "fort/fort_builder.h"
#include "game/app_state.h"
#include "network/net_game.h"

namespace velmora {

bool MissionRestartAllowed() {
    if (TheNetGame) return false;
    return !BuilderFlag || (TheFortBuilder && TheFortBuilder->view);
}

}  // namespace velmora
