// The interface sheets the demo set ships: no sprite of any table of any
// layout shows the placeholder checkers (four by four cells of purple and
// grey) where the interface draws a panel, gauge, button or mark.
#include <gtest/gtest.h>

#include <string>

#include "gameui/gui_layout.h"
#include "gameui/gui_layout_data.h"
#include "support/gui_sheet_writer.h"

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

}  // namespace
}  // namespace velmora
