// The game's 3D view set-up when the display for a game is ready.
#pragma once

namespace velmora {

// Records the 3D view's size and gives a new device the game's matrices and
// render states; false on failure.
bool InitView(int width, int height);

}  // namespace velmora
