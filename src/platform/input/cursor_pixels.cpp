/*
 * Moves cursor pixels between a bitmap, a locked surface view and a save buffer, without
 * converting them. The drawing and saving routines first turn the view's format into a byte count,
 * then cut their rectangles with ClipPixelRect and copy row by row. SaveBackground has to run
 * before DrawKeyed on the same area, or RestoreBackground would put the cursor itself back.
 */
#include "platform/input/cursor_pixels.h"

#include <algorithm>
#include <cstring>

namespace velmora {

namespace {

// Puts the lowest byte first, so the bytes 34 12 (hex) give 0x1234. Any size other than 1 or 2
// reads four bytes.
uint32_t LoadPixel(const uint8_t* p, int32_t bytes) {
    switch (bytes) {
        case 1: return p[0];
        case 2: return uint32_t(p[0]) | uint32_t(p[1]) << 8;
        default: return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
}

}  // namespace

// Rounds up to a whole pixel size: 15 bits give 2, 24 bits give 4.
int ViewBytesPerPixel(const PixelFormat& format) {
    if (format.bitCount == 0) return 0;
    if (format.bitCount <= 8) return 1;
    if (format.bitCount <= 16) return 2;
    return 4;
}

// Does no range check: x and y must lie inside a valid bitmap.
uint32_t CursorBitmap::PixelAt(int32_t x, int32_t y) const {
    return LoadPixel(&pixels[(size_t(y) * size_t(width) + size_t(x)) * size_t(bytesPerPixel)], bytesPerPixel);
}

PixelRect ClipPixelRect(const PixelRect& rect, int32_t width, int32_t height) {
    PixelRect r;
    r.left = std::max(rect.left, 0);
    r.top = std::max(rect.top, 0);
    r.right = std::min(rect.right, width);
    r.bottom = std::min(rect.bottom, height);
    // A rectangle wholly outside ends up with zero size, never a negative one: 70 to 80 against a
    // width of 64 becomes 70 to 70.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

bool DrawKeyed(const SurfaceView& view, int32_t x, int32_t y, const CursorBitmap& bitmap,
               const PixelRect& source, uint32_t colourKey) {
    const int32_t bytes = ViewBytesPerPixel(view.format);
    if (!view.pixels || !bitmap.Valid() || bytes != bitmap.bytesPerPixel) return false;
    // The source part inside the bitmap, then its landing place inside the view.
    PixelRect src = ClipPixelRect(source, bitmap.width, bitmap.height);
    // Cutting the source moves the landing place equally: a source left of -2 starts at column 0
    // and lands 2 pixels further right.
    x += src.left - source.left;
    y += src.top - source.top;
    PixelRect dst{x, y, x + src.Width(), y + src.Height()};
    const PixelRect clipped = ClipPixelRect(dst, view.width, view.height);
    if (RectEmpty(clipped)) return false;
    // What the view cuts off on the left or top is skipped in the bitmap too. Only the start of
    // src matters from here, as the loops run over the clipped size.
    src.left += clipped.left - dst.left;
    src.top += clipped.top - dst.top;
    const size_t rowBytes = size_t(bitmap.width) * size_t(bytes);
    for (int32_t row = 0; row < clipped.Height(); ++row) {
        const uint8_t* in = &bitmap.pixels[size_t(src.top + row) * rowBytes + size_t(src.left) * size_t(bytes)];
        uint8_t* out = view.Row(clipped.top + row) + ptrdiff_t(clipped.left) * bytes;
        for (int32_t col = 0; col < clipped.Width(); ++col, in += bytes, out += bytes) {
            // The key is compared with the raw stored value, so it must be in the bitmap's own
            // pixel format.
            if (LoadPixel(in, bytes) != colourKey) std::memcpy(out, in, size_t(bytes));
        }
    }
    return true;
}

void SaveBackground(const SurfaceView& view, const PixelRect& rect, SavedPixels* save) {
    // Cleared first and set only after the last row, so an early return never leaves an old save
    // marked as good.
    save->saved = false;
    const int32_t bytes = ViewBytesPerPixel(view.format);
    const PixelRect clipped = ClipPixelRect(rect, view.width, view.height);
    if (!view.pixels || bytes == 0 || RectEmpty(clipped)) return;
    save->rect = clipped;
    save->bytesPerPixel = bytes;
    const size_t rowBytes = size_t(clipped.Width()) * size_t(bytes);
    save->pixels.resize(rowBytes * size_t(clipped.Height()));
    for (int32_t row = 0; row < clipped.Height(); ++row) {
        std::memcpy(&save->pixels[size_t(row) * rowBytes],
                    view.Row(clipped.top + row) + ptrdiff_t(clipped.left) * bytes, rowBytes);
    }
    save->saved = true;
}

void RestoreBackground(const SurfaceView& view, const SavedPixels& save) {
    const int32_t bytes = ViewBytesPerPixel(view.format);
    // The saved flag is not looked at here; callers test it themselves.
    if (!view.pixels || bytes == 0 || bytes != save.bytesPerPixel || RectEmpty(save.rect)) return;
    const PixelRect clipped = ClipPixelRect(save.rect, view.width, view.height);
    if (RectEmpty(clipped)) return;
    // Saved rows keep their full width even when the view cuts the copy: 32 pixels saved at column
    // 50, restored to a view 64 wide, copy 14 per row but still step by 32.
    const size_t rowBytes = size_t(save.rect.Width()) * size_t(bytes);
    const size_t copyBytes = size_t(clipped.Width()) * size_t(bytes);
    const size_t skip = size_t(clipped.left - save.rect.left) * size_t(bytes);
    for (int32_t row = 0; row < clipped.Height(); ++row) {
        const size_t savedRow = size_t(clipped.top - save.rect.top + row);
        std::memcpy(view.Row(clipped.top + row) + ptrdiff_t(clipped.left) * bytes,
                    &save.pixels[savedRow * rowBytes + skip], copyBytes);
    }
}

}  // namespace velmora
