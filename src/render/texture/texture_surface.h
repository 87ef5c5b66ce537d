// Making a device texture surface of a size, memory and pixel format.
#pragma once

#include <cstdint>

#include "host/display/display_result.h"

namespace velmora {

class Surface;
struct D3DAppInfo;
struct PixelFormat;

// A w x h surface of the capabilities `caps` (texture, system or video
// memory) in the format, made by the framework's display object; null when
// it refused, with its code in *code.
Surface* CreateTextureSurface(D3DAppInfo* info, int32_t w, int32_t h, uint32_t caps, const PixelFormat& format,
                              HRESULT* code);

}  // namespace velmora
