// The fortress events that make objects or units on a fortress: an effect
// over a hex and a unit planted by a shot (both seen by another machine and
// applied by the owner), and a launch from the owner's fortress applied on
// its copies.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;

// Each takes the payload after the fortress id and serial. 1 when the event
// was taken (also when the fortress has no free object or the hex cannot
// take the unit: then nothing happens), 0 when it is refused.
int ApplyHexEffectEvent(Fort* fort, const uint8_t* rest);
int ApplyUnitPlantEvent(Fort* fort, uint32_t fortId, const uint8_t* rest);
int ApplyLaunchEvent(Fort* fort, const uint8_t* rest);

}  // namespace velmora
