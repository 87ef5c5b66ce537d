// The tree's controls as laid out for every width: each control's state
// pictures share one place, every control lies inside its panel, no two
// controls (nor a control and the information grid, the radar face, the
// wind and auto-target lines or the tree's list) overlap, and the pictures
// take sheet pixels no other record uses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameui/gui_layout.h"
#include "gameui/gui_layout_data.h"
#include "gameui/tree/tree_layout.h"

namespace velmora {
namespace {

struct Box {
    int32_t left, top, right, bottom;
    std::string what;
};

Box ScreenBox(const GuiSprite& s, std::string what) {
    return {s.x - s.hotX, s.y - s.hotY, s.x - s.hotX + s.width, s.y - s.hotY + s.height, std::move(what)};
}
bool Overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
bool Inside(const Box& inner, const Box& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

constexpr int kWidths[] = {320, 640, 800, 1024};

TEST(TreeControlLayout, EveryControlLiesInItsPanelAndNoneOverlap) {
    for (int width : kWidths) {
        const GuiLayout* layout = GuiLayoutForWidth(width);
        ASSERT_NE(layout, nullptr);
        const GuiSpriteTables t = GuiSpriteTablesForWidth(width);
        std::vector<Box> controls;
        for (const TreeControlPlace& place : TreeControlPlaces()) {
            const GuiSprite& first = t.main[place.firstSprite];
            const Box box = ScreenBox(first, std::string(place.name) + " " + std::to_string(place.firstSprite));
            EXPECT_GT(first.width, 0) << width << " " << box.what;
            for (int k = 1; k < place.spriteCount; ++k) {
                const GuiSprite& s = t.main[place.firstSprite + k * place.stride];
                EXPECT_TRUE(s.x == first.x && s.y == first.y && s.width == first.width && s.height == first.height)
                    << width << " " << box.what << " state " << k;
            }
            const Box panel = ScreenBox(t.main[place.panelSprite], "panel");
            EXPECT_TRUE(Inside(box, panel)) << width << " " << box.what << " outside panel " << place.panelSprite;
            controls.push_back(box);
        }
        // The screen manager draws the list from the layout's origin: the
        // tree's own first row.
        EXPECT_EQ(layout->treeOriginX, TreeLayoutForWidth(width).treeX) << width;
        EXPECT_EQ(layout->treeOriginY, TreeLayoutForWidth(width).treeY) << width;
        const GuiControlLayout& c = layout->controls;
        const Box treePanel = ScreenBox(t.main[221], "tree panel");
        // The grid places the information buttons use (column, row).
        const int usedCells[][2] = {{1, 4}, {1, 3}, {0, 4}, {0, 0}, {0, 1}, {0, 2}, {0, 3}};
        for (const auto& cellAt : usedCells) {
            const int col = cellAt[0], row = cellAt[1];
            {
                const Box cell{c.infoGridX[col], c.infoGridY[row], c.infoGridX[col] + c.infoButtonWidth,
                               c.infoGridY[row] + c.infoButtonHeight,
                               "info grid " + std::to_string(col) + "," + std::to_string(row)};
                EXPECT_TRUE(Inside(cell, treePanel)) << width << " " << cell.what;
                controls.push_back(cell);
            }
        }
        for (size_t i = 0; i < controls.size(); ++i)
            for (size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(Overlap(controls[i], controls[j]))
                    << width << " " << controls[i].what << " and " << controls[j].what;
        // The panel furniture they share space with.
        std::vector<Box> fixed = {ScreenBox(t.main[230], "radar face"), ScreenBox(t.main[245], "wind"),
                                  ScreenBox(t.main[246], "calm"), ScreenBox(t.main[55], "auto target")};
        const ClipRect& list = TreeLayoutForWidth(width).panelClip;
        fixed.push_back({list.left, list.top, list.right, list.bottom, "tree list"});
        // The list, which its rows are drawn in and answer in, lies on the
        // tree panel's picture (main record 221), off the radar's.
        const GuiSprite& panel = t.main[221];
        EXPECT_GE(list.left, panel.x) << width;
        EXPECT_GE(list.top, panel.y) << width;
        EXPECT_LE(list.right, panel.x + panel.width) << width;
        EXPECT_LE(list.bottom, panel.y + panel.height) << width;
        EXPECT_FALSE(Overlap({list.left, list.top, list.right, list.bottom, "tree list"}, ScreenBox(t.main[241], "radar")))
            << width;
        for (const Box& control : controls)
            for (const Box& f : fixed) EXPECT_FALSE(Overlap(control, f)) << width << " " << control.what << " and " << f.what;
        // Both information pictures fit the grid's buttons: the closed one
        // is a whole button, an open half and its neighbour one button.
        const GuiSprite& closed = t.main[60];
        const GuiSprite& half = t.main[56];
        EXPECT_EQ(closed.width, c.infoButtonWidth) << width;
        EXPECT_EQ(closed.height, c.infoButtonHeight) << width;
        EXPECT_LE(2 * half.width + 1, c.infoButtonWidth) << width;
        EXPECT_GT(c.jewelHitHeight, 0) << width;
        EXPECT_LE(c.jewelHitHeight, t.main[19].height) << width;
    }
}

TEST(TreeControlLayout, ControlPicturesTakeSheetPixelsOfTheirOwn) {
    const GuiSpriteTables t = GuiSpriteTablesForWidth(640);
    std::vector<int> own;
    for (const TreeControlPlace& place : TreeControlPlaces())
        for (int k = 0; k < place.spriteCount; ++k) own.push_back(place.firstSprite + k * place.stride);
    for (int16_t n : InfoButtonSprites()) own.push_back(n);
    // The filler picture of the records no layout row places yet.
    const GuiSprite& placeholder = kMemoryPlaceholder;
    auto sheetOverlap = [](const GuiSprite& a, const GuiSprite& b) {
        return a.sheetId == b.sheetId && a.sheetX < b.sheetX + b.width && b.sheetX < a.sheetX + a.width &&
               a.sheetY < b.sheetY + b.height && b.sheetY < a.sheetY + a.height;
    };
    for (int n : own) {
        const GuiSprite& s = t.main[n];
        EXPECT_EQ(s.sheetId, kGuiSheetMain) << n;
        // Below the panels' pictures, above the fonts' rows, on the sheet.
        EXPECT_GE(s.sheetY, 212) << n;
        EXPECT_LE(s.sheetY + s.height, 297) << n;
        EXPECT_LE(s.sheetX + s.width, 640) << n;
        for (int m = 0; m < kMainSpriteCount; ++m) {
            if (m == n) continue;
            const GuiSprite& other = t.main[m];
            if (other.sheetX == placeholder.sheetX && other.sheetY == placeholder.sheetY) continue;
            EXPECT_FALSE(sheetOverlap(s, other)) << "sprite " << n << " and sprite " << m;
        }
    }
}

}  // namespace
}  // namespace velmora
