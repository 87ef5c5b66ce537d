// Installing the world palette at a game start (8-bit modes).
#pragma once

namespace velmora {

// Fills the framework's palette table from the world palette, sets the
// display's palette object from it and, on a palette-indexed back buffer
// without 16-bit textures, attaches it to the back, front and 3D surfaces.
// Each failure is reported and the next step still runs.
void SetGamePalette();

}  // namespace velmora
