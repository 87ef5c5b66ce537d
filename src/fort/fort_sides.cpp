// Who damaged a fortress last, and its alert level.
#include "fort/fort.h"
#include "fort/last_attacker.h"
#include "game/game_clock.h"

namespace velmora {

void Fort::NoteAttacker(uint8_t attacker) {
    NoteLastAttacker(ownId, attacker, GameClockNow(), lastAttacker, lastAttackTime);
}

void Fort::RaiseAlert(uint32_t level) {
    if (timers[kFortAlertTimer] < level) timers[kFortAlertTimer] = level;
}

}  // namespace velmora
