// What the game keys and the command buttons ask of the camera, read once
// a frame by the in-game interface: the camera's command mode with its
// fortified-hex toggle, the current player view's, which the build-mode
// button and the building list set. (The view mode and size requests are
// the view-size record's, gameui/view_size_state.h.)
#pragma once

#include <cstdint>

namespace velmora {

// 0 selection, 1 build hex, 2 destroy hex, 3 build unit, 4 remove: the
// current player view's (0 without a view).
int32_t CameraCommandMode();
// Build-hex mode builds fortified hexes while set (0 without a view).
int32_t FortifiedHexToggle();

// The player's pending fortress reset is the parking record's
// (game/fort_parking.h).

}  // namespace velmora
