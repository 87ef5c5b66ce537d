/*
 * Keeps another side named as attacker until the own side does damage more than 30 seconds after
 * that side's last attack.
 */
#include "fort/last_attacker.h"

namespace velmora {

void NoteLastAttacker(uint8_t ownSide, uint8_t attacker, uint32_t now, uint8_t& lastAttacker,
                      uint32_t& lastAttackTime) {
    if (attacker != ownSide) {
        lastAttacker = attacker;
        lastAttackTime = now;
    } else if (now - lastAttackTime > kSameSideRefreshMs) {
        lastAttacker = attacker;
    }
}

}  // namespace velmora
