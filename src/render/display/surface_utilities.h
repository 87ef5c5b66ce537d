// Small surface routines used outside the 3D scene: off-screen surfaces,
// named bitmaps loaded into surfaces, a surface's rectangle, and source
// colour keys given as RGB colours.
//
// They report failure only through their results and never write the
// framework's last error text.
#pragma once

#include <cstdint>

#include "host/display/decoded_bitmap.h"
#include "host/display/display_device.h"
#include "host/display/surface.h"

namespace velmora {

// An RGB colour as the game writes it: 0x00BBGGRR.
using ColorRef = uint32_t;
constexpr ColorRef CLR_INVALID = 0xFFFFFFFFu;
constexpr ColorRef MakeColorRef(uint8_t r, uint8_t g, uint8_t b) {
    return ColorRef(r) | (ColorRef(g) << 8) | (ColorRef(b) << 16);
}

// The display framework runs with every surface in system memory when its
// request asks for it; it tells these routines so here (off by default).
void SetOffscreenSystemMemoryOnly(bool systemMemoryOnly);

// A new off-screen surface in the display's format: in video memory when
// allowed (and not system-memory-only), falling back to system memory.
// Null when neither can be created. The caller owns the reference.
Surface* CreateOffscreenSurface(DisplayDevice* dd, int32_t width, int32_t height, bool allowVideoMemory);

// The named bitmap (the program's own, else a file of that name) in a new
// surface of the bitmap's size, the bitmap scaled first to the wanted width
// and height where they are not 0. Null when there is no such bitmap or no
// surface.
Surface* LoadBitmapSurface(DisplayDevice* dd, const char* name, bool allowVideoMemory, int32_t wantedWidth,
                           int32_t wantedHeight);

// Loads the named bitmap again into an existing surface (E_FAIL when there
// is no such bitmap); the result is that of CopyBitmapToSurface.
HRESULT ReloadBitmapSurface(Surface* surface, const char* name);

// Scales the source rectangle of the bitmap over the whole surface (nearest
// pixel); a source width or height of 0 means the bitmap's. Colours are
// packed into the surface's format, or matched to its palette in 8 bits.
// Parts of the source rectangle outside the bitmap read as black.
HRESULT CopyBitmapToSurface(Surface* surface, const DecodedBitmap* bitmap, int32_t srcX, int32_t srcY,
                            int32_t srcWidth, int32_t srcHeight);

// {0, 0, width, height}; on failure out is left alone.
HRESULT GetSurfaceRect(Surface* surface, DisplayRect* out);

// The surface's pixel value for the colour: written at (0, 0), read back as
// the first 32-bit word masked to the surface's bits per pixel, and the old
// pixel put back. With CLR_INVALID the pixel already at (0, 0) is read and
// nothing changes. CLR_INVALID when the surface cannot be locked.
uint32_t MatchSurfaceColor(Surface* surface, ColorRef colour);

// Sets the source colour key (low = high = the matched value).
HRESULT SetSurfaceColorKey(Surface* surface, ColorRef colour);

}  // namespace velmora
