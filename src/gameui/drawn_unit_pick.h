// Picking another fortress's unit by where it is drawn.
//
// The pointer's point is where its ray meets the fortress flight plane. A
// fortress at fighting distance is seen from the chase view nearly edge
// on, so its deck covers a few rows of that plane while its units stand
// tall above it: the plane alone would pick almost none of what the
// player sees of it. Each unit keeps the screen rectangle it was drawn in
// (FortUnit::UpdateScreenRect); where the plane meets no fortress, the
// pointer within one picks that unit.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;

// The unit of a fortress other than `own` (one in play) whose drawn
// rectangle holds the screen point (x, y) of the 3D view, the nearest to
// the eye where several do. Found: `point` is where the unit stands, in
// world coordinates on its fortress's deck as drawn, and the result is true;
// otherwise `point` is left as it was and the result is false.
bool PickDrawnUnit(const Fort& own, int32_t x, int32_t y, float point[3]);

}  // namespace velmora
