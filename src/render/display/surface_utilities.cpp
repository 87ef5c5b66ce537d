/*
 * Creates off-screen surfaces, fills them from named bitmaps and turns RGB colours into a
 * surface's own pixel values. A load finds the bitmap, scales it if asked, creates a surface of
 * that size and hands both to CopyBitmapToSurface, which packs the pixels one by one through
 * PixelPacker. Colour matching uses the same packer, so a colour key agrees with pixels copied
 * from a bitmap of that colour. The one piece of shared state is the system-memory flag, which is
 * read when a surface is created, so changing it leaves existing surfaces where they are.
 */
#include "render/display/surface_utilities.h"

#include <atomic>
#include <cstring>

#include "host/display/bitmap_resources.h"
#include "platform/base/byte_io.h"

namespace velmora {

namespace {

// Mirrors the framework's system-memory-only setting; set by the framework
// on every creation, read here by any thread that makes surfaces.
std::atomic<bool> g_systemMemoryOnly{false};

// Converts 0x00RRGGBB colours into one surface's pixels, the way a device
// context of the surface would: packed by masks, or the nearest colour of
// its palette (the first of equals) in 8 bits.
class PixelPacker {
public:
    // The palette is copied here, so Pack needs no further calls to the surface. A later palette
    // change is not seen by a packer already built.
    explicit PixelPacker(Surface* s) : format_(s->Format()) {
        if (!IsPalettized8(format_)) return;
        Palette* palette = nullptr;
        if (Succeeded(s->GetPalette(&palette))) {
            palette->GetEntries(0, 0, Palette::kEntries, palette_);
            // GetPalette hands over a reference; the entries are copied by now, so it can be given
            // back.
            palette->Release();
        } else {
            GetSystemPaletteEntries(palette_);
        }
    }

    uint32_t Pack(uint32_t rgb) const {
        const uint8_t r = uint8_t(rgb >> 16), g = uint8_t(rgb >> 8), b = uint8_t(rgb);
        if (!IsPalettized8(format_)) return PackRgb(format_, r, g, b);
        int best = 0;
        int32_t bestDistance = INT32_MAX;
        // Squared distance over the three channels is at most 3 * 255 * 255 = 195075, well inside
        // int32_t. The strict comparison keeps the lower index on a tie: for red 11, entries with
        // red 10 and 12 and equal other channels both score 1, and the earlier one wins.
        for (int i = 0; i < Palette::kEntries; ++i) {
            const int32_t dr = r - palette_[i].red, dg = g - palette_[i].green, db = b - palette_[i].blue;
            const int32_t d = dr * dr + dg * dg + db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return uint32_t(best);
    }

private:
    PixelFormat format_;
    PaletteEntry palette_[Palette::kEntries];
};

void StorePixel(const SurfaceView& v, int32_t x, int32_t y, uint32_t value) {
    if (BytesPerPixel(v.format) == 1) {
        v.Row(y)[x] = uint8_t(value);
    } else {
        v.Row16(y)[x] = uint16_t(value);
    }
}

uint32_t LoadPixel(const SurfaceView& v, int32_t x, int32_t y) {
    return BytesPerPixel(v.format) == 1 ? v.Row(y)[x] : v.Row16(y)[x];
}

// Nearest-pixel scaling without blending: shrinking 4 columns to 2 takes columns 0 and 2, widening
// 2 to 4 takes 0, 0, 1, 1. The products are 64-bit so large sizes cannot overflow, and because x <
// width the source column stays below in.width. Both sizes must be positive; LoadBitmapAtSize
// ensures it.
DecodedBitmap ScaleBitmap(const DecodedBitmap& in, int32_t width, int32_t height) {
    DecodedBitmap out;
    out.width = width;
    out.height = height;
    out.pixels.resize(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            out.pixels[size_t(y) * size_t(width) + size_t(x)] =
                in.At(int32_t(int64_t(x) * in.width / width), int32_t(int64_t(y) * in.height / height));
    return out;
}

std::optional<DecodedBitmap> LoadBitmapAtSize(const char* name, int32_t wantedWidth, int32_t wantedHeight) {
    if (!name) return std::nullopt;
    auto bitmap = LoadNamedBitmap(name);
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0) return std::nullopt;
    // Each side is chosen on its own, so the proportions may change: a 64x64 bitmap with a wanted
    // size of 32, 0 becomes 32x64.
    const int32_t w = wantedWidth > 0 ? wantedWidth : bitmap->width;
    const int32_t h = wantedHeight > 0 ? wantedHeight : bitmap->height;
    if (w != bitmap->width || h != bitmap->height) return ScaleBitmap(*bitmap, w, h);
    return bitmap;
}

}  // namespace

void SetOffscreenSystemMemoryOnly(bool systemMemoryOnly) { g_systemMemoryOnly.store(systemMemoryOnly); }

Surface* CreateOffscreenSurface(DisplayDevice* dd, int32_t width, int32_t height, bool allowVideoMemory) {
    if (!dd) return nullptr;
    SurfaceDesc desc;
    desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.width = width;
    desc.height = height;
    // The system-memory-only flag overrides the caller's permission to use video memory.
    desc.caps = DDSCAPS_OFFSCREENPLAIN |
                (allowVideoMemory && !g_systemMemoryOnly.load() ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY);
    Surface* surface = nullptr;
    if (Succeeded(dd->CreateSurface(desc, &surface))) return surface;
    desc.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    if (Succeeded(dd->CreateSurface(desc, &surface))) return surface;
    return nullptr;
}

Surface* LoadBitmapSurface(DisplayDevice* dd, const char* name, bool allowVideoMemory, int32_t wantedWidth,
                           int32_t wantedHeight) {
    auto bitmap = LoadBitmapAtSize(name, wantedWidth, wantedHeight);
    if (!bitmap) return nullptr;
    // A null device is caught in CreateOffscreenSurface, which then gives null here too.
    Surface* surface = CreateOffscreenSurface(dd, bitmap->width, bitmap->height, allowVideoMemory);
    if (surface) CopyBitmapToSurface(surface, &*bitmap, 0, 0, 0, 0);
    return surface;
}

HRESULT ReloadBitmapSurface(Surface* surface, const char* name) {
    auto bitmap = LoadBitmapAtSize(name, 0, 0);
    if (!bitmap) return E_FAIL;
    return CopyBitmapToSurface(surface, &*bitmap, 0, 0, 0, 0);
}

HRESULT CopyBitmapToSurface(Surface* surface, const DecodedBitmap* bitmap, int32_t srcX, int32_t srcY,
                            int32_t srcWidth, int32_t srcHeight) {
    if (!surface || !bitmap) return E_FAIL;
    // A surface that has lost its memory cannot be locked until it is restored, so this comes
    // before the lock. If it does not help, the lock below reports the failure.
    surface->Restore();
    if (srcWidth == 0) srcWidth = bitmap->width;
    if (srcHeight == 0) srcHeight = bitmap->height;
    // Built once for the whole copy, so an 8-bit surface's palette is not fetched again for each
    // pixel.
    const PixelPacker packer(surface);
    SurfaceView view;
    const HRESULT hr = surface->LockView(&view);
    if (Failed(hr)) return hr;
    for (int32_t y = 0; y < view.height; ++y) {
        // Maps a surface row to a bitmap row: with srcY 10, srcHeight 20 and a surface 40 rows
        // high, row 39 reads 10 + 39 * 20 / 40 = 29. The sum is 64-bit, and the bounds test below
        // runs before it is narrowed.
        const int64_t by = srcY + int64_t(y) * srcHeight / view.height;
        for (int32_t x = 0; x < view.width; ++x) {
            const int64_t bx = srcX + int64_t(x) * srcWidth / view.width;
            const bool inside = bx >= 0 && by >= 0 && bx < bitmap->width && by < bitmap->height;
            // Black goes through the packer as well, so on a palettized surface it becomes the
            // nearest entry, which need not be index 0.
            StorePixel(view, x, y, packer.Pack(inside ? bitmap->At(int32_t(bx), int32_t(by)) : 0));
        }
    }
    surface->Unlock();
    return hr;
}

HRESULT GetSurfaceRect(Surface* surface, DisplayRect* out) {
    if (!surface || !out) return DDERR_INVALIDPARAMS;
    SurfaceDesc desc;
    const HRESULT hr = surface->GetSurfaceDesc(&desc);
    if (Succeeded(hr)) *out = DisplayRect{0, 0, desc.width, desc.height};
    return hr;
}

uint32_t MatchSurfaceColor(Surface* surface, ColorRef colour) {
    if (!surface) return CLR_INVALID;
    SurfaceView view;
    uint32_t saved = 0;
    const bool write = colour != CLR_INVALID;
    if (write) {
        if (Succeeded(surface->LockView(&view))) {
            // Kept so that the probe pixel can be put back once its value has been read.
            saved = LoadPixel(view, 0, 0);
            // ColorRef has red in the low byte while Pack expects it in bits 16 to 23, so red and
            // blue change places: 0x000000FF becomes 0x00FF0000. The top byte is dropped.
            const uint32_t rgb = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
            StorePixel(view, 0, 0, PixelPacker(surface).Pack(rgb));
            surface->Unlock();
        } else {
            return CLR_INVALID;
        }
    }
    HRESULT hr;
    // Spins only while the surface is busy drawing; another error ends the loop and leaves the
    // result at CLR_INVALID.
    while ((hr = surface->LockView(&view)) == DDERR_WASSTILLDRAWING) {
    }
    uint32_t value = CLR_INVALID;
    if (Succeeded(hr)) {
        // Every surface row holds at least four bytes, so the first word is
        // always readable.
        const uint32_t bits = view.format.bitCount;
        value = LoadU32LE(view.pixels);
        // The pixel at (0, 0) is in the low bits of the little-endian word, so 16 bits per pixel
        // keeps value & 0xFFFF. At 32 bits the mask is skipped, since shifting a 32-bit value by
        // 32 is undefined.
        if (bits < 32) value &= (1u << bits) - 1;
        surface->Unlock();
    }
    if (write && Succeeded(surface->LockView(&view))) {
        StorePixel(view, 0, 0, saved);
        surface->Unlock();
    }
    return value;
}

HRESULT SetSurfaceColorKey(Surface* surface, ColorRef colour) {
    if (!surface) return DDERR_INVALIDPARAMS;
    const uint32_t value = MatchSurfaceColor(surface, colour);
    // Low and high are equal, so the key covers a single pixel value. Passing CLR_INVALID as the
    // colour uses the pixel now at (0, 0) as the key.
    const ColorKey key{value, value};
    return surface->SetColorKey(DDCKEY_SRCBLT, &key);
}

}  // namespace velmora
