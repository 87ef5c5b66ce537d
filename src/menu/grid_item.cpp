/*
 * Gives the pop-up editors their shared surface handling: an item owns one off-screen surface,
 * repaints it only when redraws are queued, and copies it to the target on every Draw. MakeSurface
 * must run before anything can show, and it queues the first paint itself.
 */
#include "menu/grid_item.h"

#include <algorithm>

#include "menu/grid_device.h"
#include "gui/surface/gui_display.h"
#include "gui/surface/quick_surface.h"
#include "gui/surface/surface_fill.h"
#include "gui/text/font_manager.h"

namespace velmora {

GridItem::~GridItem() {
    if (surface) surface->Release();
}

void GridItem::MakeSurface(int32_t w, int32_t h) {
    if (surface) surface->Release();
    width = w;
    height = h;
    surface = QuickSurfCreate(w, h);
    // Keeps the top left corner, so an item already placed stays there when its size changes.
    rect = DisplayRect{rect.left, rect.top, rect.left + w, rect.top + h};
    QueueRedraw(kRedrawWholeItem);
}

// A black 2-pixel frame around the background.
void GridItem::FillInside() {
    if (!surface) return;
    const DisplayRect all{0, 0, width, height};
    SurfaceFill(surface, &all, GuiPixelDepth == 8 ? 1 : 0);
    const DisplayRect in{2, 2, width - 2, height - 2};
    SurfaceFill(surface, &in, background);
}

void GridItem::Draw(Surface* target) {
    if (!redraws.empty()) {
        // One Paint serves the whole queue, however many lines were requested.
        Paint();
        redraws.clear();
    }
    if (!surface || !target) return;
    const DisplayRect from{0, 0, width, height};
    const DisplayRect to{rect.left, rect.top, rect.left + width, rect.top + height};
    target->Blt(&to, surface, &from, DDBLT_WAIT, nullptr);
}

}  // namespace velmora
