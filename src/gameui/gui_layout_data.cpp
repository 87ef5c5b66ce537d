#include "gameui/gui_layout_data.h"

#include <algorithm>

namespace velmora {

void FillSpriteTable(GuiSprite* table, int count, const GuiSprite& placeholder, std::span<const GuiSpriteRow> rows) {
    std::fill(table, table + count, placeholder);
    for (const GuiSpriteRow& row : rows)
        if (row.index >= 0 && row.index < count) table[row.index] = row.sprite;
}

void HalveSpriteTable(const GuiSprite* source, GuiSprite* target, int count) {
    auto half = [](int16_t v) { return int16_t(v / 2); };
    auto halfSize = [](int16_t v) { return int16_t(std::max(1, v / 2)); };
    for (int i = 0; i < count; ++i) {
        GuiSprite s = source[i];
        s.x = half(s.x), s.y = half(s.y), s.sheetX = half(s.sheetX), s.sheetY = half(s.sheetY);
        s.width = halfSize(s.width), s.height = halfSize(s.height), s.hotX = half(s.hotX), s.hotY = half(s.hotY);
        s.sheet = s.alternateSheet = nullptr;
        target[i] = s;
    }
}

namespace {

// Cursor frames, 32 x 32 cells of the blit sheet, eight to a row; sprite
// n at ((n % 8) * 32, (n / 8) * 32). Sprites 0-12 are the record shapes'
// pictures (shape 4 cycles 4-7, shape 6 cycles 9-11); 13-23 the shapes
// 8-18 that only the software cursor draws.
constexpr GuiSprite Frame(int n, int16_t hotX, int16_t hotY) {
    return MakeSprite(0, 0, int16_t((n % 8) * 32), int16_t((n / 8) * 32), 32, 32, hotX, hotY, kGuiSheetBlit,
                      kGuiSheetBlitAlt);
}

constexpr GuiSpriteRow kCursorFrames[] = {
    {0, Frame(0, 7, 7)},     // shell arrow
    {1, Frame(1, 1, 1)},     // arrow
    {2, Frame(2, 5, 2)},     // arrow with the refusal sign
    {3, Frame(3, 8, 8)},     // refusal sign
    {4, Frame(4, 16, 16)},   // attack fort, four frames
    {5, Frame(5, 16, 16)},
    {6, Frame(6, 16, 16)},
    {7, Frame(7, 16, 16)},
    {8, Frame(8, 16, 16)},   // no attack on a fort
    {9, Frame(9, 16, 16)},   // attack ground, three frames
    {10, Frame(10, 16, 16)},
    {11, Frame(11, 16, 16)},
    {12, Frame(12, 16, 16)}, // no attack on the ground
    {13, Frame(13, 16, 16)}, // shapes 8-18
    {14, Frame(14, 16, 16)},
    {15, Frame(15, 16, 16)},
    {16, Frame(16, 16, 16)},
    {17, Frame(17, 16, 16)},
    {18, Frame(18, 16, 16)},
    {19, Frame(19, 16, 16)},
    {20, Frame(20, 16, 16)},
    {21, Frame(21, 16, 16)},
    {22, Frame(22, 16, 16)},
    {23, Frame(23, 16, 16)},
};

}  // namespace

std::span<const GuiSpriteRow> CursorFrameRows() { return kCursorFrames; }

}  // namespace velmora
