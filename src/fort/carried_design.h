// A career fortress carried from one mission to the next: the file the
// mission before wrote, which the next mission's start reads for the
// player's fortress and holds to the design check at that mission's tech
// level. A design the check would change is given up there for the
// mission's own (the check leaves a changed one its command unit alone).
#pragma once

#include <cstdint>
#include <span>

namespace velmora {

// Whether the start of career mission `mission` takes the design in these
// bytes as it stands: it reads as a design file, and the design check the
// start runs on the player's fortress, at the mission's tech level, finds
// nothing to change (what the reader left out, shares the game cannot use
// among it, is such a change). Needs the unit types (the game tables)
// loaded.
bool CareerStartTakesDesign(std::span<const uint8_t> bytes, uint16_t mission);

}  // namespace velmora
