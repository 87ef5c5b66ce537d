/*
 * Draws captions into 16-bit pictures with the glyphs of DemoPixelFont. PixelTextWidth and
 * DrawPixelText advance by the same rule, a glyph's width plus one column, or kSpaceColumns for a
 * character without a glyph. A change to one must be made in the other, or DrawPixelCaption no
 * longer centres the text.
 */
#include "support/pixel_caption.h"

#include <map>

#include "support/font_block_writer.h"

namespace velmora::test {
namespace {

constexpr int kSpaceColumns = 4;
constexpr int kCapitalRows = 7;

const std::map<unsigned char, PixelGlyph>& Glyphs() {
    static const std::map<unsigned char, PixelGlyph> glyphs = [] {
        std::map<unsigned char, PixelGlyph> m;
        for (const PixelGlyph& g : DemoPixelFont()) m[g.code] = g;
        return m;
    }();
    return glyphs;
}

void Plot(std::vector<uint16_t>& picture, int width, int x, int y, int scale, uint16_t colour) {
    // The height follows from the picture's size; a width of 0 gives height 0, so nothing is
    // drawn.
    const int height = width > 0 ? int(picture.size()) / width : 0;
    for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px >= 0 && py >= 0 && px < width && py < height) picture[size_t(py * width + px)] = colour;
        }
}

}  // namespace

int PixelTextWidth(const std::string& text, int scale) {
    int columns = 0;
    for (char c : text) {
        auto it = Glyphs().find(static_cast<unsigned char>(c));
        columns += it == Glyphs().end() ? kSpaceColumns : int(it->second.rows[0].size()) + 1;
    }
    // The gap after the last character is taken off: two glyphs of five columns at scale 2 give
    // (12 - 1) * 2 = 22.
    return text.empty() ? 0 : (columns - 1) * scale;
}

void DrawPixelText(std::vector<uint16_t>& picture, int width, int x, int y, const std::string& text, int scale,
                   uint16_t ink, uint16_t shadow) {
    // The whole text's shadow is drawn before its ink, so that no letter's shadow covers its
    // neighbour.
    for (int pass = 0; pass < 2; ++pass) {
        const int offset = pass == 0 ? scale : 0;
        int pen = x;
        for (char c : text) {
            auto it = Glyphs().find(static_cast<unsigned char>(c));
            if (it == Glyphs().end()) {
                pen += kSpaceColumns * scale;
                continue;
            }
            const PixelGlyph& g = it->second;
            for (size_t r = 0; r < g.rows.size(); ++r)
                for (size_t col = 0; col < g.rows[r].size(); ++col)
                    if (g.rows[r][col] == '#')
                        Plot(picture, width, pen + int(col) * scale + offset, y + int(r) * scale + offset, scale,
                             pass == 0 ? shadow : ink);
            pen += (int(g.rows[0].size()) + 1) * scale;
        }
    }
}

void DrawPixelCaption(std::vector<uint16_t>& picture, int width, int height, const std::string& text, int scale,
                      uint16_t ink, uint16_t shadow) {
    // Text wider than the picture starts at a negative x, and Plot clips it at both sides: 120
    // pixels in 100 start at -10.
    DrawPixelText(picture, width, (width - PixelTextWidth(text, scale)) / 2, (height - kCapitalRows * scale) / 2,
                  text, scale, ink, shadow);
}

}  // namespace velmora::test
