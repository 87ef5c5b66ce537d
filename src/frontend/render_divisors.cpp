/*
 * Defines the two render divisors, both starting at full size.
 */
#include "frontend/render_divisors.h"

namespace velmora {

uint32_t RenderDivisorHorizontal = 1;
uint32_t RenderDivisorVertical = 1;

}  // namespace velmora
