// Pictures of display surfaces for the golden-picture tests: a pixel of an
// 8-bit or 16-bit surface, the hash of a surface (or of a rectangle of
// it), and the picture written as a PNG (through pnmtopng; a PPM when that
// is missing) so that a picture whose hash changed can be looked at.
//
// Header only: the test programs that include it link the display already.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/display/surface.h"
#include "render/framework/current_palette.h"

namespace velmora::test {

// Set VELMORA_SAVE_PICTURES to have the golden-picture tests write their
// pictures when they match too, so that a person can look at them.
inline bool SavePicturesAsked() { return std::getenv("VELMORA_SAVE_PICTURES") != nullptr; }

// While it lives, 8-bit pictures are written through the given 768-byte
// palette (index 0 black, as the display shows it) instead of the current
// one: pictures of the interface art show in the art's own colours.
class PicturePalette {
public:
    explicit PicturePalette(const uint8_t* rgb) {
        for (int i = 0; i < Palette::kEntries; ++i) {
            kept_[i] = CurrentPalette[i];
            CurrentPalette[i] = PaletteEntry{rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2], 0};
        }
        CurrentPalette[0] = PaletteEntry{0, 0, 0, 0};
    }
    ~PicturePalette() {
        for (int i = 0; i < Palette::kEntries; ++i) CurrentPalette[i] = kept_[i];
    }
    PicturePalette(const PicturePalette&) = delete;
    PicturePalette& operator=(const PicturePalette&) = delete;

private:
    PaletteEntry kept_[Palette::kEntries];
};

inline uint32_t SurfacePixel(const SurfaceView& v, int32_t x, int32_t y) {
    return v.format.bitCount == 8 ? v.Row(y)[x] : v.Row16(y)[x];
}

// Every pixel of a 16-bit surface, row by row (empty when it cannot be
// locked).
inline std::vector<uint16_t> SurfacePixels16(Surface* surface) {
    std::vector<uint16_t> out;
    SurfaceView v;
    if (!surface || Failed(surface->LockView(&v))) return out;
    for (int32_t y = 0; y < v.height; ++y) out.insert(out.end(), v.Row16(y), v.Row16(y) + v.width);
    surface->Unlock();
    return out;
}

// FNV-1a over the pixels of {left, top, right, bottom} (right and bottom
// exclusive; a right or bottom of 0 means the surface's edge). 0 when the
// surface cannot be locked.
inline uint64_t HashSurface(Surface* surface, int32_t left = 0, int32_t top = 0, int32_t right = 0,
                            int32_t bottom = 0) {
    SurfaceView view;
    if (!surface || Failed(surface->LockView(&view))) return 0;
    if (right <= 0) right = view.width;
    if (bottom <= 0) bottom = view.height;
    uint64_t h = 1469598103934665603ull;
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x) {
            h ^= SurfacePixel(view, x, y);
            h *= 1099511628211ull;
        }
    surface->Unlock();
    return h;
}

// Writes the whole surface to /tmp/<name>.png (8-bit pixels through the
// current palette, 16-bit as 5-6-5); the path written, empty on failure.
inline std::string SaveSurfacePicture(Surface* surface, const std::string& name) {
    SurfaceView view;
    if (!surface || Failed(surface->LockView(&view))) return "";
    const std::string ppm = "/tmp/" + name + ".ppm", png = "/tmp/" + name + ".png";
    FILE* f = std::fopen(ppm.c_str(), "wb");
    if (!f) {
        surface->Unlock();
        return "";
    }
    std::fprintf(f, "P6\n%d %d\n255\n", view.width, view.height);
    for (int32_t y = 0; y < view.height; ++y)
        for (int32_t x = 0; x < view.width; ++x) {
            const uint32_t p = SurfacePixel(view, x, y);
            uint8_t rgb[3];
            if (view.format.bitCount == 8) {
                rgb[0] = CurrentPalette[p].red, rgb[1] = CurrentPalette[p].green, rgb[2] = CurrentPalette[p].blue;
            } else {
                rgb[0] = uint8_t(((p >> 11) & 31) << 3), rgb[1] = uint8_t(((p >> 5) & 63) << 2),
                rgb[2] = uint8_t((p & 31) << 3);
            }
            std::fwrite(rgb, 1, 3, f);
        }
    std::fclose(f);
    surface->Unlock();
    const std::string cmd = "pnmtopng '" + ppm + "' > '" + png + "' 2>/dev/null";
    return std::system(cmd.c_str()) == 0 ? png : ppm;
}

}  // namespace velmora::test
