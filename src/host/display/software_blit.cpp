/*
 * Fills rectangles and copies pixels between views, choosing one template instance by the
 * destination's bytes per pixel. Unscaled, unmirrored copies walk source rows directly; the rest
 * go through two tables built by MapAxis, one for columns and one for rows. Pixels are moved as
 * raw values with no conversion, and pixel sizes other than 1, 2 or 4 bytes write nothing.
 */
#include "host/display/software_blit.h"

#include <cstring>
#include <vector>

namespace velmora {

namespace {

template <class T>
void FillT(const SurfaceView& dst, const DisplayRect& r, T value) {
    for (int32_t y = r.top; y < r.bottom; ++y) {
        T* row = reinterpret_cast<T*>(dst.Row(y)) + r.left;
        for (int32_t x = 0; x < r.Width(); ++x) row[x] = value;
    }
}

// Source coordinate of each destination column or row: the position inside
// the unclipped destination scaled to the source, mirrored when asked.
std::vector<int32_t> MapAxis(int32_t dstStart, int32_t dstLen, int32_t clipStart, int32_t clipEnd,
                             int32_t srcStart, int32_t srcLen, bool mirror) {
    std::vector<int32_t> map(size_t(clipEnd - clipStart));
    for (int32_t d = clipStart; d < clipEnd; ++d) {
        // Dividing by dstLen relies on the caller having dropped zero-sized rectangles; 64 bits
        // keep the product from overflowing. Stretching 2 source pixels from 10 over 4 destination
        // pixels gives 10, 10, 11, 11, or 11, 11, 10, 10 mirrored.
        int64_t rel = int64_t(d - dstStart) * srcLen / dstLen;
        map[size_t(d - clipStart)] = mirror ? srcStart + srcLen - 1 - int32_t(rel) : srcStart + int32_t(rel);
    }
    return map;
}

template <class T>
void StretchT(const SurfaceView& dst, const SurfaceView& src, const StretchParams& p) {
    const DisplayRect& c = p.dstClip;
    const bool unscaled = p.dstFull.Width() == p.src.Width() && p.dstFull.Height() == p.src.Height();
    if (unscaled && !p.mirrorLeftRight && !p.mirrorUpDown) {
        // Pixels clipped off the destination's left or top are skipped in the source too:
        // dstFull.left -3 with c.left 0 starts 3 pixels into the source.
        const int32_t sx = p.src.left + (c.left - p.dstFull.left);
        const int32_t sy = p.src.top + (c.top - p.dstFull.top);
        for (int32_t y = 0; y < c.Height(); ++y) {
            T* d = reinterpret_cast<T*>(dst.Row(c.top + y)) + c.left;
            const T* s = reinterpret_cast<const T*>(src.Row(sy + y)) + sx;
            if (!p.keyed) {
                std::memmove(d, s, size_t(c.Width()) * sizeof(T));
            } else {
                // Written as a select (not a branch) so that it vectorises.
                const uint32_t low = p.key.low, span = p.key.high - p.key.low;
                // One unsigned comparison tests both ends: with key 5 to 7 span is 2, so 4 wraps
                // to a huge number and is copied, while 6 gives 1 and leaves the destination
                // pixel. An inverted key matches nothing, which needs its own test because span
                // would wrap.
                const bool empty = p.key.high < p.key.low;
                for (int32_t x = 0; x < c.Width(); ++x) {
                    const T v = s[x];
                    const bool keyed = !empty && uint32_t(v) - low <= span;
                    d[x] = keyed ? d[x] : v;
                }
            }
        }
        return;
    }
    const auto xs = MapAxis(p.dstFull.left, p.dstFull.Width(), c.left, c.right, p.src.left,
                            p.src.Width(), p.mirrorLeftRight);
    const auto ys = MapAxis(p.dstFull.top, p.dstFull.Height(), c.top, c.bottom, p.src.top,
                            p.src.Height(), p.mirrorUpDown);
    for (int32_t y = 0; y < c.Height(); ++y) {
        T* d = reinterpret_cast<T*>(dst.Row(c.top + y)) + c.left;
        const T* s = reinterpret_cast<const T*>(src.Row(ys[size_t(y)]));
        for (int32_t x = 0; x < c.Width(); ++x) {
            const T v = s[xs[size_t(x)]];
            if (!p.keyed || uint32_t(v) < p.key.low || uint32_t(v) > p.key.high) d[x] = v;
        }
    }
}

}  // namespace

void FillPixels(const SurfaceView& dst, const DisplayRect& r, uint32_t value) {
    switch (BytesPerPixel(dst.format)) {
    case 1: FillT<uint8_t>(dst, r, uint8_t(value)); break;
    case 2: FillT<uint16_t>(dst, r, uint16_t(value)); break;
    case 4: FillT<uint32_t>(dst, r, value); break;
    default: break;
    }
}

void StretchPixels(const SurfaceView& dst, const SurfaceView& src, const StretchParams& p) {
    switch (BytesPerPixel(dst.format)) {
    case 1: StretchT<uint8_t>(dst, src, p); break;
    case 2: StretchT<uint16_t>(dst, src, p); break;
    case 4: StretchT<uint32_t>(dst, src, p); break;
    default: break;
    }
}

}  // namespace velmora
