// The HUD panels' layout: their sprite records (placed for 640 x 480 and
// moved with the screen edge they hang from on the wider screens) and
// their text data per width.
#include <vector>

#include "gameui/gui_layout_data.h"

namespace velmora {
namespace {

// Which screen edge a panel keeps its distance to on wider screens.
enum Anchor : uint8_t {
    kTopLeft,    // stays
    kTopCentre,  // the heading tape: moves by half the extra width
    kTopRight,
    kBottomLeft,
    kBottomRight,
};

struct PanelRow {
    int16_t index;
    Anchor anchor;
    GuiSprite sprite;
};

constexpr GuiSprite Panels(int16_t x, int16_t y, int16_t sx, int16_t sy, int16_t w, int16_t h) {
    return MakeSprite(x, y, sx, sy, w, h, 0, 0, kGuiSheetPanels, kGuiSheetPanels);
}
// Places in the main sheet: x 120..560, y 36..212 are the panels' (the
// row above is the radar markers').
constexpr GuiSprite Main(int16_t x, int16_t y, int16_t sx, int16_t sy, int16_t w, int16_t h, int16_t hotX = 0) {
    return MakeSprite(x, y, sx, sy, w, h, hotX, 0, kGuiSheetMain, kGuiSheetMain);
}

constexpr int16_t kArrowSheetX = 120, kArrowSheetY = 80, kArrowStep = 18, kArrowsPerRow = 24;

// The 640 places.
const std::vector<PanelRow>& PanelRows640() {
    static const std::vector<PanelRow> rows = [] {
        std::vector<PanelRow> r = {
            // Backgrounds cut from the frame's own pictures (the part of the
            // frame sprite they cover), so a panel's redraw matches the
            // frame drawn on a full redraw.
            {184, kTopLeft, Panels(2, 2, 2, 264, 62, 14)},         // ore counter, in the top bar's left end
            {183, kTopRight, Panels(448, 2, 382, 264, 62, 14)},    // rock counter, in its right end
            {185, kTopRight, Panels(514, 2, 448, 264, 60, 14)},    // crystal counter, over the tree
            {244, kTopRight, Panels(576, 0, 510, 262, 64, 18)},    // speed, the top bar's right corner
            {243, kTopCentre, Panels(130, 0, 128, 0, 380, 18)},    // tape background, full-screen view
            {245, kBottomRight, Panels(516, 422, 516, 184, 90, 16)},  // wind strength, in the radar surround
            {246, kBottomRight, Panels(612, 422, 612, 184, 16, 16)},  // calm
            {55, kBottomRight, Panels(516, 442, 516, 204, 120, 14)},  // auto-target line
            {13, kBottomLeft, Panels(120, 396, 232, 304, 240, 72)},   // information panel rows, in its frame
            {247, kBottomLeft, Panels(364, 396, 476, 304, 138, 72)},  // goals panel, in the same frame
            // Pictures of their own on the main sheet.
            {238, kTopCentre, Main(76, 4, 120, 36, 360, 10)},     // heading tape
            {239, kTopCentre, Main(140, 4, 120, 48, 360, 10)},    // heading tape, full-screen view
            {80, kTopCentre, Main(256, 4, 120, 120, 7, 8, 3)},    // fort heading marker
            {81, kTopCentre, Main(256, 2, 130, 120, 7, 8, 3)},    // centre mark
            {82, kTopCentre, Main(256, 8, 140, 120, 7, 8, 3)},    // nav point marker
            {83, kTopCentre, Main(256, 8, 150, 120, 7, 8, 3)},    // visited nav point marker
            {225, kTopLeft, Main(0, 0, 300, 120, 16, 16)},        // view surround backdrop
            // The builder tree screen's information panel, at the foot of
            // its left column below the building list (the builder's 3D
            // view starts at the column's edge).
            {15, kTopLeft, Main(4, 404, 120, 140, 112, 72)},
        };
        for (int i = 0; i < 32; ++i)
            r.push_back({int16_t(186 + i), kBottomRight,
                         Main(612, 422, int16_t(kArrowSheetX + kArrowStep * (i % kArrowsPerRow)),
                              int16_t(kArrowSheetY + kArrowStep * (i / kArrowsPerRow)), 16, 16)});
        return r;
    }();
    return rows;
}

HudPanelLayout Hud640() {
    HudPanelLayout h;
    h.counterFont = 0;
    h.speedFont = 0;
    h.windFont = 0;
    h.autoTargetFont = 0;
    h.goalsFont = 0;
    h.infoFont = 0;
    // The boxes' lines stand two rows below the box's top and one font
    // height apart, the frame along the last line's last row: their font
    // leaves that row blank (the small font's glyphs fill all five rows).
    h.chatFont = 1;
    h.messageFont[0] = 1;
    h.messageFont[1] = 1;
    h.speedLabel = {608, 2};
    h.speedValue = {608, 10};
    h.windText = {561, 427};
    h.autoTarget = {576, 446};
    h.goalsOrigin = {368, 398};
    h.goalsLineHeight = 8;
    h.goalsColumnOffset = 80;
    h.goalsMaxLines = 8;
    h.goalsWidth = 130;
    h.boxCentreX[0] = 257, h.boxCentreX[1] = 320;
    h.boxWidth[0] = 300, h.boxWidth[1] = 400;
    h.boxTopY[0][0] = 300, h.boxTopY[0][1] = 380;  // chat
    h.boxTopY[1][0] = 30, h.boxTopY[1][1] = 30;    // message box 1
    h.boxTopY[2][0] = 80, h.boxTopY[2][1] = 80;    // message box 2
    // Spare areas one above the other inside the smallest framed view
    // (0.65 of the area: 331 x 239), so the surround never paints over them.
    h.boxSpareOffsetY[0] = 120, h.boxSpareOffsetY[1] = 0, h.boxSpareOffsetY[2] = 60;
    const int32_t clip0[4] = {76, 0, 436, 18}, clip1[4] = {140, 0, 500, 18};
    for (int i = 0; i < 4; ++i) h.tapeClip[0][i] = clip0[i], h.tapeClip[1][i] = clip1[i];
    h.info[0] = InfoPanelPoints{{240, 398}, 200, 204, 398, 9, 8};
    h.info[1] = InfoPanelPoints{{60, 406}, 56, 60, 406, 9, 8};
    h.infoLinesPerPage = 6;
    return h;
}

void Shift(HudTextPoint& p, int32_t dx, int32_t dy) { p.x += dx, p.y += dy; }

}  // namespace

void ApplyPanelSpriteRows(GuiSprite* table, int32_t width, int32_t height) {
    const int32_t dx = width - 640, dy = height - 480;
    for (const PanelRow& row : PanelRows640()) {
        GuiSprite s = row.sprite;
        switch (row.anchor) {
            case kTopCentre: s.x = int16_t(s.x + dx / 2); break;
            case kTopRight: s.x = int16_t(s.x + dx); break;
            case kBottomLeft: s.y = int16_t(s.y + dy); break;
            case kBottomRight: s.x = int16_t(s.x + dx), s.y = int16_t(s.y + dy); break;
            default: break;
        }
        table[row.index] = s;
    }
}

HudPanelLayout HudPanelLayoutFor(int32_t width, int32_t height) {
    HudPanelLayout h = Hud640();
    if (width == 320) {
        // Half of everything; the fonts stay.
        auto half = [](HudTextPoint& p) { p.x /= 2, p.y /= 2; };
        half(h.speedLabel), half(h.speedValue), half(h.windText), half(h.autoTarget), half(h.goalsOrigin);
        h.goalsLineHeight = 7, h.goalsColumnOffset /= 2, h.goalsMaxLines = 4, h.goalsWidth /= 2;
        for (int m = 0; m < 2; ++m) {
            h.boxCentreX[m] /= 2, h.boxWidth[m] /= 2;
            for (int b = 0; b < 3; ++b) h.boxTopY[b][m] /= 2;
            for (int i = 0; i < 4; ++i) h.tapeClip[m][i] /= 2;
        }
        for (int b = 0; b < 3; ++b) h.boxSpareOffsetY[b] /= 2;
        for (InfoPanelPoints& p : h.info) {
            half(p.title);
            p.labelX /= 2, p.valueX /= 2, p.top /= 2, p.lineHeight = 6, p.rowCount = 6;
        }
        h.infoLinesPerPage = 4;
        return h;
    }
    const int32_t dx = width - 640, dy = height - 480;
    Shift(h.speedLabel, dx, 0);
    Shift(h.speedValue, dx, 0);
    Shift(h.windText, dx, dy);
    Shift(h.autoTarget, dx, dy);
    Shift(h.goalsOrigin, 0, dy);
    for (int m = 0; m < 2; ++m) {
        h.boxCentreX[m] += dx / 2;
        h.tapeClip[m][0] += dx / 2, h.tapeClip[m][2] += dx / 2;
    }
    h.boxTopY[0][0] += dy, h.boxTopY[0][1] += dy;
    Shift(h.info[0].title, 0, dy);
    h.info[0].top += dy;
    return h;
}

}  // namespace velmora
