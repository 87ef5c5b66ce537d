// What the 3D view's pointer is over, as the interface reads it: the cell
// of the followed fortress under the cursor and, while a unit is being
// placed (the input's state, game/view_input.h), the demand and
// supply the fortress's pick routine computed for that cell.
//
// Nothing in the program fills it yet: the 3D view's input keeps the cell
// under the cursor to itself, so the interface reads the start values.
#pragma once

#include <cstdint>

namespace velmora {

struct ViewPointerState {
    int32_t cellX = -1;  // 0-31 on the grid, else outside
    int32_t cellY = -1;
    int32_t placementDemand = 0;
    int32_t placementSupply = 0;
};

extern ViewPointerState TheViewPointer;

}  // namespace velmora
