// The world overlays' set-up at a game's start: the hex quads with their
// matrix, the polar-line routine of the renderer kind and the hardware
// line batch.
//
// First version: the set-up routines are called in their place at the
// start of a game and prepare nothing yet; the overlays themselves come
// with their own work.
#pragma once

#include <cstdint>

namespace velmora {

// The device matrix the hex quads are drawn with.
void CreateHexQuadMatrix();
// The four hex quads ("red_hex", "green_hex", "blue_hex", "yellow_hex").
void BuildHexQuads();
// Chooses the polar-line routine: hardware (non-zero) or software.
void SelectDrawPolarLine(int hardware);
// The hardware renderer's batch of overlay lines, with its materials bound.
void CreateOverlayLineBatch();

// Per frame: the depth-tested overlays on the render target, and the drag
// rectangle and markers on the back buffer. Least versions until the
// overlays are built: counted.
void DrawWorldOverlays();
void DrawBackBufferOverlays();
uint64_t WorldOverlayFrames();

}  // namespace velmora
