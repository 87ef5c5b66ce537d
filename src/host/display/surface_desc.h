// Descriptions of display surfaces and the flags of surface operations.
//
// SurfaceDesc is both what a caller asks CreateSurface for and what
// GetSurfaceDesc and Lock report; its flags say which fields are meant.
// SurfaceView is the plain {pixels, pitch, width, height, format} of a locked
// surface that drawing code works on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/display/pixel_format.h"

namespace velmora {

// A rectangle of surface pixels; right and bottom are exclusive.
struct DisplayRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    friend bool operator==(const DisplayRect&, const DisplayRect&) = default;
};

// A source colour key: pixel values from low to high (inclusive) are not
// copied by a keyed blit.
struct ColorKey {
    uint32_t low = 0;
    uint32_t high = 0;
};

// SurfaceDesc::flags: which fields are valid.
constexpr uint32_t DDSD_CAPS = 0x00000001;
constexpr uint32_t DDSD_HEIGHT = 0x00000002;
constexpr uint32_t DDSD_WIDTH = 0x00000004;
constexpr uint32_t DDSD_PITCH = 0x00000008;
constexpr uint32_t DDSD_BACKBUFFERCOUNT = 0x00000020;
constexpr uint32_t DDSD_ZBUFFERBITDEPTH = 0x00000040;
constexpr uint32_t DDSD_LPSURFACE = 0x00000800;
constexpr uint32_t DDSD_PIXELFORMAT = 0x00001000;
constexpr uint32_t DDSD_CKSRCBLT = 0x00010000;

// Surface caps.
constexpr uint32_t DDSCAPS_BACKBUFFER = 0x00000004;
constexpr uint32_t DDSCAPS_COMPLEX = 0x00000008;
constexpr uint32_t DDSCAPS_FLIP = 0x00000010;
constexpr uint32_t DDSCAPS_FRONTBUFFER = 0x00000020;
constexpr uint32_t DDSCAPS_OFFSCREENPLAIN = 0x00000040;
constexpr uint32_t DDSCAPS_PRIMARYSURFACE = 0x00000200;
constexpr uint32_t DDSCAPS_SYSTEMMEMORY = 0x00000800;
constexpr uint32_t DDSCAPS_TEXTURE = 0x00001000;
constexpr uint32_t DDSCAPS_3DDEVICE = 0x00002000;
constexpr uint32_t DDSCAPS_VIDEOMEMORY = 0x00004000;
constexpr uint32_t DDSCAPS_ZBUFFER = 0x00020000;

struct SurfaceDesc {
    uint32_t flags = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;  // bytes from one row to the next
    uint32_t backBufferCount = 0;
    uint32_t zBufferBitDepth = 0;
    ColorKey srcColorKey;
    PixelFormat pixelFormat;
    uint32_t caps = 0;
    void* surface = nullptr;  // first pixel, filled by Lock
};

// Lock flags.
constexpr uint32_t DDLOCK_WAIT = 0x00000001;
constexpr uint32_t DDLOCK_READONLY = 0x00000010;
constexpr uint32_t DDLOCK_WRITEONLY = 0x00000020;

// Blt flags.
constexpr uint32_t DDBLT_COLORFILL = 0x00000400;
constexpr uint32_t DDBLT_DDFX = 0x00000800;
constexpr uint32_t DDBLT_KEYSRC = 0x00008000;
constexpr uint32_t DDBLT_KEYSRCOVERRIDE = 0x00010000;
constexpr uint32_t DDBLT_WAIT = 0x01000000;
constexpr uint32_t DDBLT_DEPTHFILL = 0x02000000;

// BltFx::ddfx effects (with DDBLT_DDFX).
constexpr uint32_t DDBLTFX_MIRRORLEFTRIGHT = 0x00000002;
constexpr uint32_t DDBLTFX_MIRRORUPDOWN = 0x00000004;

struct BltFx {
    uint32_t ddfx = 0;
    uint32_t fillColor = 0;  // raw pixel value for DDBLT_COLORFILL
    uint32_t fillDepth = 0;  // depth value for DDBLT_DEPTHFILL
    ColorKey srcColorKey;    // for DDBLT_KEYSRCOVERRIDE
};

// BltFast flags.
constexpr uint32_t DDBLTFAST_NOCOLORKEY = 0x00000000;
constexpr uint32_t DDBLTFAST_SRCCOLORKEY = 0x00000001;
constexpr uint32_t DDBLTFAST_WAIT = 0x00000010;

// Flip flags.
constexpr uint32_t DDFLIP_WAIT = 0x00000001;
// Shown at once, not at the display's next refresh.
constexpr uint32_t DDFLIP_NOVSYNC = 0x00000008;

// SetColorKey / GetColorKey flags.
constexpr uint32_t DDCKEY_SRCBLT = 0x00000008;

// The pixels of a locked surface (or of any plain pixel buffer).
struct SurfaceView {
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;  // bytes
    int32_t width = 0;
    int32_t height = 0;
    PixelFormat format;

    uint8_t* Row(int32_t y) const { return pixels + std::ptrdiff_t(y) * pitch; }
    uint16_t* Row16(int32_t y) const { return reinterpret_cast<uint16_t*>(Row(y)); }
};

}  // namespace velmora
