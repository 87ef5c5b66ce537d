// The panels' layout data of every width: their sprites and text places
// lie on the screen, the tape pictures match, the wind arrows share one
// place and the boxes fit the screen.
#include <gtest/gtest.h>

#include <vector>

#include "gameui/gui_layout.h"
#include "gameui/gui_layout_data.h"
#include "gameui/hud/hud_panels.h"

namespace velmora {
namespace {

// Checks the layout tables as plain numbers, with nothing drawn. The sprite numbers gathered here,
// the named ones and then a run of 32 wind arrows, drive the first test, which holds each
// rectangle and text point against the width and height of the layout looked up for that screen.
// The second test keeps its own shorter list and compares places on the sprite sheets instead, at
// width 640. The tests share no state and can run in any order.
std::vector<int> PanelSprites() {
    std::vector<int> n = {kSpriteInfoRows, kSpriteBuilderInfoRows, kSpriteAutoTarget, kSpriteFortMarker,
                          kSpriteCentreMark, kSpriteNavMarker, kSpriteNavMarkerVisited, kSpriteRockCounter,
                          kSpriteOreCounter, kSpriteCrystalCounter, kSpriteBackdrop, kSpriteTape,
                          kSpriteTapeFullScreen, kSpriteTapePanel, kSpriteTapePanelFullScreen, kSpriteSpeed,
                          kSpriteWind, kSpriteCalm, kSpriteGoals};
    for (int i = 0; i < 32; ++i) n.push_back(kSpriteWindArrowFirst + i);
    return n;
}

TEST(PanelLayout, EveryWidthsPanelsLieOnItsScreen) {
    for (int width : {320, 640, 800, 1024}) {
        const GuiLayout* layout = GuiLayoutForWidth(width);
        ASSERT_NE(layout, nullptr);
        const GuiSpriteTables t = GuiSpriteTablesForWidth(width);
        const int32_t w = layout->width, h = layout->height;
        for (int n : PanelSprites()) {
            const GuiSprite& s = t.main[n];
            // An empty sprite would pass the four edge checks below, so the width is tested by
            // itself.
            EXPECT_GT(s.width, 0) << width << " sprite " << n;
            // The hot point is taken off the place to get the left and top edges. The far edges
            // are one past the last pixel and may equal the screen size: x 630, hotX 10 and width
            // 20 cover 620 to 639, which fits a width of 640.
            EXPECT_GE(s.x - s.hotX, 0) << width << " sprite " << n;
            EXPECT_GE(s.y - s.hotY, 0) << width << " sprite " << n;
            EXPECT_LE(s.x - s.hotX + s.width, w) << width << " sprite " << n;
            EXPECT_LE(s.y - s.hotY + s.height, h) << width << " sprite " << n;
        }
        // Both tapes scroll by the same offsets; every arrow takes the
        // calm sprite's place.
        EXPECT_EQ(t.main[kSpriteTape].width, t.main[kSpriteTapeFullScreen].width) << width;
        for (int i = 0; i < 32; ++i) {
            EXPECT_EQ(t.main[kSpriteWindArrowFirst + i].x, t.main[kSpriteCalm].x) << width;
            EXPECT_EQ(t.main[kSpriteWindArrowFirst + i].y, t.main[kSpriteCalm].y) << width;
        }
        const HudPanelLayout& l = layout->hud;
        for (const HudTextPoint& p : {l.speedLabel, l.speedValue, l.windText, l.autoTarget, l.goalsOrigin}) {
            // This tests the starting point alone; the length of the text written there is not
            // measured.
            EXPECT_TRUE(p.x >= 0 && p.x < w && p.y >= 0 && p.y < h) << width << " " << p.x << "," << p.y;
        }
        for (int mode = 0; mode < 2; ++mode) {
            EXPECT_LE(l.boxWidth[mode], w) << width;
            // The halves are whole-number divisions, so an odd width drops its last pixel: width
            // 101 about centre 50 is tested as 0 to 100.
            EXPECT_GE(l.boxCentreX[mode] - l.boxWidth[mode] / 2, 0) << width;
            EXPECT_LE(l.boxCentreX[mode] + l.boxWidth[mode] / 2, w) << width;
            for (int box = 0; box < 3; ++box) EXPECT_LT(l.boxTopY[box][mode], h) << width;
        }
        for (const InfoPanelPoints& p : l.info) {
            EXPECT_GT(p.lineHeight, 0) << width;
            EXPECT_LE(p.top + p.rowCount * p.lineHeight, h) << width;
            EXPECT_LT(p.labelX, p.valueX) << width;
        }
        EXPECT_GT(l.goalsMaxLines, 0) << width;
        EXPECT_GT(l.infoLinesPerPage, 0) << width;
        // A page must leave at least one row of the first information panel unused: with 10 rows,
        // 9 lines pass and 10 fail.
        EXPECT_LE(l.infoLinesPerPage, l.info[0].rowCount - 1) << width;
    }
}

TEST(PanelLayout, ThePanelsOwnPicturesShareNoSheetPixelsWithOtherRecords) {
    const GuiSpriteTables t = GuiSpriteTablesForWidth(640);
    std::vector<int> own = {kSpriteTape, kSpriteTapeFullScreen, kSpriteFortMarker, kSpriteCentreMark,
                            kSpriteNavMarker, kSpriteNavMarkerVisited, kSpriteBackdrop, kSpriteBuilderInfoRows};
    for (int i = 0; i < 32; ++i) own.push_back(kSpriteWindArrowFirst + i);
    // The filler picture of the records no layout row places yet.
    const GuiSprite& placeholder = kMemoryPlaceholder;
    // Edges that merely touch do not overlap: columns 0 to 9 and a neighbour starting at 10 fail
    // the strict comparison.
    auto overlap = [](const GuiSprite& a, const GuiSprite& b) {
        return a.sheetId == b.sheetId && a.sheetX < b.sheetX + b.width && b.sheetX < a.sheetX + a.width &&
               a.sheetY < b.sheetY + b.height && b.sheetY < a.sheetY + a.height;
    };
    for (int n : own)
        for (int m = 0; m < kMainSpriteCount; ++m) {
            if (m == n) continue;
            const GuiSprite& other = t.main[m];
            if (other.sheetX == placeholder.sheetX && other.sheetY == placeholder.sheetY) continue;
            EXPECT_FALSE(overlap(t.main[n], other)) << "sprite " << n << " and sprite " << m;
        }
}

}  // namespace
}  // namespace velmora
