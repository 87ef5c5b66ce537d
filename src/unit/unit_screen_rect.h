// The switch of the unit rectangles' debug display: while set, every unit
// rectangle found also plots its projected points into the 3D picture.
#pragma once

#include <cstdint>

namespace velmora {

// Off at start; the debug keys turn it on.
extern int32_t UnitScreenRectDebug;

inline constexpr int32_t kUnitScreenRectMinSide = 6;

// The points of a unit's rectangle in its fortress's frame: its position,
// then the eight corners of the box over its body hexes (each hex's centre
// +- the hex radius), from its height up by the box's wider side.
inline constexpr int kUnitScreenRectPoints = 9;
struct FortUnit;
void UnitScreenRectPoints(const FortUnit& unit, float points[kUnitScreenRectPoints][3]);

}  // namespace velmora
