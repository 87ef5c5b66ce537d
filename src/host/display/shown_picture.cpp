/*
 * Keeps a packed copy of the last picture and reports which rows of a new one differ. A change of
 * size, format or 8-bit colours replaces the whole copy; otherwise Take walks the rows, refreshing
 * those that changed and widening the reported band.
 */
#include "host/display/shown_picture.h"

#include <cstring>

namespace velmora {

bool ShownPicture::SameShape(const SurfaceView& view, const uint32_t* paletteArgb) const {
    if (!known_ || view.width != width_ || view.height != height_ || !(view.format == format_)) return false;
    return !IsPalettized8(view.format) || std::memcmp(paletteArgb, palette_, sizeof palette_) == 0;
}

RowBand ShownPicture::Take(const SurfaceView& view, const uint32_t* paletteArgb) {
    const int32_t width = view.width > 0 ? view.width : 0, height = view.height > 0 ? view.height : 0;
    const size_t rowBytes = size_t(width) * size_t(BytesPerPixel(view.format));
    if (!SameShape(view, paletteArgb)) {
        width_ = width;
        height_ = height;
        format_ = view.format;
        if (IsPalettized8(view.format)) std::memcpy(palette_, paletteArgb, sizeof palette_);
        pixels_.resize(rowBytes * size_t(height));
        for (int32_t y = 0; y < height; ++y) std::memcpy(pixels_.data() + rowBytes * size_t(y), view.Row(y), rowBytes);
        known_ = true;
        return RowBand{0, height};
    }
    RowBand band{0, 0};
    // Unchanged rows between two changed ones fall inside the band: changes in rows 3 and 7 answer
    // first 3, end 8.
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* kept = pixels_.data() + rowBytes * size_t(y);
        if (std::memcmp(kept, view.Row(y), rowBytes) == 0) continue;
        std::memcpy(kept, view.Row(y), rowBytes);
        if (band.Empty()) band.first = y;
        band.end = y + 1;
    }
    return band;
}

}  // namespace velmora
