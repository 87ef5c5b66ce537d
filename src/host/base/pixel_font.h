// The program's own pixel font, authored as data: rows of '#' (ink) and '.'
// (background). The boxes the program draws itself are written in it, so
// that they read the same on every display; the demo data set draws its
// bitmap fonts from the same glyphs.
//
// Capitals, digits and signs are seven rows high and at most five wide;
// small letters leave the two top rows empty unless they rise, and the
// tails of g, j, p, q and y hang two rows under the base line (nine rows).
// A space has no glyph: whoever writes with the font gives it a width.
#pragma once

#include <cstddef>
#include <span>

namespace velmora {

inline constexpr int kPixelGlyphMaxRows = 9;
inline constexpr int kPixelGlyphBaseRows = 7;

struct PixelFontGlyph {
    unsigned char code = 0;
    const char* rows[kPixelGlyphMaxRows] = {};  // null after the last row

    int RowCount() const;
    int Width() const;
    bool Ink(int x, int y) const;  // false outside the glyph
};

// Every glyph, the first kPixelFontFirstSet of them the small set of the
// first fonts (capitals, the digits 0 to 3 and "?.!,"), then small letters,
// the other digits and the signs.
std::span<const PixelFontGlyph> PixelFontGlyphs();
inline constexpr size_t kPixelFontFirstSet = 34;

// The glyph of a character; null when the font has none (the space among them).
const PixelFontGlyph* FindPixelGlyph(unsigned char code);

}  // namespace velmora
