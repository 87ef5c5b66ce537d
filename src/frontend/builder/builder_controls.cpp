/*
 * Turns a screen point into a control id by reading one-byte mask pixels, where 0 means no
 * control. Points that neither mask claims are sorted by position into panel or 3D view.
 */
#include "frontend/builder/builder_controls.h"

#include "frontend/builder/builder_tables.h"
#include "gui/art/mart_image.h"

namespace velmora {

namespace {

constexpr int32_t kTopStripHeight = 62;
constexpr int32_t kBottomStripLeft = 128;

// The mask's pixel at the screen point; 0 outside its rows and columns.
uint32_t MaskAt(const MartImage* mask, int32_t x, int32_t y) {
    if (!mask || mask->bytesPerPixel != 1) return 0;
    // The hot spot is the mask's top left corner on screen; subtracting it gives the column and
    // row within the mask.
    const int32_t mx = x - int32_t(mask->hotX), my = y - int32_t(mask->hotY);
    if (mx < 0 || my < 0 || mx >= int32_t(mask->width) || my >= int32_t(mask->height)) return 0;
    const size_t at = size_t(my) * mask->width + size_t(mx);
    return at < mask->pixels.size() ? mask->pixels[at] : 0;
}

}  // namespace

uint32_t ControlUnderPointer(const BuilderMaskLayout& l, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= l.screenWidth || y >= l.screenHeight) return kControlView;
    uint32_t id = 0;
    // A 0 in the right mask falls through to the left one, so overlapping masks don't hide each
    // other's controls.
    if (l.right && x >= int32_t(l.right->hotX)) id = MaskAt(l.right, x, y);
    if (id == 0) id = MaskAt(l.left, x, y);
    if (id != 0) return id;
    if (y < kTopStripHeight || (y >= l.bottomPanelTop && x > kBottomStripLeft)) return kControlPanel;
    return kControlView;
}

}  // namespace velmora
