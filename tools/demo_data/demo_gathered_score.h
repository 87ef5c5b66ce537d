// The score's "Resources Gathered" outside a network game. There the
// fortress intake books nothing (a network game books it itself, by the
// resource codes of what its fortresses catch), and the mission script
// keeps the figures: each time it looks, whatever the player's fortress
// holds above what it held at the last look is added to the gathered
// ore, crystal and rock.
#pragma once

#include <cstdint>

namespace velmora::test {
class ScriptAssembler;
}

namespace velmora::demo {

// The script's own variables it uses (after the goal variables): the
// stocks at the last look, the totals gathered, a scratch value and the
// flag of the first look.
inline constexpr uint16_t kGatheredStockSeen = 20, kGatheredTotal = 23, kGatheredRise = 26, kGatheredLooked = 27;

// One look at the fortress the script reference `fortRef` names (the
// player's): the stocks' rises are added to the totals and the totals
// written to the player's ore, crystal and rock figures. The first look
// only notes the stocks. `label` keeps the jump labels apart.
void KeepGatheredScore(test::ScriptAssembler& a, uint8_t fortRef, const char* label);

}  // namespace velmora::demo
