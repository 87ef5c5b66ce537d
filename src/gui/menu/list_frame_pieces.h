// The pieces of the grid device's art a list box is framed and filled
// with. The grid device fills them when it loads its art; until then list
// boxes draw no frame, no arrows and a black fill.
#pragma once

#include <cstdint>

#include "host/display/surface.h"

namespace velmora {

struct ListFramePieces {
    Surface* corner = nullptr;          // the top-left corner; the others are its mirrors
    Surface* horizontalEdge = nullptr;  // stretched between the corners, top and bottom
    Surface* verticalEdge = nullptr;    // stretched between the corners, left and right
    Surface* arrow = nullptr;           // the up arrow; the down arrow is it mirrored
    uint32_t fillColour = 0;
};

// The pieces in force (all null until the grid device sets them).
ListFramePieces& TheListFramePieces();

}  // namespace velmora
