// The sight-line list: what a straight line between two link points (or a
// computer fortress's path) must not pass through, as the link graph and the
// steering need it of the mountain list's shapes: the inverse of each
// shape's placement and its model's height grid. BuildSectorMaps fills it
// from the mountain list; ClearSectorMaps empties it. The grids belong to
// the model banks. The radar reads it too: whether a shape is a ledge's,
// and its outlines in the world (the radar's map).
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
