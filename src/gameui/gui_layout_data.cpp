#include "gameui/gui_layout_data.h"

#include <array>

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

namespace {
constexpr GuiSprite WorldMarker(int k) {
    return MakeSprite(0, 0, int16_t(8 + 8 * k), 96, 8, 8, 4, 4, kGuiSheetBlit, kGuiSheetBlitAlt);
}
constexpr GuiSpriteRow kWorldMarkers[] = {
    {60, WorldMarker(0)},  {61, WorldMarker(1)},  {62, WorldMarker(2)},  {63, WorldMarker(3)},
    {64, WorldMarker(4)},  {65, WorldMarker(5)},  {66, WorldMarker(6)},  {67, WorldMarker(7)},
    {68, WorldMarker(8)},  {69, WorldMarker(9)},  {70, WorldMarker(10)}, {71, WorldMarker(11)},
    {72, WorldMarker(12)}, {73, WorldMarker(13)}, {74, WorldMarker(14)}, {75, WorldMarker(15)},
    {76, WorldMarker(16)}, {77, WorldMarker(17)},
};
}  // namespace

std::span<const GuiSpriteRow> WorldMarkerSpriteRows() { return kWorldMarkers; }

namespace {
// The marks of the tree's objects in the 3D view, drawn on the back buffer
// from the blit sheet below its first 104 rows.
constexpr GuiSprite RepairIcon(int k) {
    return MakeSprite(0, 0, int16_t(152 + 8 * k), 96, 8, 8, 0, 0, kGuiSheetBlit, kGuiSheetBlitAlt);
}
// Corner k (0 top left, 1 top right, 2 bottom left, 3 bottom right) of size
// class n: side 4 + n, its hot spot on the corner it marks.
constexpr GuiSprite CornerMark(int n, int k) {
    const int16_t side = int16_t(kCornerMarkFirstSide + n);
    return MakeSprite(0, 0, int16_t((n % 4) * 64 + 16 * k), int16_t(kTreeMarkTop + (n / 4) * 16), side, side,
                      int16_t(k & 1 ? side - 1 : 0), int16_t(k & 2 ? side - 1 : 0), kGuiSheetBlit, kGuiSheetBlitAlt);
}
// Gauge grid m: its first frame; the grid holds 4 colour columns of 13
// levels, frames one width apart across and one height - 1 down.
constexpr GuiSprite GaugeGrid(int m) {
    return MakeSprite(0, 0, int16_t(GaugeGridLeft(m)), int16_t(kGaugeGridTop), int16_t(GaugeFrameWidth(m)),
                      int16_t(GaugeFrameHeight(m)), 0, 0, kGuiSheetBlit, kGuiSheetBlitAlt);
}
constexpr std::array<GuiSpriteRow, 3 + 52 + 5> MakeTreeMarks() {
    std::array<GuiSpriteRow, 3 + 52 + 5> rows{};
    size_t i = 0;
    for (int k = 0; k < 3; ++k) rows[i++] = {int16_t(k), RepairIcon(k)};
    for (int n = 0; n < 13; ++n)
        for (int k = 0; k < 4; ++k) rows[i++] = {int16_t(3 + 4 * n + k), CornerMark(n, k)};
    for (int m = 0; m < 5; ++m) rows[i++] = {int16_t(55 + m), GaugeGrid(m)};
    return rows;
}
constexpr auto kTreeMarks = MakeTreeMarks();
}  // namespace

std::span<const GuiSpriteRow> TreeMarkSpriteRows() { return kTreeMarks; }

namespace {
constexpr GuiSprite RadarMarker(int k) {
    // Below the radar face, left of the panels' area: two rows of 14.
    return MakeSprite(0, 0, int16_t(8 * (k % 14)), int16_t(140 + 8 * (k / 14)), 8, 8, 4, 4, kGuiSheetMain,
                      kGuiSheetMain);
}
constexpr GuiSpriteRow kRadarMarkers[] = {
    {96, RadarMarker(0)},   {97, RadarMarker(1)},   {98, RadarMarker(2)},   {99, RadarMarker(3)},
    {100, RadarMarker(4)},  {101, RadarMarker(5)},  {102, RadarMarker(6)},  {103, RadarMarker(7)},
    {104, RadarMarker(8)},  {105, RadarMarker(9)},  {106, RadarMarker(10)}, {107, RadarMarker(11)},
    {108, RadarMarker(12)}, {109, RadarMarker(13)}, {110, RadarMarker(14)}, {111, RadarMarker(15)},
    {112, RadarMarker(16)}, {113, RadarMarker(17)}, {114, RadarMarker(18)}, {115, RadarMarker(19)},
    {116, RadarMarker(20)}, {117, RadarMarker(21)},
};
}  // namespace

std::span<const GuiSpriteRow> RadarMarkerSpriteRows() { return kRadarMarkers; }

void ApplyRadarOpeningRows(GuiSprite* table) {
    const GuiSprite& face = table[kRadarFaceRecord];
    for (int k = 0; k < kRadarOpeningFrames; ++k) {
        GuiSprite frame = face;
        frame.sheetX = int16_t(k * face.width);
        frame.sheetY = int16_t(kRadarOpeningSheetTop);
        table[kRadarOpeningFirst + k] = frame;
    }
}

namespace {
constexpr GuiSpriteRow kBuilderScreen[] = {
    {16, MakeSprite(kBuilderMarkLeftX, kBuilderMarkY, kBuilderMarkSheetX, kBuilderMarkSheetY, 8, 8, 0, 0, kGuiSheetBlit, kGuiSheetBlitAlt)},
    {17, MakeSprite(kBuilderMarkRightX, kBuilderMarkY, kBuilderMarkSheetX + 8, kBuilderMarkSheetY, 8, 8, 0, 0, kGuiSheetBlit, kGuiSheetBlitAlt)},
    {73, MakeSprite(60, 99, kCannotAffordSheetX, kBuilderMarkSheetY, 8, 8, 0, 0, kGuiSheetBlit, kGuiSheetBlitAlt)},
    {kBuilderScreenSprite, MakeSprite(0, 62, 0, 0, 128, 418, 0, 0, kGuiSheetBuild, kGuiSheetBuild)},
};
}  // namespace

std::span<const GuiSpriteRow> BuilderScreenSpriteRows() { return kBuilderScreen; }

}  // namespace velmora
