// What the cursor set needs of the 2D layer: its images loaded from art
// blocks in the interface colour depth, the page draw slot and the
// software-blit switch.
#pragma once

#include <cstdint>

namespace velmora {

struct CursorBitmap;

// Frames imageNumber, imageNumber + 1, ... of the block (an ArtBlock)
// stacked in one bitmap of the display's pixel size, each frame as tall as
// the tallest; the key is the interface colour key. False when a frame
// cannot be loaded.
bool LoadCursorArt(int imageNumber, const void* artBlock, int frameCount, CursorBitmap* out, uint32_t* colourKey);
// Registers the above with the cursor set, with the flip page as its draw
// slot and the software-blit switch.
void RegisterCursorSetArt();

}  // namespace velmora
