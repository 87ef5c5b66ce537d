// The interface's view-size state and the 3D view's screen rectangle, as
// the player view reads and requests them. The view-size keys, the command
// buttons, the build view and the world editor write the requests; the
// in-game interface applies them once a frame (GameScreenGui::CheckViewSize)
// and writes the current mode and step back.
#pragma once

#include <cstdint>

namespace velmora {

struct ViewSizeState {
    // 0 framed view with the full interface, 1 full screen with the radar,
    // the heading tape and the command root, 2 full screen without interface.
    int32_t currentMode = 0;
    int32_t requestedMode = 0;
    // 0..8, used in view mode 0 (0 the whole available area).
    int32_t sizeStep = 0;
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
