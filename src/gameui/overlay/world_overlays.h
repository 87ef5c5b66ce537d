// The world overlays drawn over the 3D view every frame: the arcs of the
// selected units, the placement preview, the ring round the followed
// fortress and the lines the frame queued (DrawWorldOverlays); the mouse
// drag rectangle and the message display on the back buffer
// (DrawBackBufferOverlays). And their
// set-up at a game's start: the hex quads with their matrix, the polar-line
// routine of the renderer kind and the hardware line batch.
#pragma once

#include <cstdint>

namespace velmora {

void DrawWorldOverlays();
void DrawBackBufferOverlays();
// Whether the message display shows: the mission machine's message ring
// (script prints, chat and the network game's lines) over the top left of
// the view, for a while after each new line. Clears the screen's shown
// flag once its time is over.
bool MessageDisplayShown();

// The placement preview of the type being placed at the view input's hex
// and facing: its arc and its arrow.
void DrawPlacementPreviewOverlay();

// The device matrix the hex quads are drawn with.
void CreateHexQuadMatrix();
// The four hex quads ("red_hex", "green_hex", "blue_hex", "yellow_hex").
void BuildHexQuads();
// Releases the quads, their matrix and the line batch (game end).
void ReleaseWorldOverlays();

}  // namespace velmora
