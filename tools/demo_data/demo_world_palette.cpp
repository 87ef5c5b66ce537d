/*
 * Lays out the palette as packed red, green, blue bytes, the same layout the colour lookup unpacks
 * before its search.
 */
#include "demo_world_palette.h"

#include "host/display/palette.h"
#include "render/palette/world_palette.h"

namespace velmora::demo {

namespace {

// 6 * 7 * 6 = 252 entries, so the four greys fill the table to exactly 256.
constexpr int kReds = 6, kGreens = 7, kBlues = 6;
constexpr uint8_t kGreys[4] = {64, 112, 160, 208};

// Needs at least two steps, or it divides by zero; green step 1 gives 255 / 6 = 42.
uint8_t Level(int step, int steps) { return uint8_t(step * 255 / (steps - 1)); }

}  // namespace

std::vector<uint8_t> DemoWorldPalette() {
    std::vector<uint8_t> rgb;
    rgb.reserve(768);
    // Blue runs fastest, so a cube colour sits at index r * 42 + g * 6 + b.
    for (int r = 0; r < kReds; ++r)
        for (int g = 0; g < kGreens; ++g)
            for (int b = 0; b < kBlues; ++b) {
                rgb.push_back(Level(r, kReds));
                rgb.push_back(Level(g, kGreens));
                rgb.push_back(Level(b, kBlues));
            }
    for (uint8_t grey : kGreys) rgb.insert(rgb.end(), {grey, grey, grey});
    return rgb;
}

uint8_t DemoPaletteIndex(const std::vector<uint8_t>& palette, uint8_t red, uint8_t green, uint8_t blue) {
    PaletteEntry entries[Palette::kEntries] = {};
    // A short palette leaves the remaining entries black, and they still take part in the search.
    for (int i = 0; i < Palette::kEntries && size_t(3 * i + 2) < palette.size(); ++i)
        entries[i] = PaletteEntry{palette[size_t(3 * i)], palette[size_t(3 * i + 1)], palette[size_t(3 * i + 2)], 0};
    return FindNearestPaletteIndex(entries, red, green, blue);
}

}  // namespace velmora::demo
