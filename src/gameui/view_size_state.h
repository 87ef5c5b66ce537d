// The interface's view-size state and the 3D view's screen rectangle, as
// the player view reads and requests them.
//
// Least version until the interface applies the requests: the state is
// plain data.
#pragma once

#include <cstdint>

namespace velmora {

struct ViewSizeState {
    int32_t currentMode = 0;    // 0, 1, 2
    int32_t requestedMode = 0;
    int32_t sizeStep = 0;       // 0..8
    int32_t requestedStep = 0;
    uint8_t plainView = 0;
};
extern ViewSizeState TheViewSizeState;

// The 3D view on the screen, inclusive edges, and (view-size mode 1) the
// two lower-left panel corners that cover part of it.
struct View3DRect {
    int32_t left = 0, top = 0, right = 639, bottom = 479;
    int32_t panelCorner[2][2] = {{0, 480}, {0, 480}};
};
extern View3DRect TheView3DRect;

}  // namespace velmora
