// Host-internal: the pixel work of blits on plain views. Callers have
// validated and clipped every rectangle.
#pragma once

#include <cstdint>

#include "host/display/surface_desc.h"

namespace velmora {

// Writes value (masked to the pixel size) into every pixel of r.
void FillPixels(const SurfaceView& dst, const DisplayRect& r, uint32_t value);

struct StretchParams {
    DisplayRect dstFull;  // the destination rectangle before clipping
    DisplayRect dstClip;  // the part of it inside the destination
    DisplayRect src;      // the whole source rectangle
    bool mirrorLeftRight = false;
    bool mirrorUpDown = false;
    bool keyed = false;
    ColorKey key;
};

// Copies src.src onto dstFull (nearest pixel when the sizes differ), writing
// only the pixels of dstClip. Both views have the same pixel size.
void StretchPixels(const SurfaceView& dst, const SurfaceView& src, const StretchParams& p);

}  // namespace velmora
