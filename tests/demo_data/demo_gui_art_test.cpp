// The interface sheets the demo set ships: no sprite of any table of any
// layout shows the placeholder checkers (four by four cells of purple and
// grey) where the interface draws a panel, gauge, button or mark, nor does
// any frame of the radar's opening; the
// information panel's fill and the panels' text colours belong to the
// panels' look and read on them; the tree's rows' words stand at 4.5:1 or
// more against their rows.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "gameui/draw2d/draw_primitives.h"
#include "gameui/gui_layout.h"
#include "gameui/gui_layout_data.h"
#include "gameui/hud/game_screen_gui.h"
#include "gameui/hud/hud_state.h"
#include "gameui/screen_interface.h"
#include "gui/surface/gui_display.h"
#include "support/gui_sheet_writer.h"
#include "support/text_contrast.h"

namespace velmora {
namespace {

constexpr uint8_t kCheckerPurple = 253, kCheckerGrey = 255;

const test::GuiArtImage* SheetOf(const test::GuiArtSheets& sheets, uint8_t id) {
    switch (id) {
        case kGuiSheetMain: return &sheets.main;
        case kGuiSheetPanels: return &sheets.panels;
        case kGuiSheetBlit: return &sheets.blit;
        case kGuiSheetBuild: return &sheets.build;
        default: return nullptr;
    }
}

// The sprite's pixels are the checker pattern, cell by cell.
bool ShowsCheckers(const test::GuiArtImage& sheet, const GuiSprite& s) {
    if (s.width < 4 || s.height < 4) return false;
    for (int32_t y = 0; y < s.height; ++y)
        for (int32_t x = 0; x < s.width; ++x) {
            const float u = (float(x) + 0.5f) / float(s.width), v = (float(y) + 0.5f) / float(s.height);
            const uint8_t checker = (int(u * 4) + int(v * 4)) % 2 ? kCheckerPurple : kCheckerGrey;
            if (s.sheetX + x >= sheet.width || s.sheetY + y >= sheet.height) return false;
            if (sheet.At(s.sheetX + x, s.sheetY + y) != checker) return false;
        }
    return true;
}

TEST(DemoGuiArt, NoSpriteOfAnyLayoutShowsThePlaceholder) {
    for (int width : {320, 640, 800, 1024}) {
        const bool narrow = width == 320;
        const test::GuiArtSheets sheets = test::DrawGuiArtSheets(narrow);
        const GuiSpriteTables t = GuiSpriteTablesForWidth(width);
        const struct {
            const char* name;
            const GuiSprite* table;
            int count;
        } tables[3] = {{"main", t.main, kMainSpriteCount}, {"second", t.second, kSecondSpriteCount},
                       {"tree", t.tree, kTreeSpriteCount}};
        std::string checkered;
        for (const auto& table : tables)
            for (int i = 0; i < table.count; ++i) {
                const test::GuiArtImage* sheet = SheetOf(sheets, table.table[i].sheetId);
                if (!sheet || sheet->pixels.empty()) continue;
                if (ShowsCheckers(*sheet, table.table[i])) checkered += std::string(" ") + table.name + std::to_string(i);
            }
        EXPECT_TRUE(checkered.empty()) << "layout " << width << ": placeholder sprites" << checkered;
    }
}

// The radar's opening as the screen manager plays it: from the redraw
// that opens the radar until it rests on its face, every frame draws a
// picture of its own over the face's place, never the placeholder (whose
// record sends it to the screen's corner).
std::vector<GuiSprite> g_radarFrames;
void RecordRadarFrame(int32_t, int32_t, const GuiSprite& sprite, const ClipRect&, int) {
    g_radarFrames.push_back(sprite);
}

TEST(DemoGuiArt, EveryFrameOfTheRadarsOpeningHasAPictureOfItsOwnOverTheFace) {
    const DrawPrimitiveSet saved = DrawPrimitiveTable;
    for (int width : {320, 640, 800, 1024}) {
        const bool narrow = width == 320;
        const test::GuiArtSheets sheets = test::DrawGuiArtSheets(narrow);
        test::ResetHudWorld();
        SelectGuiLayout(width);
        GuiScreenWidth = uint16_t(width);
        GuiScreenHeight = uint16_t(width * 3 / 4);
        GameScreenGui gui;
        TheGameScreenGui = &gui;
        DrawPrimitiveTable.BlitSprite = RecordRadarFrame;
        g_radarFrames.clear();
        gui.radarOpenCountdown = 7;
        for (int frame = 0; frame < 8; ++frame) {
            gui.fullRedraw = 0;
            gui.treeBackgroundRedraw = 0;
            gui.panelMask = kMaskRadar;
            DrawGameScreenGui();
        }
        const GuiSprite& face = GuiSpriteTablesForWidth(width).main[230];
        ASSERT_EQ(g_radarFrames.size(), 8u) << width;
        std::set<std::tuple<int, int, int>> pictures;
        for (size_t n = 0; n < g_radarFrames.size(); ++n) {
            const GuiSprite& s = g_radarFrames[n];
            const std::string where = "layout " + std::to_string(width) + " frame " + std::to_string(n);
            EXPECT_TRUE(s.x == face.x && s.y == face.y && s.width == face.width && s.height == face.height) << where;
            const test::GuiArtImage* sheet = SheetOf(sheets, s.sheetId);
            ASSERT_NE(sheet, nullptr) << where;
            ASSERT_TRUE(s.sheetX >= 0 && s.sheetY >= 0 && s.sheetX + s.width <= sheet->width &&
                        s.sheetY + s.height <= sheet->height)
                << where << ": off its sheet";
            EXPECT_FALSE(ShowsCheckers(*sheet, s)) << where;
            int painted = 0;
            for (int32_t y = 0; y < s.height; ++y)
                for (int32_t x = 0; x < s.width; ++x) painted += sheet->At(s.sheetX + x, s.sheetY + y) != 0;
            EXPECT_GT(painted, s.width * s.height / 2) << where << ": the face is not covered";
            pictures.insert({s.sheetId, s.sheetX, s.sheetY});
        }
        EXPECT_EQ(pictures.size(), 8u) << "layout " << width << ": seven opening pictures and the face";
    }
    DrawPrimitiveTable = saved;
    test::ResetHudWorld();
}

// The colour the art's swatch gives entry e (as GuiColours reads it: 14,
// 16 and 8 pixels on three rows from the layout's colour origin).
uint8_t Swatch(const test::GuiArtImage& main, const GuiLayout& layout, int e) {
    const int row = e < 14 ? 0 : e < 30 ? 1 : 2, column = e < 14 ? e : e < 30 ? e - 14 : e - 30;
    return main.At(layout.colourOriginX + column, layout.colourOriginY + row);
}

int PaletteLuma(const std::vector<uint8_t>& palette, uint8_t index) {
    const uint8_t* c = &palette[size_t(index) * 3];
    return (299 * c[0] + 587 * c[1] + 114 * c[2]) / 1000;
}

// The information panel: its rows are cleared with the background sprite,
// or filled with entry 8 while the close-up shows a type (then the rest of
// the panel is the sprite's). Entry 8 must be a colour of the sprite, not
// a box of its own; the title (9), labels and values (13) and warnings
// (15) must stand out from the fill and from the sprite's face by a
// quarter of the brightness range.
TEST(DemoGuiArt, TheInformationPanelsFillIsItsOwnShadeAndItsWordsReadOnIt) {
    const std::vector<uint8_t> palette = test::GuiArtPalette();
    for (int width : {640, 800, 1024}) {
        const test::GuiArtSheets sheets = test::DrawGuiArtSheets(false);
        const GuiLayout& layout = *GuiLayoutForWidth(width);
        const GuiSpriteTables t = GuiSpriteTablesForWidth(width);
        for (int spriteIndex : {13, 15}) {
            const GuiSprite& s = t.main[spriteIndex];
            const test::GuiArtImage* sheet = SheetOf(sheets, s.sheetId);
            ASSERT_NE(sheet, nullptr);
            std::map<uint8_t, int> counts;
            for (int32_t y = 0; y < s.height; ++y)
                for (int32_t x = 0; x < s.width; ++x) ++counts[sheet->At(s.sheetX + x, s.sheetY + y)];
            uint8_t face = 0;
            for (const auto& [colour, n] : counts)
                if (n > counts[face]) face = colour;
            const uint8_t fill = Swatch(sheets.main, layout, 8);
            EXPECT_TRUE(counts.count(fill)) << "layout " << width << " sprite " << spriteIndex << ": the fill "
                                            << int(fill) << " is no colour of the panel";
            for (int text : {9, 13, 15}) {
                const uint8_t ink = Swatch(sheets.main, layout, text);
                EXPECT_GE(std::abs(PaletteLuma(palette, ink) - PaletteLuma(palette, fill)), 64)
                    << "layout " << width << ": entry " << text << " on the fill";
                EXPECT_GE(std::abs(PaletteLuma(palette, ink) - PaletteLuma(palette, face)), 64)
                    << "layout " << width << " sprite " << spriteIndex << ": entry " << text << " on the face";
            }
        }
    }
}

// The lines over the 3D view (in the players' and the interface's message
// colours) are drawn over a shadow in
// the interface's ink (named colour 0): each is light, the ink dark, far
// apart in brightness, so the words read over any ground or sky.
TEST(DemoGuiArt, TheLinesOverTheViewAreLightOverADarkShadow) {
    const std::vector<uint8_t> palette = test::GuiArtPalette();
    const test::GuiArtSheets sheets = test::DrawGuiArtSheets(false);
    for (int width : {640, 800, 1024}) {
        const uint8_t ink = Swatch(sheets.main, *GuiLayoutForWidth(width), 0);
        EXPECT_LE(PaletteLuma(palette, ink), 40) << "layout " << width;
        std::vector<uint8_t> lines;
        for (uint32_t player = 0; player < 4; ++player) lines.push_back(PlayerColour(player));
        for (uint32_t kind = 4; kind < 16; ++kind) lines.push_back(InterfaceColour(kind));
        for (uint8_t entry : lines) {
            EXPECT_GE(PaletteLuma(palette, entry), 150) << "entry " << int(entry);
            EXPECT_GE(PaletteLuma(palette, entry) - PaletteLuma(palette, ink), 130)
                << "layout " << width << ": entry " << int(entry) << " over the ink";
        }
    }
}

// A palette entry as the 16-bit display shows it: five bits a channel,
// spread back over 0..255.
test::Rgb8 Displayed(const std::vector<uint8_t>& palette, uint8_t index) {
    auto channel = [&](int c) { return uint8_t((palette[size_t(index) * 3 + size_t(c)] >> 3) * 255 / 31); };
    return {channel(0), channel(1), channel(2)};
}

// The tree's rows (the builder's building list, the game's selection
// tree): every ramp as GuiColourRamps reads it from the swatches, in each
// of its four sets (at rest, pointed at or chosen, and the second look of
// both), writes its words (entry 4) and the words of a row at hand (entry
// 5) at 4.5:1 or more against the row's face (entry 2), which the words'
// cells are filled with.
TEST(DemoGuiArt, TheTreesRowWordsStandAtFourAndAHalfToOneAgainstTheirRows) {
    const std::vector<uint8_t> palette = test::GuiArtPalette();
    for (int width : {320, 640, 800, 1024}) {
        const test::GuiArtSheets sheets = test::DrawGuiArtSheets(width == 320);
        const GuiLayout& layout = *GuiLayoutForWidth(width);
        const int32_t x0 = layout.colourOriginX, y0 = layout.colourOriginY;
        for (int k = 0; k < 12; ++k)
            for (int set = 0; set < 4; ++set) {
                // Sets 0 and 2 run down column 2k, 1 and 3 down 2k + 1;
                // 0 and 1 from row 6, 2 and 3 from row 12.
                auto entry = [&](int i) {
                    return sheets.main.At(x0 + 2 * k + set % 2, y0 + 6 + 6 * (set / 2) + i);
                };
                const test::Rgb8 face = Displayed(palette, entry(2));
                for (int words : {4, 5}) {
                    const double ratio = test::ContrastRatio(Displayed(palette, entry(words)), face);
                    EXPECT_GE(ratio, 4.5) << "layout " << width << " ramp " << k << " set " << set << ": entry "
                                          << words << " (" << int(entry(words)) << ") on the face (" << int(entry(2))
                                          << ") at " << ratio << ":1";
                }
            }
    }
}

}  // namespace
}  // namespace velmora
