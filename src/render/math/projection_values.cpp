/*
 * Gives the projection values a usable start: no centre offset, unit scales, depth 1 to 1000.
 */
#include "render/math/projection_values.h"

namespace velmora {

float ProjectionCentre[2] = {0.0f, 0.0f};
float ProjectionScale[2] = {1.0f, 1.0f};
float ProjectionFocal = 1.0f;
float ProjectionNear = 1.0f;
float ProjectionFar = 1000.0f;

}  // namespace velmora
