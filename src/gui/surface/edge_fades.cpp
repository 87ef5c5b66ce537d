/*
 * Fades the edges of a rectangle on 16-bit surfaces by working on locked pixels. Both functions
 * lock, clip the rectangle, derive a row and a column weight from the distance to the nearest
 * edge, and rebuild each pixel channel by channel. Pixels of the key colour are left as they are,
 * and surfaces of another depth are only locked and unlocked.
 */
#include "gui/surface/edge_fades.h"

#include <algorithm>

#include "gui/surface/gui_display.h"
#include "gui/surface/safe_lock.h"
#include "gui/surface/surface_fill.h"

namespace velmora {
namespace {

constexpr uint16_t kBlendKey = 0x03E0;

// Channel layout of the display's 16-bit format.
struct Channels {
    // Either 5 or 6. Red starts above green, at bit 10 or bit 11, while green always starts at bit
    // 5.
    int greenBits;
    uint32_t Red(uint32_t p) const { return p >> (greenBits + 5); }
    uint32_t Green(uint32_t p) const { return (p >> 5) & ((1u << greenBits) - 1); }
    uint32_t Blue(uint32_t p) const { return p & 31; }
    uint16_t Pack(uint32_t r, uint32_t g, uint32_t b) const {
        return uint16_t((r << (greenBits + 5)) | (g << 5) | b);
    }
};

// Distance of position i from the nearer end of [0, size).
int32_t EdgeDistance(int32_t i, int32_t size) { return std::min(i, size - 1 - i); }

// The difference is taken signed because b may be darker than a. The step is cut towards zero: 10
// to 20 at weight 0.25 moves by 2 and gives 12.
int32_t Mix(uint32_t a, uint32_t b, float w) { return int32_t(a) + int32_t(float(int32_t(b) - int32_t(a)) * w); }

}  // namespace

void BlendEdges16(Surface* first, Surface* second, const DisplayRect& rect, float startWeight) {
    if (!first || !second) return;
    SurfaceDesc a, b;
    if (!SafeLock(first, &a)) return;
    if (!SafeLock(second, &b)) {
        // The first lock is already held here and has to be given back before leaving.
        SafeUnlock(first, &a);
        return;
    }
    const SurfaceView va = ViewOf(a), vb = ViewOf(b);
    if (va.format.bitCount == 16 && vb.format.bitCount == 16) {
        // The same coordinates index both surfaces, so the rectangle is clipped to the smaller
        // width and height of the two.
        DisplayRect r = ClipToSurface(NormaliseRect(rect), std::min(va.width, vb.width),
                                      std::min(va.height, vb.height));
        const int32_t w = r.right - r.left, h = r.bottom - r.top;
        const Channels ch{GreenBits == 6 ? 6 : 5};
        for (int32_t y = 0; y < h; ++y) {
            // With startWeight 1, a row 10 pixels from the nearer edge weighs 0.8, and from 50
            // pixels on the weight is 0.
            const float rowWeight = std::max(0.0f, startWeight - 0.02f * float(EdgeDistance(y, h)));
            uint16_t* to = va.Row16(r.top + y) + r.left;
            const uint16_t* from = vb.Row16(r.top + y) + r.left;
            for (int32_t x = 0; x < w; ++x) {
                if (to[x] == kBlendKey) continue;
                const float columnWeight = std::max(0.0f, startWeight - 0.02f * float(EdgeDistance(x, w)));
                // The cap at 1 keeps Mix between its two inputs, so no channel can outgrow its
                // bits and spill into its neighbour in Pack.
                const float weight = std::min(1.0f, std::max(rowWeight, columnWeight));
                const uint32_t p = to[x], q = from[x];
                to[x] = ch.Pack(uint32_t(Mix(ch.Red(p), ch.Red(q), weight)),
                                uint32_t(Mix(ch.Green(p), ch.Green(q), weight)),
                                uint32_t(Mix(ch.Blue(p), ch.Blue(q), weight)));
            }
        }
    }
    SafeUnlock(second, &b);
    SafeUnlock(first, &a);
}

void DarkenRect16(Surface* surface, const DisplayRect& rect, float cap) {
    if (!surface) return;
    SurfaceDesc desc;
    if (!SafeLock(surface, &desc)) return;
    const SurfaceView view = ViewOf(desc);
    if (view.format.bitCount == 16) {
        const DisplayRect r = ClipToSurface(NormaliseRect(rect), view.width, view.height);
        const int32_t w = r.right - r.left, h = r.bottom - r.top;
        const Channels ch{GreenBits == 6 ? 6 : 5};
        for (int32_t y = 0; y < h; ++y) {
            const float rowWeight = std::min(cap, 0.1f * float(EdgeDistance(y, h)));
            uint16_t* row = view.Row16(r.top + y) + r.left;
            for (int32_t x = 0; x < w; ++x) {
                if (row[x] == KeyPixel) continue;
                // The 0.1 head start means the outermost columns are already slightly darkened,
                // whereas the outermost rows weigh 0 and stay unchanged.
                const float columnWeight = std::min(cap, 0.1f + 0.1f * float(EdgeDistance(x, w)));
                // The smaller weight wins, so corners stay light. With cap 0.5 and both distances
                // at least 5, keep is 0.5 and a channel of 21 becomes 10. The clamp holds the
                // factor in range for any cap outside 0 to 1.
                const float keep = std::clamp(1.0f - std::min(rowWeight, columnWeight), 0.0f, 1.0f);
                const uint32_t p = row[x];
                row[x] = ch.Pack(uint32_t(float(ch.Red(p)) * keep), uint32_t(float(ch.Green(p)) * keep),
                                 uint32_t(float(ch.Blue(p)) * keep));
            }
        }
    }
    SafeUnlock(surface, &desc);
}

}  // namespace velmora
