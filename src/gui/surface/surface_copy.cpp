/*
 * Copies pixels between two surfaces in software, with optional mirroring and colour key.
 * SurfaceCopy locks both surfaces and hands their views to CopyViewRect, which checks sizes and
 * depth, clips each axis on its own and runs the pixel loop for that depth. Clipping works on
 * offsets into the rectangle rather than on the rectangles themselves, so source and destination
 * stay aligned even when mirrored.
 */
#include "gui/surface/surface_copy.h"

#include <algorithm>
#include <cstring>

#include "gui/surface/gui_display.h"
#include "gui/surface/safe_lock.h"

namespace velmora {
namespace {

// The range [first, last) of offsets i in [0, size) for which the
// destination position d + i lies in [0, dstSize) and the source position
// (s + i, or s + size - 1 - i when mirrored) lies in [0, srcSize).
void ClipAxis(int64_t d, int64_t s, int64_t size, int64_t dstSize, int64_t srcSize, bool mirror, int64_t* first,
              int64_t* last) {
    // Starts from the destination's limits: with d = -3 and size 10, offsets 0 to 2 fall before
    // the edge and lo becomes 3.
    int64_t lo = std::max<int64_t>(0, -d);
    int64_t hi = std::min<int64_t>(size, dstSize - d);
    if (mirror) {
        // Mirrored, offset 0 reads the far end of the source. With s = 95, size 10 and srcSize 100
        // it would read 104, so lo becomes 5, which reads 99.
        lo = std::max<int64_t>(lo, s + size - srcSize);
        hi = std::min<int64_t>(hi, s + size);
    } else {
        lo = std::max<int64_t>(lo, -s);
        hi = std::min<int64_t>(hi, srcSize - s);
    }
    *first = lo;
    *last = hi;
}

template <typename Pixel>
void CopyPixels(const SurfaceView& src, const DisplayRect& s, const SurfaceView& dst, const DisplayRect& d,
                int64_t i0, int64_t i1, int64_t j0, int64_t j1, uint32_t flags, Pixel key) {
    const int64_t w = s.right - s.left, h = s.bottom - s.top;
    const bool keyed = (flags & kCopyColourKey) != 0;
    const bool mirrorX = (flags & kCopyMirrorX) != 0;
    const bool mirrorY = (flags & kCopyMirrorY) != 0;
    for (int64_t j = j0; j < j1; ++j) {
        const int64_t sy = mirrorY ? s.top + h - 1 - j : s.top + j;
        const Pixel* from = reinterpret_cast<const Pixel*>(src.Row(int32_t(sy)));
        Pixel* to = reinterpret_cast<Pixel*>(dst.Row(int32_t(d.top + j))) + d.left;
        if (!mirrorX) {
            const Pixel* in = from + s.left;
            if (!keyed) {
                // An unkeyed, unmirrored row moves as one block; memmove allows the two spans to
                // overlap.
                std::memmove(to + i0, in + i0, size_t(i1 - i0) * sizeof(Pixel));
            } else {
                for (int64_t i = i0; i < i1; ++i)
                    if (in[i] != key) to[i] = in[i];
            }
        } else {
            // With s.left = 10 and w = 4 this points at column 13, so i = 0 reads 13 and i = 3
            // reads 10.
            const Pixel* in = from + s.left + w - 1;  // source pixel for i is in[-i]
            for (int64_t i = i0; i < i1; ++i) {
                const Pixel p = in[-i];
                if (!keyed || p != key) to[i] = p;
            }
        }
    }
}

}  // namespace

uint16_t SurfaceCopyKey16() { return (RedBits == 5 && (GreenBits == 6 || BlueBits == 6)) ? 0x07C0 : 0x03E0; }

int CopyViewRect(const SurfaceView& src, const DisplayRect& s, const SurfaceView& dst, const DisplayRect& d,
                 uint32_t flags) {
    // The sides are widened before subtracting, so extreme coordinates cannot overflow the
    // comparison.
    const int64_t w = int64_t(s.right) - s.left, h = int64_t(s.bottom) - s.top;
    if (w != int64_t(d.right) - d.left || h != int64_t(d.bottom) - d.top) return 0;
    if (w <= 0 || h <= 0) return 0;
    const uint32_t depth = src.format.bitCount;
    if (depth != dst.format.bitCount || (depth != 8 && depth != 16)) return 0;
    if (!src.pixels || !dst.pixels) return 0;
    int64_t i0, i1, j0, j1;
    ClipAxis(d.left, s.left, w, dst.width, src.width, (flags & kCopyMirrorX) != 0, &i0, &i1);
    ClipAxis(d.top, s.top, h, dst.height, src.height, (flags & kCopyMirrorY) != 0, &j0, &j1);
    // An empty range on either axis means the rectangles never meet both surfaces.
    if (i0 >= i1 || j0 >= j1) return 0;
    if (depth == 8)
        CopyPixels<uint8_t>(src, s, dst, d, i0, i1, j0, j1, flags, uint8_t(0));
    else
        CopyPixels<uint16_t>(src, s, dst, d, i0, i1, j0, j1, flags, SurfaceCopyKey16());
    return 1;
}

int SurfaceCopy(Surface* src, const DisplayRect& srcRect, Surface* dst, const DisplayRect& dstRect, uint32_t flags) {
    if (!src || !dst) return 0;
    SurfaceDesc srcDesc, dstDesc;
    if (!SafeLock(src, &srcDesc)) return 0;
    if (!SafeLock(dst, &dstDesc)) {
        // The source is already locked at this point and must be released before leaving.
        SafeUnlock(src, &srcDesc);
        return 0;
    }
    const int result = CopyViewRect(ViewOf(srcDesc), srcRect, ViewOf(dstDesc), dstRect, flags);
    SafeUnlock(dst, &dstDesc);
    SafeUnlock(src, &srcDesc);
    return result;
}

}  // namespace velmora
