// Pixel work of the software cursors: a cursor bitmap (frames stacked
// vertically, in the pixel size of the screen it is drawn on), keyed copies
// onto a locked surface view and saving / restoring the background under a
// cursor. Every routine clips to both the source and the destination, so a
// cursor at the screen edge or corner writes only inside the surface.
#pragma once

#include <cstdint>
#include <vector>

#include "host/display/surface_desc.h"

namespace velmora {

// Bytes of one pixel of a view's format (1, 2 or 4; 0 for none).
int ViewBytesPerPixel(const PixelFormat& format);

struct CursorBitmap {
    int32_t width = 0;
    int32_t height = 0;       // all frames together
    int32_t bytesPerPixel = 0;  // 1, 2 or 4
    std::vector<uint8_t> pixels;  // rows of width * bytesPerPixel bytes, no padding

    bool Valid() const {
        return width > 0 && height > 0 &&
               (bytesPerPixel == 1 || bytesPerPixel == 2 || bytesPerPixel == 4) &&
               pixels.size() == size_t(width) * size_t(height) * size_t(bytesPerPixel);
    }
    uint32_t PixelAt(int32_t x, int32_t y) const;
};

// A rectangle with exclusive right and bottom (the same as DisplayRect).
using PixelRect = DisplayRect;

// Clips rect to [0, width) x [0, height); may become empty.
PixelRect ClipPixelRect(const PixelRect& rect, int32_t width, int32_t height);
inline bool RectEmpty(const PixelRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Copies the part source of bitmap to (x, y) of view, skipping pixels equal
// to colourKey. Clipped on every side. Returns false when the pixel sizes
// differ or nothing lands on the view.
bool DrawKeyed(const SurfaceView& view, int32_t x, int32_t y, const CursorBitmap& bitmap,
               const PixelRect& source, uint32_t colourKey);

// A saved rectangle of a view's pixels.
struct SavedPixels {
    bool saved = false;
    PixelRect rect;  // where on the view
    int32_t bytesPerPixel = 0;
    std::vector<uint8_t> pixels;
};

// Saves rect (clipped to the view) into save; an empty clip saves nothing
// and leaves save.saved false.
void SaveBackground(const SurfaceView& view, const PixelRect& rect, SavedPixels* save);
// Writes a saved rectangle back (clipped to the view); save.saved unchanged.
void RestoreBackground(const SurfaceView& view, const SavedPixels& save);

}  // namespace velmora
