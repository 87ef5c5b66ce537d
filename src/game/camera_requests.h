// What the game keys and the command buttons ask of the camera and the 3D
// view, read once a frame by the in-game interface: the requested view
// mode and size step, the camera's command mode with its fortified-hex
// toggle.
//
// Nothing in the program sets the requested view mode and step yet: the
// interface reads their start values (the full view). The command mode and
// the toggle are the current player view's, which the build-mode button
// and the building list set.
#pragma once

#include <cstdint>

namespace velmora {

// 0 framed view with the full interface, 1 full screen with the radar,
// the heading tape and the command root, 2 full screen without interface.
extern int32_t RequestedViewMode;
// 0..8, used in view mode 0 (0 the whole available area).
extern int32_t RequestedViewSizeStep;

// 0 selection, 1 build hex, 2 destroy hex, 3 build unit, 4 remove: the
// current player view's (0 without a view).
int32_t CameraCommandMode();
// Build-hex mode builds fortified hexes while set (0 without a view).
int32_t FortifiedHexToggle();

// The player's pending fortress reset is the parking record's
// (game/fort_parking.h).

}  // namespace velmora
