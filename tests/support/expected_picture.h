// The picture a 640 x 480 5-6-5 display should show, drawn by a test from
// its own idea of the layout: filled rectangles and text in the fixture
// font, compared pixel for pixel with the back buffer.
//
// Header only: the fixture font comes from the test support library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/display/surface_desc.h"
#include "support/font_block_writer.h"

namespace velmora::test {

struct ExpectedPicture {
    // White (0x7FFF) as the 5-6-5 display shows it.
    static constexpr uint16_t kTextColour = 0xFFDF;

    std::vector<uint16_t> pixels = std::vector<uint16_t>(640 * 480, 0);

    void Put(int x, int y, uint16_t c) {
        if (x >= 0 && y >= 0 && x < 640 && y < 480) pixels[size_t(y * 640 + x)] = c;
    }
    void Fill(const DisplayRect& r, uint16_t c) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) Put(x, y, c);
    }
    // Text in the fixture font, white: glyph rows stamped at the pen, which
    // moves by width + extra, or by the space width for a blank.
    void Text(const std::string& text, int x, int y, int extra, int space) {
        const std::map<unsigned char, PixelGlyph> glyphs = Glyphs();
        for (unsigned char c : text) {
            if (c == ' ') {
                x += space;
                continue;
            }
            const PixelGlyph& g = glyphs.at(c);
            for (size_t r = 0; r < g.rows.size(); ++r)
                for (size_t k = 0; k < g.rows[r].size(); ++k)
                    if (g.rows[r][k] == '#') Put(x + int(k), y + int(r), kTextColour);
            x += int(g.rows[0].size()) + extra;
        }
    }
    // The pen's advance over the text (no blanks).
    int Width(const std::string& text, int extra) const {
        const std::map<unsigned char, PixelGlyph> glyphs = Glyphs();
        int w = 0;
        for (unsigned char c : text) w += int(glyphs.at(c).rows[0].size()) + extra;
        return w;
    }

private:
    static std::map<unsigned char, PixelGlyph> Glyphs() {
        std::map<unsigned char, PixelGlyph> glyphs;
        for (const PixelGlyph& g : FixturePixelFont()) glyphs[g.code] = g;
        return glyphs;
    }
};

}  // namespace velmora::test
