// Who damaged a fortress last, and its alert level.
#include "fort/fort.h"
#include "game/game_clock.h"

namespace velmora {

namespace {
// Damage by the fortress's own side names it the attacker again only once
// this long has passed since the last attack by another side.
constexpr uint32_t kSameSideRefreshMs = 30000;
}  // namespace

void Fort::NoteAttacker(uint8_t attacker) {
    const uint32_t now = GameClockNow();
    if (attacker != ownId) {
        lastAttacker = attacker;
        lastAttackTime = now;
    } else if (now - lastAttackTime > kSameSideRefreshMs) {
        lastAttacker = attacker;
    }
}

void Fort::RaiseAlert(uint32_t level) {
    if (timers[kFortAlertTimer] < level) timers[kFortAlertTimer] = level;
}

}  // namespace velmora
