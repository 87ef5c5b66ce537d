// The mountain list: the collision shapes of the world's mountains and
// ledges, as far as a sight line and the radar map need them (the inverse
// of the placement, the height grid, the ledge mark, the outlines).
//
// Least version: the list stays empty until the collision shapes and the
// sector maps fill it; tests fill it directly. The shapes (and grids) are
// owned elsewhere; the list only points at them.
#pragma once

#include <vector>

#include "world/outline.h"

namespace velmora {

class HeightGrid;

struct MountainShape {
    // World to model frame: p' = p x M + t, with M the first nine values
    // (row-major 3 x 3) and t the last three.
    float inverse[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const HeightGrid* grid = nullptr;  // null: no collision data
    // A ledge's shape (model category 2) rather than a mountain's.
    int32_t ledge = 0;
    // The shape's outline polygons in world x-z (the radar's map).
    std::vector<Outline> outlines;
};

extern std::vector<MountainShape> MountainShapeList;

}  // namespace velmora
