// The mountain list: the collision shapes of the world's mountains and
// ledges, as far as a sight line needs them (the inverse of the shape's
// placement and its model's height grid).
//
// Least version: the list stays empty until the collision shapes and the
// sector maps fill it; tests fill it directly. The shapes (and grids) are
// owned elsewhere; the list only points at them.
#pragma once

#include <vector>

namespace velmora {

class HeightGrid;

struct MountainShape {
    // World to model frame: p' = p x M + t, with M the first nine values
    // (row-major 3 x 3) and t the last three.
    float inverse[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const HeightGrid* grid = nullptr;  // null: no collision data
};

extern std::vector<MountainShape> MountainShapeList;

}  // namespace velmora
