// Font art blocks for tests: a small pixel font authored as data (rows of
// '#' and '.'), written on the art-block writer as glyph entries, the font
// sheet (an 8-bit image whose background is the interface colour key) and
// the font record at a chosen directory index, the sheet directly before
// it. A font's glyph entries lie between the previous font's record and its
// sheet where they fit there, else after the block's last font record;
// entries no font fills are header-only records. The glyph table can be
// given gaps, and glyphs can be placed off their sheet.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/base/pixel_font.h"
#include "support/art_block_writer.h"

namespace velmora::test {

// Palette indices of the font sheet: 0 the colour key (pure green in the
// palette), kFontInk the glyphs' colour.
inline constexpr uint8_t kFontInk = 2;
// Inks of the demo set's highlight fonts (yellow) and of the font that
// shows an element as unavailable (grey).
inline constexpr uint8_t kFontHighlightInk = 1;
inline constexpr uint8_t kFontGreyInk = 3;
inline constexpr uint8_t kFontHighlightInkRgb[3] = {255, 216, 64};
inline constexpr uint8_t kFontGreyInkRgb[3] = {128, 128, 136};

struct PixelGlyph {
    unsigned char code = 0;
    std::vector<std::string> rows;  // '#' ink, anything else background
    int xOffset = 0;
    int yOffset = 0;
    // Damage: the glyph entry names this place instead of its own.
    int sheetXOverride = -1;
};

struct FontBlockFont {
    int entry = 0;  // the font record's directory index (>= 2)
    std::vector<PixelGlyph> glyphs;
    uint16_t baseLineHeight = 7;
    bool withPalette = true;
    uint8_t ink = kFontInk;
};

// The fixture font: upper-case letters, digits and a few signs, 5 x 7
// (narrower for I, 1 and the signs), y offset 0: the first set of the
// program's pixel font.
std::vector<PixelGlyph> FixturePixelFont();
// The demo set's font: the program's whole pixel font, the fixture font
// with the lower-case letters, the other digits and the signs of the
// game's texts and of typed names, 7 rows high (9 for g, j, p, q and y,
// whose tails hang under the base line; at most 5 wide), y offset 0. A
// space has no glyph: fonts give it a width.
std::vector<PixelGlyph> DemoPixelFont();
// Glyphs of the program's pixel font as the writer takes them.
std::vector<PixelGlyph> ToPixelGlyphs(std::span<const PixelFontGlyph> glyphs);
// Ink colour of the fixture palette (RGB).
inline constexpr uint8_t kFontInkRgb[3] = {255, 255, 255};

class FontBlockBuilder {
public:
    void AddFont(const FontBlockFont& font) { fonts_.push_back(font); }
    // The block: entry 0 the palette (index 0 pure green, kFontInk white,
    // 3.. a ramp), then each font's glyphs, sheet and record, then the
    // glyphs of the fonts that had no room before their sheet.
    ArtBlockWriter Writer() const;
    std::vector<uint8_t> Bytes() const { return Writer().Bytes(); }

    // The palette of the block (768 bytes, the 256th entry black).
    static std::vector<uint8_t> Palette();

private:
    std::vector<FontBlockFont> fonts_;
};

}  // namespace velmora::test
