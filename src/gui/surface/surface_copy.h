// Rectangle copies between two surfaces of the same depth (8 or 16 bits),
// the program's own copy routine used for every 2D blit when the
// software-blit switch is set.
#pragma once

#include <cstdint>

#include "host/display/surface.h"

namespace velmora {

// SurfaceCopy flags.
inline constexpr uint32_t kCopyColourKey = 1;    // skip source pixels equal to the key
inline constexpr uint32_t kCopyMirrorX = 2;      // source rows read right to left
inline constexpr uint32_t kCopyMirrorY = 4;      // source rows read bottom up

// The key SurfaceCopy skips in 16-bit surfaces: pure green of the display's
// format (0x07C0 when red has 5 bits and green or blue 6, else 0x03E0).
uint16_t SurfaceCopyKey16();

// Copies srcRect of src onto dstRect of dst. The rectangles must have the
// same width and height; the parts that lie outside either surface are cut
// from both (mirrors respected). 1 when something was copied; 0, with
// nothing written, for rectangles that differ in size, are empty or
// inverted, lie wholly outside, or surfaces of another or unequal depth.
int SurfaceCopy(Surface* src, const DisplayRect& srcRect, Surface* dst, const DisplayRect& dstRect, uint32_t flags);

// The same on plain views (already locked).
int CopyViewRect(const SurfaceView& src, const DisplayRect& srcRect, const SurfaceView& dst,
                 const DisplayRect& dstRect, uint32_t flags);

}  // namespace velmora
