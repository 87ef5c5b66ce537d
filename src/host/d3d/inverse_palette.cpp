/*
 * Builds the table that turns a 5-bit-per-channel colour into a palette index. SetPalette keeps
 * the colours and calls Rebuild, which searches all 256 entries for each of the 32768 cells, so an
 * unchanged palette returns early.
 */
#include "host/d3d/inverse_palette.h"

#include <cstring>

namespace velmora {

InversePalette::InversePalette() = default;

bool InversePalette::SetPalette(const uint32_t rgb[256]) {
    // built_ matters for a first palette that is all black: it equals the zeroed rgb_, yet the
    // table has not been made.
    if (built_ && std::memcmp(rgb, rgb_.data(), sizeof(uint32_t) * 256) == 0) return false;
    for (int i = 0; i < 256; ++i) rgb_[i] = rgb[i] & 0x00FFFFFFu;
    Rebuild();
    return true;
}

void InversePalette::Rebuild() {
    // Nearest entry by squared distance to the centre of each 5-bit cell; ties
    // go to the lower index so the result does not depend on search order.
    int pr[256], pg[256], pb[256];
    for (int i = 0; i < 256; ++i) {
        pr[i] = int((rgb_[i] >> 16) & 0xFF);
        pg[i] = int((rgb_[i] >> 8) & 0xFF);
        pb[i] = int(rgb_[i] & 0xFF);
    }
    for (int r5 = 0; r5 < 32; ++r5) {
        // Repeating the top bits stretches 0..31 over the full 0..255: 31 gives 248 | 7 = 255.
        const int r = (r5 << 3) | (r5 >> 2);
        for (int g5 = 0; g5 < 32; ++g5) {
            const int g = (g5 << 3) | (g5 >> 2);
            for (int b5 = 0; b5 < 32; ++b5) {
                const int b = (b5 << 3) | (b5 >> 2);
                int best = 0;
                int bestDist = 0x7FFFFFFF;
                for (int i = 0; i < 256; ++i) {
                    const int dr = pr[i] - r, dg = pg[i] - g, db = pb[i] - b;
                    const int d = dr * dr + dg * dg + db * db;
                    if (d < bestDist) {
                        bestDist = d;
                        best = i;
                        // Nothing can be nearer than an exact match, and later equals would lose
                        // the tie anyway.
                        if (d == 0) break;
                    }
                }
                table_[(r5 << 10) | (g5 << 5) | b5] = uint8_t(best);
            }
        }
    }
    built_ = true;
    ++rebuilds_;
}

}  // namespace velmora
