// Who damaged a fortress or one of its units last.
#pragma once

#include <cstdint>

namespace velmora {

// Damage by the own side names it the attacker again only once this long
// has passed since the last attack by another side.
inline constexpr uint32_t kSameSideRefreshMs = 30000;

// Notes the attacker of damage to something of side `ownSide` at game time
// `now`: another side is named at once and its time kept; the own side only
// after kSameSideRefreshMs since that time.
void NoteLastAttacker(uint8_t ownSide, uint8_t attacker, uint32_t now, uint8_t& lastAttacker,
                      uint32_t& lastAttackTime);

}  // namespace velmora
