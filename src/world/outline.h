// Closed outlines of models cut by a horizontal plane, and the operations
// on them shared by the outline builders: simplification and orientation.
#pragma once

#include <cstdint>
#include <vector>

#include "world/height_grid.h"

namespace velmora {

// A closed outline: the last point joins the first.
struct Outline {
    std::vector<GridPoint> points;
    int32_t Count() const { return int32_t(points.size()); }
};

struct OutlineList {
    std::vector<Outline> outlines;
    int32_t Count() const { return int32_t(outlines.size()); }
};

// Empties the list (and every outline's points).
void FreeOutlineList(OutlineList& list);

// Removes every point that lies less than 2.0 (in x-z) from the line
// through its two neighbours, walking once round; returns the new count.
// Fewer than 2 points are left as they are.
int32_t SimplifyOutline(std::vector<GridPoint>& points);

// With 3 or more points, reverses the order when the normal of the points
// at 0, n/3 and 2n/3 points up, so every outline ends with that sample
// normal's y at or below 0.
void OrientOutline(std::vector<GridPoint>& points);

}  // namespace velmora
