/*
 * Describes a texture surface and asks the framework's display object to create it.
 */
#include "render/texture/texture_surface.h"

#include "host/display/display_device.h"
#include "host/display/surface.h"
#include "render/framework/d3d_app.h"

namespace velmora {

Surface* CreateTextureSurface(D3DAppInfo* info, int32_t w, int32_t h, uint32_t caps, const PixelFormat& format,
                              HRESULT* code) {
    SurfaceDesc desc;
    // Names the four fields filled in below; DirectDraw reads only the members that are flagged as
    // valid.
    desc.flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    desc.width = w;
    desc.height = h;
    desc.caps = caps;
    desc.pixelFormat = format;
    Surface* surface = nullptr;
    *code = info->directDraw2->CreateSurface(desc, &surface);
    if (Failed(*code)) return nullptr;
    return surface;
}

}  // namespace velmora
