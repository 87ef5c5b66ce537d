#include "frontend/mission_map/mission_map_screen.h"

#include <gtest/gtest.h>

#include "fort/fort.h"
#include "frontend/career/chronicle_device.h"
#include "frontend/front_end_cursor_shape.h"
#include "frontend/mission_map_state.h"
#include "gameui/radar/radar.h"
#include "gui/surface/dirty_table.h"
#include "gui/surface/surface_fill.h"
#include "support/career_test_fixture.h"
#include "support/surface_picture.h"
#include "world/valley_map_scale.h"

namespace velmora {
namespace {

using test::CareerTest;

class MissionMapTest : public CareerTest {
protected:
    MissionMapScreen& Map() {
        if (!TheMissionMapScreen) TheMissionMapScreen = new MissionMapScreen;
        return *TheMissionMapScreen;
    }
    // The map opened from the career pages (or the set-up screen) and run
    // until its zoom is over.
    MissionMapScreen& OpenMap(int from = 1) {
        MissionMapScreen& m = Map();
        m.openedFrom = from;
        m.SelectValleyArt();
        m.startFlag = 1;
        ShellScreenId = 6;
        for (int i = 0; i < 30 && !m.openedCompletely; ++i) MapStep();
        return m;
    }
    void MapStep() {
        input_->Snapshot();
        TheMissionMapScreen->Frame();
        clock_.Advance(16);
    }
};

TEST_F(MissionMapTest, WorldPointsTurnIntoMapPixelsByTheValleysScale) {
    CurrentMission = 0;  // valley 0
    MissionMapScreen& m = Map();
    m.SelectValley();
    EXPECT_EQ(m.MapWidth(), 373);
    EXPECT_EQ(m.MapHeight(), 265);
    EXPECT_FLOAT_EQ(m.scaleX, 1.2f);
    EXPECT_FLOAT_EQ(m.factorX, 1.2f * 0.05375f);
    EXPECT_EQ(m.stepX, int32_t(256.0f / (1.2f * 0.05375f)));
    const struct {
        float x, z;
        int32_t mx, my;
    } cases[] = {
        {0, 0, 186, 132},        // the centre
        {1000, 2000, 250, 3},    // 64.5 right, 129 up
        {-1000, -2000, 122, 261},
        {2800, -1500, 366, 228},
    };
    for (const auto& c : cases) {
        int32_t mx = 0, my = 0;
        m.WorldToMap(c.x, c.z, &mx, &my);
        EXPECT_EQ(mx, c.mx) << c.x;
        EXPECT_EQ(my, c.my) << c.z;
    }
}

TEST_F(MissionMapTest, EveryValleysPlayingAreaLiesOnTheMap) {
    for (int valley = 0; valley < kValleyCount; ++valley) {
        const ValleyMapScale& v = ValleyMapScales[valley];
        EXPECT_FLOAT_EQ(v.originX, v.centreX * 0.05375f) << valley;
        EXPECT_FLOAT_EQ(v.originY, v.centreZ * 0.05375f) << valley;
    }
    for (uint16_t mission = 0; mission < 25; ++mission) {
        CurrentMission = mission;
        MissionMapScreen m;
        m.SelectValley();
        const ValleyMapScale& v = ValleyMapScaleOf(m.valley);
        for (float sx : {-0.5f, 0.5f})
            for (float sz : {-0.5f, 0.5f}) {
                int32_t mx = 0, my = 0;
                m.WorldToMap(v.centreX + sx * v.side, v.centreZ + sz * v.side, &mx, &my);
                EXPECT_GE(mx, 0) << mission;
                EXPECT_LT(mx, m.MapWidth()) << mission;
                EXPECT_GE(my, 0) << mission;
                EXPECT_LT(my, m.MapHeight()) << mission;
            }
    }
}

TEST_F(MissionMapTest, AValleyOutsideTheTableUsesValleyTensRowAndPicture) {
    EXPECT_EQ(&ValleyMapScaleOf(13), &ValleyMapScales[10]);
    EXPECT_EQ(&ValleyMapScaleOf(-1), &ValleyMapScales[10]);
    EXPECT_EQ(ValleyPictureLabel(13), 19);
    EXPECT_EQ(ValleyPictureLabel(10), 19);
    EXPECT_EQ(ValleyPictureLabel(0), 13);
    EXPECT_EQ(ValleyPictureLabel(12), 21);
    CurrentMission = 0xFFFF;  // no mission: the fallback valley
    MissionMapScreen m;
    m.SelectValley();
    EXPECT_EQ(m.valley, kFallbackValley);
}

TEST_F(MissionMapTest, AStampUncoversTheDiscsSpansOnly) {
    CurrentMission = 0;
    MissionMapScreen& m = Map();
    m.SelectValley();
    m.BuildRoutePoints();
    ASSERT_EQ(m.points->RowCount(), 265);
    EXPECT_TRUE(m.points->Covered(132, 186));
    m.AddTrackPoint(0, 0);  // map (186, 132), radar range 800: radius 51
    EXPECT_EQ(m.discRadius, 51);
    EXPECT_FALSE(m.points->Covered(132, 186));
    EXPECT_FALSE(m.points->Covered(132, 135));
    EXPECT_FALSE(m.points->Covered(132, 237));
    EXPECT_TRUE(m.points->Covered(132, 134));
    EXPECT_TRUE(m.points->Covered(132, 238));
    EXPECT_FALSE(m.points->Covered(81, 186));
    EXPECT_TRUE(m.points->Covered(80, 186));
    EXPECT_TRUE(m.points->Covered(81, 176));  // the disc narrows at its top
    // The same place again stamps nothing new.
    const uint32_t nodes = m.points->NodeCount();
    m.AddTrackPoint(0, 0);
    EXPECT_EQ(m.points->NodeCount(), nodes);
}

TEST_F(MissionMapTest, ARadarRangeChangeRebuildsTheDiscWithinTheMap) {
    CurrentMission = 0;
    MissionMapScreen& m = Map();
    m.SelectValley();
    m.BuildRoutePoints();
    m.AddTrackPoint(0, 0);
    EXPECT_EQ(m.discRadius, 51);
    CreateRadarDisplay();
    ASSERT_NE(TheRadarDisplay, nullptr);
    TheRadarDisplay->zoomRange = 1600;
    m.AddTrackPoint(0, 0);  // same place, new range: a bigger stamp
    EXPECT_EQ(m.discRadius, 103);
    EXPECT_FALSE(m.points->Covered(132, 186 + 103));
    // A range far past the map: the radius stops at the map's size and the
    // stamp is cut to its columns.
    TheRadarDisplay->zoomRange = 30000;
    m.AddTrackPoint(-2000, 0);  // map column 57
    EXPECT_EQ(m.discRadius, 373);
    for (int row = 0; row < m.points->RowCount(); ++row)
        for (const PointChain::Span& s : m.points->Row(row)) EXPECT_LE(s.end, 372);
    EXPECT_FALSE(m.points->Covered(0, 0));
    EXPECT_FALSE(m.points->Covered(264, 372));
    DestroyRadarDisplay();
}

TEST_F(MissionMapTest, TheButtonsLeadWhereTheScreenCameFrom) {
    // From the career pages: "Play Game" starts the mission with a fresh
    // score holding only the player's record.
    {
        MissionMapScreen& m = OpenMap(1);
        ASSERT_TRUE(m.openedCompletely);
        SetupGameFlag = NetworkGameFlag = 1;
        input_->Move(test::kMapButton1.CentreX(), test::kMapButton1.CentreY());
        MapStep();
        EXPECT_EQ(m.hover, kMapHoverButton1);
        EXPECT_EQ(FrontEndCursorShape(), 1);
        input_->Click(test::kMapButton1.CentreX(), test::kMapButton1.CentreY());
        MapStep();
        EXPECT_EQ(ShellScreenId, 5);
        ASSERT_NE(Score, nullptr);
        EXPECT_EQ(Score->records[0][90], 1);
        EXPECT_EQ(Score->records[1][90], 0);
        EXPECT_EQ(Score->records[1][kScoreTeamOffset], 0xFF);
        EXPECT_EQ(SetupGameFlag, 0);
        EXPECT_EQ(NetworkGameFlag, 0);
        EXPECT_EQ(sounds_.keys.back(), 0);
    }
    // Back to the pages; Esc from the career does nothing more.
    {
        MissionMapScreen& m = OpenMap(1);
        input_->Snapshot();
        input_->Key(27);
        m.Frame();
        EXPECT_EQ(ShellScreenId, 6);
        input_->Click(test::kMapButton2.CentreX(), test::kMapButton2.CentreY());
        MapStep();
        EXPECT_EQ(ShellScreenId, 1);
        ASSERT_NE(TheChronicleDevice, nullptr);
        EXPECT_EQ(TheChronicleDevice->startFlag, 1);
    }
    // From the set-up screen: button 1 and Esc return there; button 2 is
    // not there.
    for (bool esc : {false, true}) {
        MissionMapScreen& m = OpenMap(11);
        if (esc) {
            input_->Snapshot();
            input_->Key(27);
            m.Frame();
        } else {
            input_->Click(test::kMapButton2.CentreX(), test::kMapButton2.CentreY());
            MapStep();
            EXPECT_EQ(ShellScreenId, 6);
            input_->Click(test::kMapButton1.CentreX(), test::kMapButton1.CentreY());
            MapStep();
        }
        EXPECT_EQ(ShellScreenId, 11) << esc;
    }
}

TEST_F(MissionMapTest, TheMapOpensAfterTenFramesOrThePagesAndNine) {
    for (int pages : {1, 3}) {
        FlipPageCount = pages;
        MissionMapScreen& m = Map();
        m.openedFrom = 1;
        m.SelectValleyArt();
        m.startFlag = 1;
        ShellScreenId = 6;
        int frames = 0;
        while (!m.openedCompletely && frames < 30) MapStep(), ++frames;
        EXPECT_EQ(frames, pages == 1 ? 10 : 12) << pages;
        delete TheMissionMapScreen;
        TheMissionMapScreen = nullptr;
    }
    FlipPageCount = 1;
}

TEST_F(MissionMapTest, PictureOfTheMapWithLabelsAndGoals) {
    CurrentMission = 1;  // valley 5, its labels, three goals
    MissionMapScreen& m = OpenMap(1);
    EXPECT_EQ(m.valley, 5);
    EXPECT_EQ(m.goalCount, 3);
    int labels = 0;
    for (const NamedPoint& p : m.labels) labels += p.name[0] != 0;
    EXPECT_EQ(labels, 4);
    EXPECT_TRUE(test::GuiFatalTexts().empty());
    EXPECT_GT(m.textHeight, m.textRect.bottom - m.textRect.top);  // the briefing scrolls
    input_->Move(test::kMapButton1.CentreX(), test::kMapButton1.CentreY());
    for (int i = 0; i < 3; ++i) MapStep();
    EXPECT_NE(test::HashSurface(display_->Back(), 15, 70, 388, 335), 0u);
    EXPECT_FALSE(test::SaveSurfacePicture(display_->Back(), "mission_map_front_end").empty());
}

// The briefing scrolls until its end shows and comes to rest with a line's
// top edge at the panel's top (never across a line); the scroll buttons
// keep it there and never go past that resting place.
TEST_F(MissionMapTest, TheBriefingRestsWithNoLineCutAtThePanelsTop) {
    CurrentMission = 1;
    MissionMapScreen& m = OpenMap(1);
    const int32_t panel = m.textRect.bottom - m.textRect.top;
    ASSERT_GT(m.textHeight, panel);
    ASSERT_GT(m.textLineStep, 0);
    for (int i = 0; i < 20000 && !m.scrollFinished; ++i) MapStep();
    ASSERT_TRUE(m.scrollFinished);
    auto onALineEdge = [&](int32_t top) {
        return top == 0 || (top >= m.briefingTop && (top - m.briefingTop) % m.textLineStep == 0);
    };
    const int32_t rest = m.scrollPixels[0];
    EXPECT_TRUE(onALineEdge(rest)) << rest << " title " << m.briefingTop << " line " << m.textLineStep;
    EXPECT_GE(rest + panel, m.textHeight) << "the end shows";
    EXPECT_LT(rest - m.textLineStep + panel, m.textHeight) << "no further than needed";
    for (int i = 0; i < 10; ++i) MapStep();
    EXPECT_EQ(m.scrollPixels[0], rest) << "at rest";
    // Up one line and down again: on line edges, back at the rest.
    input_->Click((m.scrollUpRect.left + m.scrollUpRect.right) / 2, (m.scrollUpRect.top + m.scrollUpRect.bottom) / 2);
    MapStep();
    EXPECT_TRUE(onALineEdge(m.scrollPixels[0])) << m.scrollPixels[0];
    EXPECT_LT(m.scrollPixels[0], rest);
    input_->Click((m.scrollDownRect.left + m.scrollDownRect.right) / 2,
                  (m.scrollDownRect.top + m.scrollDownRect.bottom) / 2);
    MapStep();
    EXPECT_EQ(m.scrollPixels[0], rest);
}

// Once open, the map copies its backdrop to a page once; after that a frame
// puts the backdrop back only where the moving parts were drawn on that
// page and draws them again. What lies outside them stays as the page
// holds it, and a highlight that goes leaves the page as a whole redraw
// would show it.
TEST_F(MissionMapTest, AnOpenMapRedrawsOnlyWhatMoves) {
    CurrentMission = 1;
    const int32_t awayX = 8, awayY = 460;  // on the backdrop, on no control
    input_->Move(awayX, awayY);
    MissionMapScreen& m = OpenMap(1);
    ASSERT_TRUE(m.openedCompletely);
    ASSERT_NE(m.dirty, nullptr);
    MapStep();
    MapStep();
    Surface* back = display_->Back();
    // A mark on a part of the page that never moves: only a whole copy
    // would take it away.
    const DisplayRect mark{2, 2, 6, 6};
    SurfaceFill(back, &mark, 0x1234);
    const auto pixelAt = [&](int32_t x, int32_t y) { return test::SurfacePixels16(back)[size_t(y) * 640 + size_t(x)]; };
    const auto marked = [&](const DisplayRect& r) {
        for (int i = 0; i < m.dirty->Count(FlipPageIndex); ++i) {
            const DisplayRect& d = m.dirty->Destination(FlipPageIndex, i);
            if (d.left == r.left && d.top == r.top && d.right == r.right && d.bottom == r.bottom) return true;
        }
        return false;
    };
    const auto covers = [&](int32_t x, int32_t y) {
        for (int i = 0; i < m.dirty->Count(FlipPageIndex); ++i) {
            const DisplayRect& d = m.dirty->Destination(FlipPageIndex, i);
            if (x >= d.left && x < d.right && y >= d.top && y < d.bottom) return true;
        }
        return false;
    };
    const DisplayRect button1 = m.backdrop[2].dst;
    EXPECT_FALSE(marked(button1));
    input_->Move(test::kMapButton1.CentreX(), test::kMapButton1.CentreY());
    MapStep();
    ASSERT_EQ(m.hover, kMapHoverButton1);
    // The highlight is marked for the page; no mark covers the page whole.
    EXPECT_TRUE(marked(button1));
    EXPECT_TRUE(marked(m.tooltip.rect));
    EXPECT_FALSE(covers(mark.left, mark.top));
    EXPECT_FALSE(marked(DisplayRect{0, 0, 640, 480}));
    EXPECT_EQ(pixelAt(mark.left, mark.top), 0x1234u);

    input_->Move(awayX, awayY);
    MapStep();
    EXPECT_EQ(m.hover, 0);
    EXPECT_FALSE(marked(button1));
    EXPECT_EQ(pixelAt(mark.left, mark.top), 0x1234u) << "a frame copied the page whole";
    // The page as it is now against the page copied whole: alike but the
    // mark (and the briefing text, which moves on by itself).
    const std::vector<uint16_t> partial = test::SurfacePixels16(back);
    m.pageCounter = 0;
    m.scrollFinished = 1;
    MapStep();
    const std::vector<uint16_t> whole = test::SurfacePixels16(back);
    ASSERT_EQ(partial.size(), whole.size());
    int differ = 0;
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) {
            const bool inMark = x >= mark.left && x < mark.right && y >= mark.top && y < mark.bottom;
            const bool inText = x >= m.textRect.left && x < m.textRect.right && y >= m.textRect.top && y < m.textRect.bottom;
            if (!inMark && !inText && partial[size_t(y) * 640 + size_t(x)] != whole[size_t(y) * 640 + size_t(x)]) ++differ;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_NE(pixelAt(mark.left, mark.top), 0x1234u);
    EXPECT_TRUE(test::GuiFatalTexts().empty());
}

// The map keeps the voice of its opening sound: leaving its screen stops
// it, and so does the map's going (the game's map goes when the shell
// comes back); opening again stops the one before.
TEST_F(MissionMapTest, TheMapsSoundStopsWhenItsScreenIsLeftOrTheMapGoes) {
    CurrentMission = 1;
    MissionMapScreen& m = OpenMap(11);
    ASSERT_EQ(m.openedCompletely, 1);
    m.Open();
    const uint32_t first = m.soundVoice;
    ASSERT_NE(first, 0u);
    EXPECT_EQ(sounds_.keys.back(), 156);
    MapStep();
    EXPECT_TRUE(sounds_.stopped.empty()) << "the map's own screen keeps it";
    m.Open();
    EXPECT_EQ(sounds_.stopped, std::vector<uint32_t>{first});
    const uint32_t second = m.soundVoice;
    ShellScreenId = 11;
    MapStep();
    EXPECT_EQ(sounds_.stopped, (std::vector<uint32_t>{first, second}));
    EXPECT_EQ(m.soundVoice, 0u);
    MapStep();
    EXPECT_EQ(sounds_.stopped.size(), 2u);

    m.Open();
    const uint32_t third = m.soundVoice;
    delete TheMissionMapScreen;
    TheMissionMapScreen = nullptr;
    EXPECT_EQ(sounds_.stopped.back(), third);
    MissionMapPanelOpen = 0;
}

TEST_F(MissionMapTest, InTheGameTheUnexploredAreaIsShadedAndReturnToGameCloses) {
    CurrentMission = 1;
    MissionMapScreen& m = Map();
    m.BuildRoutePoints();
    m.Open();
    EXPECT_EQ(MissionMapPanelOpen, 1);
    EXPECT_EQ(sounds_.keys.back(), 156);
    // A fortress flies a path across the valley, turned and away from the
    // origin.
    Fort* forts[2] = {};
    for (int i = 0; i < 2; ++i) {
        forts[i] = new Fort(&TheFortList, &TheFortFreeList);
        forts[i]->x = i == 0 ? 650.0f : -775.0f;
        forts[i]->z = i == 0 ? -425.0f : 600.0f;
        forts[i]->ownId = uint8_t(i + 1);  // player slots 1 and 2
        forts[i]->next = TheFortList.first;
        TheFortList.first = forts[i];
    }
    for (int step = 0; step <= 40; ++step) m.AddTrackPoint(-1250.0f + step * 50.0f, -750.0f + step * 30.0f);
    input_->Move(320, 240);
    input_->Snapshot();
    m.FrameInGame();
    // Explored: the path's pixels are untouched; elsewhere every other
    // pixel of the map is black.
    SurfaceView v;
    ASSERT_TRUE(Succeeded(display_->Back()->LockView(&v)));
    int32_t mx = 0, my = 0;
    m.WorldToMap(-250.0f, -150.0f, &mx, &my);  // on the path
    int blackOnPath = 0, blackAway = 0;
    for (int dx = 0; dx < 4; ++dx) {
        blackOnPath += v.Row16(m.mapRect.top + my)[m.mapRect.left + mx + dx] == 0;
        blackAway += v.Row16(m.mapRect.top + 20)[m.mapRect.left + 330 + dx] == 0;
    }
    // Each fortress in its owner's colour: red for slot 1, blue for slot 2.
    uint16_t marks[2] = {};
    for (int i = 0; i < 2; ++i) {
        int32_t fx = 0, fy = 0;
        m.WorldToMap(forts[i]->x, forts[i]->z, &fx, &fy);
        marks[i] = v.Row16(m.mapRect.top + fy)[m.mapRect.left + fx];
    }
    display_->Back()->Unlock();
    EXPECT_EQ(marks[0], 0xF800) << "slot 1's fortress in red";
    EXPECT_EQ(marks[1], 0x001F) << "slot 2's fortress in blue";
    EXPECT_EQ(blackOnPath, 0);
    EXPECT_EQ(blackAway, 2);
    EXPECT_FALSE(test::SaveSurfacePicture(display_->Back(), "mission_map_in_game").empty());
    // "Return to Game" closes the panel.
    input_->Click(test::kMapButton1.CentreX(), test::kMapButton1.CentreY());
    input_->Snapshot();
    m.FrameInGame();
    EXPECT_EQ(m.open, 0);
    EXPECT_EQ(MissionMapPanelOpen, 0);
    TheFortList.first = nullptr;
    for (Fort* f : forts) delete f;
}

}  // namespace
}  // namespace velmora
