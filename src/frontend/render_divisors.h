// The settings' render divisors: with the 3D view rendered into a surface
// of its own, the view is drawn at 1/divisor of its size in each direction
// and stretched onto the back buffer. Least version until the settings file
// carries them: 1 and 1, as the defaults.
#pragma once

#include <cstdint>

namespace velmora {

extern uint32_t RenderDivisorHorizontal;
extern uint32_t RenderDivisorVertical;

}  // namespace velmora
