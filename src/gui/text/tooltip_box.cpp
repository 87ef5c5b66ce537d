/*
 * Renders a caption once into a surface of its own, which Draw then copies to the screen as often
 * as needed. Measure and Build choose the same font and margin from the screen width, but Measure
 * makes no surface. Build leaves the surface, its source rectangle and its screen rectangle for
 * Draw, which does nothing while there is no surface.
 */
#include "gui/text/tooltip_box.h"

#include <algorithm>

#include "gui/surface/gui_display.h"
#include "gui/surface/pixel_convert.h"
#include "gui/surface/pixel_marks.h"
#include "gui/surface/quick_surface.h"
#include "gui/surface/surface_copy.h"
#include "gui/surface/surface_fill.h"
#include "gui/text/font_manager.h"

namespace velmora {
namespace {

constexpr int32_t kWidestCaption = 320;

// Margin and font: small on a 320-pixel screen.
int32_t ChooseFont(uint8_t* fontId) {
    const bool small = GuiScreenWidth == 320;
    *fontId = small ? 18 : 12;
    // This changes the shared manager's current font, and the wrapping, measuring and drawing in
    // the callers depend on it.
    if (TheFontManager) TheFontManager->SelectFont(*fontId);
    return small ? 3 : 5;
}

}  // namespace

// The anchor tells which point of the box lies on (x, y): 0 to 2 run along the top edge from left
// to right, 4 to 6 along the bottom, 7 and 3 are the left and right middles, and 8 is the centre.
// Anchor 5 at (100, 80) with a 40 by 20 box gives left 80, top 60.
void AnchorBox(int anchor, int32_t x, int32_t y, int32_t w, int32_t h, int32_t* left, int32_t* top) {
    switch (anchor) {
        case 1: *left = x - w / 2, *top = y; break;
        case 2: *left = x - w, *top = y; break;
        case 3: *left = x - w, *top = y - h / 2; break;
        case 4: *left = x, *top = y - h; break;
        case 5: *left = x - w / 2, *top = y - h; break;
        case 6: *left = x - w, *top = y - h; break;
        case 7: *left = x, *top = y - h / 2; break;
        case 8: *left = x - w / 2, *top = y - h / 2; break;
        default: *left = x, *top = y; break;
    }
}

void TooltipBox::Measure(const char* text, int32_t* width, int32_t* height) {
    const int32_t margin = ChooseFont(&fontId);
    const int32_t limit = kWidestCaption - 2 * margin;
    int32_t w = 2 * margin, h = 2 * margin;
    if (TheFontManager && text) {
        const size_t lines = TheFontManager->WrapText(text, limit).size();
        h += int32_t(lines) * TheFontManager->LineHeight();
        // Wrapped text takes the full limit even when its lines are shorter: margin 5 gives a
        // limit of 310 and a width of 320.
        w += lines > 1 ? limit : std::min(TheFontManager->TextWidth(text), limit);
    }
    if (width) *width = w;
    if (height) *height = h;
}

void TooltipBox::Build(int32_t x, int32_t y, const char* text, int anchor, int32_t maxWidth) {
    // The old surface must go before the pointer is overwritten below.
    Free();
    const int32_t margin = ChooseFont(&fontId);
    // Keeps the wrap width positive when maxWidth is no larger than the two margins.
    const int32_t wrap = std::max(maxWidth - 2 * margin, 1);
    int32_t w = 2 * margin, h = 2 * margin;
    if (TheFontManager && text) {
        const size_t lines = TheFontManager->WrapText(text, wrap).size();
        w += lines > 1 ? wrap : TheFontManager->TextWidth(text);
        h += int32_t(lines) * TheFontManager->LineHeight();
    }
    surface = QuickSurfCreate(w, h);
    if (!surface) return;
    source = DisplayRect{0, 0, w, h};
    const uint32_t black = GuiPixelDepth == 8 ? 1u : 0u;
    if (GuiSoftwareBlit) {
        SurfaceFill(surface, nullptr, black);
    } else {
        BltFx fx;
        fx.fillColor = black;
        LastDrawResult = surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    }
    if (GuiPixelDepth == 8) FrameBox8(surface, source, 1, 255);
    else FrameBox16(surface, source, 1, uint16_t(MapRgbToPixel(0x7FFF)));
    if (TheFontManager && text)
        TheFontManager->DrawTextInBox(text, surface, margin, margin, w - margin, h - margin, kTextCentre | kTextMiddle);

    int32_t left = 0, top = 0;
    AnchorBox(anchor, x, y, w, h, &left, &top);
    if (left + w > GuiScreenWidth) left = GuiScreenWidth - w;
    if (top + h > GuiScreenHeight) top = GuiScreenHeight - h;
    // Clamping to 0 comes last, so an oversized box keeps its top-left corner visible: 340 wide on
    // a 320 screen gives left -20, then 0.
    left = std::max(left, 0);
    top = std::max(top, 0);
    rect = DisplayRect{left, top, left + w, top + h};
}

void TooltipBox::Draw(Surface* target) const {
    if (!surface || !target) return;
    if (GuiSoftwareBlit) SurfaceCopy(surface, source, target, rect, 0);
    else LastDrawResult = target->BltFast(rect.left, rect.top, surface, &source, DDBLTFAST_WAIT);
}

void TooltipBox::Free() {
    if (surface) surface->Release();
    // Clearing the pointer lets Build or the destructor call Free again without a second Release.
    surface = nullptr;
}

}  // namespace velmora
