// What the game keys and the command buttons ask of the camera and the 3D
// view, read once a frame by the in-game interface: the requested view
// mode and size step, the camera's command mode with its fortified-hex
// toggle, and the player's pending fortress reset.
//
// Least version until the camera's input is built: the values the keys
// will set, and a reset that only clears its flag.
#pragma once

#include <cstdint>

namespace velmora {

// 0 framed view with the full interface, 1 full screen with the radar,
// the heading tape and the command root, 2 full screen without interface.
extern int32_t RequestedViewMode;
// 0..8, used in view mode 0 (0 the whole available area).
extern int32_t RequestedViewSizeStep;

// 0 selection, 1 build hex, 2 destroy hex, 3 build unit, 4 remove.
extern int32_t CameraCommandMode;
// Build-hex mode builds fortified hexes while set.
extern int32_t FortifiedHexToggle;

// Set when the player asked to reset the followed fortress.
extern int32_t PlayerResetPending;
// Carries out a pending reset of the player's fortress (clears the flag).
void ResetPlayerFortIfPending();

}  // namespace velmora
