// The software sprite blitters (through DrawPrimitiveTable) and the
// display-surface sprite copy to the back buffer.
#pragma once

#include <cstdint>

#include "gameui/art/gui_sprite.h"
#include "gameui/draw2d/clip_rect.h"

namespace velmora {

struct SpriteSpans;

// Copies a surface sprite to the back buffer with Blt at (x, y) less its
// hot spot, clipped. With the hardware driver an odd x is lowered to even
// and the alternate sheet (its picture one pixel to the right) is used.
// keyed > 0 skips the colour key; a non-zero dirty adds the drawn area to
// that list of the screen manager (merged).
void BlitSpriteToBackBuffer(int32_t x, int32_t y, const GuiSprite& sprite, const ClipRect& clip, int keyed, int dirty);
// The same at the sprite's own screen place.
void BlitSpriteAtOwnPos(const GuiSprite& sprite, const ClipRect& clip, int keyed, int dirty);

namespace detail {
// BlitRotatedScaled with the per-sample sheet test forced on (the fast path
// must give the same picture).
void BlitRotatedScaledChecked(const GuiSprite& target, const SpriteSpans& spans, float angle, float scale,
                              float centreX, float centreY);
}  // namespace detail

}  // namespace velmora
