// The authored layouts and the art written to match them obey the rules the
// drawing code relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "gameui/art/gui_sheet.h"
#include "gameui/draw2d/draw_target.h"
#include "gameui/gui_layout.h"
#include "gameui/gui_layout_data.h"
#include "gameui/text/bitmap_font.h"
#include "image/lbm_file.h"
#include "support/gui_sheet_writer.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using test::GuiArtImage;
using test::GuiArtSheets;

// The sheets as a reader sees them after writing.
GuiArtImage Reread(const GuiArtImage& image) {
    const std::vector<uint8_t> bytes = test::BuildGuiArtFile(image, test::GuiArtPalette());
    uint8_t* pixels = nullptr;
    uint8_t* palette = nullptr;
    int32_t w = 0, h = 0;
    GuiArtImage out;
    if (ReadLbmData(bytes, "sheet", pixels, palette, w, h) == 0) {
        out = GuiArtImage(w, h);
        std::copy(pixels, pixels + size_t(w) * size_t(h), out.pixels.begin());
    }
    delete[] pixels;
    delete[] palette;
    return out;
}

const GuiArtImage* SheetOf(const GuiArtSheets& s, uint8_t id) {
    switch (id) {
        case kGuiSheetMain: return &s.main;
        case kGuiSheetPanels: return s.panels.width ? &s.panels : nullptr;
        case kGuiSheetBlit: return &s.blit;
        case kGuiSheetBlitAlt: return &s.blitAlt;
        case kGuiSheetBuild: return s.build.width ? &s.build : nullptr;
        default: return nullptr;
    }
}

class LayoutData : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Widths, LayoutData, ::testing::Values(320, 640, 800, 1024));

TEST_P(LayoutData, SpritesLieInsideTheirSheetsAndTheScreenAndFollowTheSheetRules) {
    const int width = GetParam();
    const bool narrow = width == 320;
    const GuiLayout* layout = GuiLayoutForWidth(width);
    ASSERT_NE(layout, nullptr);
    GuiArtSheets sheets = test::DrawGuiArtSheets(narrow);
    sheets.main = Reread(sheets.main);
    sheets.blit = Reread(sheets.blit);
    const GuiSpriteTables t = GuiSpriteTablesForWidth(width);
    struct Table {
        const char* name;
        const GuiSprite* sprites;
        int count;
    };
    for (const Table& table : {Table{"main", t.main, kMainSpriteCount}, Table{"second", t.second, kSecondSpriteCount},
                               Table{"tree", t.tree, kTreeSpriteCount}}) {
        for (int i = 0; i < table.count; ++i) {
            const GuiSprite& s = table.sprites[i];
            const std::string where = std::string(table.name) + " " + std::to_string(i) + " at " + std::to_string(width);
            ASSERT_LE(s.sheetId, 4) << where;
            EXPECT_GE(s.x, 0) << where;
            EXPECT_GE(s.y, 0) << where;
            EXPECT_LE(s.x + s.width, layout->width) << where;
            EXPECT_LE(s.y + s.height, layout->height) << where;
            EXPECT_GT(s.width, 0) << where;
            EXPECT_GT(s.height, 0) << where;
            const GuiArtImage* sheet = SheetOf(sheets, s.sheetId);
            if (!sheet) {
                // Only the wide layouts' panel and builder sheets are absent
                // at 320.
                EXPECT_TRUE(narrow && (s.sheetId == kGuiSheetPanels || s.sheetId == kGuiSheetBuild)) << where;
                continue;
            }
            EXPECT_GE(s.sheetX, 0) << where;
            EXPECT_GE(s.sheetY, 0) << where;
            EXPECT_LE(s.sheetX + s.width, sheet->width) << where;
            EXPECT_LE(s.sheetY + s.height, sheet->height) << where;
            // A surface sheet sprite has the shifted copy as its alternate.
            EXPECT_EQ(s.sheetId == kGuiSheetBlit, s.alternateSheetId == kGuiSheetBlitAlt) << where;
        }
    }
    // Sprites copied to the back buffer live on the blit sheet.
    for (int i = 0; i < 24; ++i) EXPECT_EQ(t.second[i].sheetId, kGuiSheetBlit) << "cursor frame " << i;
    EXPECT_EQ(t.main[16].sheetId, kGuiSheetBlit);
    EXPECT_EQ(t.main[17].sheetId, kGuiSheetBlit);
    // Sprites read as 8-bit pixels (remapped, or the radar's window) live on
    // the main sheet.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(t.main[i].sheetId, kGuiSheetMain) << "main " << i;
    EXPECT_EQ(t.main[230].sheetId, kGuiSheetMain);
}

// The pictures cut from the blit sheet lie apart: records that share a
// picture have the same rectangle, any two other rectangles (a gauge grid
// taken whole) have no pixel in common. A picture laid over another shows
// pieces of it (the close-up background over cursor frames did).
TEST_P(LayoutData, ThePicturesOfTheBlitSheetDoNotOverlap) {
    const int width = GetParam();
    const GuiSpriteTables t = GuiSpriteTablesForWidth(width);
    struct Piece {
        std::string name;
        int x0, y0, x1, y1;
    };
    std::vector<Piece> pieces;
    const auto add = [&](const char* table, int i, const GuiSprite& s, bool grid) {
        if (s.sheetId != kGuiSheetBlit) return;
        // A gauge grid: four colour columns of 13 levels, one height - 1 apart.
        const int w = grid ? 4 * s.width : s.width;
        const int h = grid ? 12 * (s.height - 1) + s.height : s.height;
        pieces.push_back({std::string(table) + " " + std::to_string(i), s.sheetX, s.sheetY, s.sheetX + w, s.sheetY + h});
    };
    for (int i = 0; i < kMainSpriteCount; ++i) add("main", i, t.main[i], false);
    for (int i = 0; i < kSecondSpriteCount; ++i) add("second", i, t.second[i], false);
    for (int i = 0; i < kTreeSpriteCount; ++i) add("tree", i, t.tree[i], i >= 55 && i <= 59);
    ASSERT_GT(pieces.size(), 100u);
    int overlaps = 0;
    for (size_t a = 0; a < pieces.size(); ++a)
        for (size_t b = a + 1; b < pieces.size(); ++b) {
            const Piece& p = pieces[a];
            const Piece& q = pieces[b];
            if (p.x0 == q.x0 && p.y0 == q.y0 && p.x1 == q.x1 && p.y1 == q.y1) continue;  // one picture
            const bool overlap = p.x0 < q.x1 && q.x0 < p.x1 && p.y0 < q.y1 && q.y0 < p.y1;
            if (overlap && ++overlaps <= 10)
                ADD_FAILURE() << p.name << " (" << p.x0 << "," << p.y0 << ")-(" << p.x1 << "," << p.y1 << ") overlaps "
                              << q.name << " (" << q.x0 << "," << q.y0 << ")-(" << q.x1 << "," << q.y1 << ") at "
                              << width;
        }
    EXPECT_EQ(overlaps, 0);
    // The close-up's two records show one picture.
    EXPECT_EQ(t.main[12].sheetX, t.main[14].sheetX);
    EXPECT_EQ(t.main[12].sheetY, t.main[14].sheetY);
}

// One panels sheet serves every wide screen, so the frames of all three
// widths share it. The bottom panel's and the information panel's pictures
// may be reused whole (the wide screens' variants start where they start)
// or cut from (the rows and the goals panel lie inside them), but no other
// frame may take part of their place: the one painted last would show in
// the other (the radar surround's edge once ran through the information
// panel, and the goals were written across it).
TEST(LayoutData, NoFrameOfAnyWidthTakesPartOfThePanelsPictures) {
    struct Rect {
        std::string name;
        int x0, y0, x1, y1;
    };
    std::vector<Rect> rects;
    for (int width : {640, 800, 1024}) {
        const GuiSpriteTables t = GuiSpriteTablesForWidth(width);
        for (int i = 0; i < kMainSpriteCount; ++i) {
            const GuiSprite& s = t.main[i];
            if (s.sheetId != kGuiSheetPanels || s.width <= 0 || s.height <= 0) continue;
            rects.push_back({"main " + std::to_string(i) + " at " + std::to_string(width), s.sheetX, s.sheetY,
                             s.sheetX + s.width, s.sheetY + s.height});
        }
    }
    int checked = 0;
    for (int width : {640, 800, 1024}) {
        const GuiSpriteTables t = GuiSpriteTablesForWidth(width);
        for (int frame : {224, 240}) {
            const GuiSprite& f = t.main[frame];
            ASSERT_EQ(f.sheetId, kGuiSheetPanels) << frame << " at " << width;
            const int x0 = f.sheetX, y0 = f.sheetY, x1 = f.sheetX + f.width, y1 = f.sheetY + f.height;
            for (const Rect& r : rects) {
                const bool overlap = r.x0 < x1 && x0 < r.x1 && r.y0 < y1 && y0 < r.y1;
                if (!overlap) continue;
                const bool sameStart = r.x0 == x0 && r.y0 == y0;
                const bool inside = r.x0 >= x0 && r.y0 >= y0 && r.x1 <= x1 && r.y1 <= y1;
                EXPECT_TRUE(sameStart || inside) << r.name << " (" << r.x0 << "," << r.y0 << ")-(" << r.x1 << ","
                                                 << r.y1 << ") takes part of main " << frame << " at " << width;
                ++checked;
            }
        }
    }
    // Each frame meets at least itself and its own pieces.
    EXPECT_GE(checked, 6);
}

// The world editor's markers, mode bar and layer panel pictures have
// places of their own on the main sheet (no other record of the width
// covers them), the sizes the editor draws them at, and a picture.
TEST_P(LayoutData, TheEditorsPicturesHaveTheirOwnPlacesAndPictures) {
    const int width = GetParam();
    const int scale = width == 320 ? 2 : 1;
    const GuiSpriteTables t = GuiSpriteTablesForWidth(width);
    const GuiArtSheets sheets = test::DrawGuiArtSheets(width == 320);
    struct Rect {
        int x0, y0, x1, y1;
    };
    const auto rectOf = [](const GuiSprite& s) { return Rect{s.sheetX, s.sheetY, s.sheetX + s.width, s.sheetY + s.height}; };
    const auto overlap = [](const Rect& a, const Rect& b) {
        return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
    };
    std::vector<std::pair<std::string, Rect>> others;
    for (int i = 0; i < kMainSpriteCount; ++i)
        if (t.main[i].sheetId == kGuiSheetMain) others.push_back({"main " + std::to_string(i), rectOf(t.main[i])});
    for (int i = 0; i < kTreeSpriteCount; ++i)
        if (t.tree[i].sheetId == kGuiSheetMain) others.push_back({"tree " + std::to_string(i), rectOf(t.tree[i])});
    for (int i = 0; i < kSecondSpriteCount; ++i)
        if ((i < kEditorMarkerFirst || i > kEditorSpriteLast) && t.second[i].sheetId == kGuiSheetMain)
            others.push_back({"second " + std::to_string(i), rectOf(t.second[i])});
    for (int i = kEditorMarkerFirst; i <= kEditorSpriteLast; ++i) {
        const GuiSprite& s = t.second[i];
        const std::string where = "editor sprite " + std::to_string(i) + " at " + std::to_string(width);
        // The overlay draws them with the memory sheets' blitter.
        ASSERT_EQ(s.sheetId, kGuiSheetMain) << where;
        const int side = (i < kEditorIconFirst ? 8 : kEditorIconSide) / scale;
        EXPECT_EQ(s.width, side) << where;
        EXPECT_EQ(s.height, side) << where;
        const Rect r = rectOf(s);
        for (const auto& [name, other] : others) EXPECT_FALSE(overlap(r, other)) << where << " covers " << name;
        for (int j = kEditorMarkerFirst; j < i; ++j)
            EXPECT_FALSE(overlap(r, rectOf(t.second[j]))) << where << " covers editor sprite " << j;
        int painted = 0;
        for (int y = r.y0; y < r.y1 && y < sheets.main.height; ++y)
            for (int x = r.x0; x < r.x1 && x < sheets.main.width; ++x) painted += sheets.main.At(x, y) != 0;
        EXPECT_GT(painted, side * side / 4) << where;
    }
    // The current and the other picture of a mode or layer letter differ.
    for (int i = kEditorIconFirst; i + 1 <= 83; i += 2) {
        const GuiSprite& a = t.second[i];
        const GuiSprite& b = t.second[i + 1];
        int differing = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                differing += sheets.main.At(a.sheetX + x, a.sheetY + y) != sheets.main.At(b.sheetX + x, b.sheetY + y);
        EXPECT_GT(differing, 0) << "sprites " << i << " and " << i + 1 << " at " << width;
    }
}

TEST_P(LayoutData, RecordsCarryTheMarginsAndLabelsOfTheirWidth) {
    const GuiLayout* layout = GuiLayoutForWidth(GetParam());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->width, GetParam());
    EXPECT_EQ(layout->height, GetParam() * 3 / 4);
    if (GetParam() == 320) {
        EXPECT_EQ((std::vector<int>{layout->marginLeft, layout->marginTop, layout->marginRight, layout->marginBottom}),
                  (std::vector<int>{0, 9, 96, 59}));
        EXPECT_STREQ(layout->messageLabel, "MSG");
        EXPECT_STREQ(layout->navLabel, "NAV");
        EXPECT_STREQ(layout->windFormat, "W- %d");
    } else {
        EXPECT_EQ((std::vector<int>{layout->marginLeft, layout->marginTop, layout->marginRight, layout->marginBottom}),
                  (std::vector<int>{2, 18, 128, 94}));
        EXPECT_STREQ(layout->messageLabel, "MESSAGE");
        EXPECT_STREQ(layout->navLabel, "NAV PT");
        EXPECT_STREQ(layout->windFormat, "WIND %d");
    }
    EXPECT_STREQ(layout->goalsLabel, "GOALS");
    EXPECT_LE(layout->treeRightEdge, layout->width);
}

TEST_P(LayoutData, SheetsUseOnlyTheInterfaceBlockAndCarryFontsAndSwatches) {
    const int width = GetParam();
    const bool narrow = width == 320;
    const GuiArtSheets sheets = test::DrawGuiArtSheets(narrow);
    // The tree's row pictures (main records 0..7 of every width) are drawn
    // through remap tables: their pixels are entries 1..4, not colours.
    struct Area {
        const GuiArtImage* sheet;
        int32_t x0, y0, x1, y1;  // inclusive
    };
    std::vector<Area> remapAreas;
    for (int w : narrow ? std::vector<int>{320} : std::vector<int>{640, 800, 1024}) {
        const GuiSpriteTables t = GuiSpriteTablesForWidth(w);
        for (int i = 0; i < 8; ++i) {
            const GuiSprite& s = t.main[i];
            const GuiArtImage* sheet = s.sheetId == kGuiSheetPanels ? &sheets.panels
                                       : s.sheetId == kGuiSheetBlit  ? &sheets.blit
                                       : s.sheetId == kGuiSheetBuild ? &sheets.build
                                                                     : &sheets.main;
            remapAreas.push_back({sheet, s.sheetX, s.sheetY, s.sheetX + s.width - 1, s.sheetY + s.height - 1});
            // The alternate blit sheet holds the same pictures one pixel right.
            if (sheet == &sheets.blit)
                remapAreas.push_back({&sheets.blitAlt, s.sheetX, s.sheetY, s.sheetX + s.width, s.sheetY + s.height - 1});
        }
    }
    auto inRemapArea = [&](const GuiArtImage* sheet, int32_t x, int32_t y) {
        for (const Area& a : remapAreas)
            if (a.sheet == sheet && x >= a.x0 && x <= a.x1 && y >= a.y0 && y <= a.y1) return true;
        return false;
    };
    for (const GuiArtImage* sheet : {&sheets.main, &sheets.panels, &sheets.blit, &sheets.blitAlt, &sheets.build}) {
        std::set<int> outside, remapOutside;
        for (int32_t y = 0; y < sheet->height; ++y)
            for (int32_t x = 0; x < sheet->width; ++x) {
                const uint8_t p = sheet->pixels[size_t(y) * size_t(sheet->width) + size_t(x)];
                if (inRemapArea(sheet, x, y)) {
                    if (p > 4) remapOutside.insert(p);
                } else if (p != 0 && (p < test::kGuiColourBlockFirst || p > test::kGuiColourBlockLast)) {
                    outside.insert(p);
                }
            }
        EXPECT_TRUE(outside.empty()) << "first stray index " << (outside.empty() ? 0 : *outside.begin());
        EXPECT_TRUE(remapOutside.empty()) << "a remap picture reads entry " << (remapOutside.empty() ? 0 : *remapOutside.begin());
    }
    // 96 glyphs a font, marker runs and heights as drawn.
    const GuiArtImage main = Reread(sheets.main);
    GuiSheet sheet(int16_t(main.width), int16_t(main.height), test::GuiArtPalette().data());
    sheet.pixels = main.pixels;
    sheet.BuildRows();
    const int heights[3] = {5, 8, 10};
    for (int f = 0; f < kGuiFontCount; ++f) {
        BitmapFont font;
        for (int r = 0; r < 3; ++r) BuildFontRow(font, sheet, kFontMarkerRows[f][r], 32 + 32 * r);
        EXPECT_EQ(font.height, heights[f]) << "font " << f;
        for (int code = 32; code < 128; ++code) {
            EXPECT_GT(font.glyphs[code].width, 0) << "font " << f << " code " << code;
            EXPECT_LE(font.glyphs[code].column + font.glyphs[code].width, main.width);
        }
    }
    // The swatches give the named colours, and every ramp stays in the block.
    const GuiLayout* layout = GuiLayoutForWidth(width);
    const int32_t x0 = layout->colourOriginX, y0 = layout->colourOriginY;
    for (int i = 0; i < 14; ++i) EXPECT_EQ(main.At(x0 + i, y0), test::kGuiArtColours[i]);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(main.At(x0 + i, y0 + 1), test::kGuiArtColours[14 + i]);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(main.At(x0 + i, y0 + 2), test::kGuiArtColours[30 + i]);
    for (int k = 0; k < 24; ++k)
        for (int i = 0; i < 12; ++i) EXPECT_GE(main.At(x0 + k, y0 + 6 + i), test::kGuiColourBlockFirst);
    // The alternate blit sheet is the blit sheet one pixel to the right.
    const GuiSprite* second = GuiSpriteTablesForWidth(width).second;
    for (int n = 0; n < 24; ++n) {
        const GuiSprite& s = second[n];
        for (int32_t y = 0; y < s.height; ++y) {
            EXPECT_EQ(sheets.blit.At(s.sheetX + s.width - 1, s.sheetY + y), 0) << "frame " << n;
            for (int32_t x = 1; x < s.width; ++x)
                ASSERT_EQ(sheets.blitAlt.At(s.sheetX + x, s.sheetY + y), sheets.blit.At(s.sheetX + x - 1, s.sheetY + y));
        }
    }
}

TEST(LayoutData, TheSurfaceSheetsKeyColourIsNoOtherEntrysColour) {
    const std::vector<uint8_t> p = test::GuiArtPalette();
    for (bool is565 : {true, false}) {
        const uint16_t key = ConvertColour16(p[0], p[1], p[2], is565);
        for (int i = 1; i < 256; ++i)
            EXPECT_NE(ConvertColour16(p[size_t(i) * 3], p[size_t(i) * 3 + 1], p[size_t(i) * 3 + 2], is565), key) << i;
    }
}

TEST(SelectGuiLayout, OnlyTheFourWidthsChooseAndAnotherWidthKeepsTheChoice) {
    SelectGuiLayout(800);
    EXPECT_EQ(CurrentGuiLayout, GuiLayoutForWidth(800));
    EXPECT_EQ(CurrentGuiSprites.main, GuiSpriteTablesForWidth(800).main);
    SelectGuiLayout(720);
    EXPECT_EQ(CurrentGuiLayout, GuiLayoutForWidth(800));
    EXPECT_EQ(SelectedGuiLayoutWidth(), 800);
    SelectGuiLayout(320);
    EXPECT_EQ(CurrentGuiLayout->width, 320);
    EXPECT_EQ(CurrentGuiSprites.second, GuiSpriteTablesForWidth(320).second);
    // The 320 tables are the 640 ones at half scale.
    EXPECT_EQ(GuiSpriteTablesForWidth(320).main[230].width, GuiSpriteTablesForWidth(640).main[230].width / 2);
    SelectGuiLayout(640);
}

// Every sheet of both scales written as a picture and read back the same:
// into VELMORA_CONTACT_PRINTS when it names a folder (to look at them), else
// into a temporary one.
TEST(LayoutData, ContactPrintsWriteAndReadBack) {
    test::TempDir temp;
    const char* requested = std::getenv("VELMORA_CONTACT_PRINTS");
    const std::string folder = requested ? requested : temp.Path();
    const std::vector<uint8_t> palette = test::GuiArtPalette();
    for (bool narrow : {false, true}) {
        const GuiArtSheets s = test::DrawGuiArtSheets(narrow);
        const std::string prefix = folder + (narrow ? "/low_" : "/");
        for (const auto& [name, image] : {std::pair<const char*, const GuiArtImage*>{"main", &s.main},
                                          {"panels", &s.panels}, {"blit", &s.blit}, {"blit2", &s.blitAlt}}) {
            if (!image->width) continue;
            const std::string path = prefix + name + ".lbm";
            ASSERT_TRUE(test::WriteGuiArtImage(path, *image, palette)) << path;
            std::ifstream in(path, std::ios::binary);
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            uint8_t* pixels = nullptr;
            uint8_t* readPalette = nullptr;
            int32_t w = 0, h = 0;
            ASSERT_EQ(ReadLbmData(bytes, path.c_str(), pixels, readPalette, w, h), 0) << path;
            EXPECT_EQ(w, image->width);
            EXPECT_EQ(h, image->height);
            EXPECT_TRUE(std::equal(image->pixels.begin(), image->pixels.end(), pixels)) << path;
            EXPECT_TRUE(std::equal(palette.begin(), palette.end(), readPalette)) << path;
            delete[] pixels;
            delete[] readPalette;
        }
    }
}

}  // namespace
}  // namespace velmora
