/*
 * Fills the caret's bar on the surface; a null surface or a height of zero or less draws nothing.
 */
#include "gui/text/text_caret.h"

#include "gui/surface/pixel_convert.h"
#include "gui/surface/surface_fill.h"

namespace velmora {

void DrawTextCaret(Surface* surface, int32_t x, int32_t top, int32_t height) {
    if (!surface || height <= 0) return;
    const DisplayRect bar{x, top, x + 1, top + height};
    SurfaceFill(surface, &bar, MapRgbToPixel(kTextCaretColour));
}

}  // namespace velmora
