/*
 * Turns fonts drawn as rows of characters into an art block where each font record lands at the
 * index its font asks for. The builder collects fonts, sorts a copy by entry and lays them out in
 * two passes: the first picks where each font's glyph entries go, the second appends them in
 * ascending order. The passes are separate because a font's glyph table may name entries that are
 * appended only after the last record.
 */
#include "support/font_block_writer.h"

#include <algorithm>
#include <map>

namespace velmora::test {
namespace {

// Adds nothing when the count is already at or past index, so each font's entry must leave room
// for its sheet after the previous record.
void PadTo(ArtBlockWriter& w, int index) {
    while (w.Count() < index) w.AddHeaderOnly("pad");
}

}  // namespace

std::vector<PixelGlyph> FixturePixelFont() {
    const std::span<const PixelFontGlyph> all = PixelFontGlyphs();
    return ToPixelGlyphs(all.first(kPixelFontFirstSet));
}

std::vector<PixelGlyph> ToPixelGlyphs(std::span<const PixelFontGlyph> glyphs) {
    std::vector<PixelGlyph> out;
    out.reserve(glyphs.size());
    for (const PixelFontGlyph& g : glyphs) {
        PixelGlyph p;
        p.code = g.code;
        for (int y = 0; y < g.RowCount(); ++y) p.rows.emplace_back(g.rows[y]);
        out.push_back(std::move(p));
    }
    return out;
}

std::vector<uint8_t> FontBlockBuilder::Palette() {
    std::vector<uint8_t> rgb(768, 0);
    rgb[0] = 0, rgb[1] = 255, rgb[2] = 0;  // the key
    rgb[kFontInk * 3] = kFontInkRgb[0], rgb[kFontInk * 3 + 1] = kFontInkRgb[1], rgb[kFontInk * 3 + 2] = kFontInkRgb[2];
    for (int i = 3; i < 255; ++i) {
        rgb[size_t(i) * 3] = uint8_t(i);
        rgb[size_t(i) * 3 + 1] = uint8_t((i * 3) & 255);
        rgb[size_t(i) * 3 + 2] = uint8_t(255 - i);
    }
    // Runs after the ramp because kFontGreyInk is 3 and would otherwise end up with the ramp's
    // colour (3, 9, 252).
    for (int c = 0; c < 3; ++c) {
        rgb[kFontHighlightInk * 3 + c] = kFontHighlightInkRgb[c];
        rgb[kFontGreyInk * 3 + c] = kFontGreyInkRgb[c];
    }
    return rgb;
}

ArtBlockWriter FontBlockBuilder::Writer() const {
    ArtBlockWriter w;
    const std::vector<uint8_t> palette = Palette();
    // Only 255 colours are handed over, 255 * 3 = 765 bytes; the black last one is dropped.
    w.AddPalette("palette", std::vector<uint8_t>(palette.begin(), palette.begin() + 765));
    std::vector<FontBlockFont> fonts = fonts_;
    std::sort(fonts.begin(), fonts.end(), [](const auto& a, const auto& b) { return a.entry < b.entry; });
    // Where each font's glyph entries start: in the entries between the
    // previous record and its sheet where they fit there, else after the
    // block's last record (the font record names each glyph's entry, so
    // they may lie anywhere in the block).
    std::vector<int> firstGlyph;
    int written = w.Count(), after = fonts.empty() ? 0 : fonts.back().entry + 1;
    for (const FontBlockFont& font : fonts) {
        // Entry 95 with 40 glyphs gives 95 - 1 - 40 = 54: the glyphs take 54 to 93, the sheet 94
        // and the record 95.
        const int count = int(font.glyphs.size()), before = font.entry - 1 - count;
        if (before >= written) {
            firstGlyph.push_back(before);
        } else {
            firstGlyph.push_back(after);
            after += count;
        }
        written = font.entry + 1;
    }
    struct Glyph {
        uint16_t xOffset, yOffset, width, height, sheetX;
    };
    std::vector<Glyph> glyphsAfter;
    for (size_t f = 0; f < fonts.size(); ++f) {
        const FontBlockFont& font = fonts[f];
        // The glyphs go in a row on the sheet, one column apart.
        int sheetW = 1, sheetH = 1;
        // Two glyphs 5 wide give a width of 1 + 6 + 6 = 13, with their ink areas starting at x = 1
        // and 7. The first row sets a glyph's width, so its other rows must not be shorter.
        for (const PixelGlyph& g : font.glyphs) {
            sheetW += int(g.rows.empty() ? 0 : g.rows[0].size()) + 1;
            sheetH = std::max(sheetH, int(g.rows.size()));
        }
        const bool inPlace = firstGlyph[f] < font.entry;
        if (inPlace) PadTo(w, firstGlyph[f]);
        std::vector<uint8_t> sheet(size_t(sheetW) * size_t(sheetH), 0);
        // Codes the font lacks keep 65535. A code listed twice ends up with the later glyph's
        // entry.
        std::vector<uint16_t> table(256, 65535);
        int x = 1, index = firstGlyph[f];
        for (const PixelGlyph& g : font.glyphs) {
            const int gw = int(g.rows.empty() ? 0 : g.rows[0].size()), gh = int(g.rows.size());
            for (int r = 0; r < gh; ++r)
                for (int c = 0; c < gw; ++c)
                    if (g.rows[size_t(r)][size_t(c)] == '#') sheet[size_t(r) * size_t(sheetW) + size_t(x + c)] = font.ink;
            const Glyph glyph{uint16_t(g.xOffset), uint16_t(g.yOffset), uint16_t(gw), uint16_t(gh),
                              uint16_t(g.sheetXOverride >= 0 ? g.sheetXOverride : x)};
            if (inPlace) w.AddGlyph("glyph", glyph.xOffset, glyph.yOffset, glyph.width, glyph.height, glyph.sheetX, 0);
            else glyphsAfter.push_back(glyph);
            table[g.code] = uint16_t(index++);
            x += gw + 1;
        }
        PadTo(w, font.entry - 1);
        const uint16_t metrics[5] = {font.baseLineHeight, uint16_t(sheetH), 0, 0, 0};
        w.AddFontSheet("sheet", sheetW, sheetH, 4, metrics, sheet, 0);
        w.AddFont("font", "fixture", table, font.withPalette ? 0 : 65535);
    }
    // These follow in the sorted order in which the first pass gave out indices, starting right
    // after the last record, so they match the entry numbers already in the tables.
    for (const Glyph& g : glyphsAfter) w.AddGlyph("glyph", g.xOffset, g.yOffset, g.width, g.height, g.sheetX, 0);
    return w;
}

}  // namespace velmora::test
