// The selection tree's controls on screen: the nine jewels, the command
// buttons and the information buttons' grid. Placed for 640 x 480 in the
// tree panel's top part, above the tree's list (the list runs down the
// rest of the right column); on wider screens they keep their distance to
// the screen's top right corner. Their pictures take a band of the main sheet of their own, below
// the panels and above the fonts.
#include <algorithm>
#include <array>

#include "gameui/gui_layout_data.h"

namespace velmora {
namespace {

constexpr int16_t kTreePanelSprite = 221;

struct ControlRow {
    TreeControlPlace place;
    int16_t x, y, width, height;
};

constexpr int16_t kButton = 12;  // the small square buttons and the jewels
constexpr int16_t kInfoWidth = 31, kInfoHeight = 21;

constexpr ControlRow Tree(const char* name, int16_t first, int16_t count, int16_t x, int16_t y, int16_t w = kButton,
                          int16_t h = kButton, int16_t stride = 1) {
    return {{name, first, count, stride, kTreePanelSprite}, x, y, w, h};
}

// Jewel v shows sprite 19 + v, + 9 when on, + 18 more when current: three
// pictures at one place, two columns beside the information grid.
constexpr ControlRow Jewel(int16_t v) {
    return Tree("jewel", int16_t(19 + v), 3, int16_t(611 + 14 * (v % 2)), int16_t(20 + 13 * (v / 2)), kButton, kButton,
                9);
}

constexpr ControlRow kControlRows[] = {
    Jewel(0), Jewel(1), Jewel(2), Jewel(3), Jewel(4), Jewel(5), Jewel(6), Jewel(7), Jewel(8),
    // Under the jewels: the camera buttons and the full-screen toggle.
    Tree("zoom in", 130, 4, 611, 85),
    Tree("zoom out", 134, 4, 625, 85),
    Tree("rotate up", 154, 4, 611, 98),
    Tree("rotate down", 158, 4, 625, 98),
    Tree("rotate left", 162, 4, 611, 111),
    Tree("rotate right", 166, 4, 625, 111),
    Tree("lock camera", 170, 4, 611, 124),
    Tree("full screen", 78, 2, 625, 124),
    // Between the information grid's two columns in use and the jewels:
    // the three buttons that carry words, then two columns of the rest.
    // The tree filter's button is an information button's picture.
    Tree("tree selection", 64, 3, 578, 20, kInfoWidth, kInfoHeight),
    Tree("goals page", 70, 2, 578, 43, kInfoWidth, kButton),
    // As wide as the words' buttons: in the builder's test drive its
    // pictures 122 and 123 carry the word that takes the player back.
    Tree("build mode", 118, 6, 578, 57, kInfoWidth, kButton),
    Tree("attack camera", 138, 4, 578, 71),
    Tree("auto build camera", 142, 4, 591, 71),
    Tree("target fort level", 146, 4, 578, 84),
    Tree("target ground level", 150, 4, 591, 84),
    Tree("firing arc", 74, 4, 578, 97),
    Tree("maintain fort", 124, 4, 591, 97),
    Tree("repair", 128, 2, 578, 110),
    Tree("view options", 174, 2, 591, 110),
    Tree("view map", 176, 2, 578, 123),
    Tree("nav point", 68, 2, 591, 123),
};

// The grid, for 640 x 480, at the tree panel's left. No button of the
// information table stands in column 2, so its place is left to the
// command buttons.
constexpr int16_t kInfoGridX[3] = {514, 546, 578};
constexpr int16_t kInfoGridY[5] = {20, 41, 62, 83, 104};

// The information buttons' pictures: the open halves (56, 57) and the
// closed buttons (60-62); their records stand at the grid's bottom middle
// place, where the buttons that use them are drawn most.
constexpr int16_t kInfoSprites[] = {56, 57, 60, 61, 62};
constexpr int16_t kInfoHalfWidth = 15;

// The band of the main sheet the pictures are cut from, filled row by row.
constexpr int16_t kBandTop = 220, kBandRowHeight = 22, kBandWidth = 640;

struct SheetCursor {
    int16_t x = 0, y = kBandTop;
    void Take(int16_t width, int16_t& sheetX, int16_t& sheetY) {
        if (x + width > kBandWidth) x = 0, y = int16_t(y + kBandRowHeight);
        sheetX = x, sheetY = y;
        x = int16_t(x + width + 1);
    }
};

std::span<const TreeControlPlace> Places() {
    static const auto places = [] {
        std::array<TreeControlPlace, std::size(kControlRows)> p{};
        for (size_t i = 0; i < std::size(kControlRows); ++i) p[i] = kControlRows[i].place;
        return p;
    }();
    return places;
}

}  // namespace

std::span<const TreeControlPlace> TreeControlPlaces() { return Places(); }
std::span<const int16_t> InfoButtonSprites() { return kInfoSprites; }

void ApplyControlSpriteRows(GuiSprite* table, int32_t width, int32_t height) {
    const int32_t dx = width - 640;
    (void)height;  // the tree panel hangs from the top edge
    SheetCursor sheet;
    for (const ControlRow& row : kControlRows) {
        for (int16_t k = 0; k < row.place.spriteCount; ++k) {
            GuiSprite s = MakeSprite(int16_t(row.x + dx), row.y,
                                     0, 0, row.width, row.height, 0, 0, kGuiSheetMain, kGuiSheetMain);
            sheet.Take(row.width, s.sheetX, s.sheetY);
            table[row.place.firstSprite + k * row.place.stride] = s;
        }
    }
    for (int16_t n : kInfoSprites) {
        const int16_t w = n < 60 ? kInfoHalfWidth : kInfoWidth;
        GuiSprite s = MakeSprite(int16_t(kInfoGridX[1] + dx), kInfoGridY[4], 0, 0, w, kInfoHeight, 0, 0, kGuiSheetMain,
                                 kGuiSheetMain);
        sheet.Take(w, s.sheetX, s.sheetY);
        table[n] = s;
    }
}

GuiControlLayout ControlLayoutFor(int32_t width, int32_t height) {
    GuiControlLayout c;
    const bool half = width == 320;
    const int32_t dx = half ? 0 : width - 640;
    (void)height;  // the grid hangs from the top edge
    for (int i = 0; i < 3; ++i) c.infoGridX[i] = half ? kInfoGridX[i] / 2 : kInfoGridX[i] + dx;
    for (int i = 0; i < 5; ++i) c.infoGridY[i] = half ? kInfoGridY[i] / 2 : kInfoGridY[i];
    c.infoButtonWidth = half ? kInfoWidth / 2 : kInfoWidth;
    c.infoButtonHeight = half ? kInfoHeight / 2 : kInfoHeight;
    c.jewelHitHeight = half ? kButton / 2 : kButton;
    c.pageText = half ? HudTextPoint{7, 1} : HudTextPoint{15, 4};
    c.navText = half ? HudTextPoint{2, 1} : HudTextPoint{4, 3};
    c.buttonTextY = half ? 3 : 8;
    c.smallFont = 0;
    return c;
}

}  // namespace velmora
