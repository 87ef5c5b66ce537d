// The clip rectangle every 2D primitive takes, and the two the interface
// keeps: the whole screen and the 3D view.
#pragma once

#include <cstdint>

namespace velmora {

// {left, top, right, bottom}; a pixel is inside when left <= x < right and
// top <= y < bottom.
struct ClipRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool Contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
    friend bool operator==(const ClipRect&, const ClipRect&) = default;
};

// {0, 0, screen width, screen height}, set by LoadGuiArt. Global because
// every panel, sprite and cursor of the interface clips to it.
extern ClipRect FullScreenClip;
// The 3D view's rectangle, kept by the viewport code; the world overlays and
// the drag rectangle clip to it.
extern ClipRect ViewClip;

// The part of a that lies in b (may be empty: right <= left or bottom <= top).
ClipRect IntersectClip(const ClipRect& a, const ClipRect& b);

}  // namespace velmora
