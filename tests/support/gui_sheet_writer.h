// Writer of the interface's art sheets (LBM pictures): the five sheets of
// the wider layouts ("gui.lbm", "gui2.lbm", "blit.lbm", "blit2.lbm",
// "build.lbm") or the low ones of the 320 layout ("guilow.lbm",
// "blitlow.lbm", "blitlow2.lbm"), drawn to match the layout's sprite
// tables: panels (the builder screen's frame on "build.lbm"), team icons,
// the radar face, cursor frames (and their
// one-pixel-shifted copies), scroll arrows, small marks, the colour swatches and the
// three fonts' glyph rows with their marker runs. Also small pictures of
// any content for tests of the loaders and blitters.
//
// Every picture uses palette index 0 (transparent; the surface sheets' key
// colour) and the interface's colour block 224..255 only, so that in 8-bit
// modes the indices go to the display unchanged.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::test {

inline constexpr int kGuiColourBlockFirst = 224;
inline constexpr int kGuiColourBlockLast = 255;
// What GuiColours reads from the swatches, entry by entry.
extern const uint8_t kGuiArtColours[38];
// What GuiColourRamps reads from the swatches: twelve ramps (one a side)
// of four sets of six row colours (rim, inner shadow, face, lit edge,
// words, words of a row whose action is at hand).
using GuiArtRampTable = std::array<std::array<uint8_t, 24>, 12>;
extern const GuiArtRampTable kGuiArtRamps;

struct GuiArtImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;  // palette indices, rows packed

    GuiArtImage() = default;
    GuiArtImage(int32_t w, int32_t h) : width(w), height(h), pixels(size_t(w) * size_t(h), 0) {}
    uint8_t& At(int32_t x, int32_t y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    uint8_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// 768 bytes: entry 0 magenta (a colour nothing else converts to), 1..223 a
// ramp standing for the world's colours, 224..255 the interface block.
std::vector<uint8_t> GuiArtPalette();

struct GuiArtSheets {
    GuiArtImage main, panels, blit, blitAlt, build;
};
// The sheets of the wider layouts (narrow false) or of the 320 layout.
GuiArtSheets DrawGuiArtSheets(bool narrow);

// The LBM bytes of a picture.
std::vector<uint8_t> BuildGuiArtFile(const GuiArtImage& image, const std::vector<uint8_t>& palette);
// Writes a picture to a path (folders created). False on failure.
bool WriteGuiArtImage(const std::string& path, const GuiArtImage& image, const std::vector<uint8_t>& palette);
// Writes the sheets under folder/orvinart/ with their file names.
bool WriteGuiArtSheets(const std::string& folder, bool narrow);

}  // namespace velmora::test
