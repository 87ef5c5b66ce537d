/*
 * Creates the layer's keyed surfaces through the shared GuiDirectDraw object, leaving each step's
 * result code in LastDrawResult.
 */
#include "gui/surface/quick_surface.h"

#include "gui/surface/gui_display.h"
#include "gui/surface/gui_fatal.h"

namespace velmora {

Surface* QuickSurfCreate(int32_t width, int32_t height) {
    SurfaceDesc desc;
    desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    desc.width = width;
    desc.height = height;
    Surface* surface = nullptr;
    // With no display object the call is skipped and DDERR_INVALIDOBJECT takes its place, so both
    // cases run into the same failure branch.
    LastDrawResult = GuiDirectDraw ? GuiDirectDraw->CreateSurface(desc, &surface) : DDERR_INVALIDOBJECT;
    if (Failed(LastDrawResult) || !surface) {
        GuiFatalError("QuickSurfCreate cannot create requested surface of width = %d and height = %d", width,
                      height);
        return nullptr;
    }
    const ColorKey key{KeyPixelWords[0], KeyPixelWords[1]};
    // A failure here gives the new reference back before the report, so the caller gets either a
    // keyed surface or null.
    LastDrawResult = surface->SetColorKey(DDCKEY_SRCBLT, &key);
    if (Failed(LastDrawResult)) {
        surface->Release();
        GuiFatalError("QuickSurfCreate cannot set color key of requested surface of width = %d and height = %d",
                      width, height);
        return nullptr;
    }
    return surface;
}

}  // namespace velmora
