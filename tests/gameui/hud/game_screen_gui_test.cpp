// The screen manager without a display: the lists' bookkeeping, the
// screen-state word, the view-size check, the panel mask, the frame's
// sprites and the save block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fort/fort.h"
#include "game/player_view.h"
#include "gameui/art/gui_sprite.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/hud/game_screen_gui.h"
#include "gameui/gui_layout.h"
#include "gameui/viewport/viewport_3d.h"
#include "gameui/hud/hud_state.h"
#include "gameui/tree/menu_tree_driver.h"
#include "gameui/tree/tree_item_classes.h"
#include "gameui/tree/tree_state.h"
#include "gameui/tree/tree_event.h"
#include "platform/base/byte_io.h"
#include "platform/base/clock.h"
#include "platform/debug/call_trace.h"
#include "support/fort/fort_game_fixture.h"

namespace velmora {
namespace {

// The screen object is built anew for every test, so each starts from its constructor's values. No
// surface exists: the drawing tests put recording functions into DrawPrimitiveTable in place of
// the blitters.
class ScreenManager : public ::testing::Test {
protected:
    void SetUp() override {
        test::ResetHudWorld();
        SelectGuiLayout(640);
        GuiScreenWidth = 640;
        GuiScreenHeight = 480;
        TheGameScreenGui = &gui_;
    }
    void TearDown() override { test::ResetHudWorld(); }

    // Reads through the list pointer and not from a named buffer, because the current list may be
    // either of the two.
    std::vector<DirtyRect> Panel() const { return {gui_.panelList, gui_.panelList + gui_.panelCount}; }
    std::vector<DirtyRect> Restore() const { return {gui_.restoreList, gui_.restoreList + gui_.restoreCount}; }

    GameScreenGui gui_;
};

// The current and the previous list must never share a buffer. The panel list starts on B and the
// restore list on A, with the previous ones on the other buffer.
TEST_F(ScreenManager, StartsWithAFullRedrawAndItsListsCrossed) {
    EXPECT_EQ(gui_.fullRedraw, 1);
    EXPECT_EQ(gui_.treeBackgroundRedraw, 1);
    EXPECT_EQ(gui_.previousPanelList, gui_.panelBufferA);
    EXPECT_EQ(gui_.panelList, gui_.panelBufferB);
    EXPECT_EQ(gui_.restoreList, gui_.restoreBufferA);
    EXPECT_EQ(gui_.previousRestoreList, gui_.restoreBufferB);
    EXPECT_EQ(gui_.shownSelectionId, -1);
    EXPECT_EQ(gui_.closeUpType, nullptr);
}

TEST_F(ScreenManager, OddPlacesAndWidthsAreWidenedToEvenOnesWithTheHardwareDriverOnly) {
    struct Case {
        uint8_t hardware;
        DirtyRect in;
        DirtyRect out;
    };
    // An odd x moves left by one and the width grows by one to keep the right edge; a width that
    // is then odd grows once more. So {3, width 4} becomes {2, width 5} and then width 6, while
    // {3, width 5} is even after the first step.
    const Case cases[] = {
        {0, {3, 4, 5, 6}, {3, 4, 5, 6}},
        {1, {3, 4, 5, 6}, {2, 4, 6, 6}},  // odd x: one left, one wider (then even)
        {1, {3, 4, 4, 6}, {2, 4, 6, 6}},  // odd x: the raised width 5 is raised again
        {1, {2, 4, 5, 6}, {2, 4, 6, 6}},  // odd width only
        {1, {2, 4, 4, 6}, {2, 4, 4, 6}},
    };
    for (const Case& c : cases) {
        InGameDrawFlagA = c.hardware;
        // Emptied for each case, so that the list holds just the rectangle under test; merging is
        // off for the same reason.
        gui_.panelCount = 0;
        gui_.AddDirtyRect(c.in, kPanelList, 0);
        EXPECT_EQ(Panel(), std::vector<DirtyRect>{c.out}) << int(c.hardware) << " " << c.in.x << "," << c.in.width;
    }
}

TEST_F(ScreenManager, AddingMergesWhenAskedAndAFullListCollapsesToItsBoundingBox) {
    // The second add is the same rectangle and vanishes in the first; the third touches them at x
    // = 18 and widens the box to 16.
    gui_.AddRect(10, 10, 8, 8, kPanelList, 1);
    gui_.AddRect(10, 10, 8, 8, kPanelList, 1);
    gui_.AddRect(18, 10, 8, 8, kPanelList, 1);
    EXPECT_EQ(Panel(), (std::vector<DirtyRect>{{10, 10, 16, 8}}));
    // With merging off even a rectangle that is already covered is stored as an entry of its own.
    gui_.AddRect(10, 10, 8, 8, kPanelList, 0);
    EXPECT_EQ(gui_.panelCount, 2);

    for (int i = 0; i < kRestoreListCapacity; ++i) gui_.AddRect(i * 30, 0, 4, 4, kRestoreList, 0);
    EXPECT_EQ(gui_.restoreCount, kRestoreListCapacity);
    // One more than the list can hold. The first sixteen end at 15 * 30 + 4 = 454, and the new one
    // at y = 104 sets the bottom of the box.
    gui_.AddRect(0, 100, 4, 4, kRestoreList, 0);
    EXPECT_EQ(Restore(), (std::vector<DirtyRect>{{0, 0, 15 * 30 + 4, 104}}));
    // Merged adds into a full list keep within it too.
    for (int i = 0; i < kPanelListCapacity + 8; ++i) gui_.AddRect((i % 16) * 40, (i / 16) * 40, 4, 4, kPanelList, 1);
    EXPECT_LE(gui_.panelCount, kPanelListCapacity);
    EXPECT_GE(gui_.panelCount, 1);
}

// A list that overflows collapses round the 3D view: it copies nothing of
// the interface surface over the view beyond what its own rectangles held
// there (a text box over the view), and it still covers every rectangle.
TEST_F(ScreenManager, AnOverflowingListCopiesNothingOverTheViewButWhatItHeldThere) {
    // The view's rectangle is a global, so it is kept here and put back at the end of the test.
    const ClipRect kept = ViewDestRect;
    ViewDestRect = ClipRect{2, 40, 522, 330};
    // The same area as the line above in the other form: edges 2 to 522 and 40 to 330 give a width
    // of 520 and a height of 290.
    const DirtyRect view{2, 40, 520, 290};
    const DirtyRect chat{100, 300, 300, 14};
    std::vector<DirtyRect> added{chat};
    // The small rectangles lie in turn at y = 400 and y = 0, below and above the view. With the
    // text box that makes one more than the capacity, and their common box would span the view.
    for (int i = 0; i < kRestoreListCapacity; ++i) added.push_back({i * 30, i % 2 ? 0 : 400, 4, 4});
    for (int merge : {0, 1}) {
        SCOPED_TRACE(merge);
        gui_.restoreCount = 0;
        for (const DirtyRect& r : added) gui_.AddRect(r.x, r.y, r.width, r.height, kRestoreList, merge);
        const std::vector<DirtyRect> list = Restore();
        ASSERT_LE(list.size(), size_t(kRestoreListCapacity));
        for (const DirtyRect& r : list) {
            // The overlap of a listed rectangle with the view. Where there is one, it has to be
            // exactly the text box: anything more would copy the interface surface over the 3D
            // picture.
            const int32_t left = std::max(r.x, view.x), right = std::min(r.x + r.width, view.x + view.width);
            const int32_t top = std::max(r.y, view.y), bottom = std::min(r.y + r.height, view.y + view.height);
            if (right <= left || bottom <= top) continue;
            EXPECT_EQ((DirtyRect{left, top, right - left, bottom - top}), chat) << "only the box over the view";
        }
        // Every added rectangle's pixels are still in the list.
        for (const DirtyRect& a : added)
            for (int32_t y = a.y; y < a.y + a.height; y += 3)
                for (int32_t x = a.x; x < a.x + a.width; x += 3)
                    EXPECT_TRUE(std::any_of(list.begin(), list.end(), [&](const DirtyRect& r) {
                        return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
                    })) << x << "," << y;
    }
    ViewDestRect = kept;
}

// CheckScreenState gathers a word of bits, compares it with the one stored before and asks for a
// full redraw when they differ. Each case is run twice to see both the change and the quiet frame
// after it.
TEST_F(ScreenManager, ScreenStateBitsFollowTheOpenPanelsTheCameraAndTheFort) {
    test::FortGameFixture game;
    Fort* fort = game.BringIntoPlay({"o o"}, 15, 15);
    ASSERT_NE(fort, nullptr);
    PlayerView view;
    GridDevice* grid = nullptr;
    struct Case {
        const char* name;
        void (*set)(Fort*, PlayerView*, GridDevice*);
        int32_t bits;
    };
    const Case cases[] = {
        {"selection mode alone", [](Fort*, PlayerView*, GridDevice*) {}, kScreenSelectionMode},
        {"build mode", [](Fort*, PlayerView* v, GridDevice*) { v->viewMode = 1, CurrentPlayerView = v; }, 0},
        {"mission map", [](Fort*, PlayerView*, GridDevice*) { MissionMapPanelOpen = 1; },
         kScreenMissionMap | kScreenSelectionMode},
        {"grid device", [](Fort*, PlayerView*, GridDevice*) { GridDeviceShownInGame = 1; },
         kScreenGridDevice | kScreenSelectionMode},
        {"pending reset", [](Fort*, PlayerView*, GridDevice*) { ParkedFort.pending = 1; },
         kScreenPendingReset | kScreenSelectionMode},
        {"test drive hides the panels", [](Fort*, PlayerView*, GridDevice*) {
             // The mission map is open here too, but its bit is missing from the expected word: in
             // the test drive only the drive's own bit and the camera's count.
             BuilderFlag = 1, BuilderTestDrive = 1, MissionMapPanelOpen = 1;
         }, kScreenTestDrive | kScreenSelectionMode},
        {"following a fort", [](Fort* f, PlayerView* v, GridDevice*) { v->followed = f, CurrentPlayerView = v; },
         kScreenSelectionMode | kScreenFollowsFort},
        {"following a marked fort", [](Fort* f, PlayerView* v, GridDevice*) {
             v->followed = f, CurrentPlayerView = v, f->effectiveFlags |= kFortFlagWorldMarkers;
         }, kScreenSelectionMode | kScreenFollowsFort | kScreenFortMarkers},
    };
    for (const Case& c : cases) {
        // The reset clears the interface's state between cases. The view mode, the fort's marker
        // flag and the grid device's flag are put back by hand below, as earlier cases may have
        // changed them.
        test::ResetHudWorld();
        TheGameScreenGui = &gui_;
        view.viewMode = 0;
        fort->effectiveFlags &= ~kFortFlagWorldMarkers;
        GridDeviceShownInGame = 0;
        c.set(fort, &view, grid);
        // No case expects -1, so the first check always finds a difference, even for the case that
        // sets nothing.
        gui_.screenStateBits = -1;
        gui_.fullRedraw = 0;
        gui_.CheckScreenState();
        EXPECT_EQ(gui_.screenStateBits, c.bits) << c.name;
        EXPECT_EQ(gui_.fullRedraw, 1) << c.name;
        // Unchanged: no redraw.
        gui_.fullRedraw = 0;
        gui_.CheckScreenState();
        EXPECT_EQ(gui_.fullRedraw, 0) << c.name;
    }
    // With no player view at all the word still carries the selection bit, which is what the
    // builder frames below expect.
    CurrentPlayerView = nullptr;
    // The builder's tree screen redraws every frame; of the word only the
    // camera's bits remain.
    BuilderFlag = 1;
    MissionMapPanelOpen = 1;
    gui_.screenStateBits = kScreenSelectionMode;
    // The word is already right before the first round and does not change, yet both rounds must
    // ask for a redraw. The open mission map leaves no trace in it.
    for (int frame = 0; frame < 2; ++frame) {
        gui_.fullRedraw = 0;
        gui_.CheckScreenState();
        EXPECT_EQ(gui_.fullRedraw, 1);
        EXPECT_EQ(gui_.screenStateBits, kScreenSelectionMode);
    }
}

TEST_F(ScreenManager, CheckViewSizeResizesOnAStepModeOrDivisorChange) {
    PlayerView view;
    CurrentPlayerView = &view;
    // This first call applies the starting state, so that the redraws seen later come from the
    // requests made after it.
    gui_.CheckViewSize();
    gui_.fullRedraw = 0;
    view.viewMode = 1;
    TheViewSizeState.requestedStep = 7;
    gui_.CheckViewSize();
    EXPECT_EQ(gui_.appliedViewSizeStep, 7);
    // Step 7 shows the view at 0.65 of its area: 510 gives 331 and 368 gives 239, both cut to
    // whole numbers. The rest is split evenly, so the left edge is 2 + 179 / 2 = 91 and the top 18
    // + 129 / 2 = 82.
    EXPECT_EQ(ViewRect, (ViewRectangle{2 + (510 - 331) / 2, 18 + (368 - 239) / 2, 331, 239}));
    EXPECT_EQ(gui_.fullRedraw, 1);
    EXPECT_EQ(TheViewSizeState.sizeStep, 7);
    // In the framed view (mode 0) the build view stays; another view-size
    // mode leaves it.
    EXPECT_EQ(view.viewMode, 1);
    TheViewSizeState.requestedMode = 1;
    gui_.CheckViewSize();
    EXPECT_EQ(TheViewSizeState.currentMode, 1);
    EXPECT_EQ(view.viewMode, 0);
    // Back to the framed view, because the width checked after the divisor change is worked out
    // from the framed area.
    TheViewSizeState.requestedMode = 0;
    gui_.CheckViewSize();

    // The divisors (as the comma and period keys ask for them) count only
    // with a render target of its own.
    gui_.fullRedraw = 0;
    TheRenderTarget.requested[0] = 2;
    TheRenderTarget.requested[1] = 2;
    gui_.CheckViewSize();
    EXPECT_EQ(gui_.fullRedraw, 0);
    // The same request that was ignored a moment ago now takes effect: the check compares the
    // request on every call and does not drop it when it cannot be used.
    SeparateRenderTarget = 1;
    gui_.CheckViewSize();
    EXPECT_EQ(gui_.fullRedraw, 1);
    EXPECT_EQ(gui_.appliedDivisorHorizontal, 2);
    EXPECT_EQ(TheRenderTarget.divisor[0], 2);
    EXPECT_EQ(TheRenderTarget.divisor[1], 2);
    EXPECT_EQ(ViewRect.width, 165);  // (510 / 2) x 0.65
    // Once the divisors are applied, a further call finds no difference. Without that the screen
    // would be redrawn in full every frame.
    gui_.fullRedraw = 0;
    gui_.CheckViewSize();
    EXPECT_EQ(gui_.fullRedraw, 0);

    // The bare view gives the 3D picture the whole 640 x 480 screen, with no room kept for panels.
    TheViewSizeState.requestedMode = 2;
    gui_.CheckViewSize();
    EXPECT_EQ(gui_.appliedViewMode, 2);
    EXPECT_EQ(ViewAvailableArea, (ClipRect{0, 0, 640, 480}));
}

TEST_F(ScreenManager, TheMaskMarksChangedCountersTheRadarEverySecondFrameTheGoalsPageAndTheSelection) {
    test::FortGameFixture game;
    Fort* fort = game.BringIntoPlay({"o"}, 15, 15);
    ASSERT_NE(fort, nullptr);
    PlayerView view;
    view.followed = fort;
    CurrentPlayerView = &view;
    // The fort stores fractions, while the panel shows whole numbers: 10.7 is shown as 10. A
    // counter is marked when the shown number differs, so the step of the rock from 3.0 to 4.2
    // below counts as 3 to 4.
    fort->ore = 10.7f, fort->rock = 3.0f, fort->crystal = 0.0f;

    // The radar goes by frameCount / 2, so frames 10 and 11 are both 5 and frame 12 is 6.
    TheGameClock.frameCount = 10;
    UpdateGameScreenGui();
    // A full redraw pending: every counter, the radar, the tape, speed and
    // wind, and the goals panel.
    EXPECT_EQ(gui_.panelMask & 0x1FF, uint32_t(kMaskOre | kMaskRock | kMaskCrystal | kMaskRadar | kMaskHeadingTape |
                                               kMaskSpeed | kMaskWindStrength | kMaskWindDirection |
                                               kMaskGoalsPanel));
    EXPECT_EQ(gui_.shownOre, 10);
    // Cleared by hand because nothing is drawn in this test, and a pending full redraw would mark
    // every panel again.
    gui_.fullRedraw = 0;

    fort->rock = 4.2f;
    TheGameClock.frameCount = 11;  // same half frame: no radar
    UpdateGameScreenGui();
    EXPECT_EQ(gui_.panelMask & 0x1FF, uint32_t(kMaskRock));
    TheGameClock.frameCount = 12;
    UpdateGameScreenGui();
    EXPECT_EQ(gui_.panelMask & 0x1FF, uint32_t(kMaskRadar));

    // The goals page changes once the game time passes the request's.
    TheGameClock.freezeCount = 1;
    TheGameClock.frozenTime = 1000;
    // The request only waits at first: at 1000 the navigation page stays and its panel is not
    // marked. At 1501 the page changes and is marked once, and the next update is quiet again.
    gui_.RequestGoalsPage(kGoalsPageGoals, 1500);
    UpdateGameScreenGui();
    EXPECT_EQ(gui_.panelMask & kMaskGoalsPanel, 0u);
    EXPECT_EQ(gui_.goalsPageShown, kGoalsPageNavigation);
    TheGameClock.frozenTime = 1501;
    UpdateGameScreenGui();
    EXPECT_EQ(gui_.panelMask & kMaskGoalsPanel, uint32_t(kMaskGoalsPanel));
    EXPECT_EQ(gui_.goalsPageShown, kGoalsPageGoals);
    UpdateGameScreenGui();
    EXPECT_EQ(gui_.panelMask & kMaskGoalsPanel, 0u);
    // Asking for a page that is not on show returns the one that is and leaves no redraw request;
    // asking for the shown page marks the panel at the next update.
    EXPECT_EQ(gui_.RefreshIfShowing(kGoalsPageMessage), kGoalsPageGoals);
    EXPECT_EQ(gui_.goalsRedrawRequest, 0);
    gui_.RefreshIfShowing(kGoalsPageGoals);
    UpdateGameScreenGui();
    EXPECT_EQ(gui_.panelMask & kMaskGoalsPanel, uint32_t(kMaskGoalsPanel));
    TheGameClock.freezeCount = 0;

    // The selection id (the selected units' auto-target setting) counts in
    // information modes 1 and 4 only.
    TreeSelection.selectionId = 42;
    UpdateGameScreenGui();
    EXPECT_EQ(gui_.panelMask & kMaskSelection, 0u);
    TreeSelection.selectedCount = 2;  // several units: information mode 4
    UpdateGameScreenGui();
    EXPECT_EQ(gui_.infoPanelMode, 4);
    EXPECT_EQ(gui_.panelMask & kMaskSelection, uint32_t(kMaskSelection));
    EXPECT_EQ(gui_.shownSelectionId, 42);
    UpdateGameScreenGui();
    EXPECT_EQ(gui_.panelMask & kMaskSelection, 0u);
    ResetTreeSelection();

    // Outside view mode 0 the counters rest; in view mode 2 the radar too.
    gui_.appliedViewMode = 2;
    // A full redraw is pending and the ore has changed, and still none of these bits may be set in
    // the bare view.
    gui_.fullRedraw = 1;
    fort->ore = 99.0f;
    UpdateGameScreenGui();
    EXPECT_EQ(gui_.panelMask & 0x10F, 0u);
}

// The sprites a frame draws, by number, through a recording blitter.
std::vector<int> g_drawn;
int g_spans = 0;
// The number is the sprite's distance from the start of the main table. That holds only for a
// sprite passed as a reference into that table, not for a copy.
void RecordSpriteNumber(int32_t, int32_t, const GuiSprite& sprite, const ClipRect&, int) {
    g_drawn.push_back(int(&sprite - CurrentGuiSprites.main));
}
void RecordVSpan(int32_t, int32_t, int32_t, uint8_t, const ClipRect&) { ++g_spans; }

TEST_F(ScreenManager, TheFrameDrawsItsSpritesByViewMode) {
    // The primitive table is shared by all drawing, so the test keeps a copy and puts it back at
    // the end; otherwise later tests would draw into the recorders.
    const DrawPrimitiveSet saved = DrawPrimitiveTable;
    DrawPrimitiveTable.BlitSprite = RecordSpriteNumber;
    DrawPrimitiveTable.DrawVSpan = RecordVSpan;
    struct Case {
        const char* name;
        int width;
        int32_t mode;
        int16_t full;
        uint8_t builder;
        std::vector<int> sprites;
        int spans;
    };
    // The order matters as well as the set, since later sprites cover earlier ones. The wide
    // layout adds 226 to 228 before 229 and 222 at the end.
    const std::vector<int> frame640 = {178, 179, 180, 181, 182, 240, 241, 18, 224, 229, 221};
    const std::vector<int> frame1024 = {178, 179, 180, 181, 182, 240, 241, 18, 224, 226, 227, 228, 229, 221, 222};
    const Case cases[] = {
        {"framed, full redraw", 640, 0, 1, 0, frame640, 2},
        {"framed, full redraw, wide", 1024, 0, 1, 0, frame1024, 2},
        {"framed, steady", 640, 0, 0, 0, {}, 0},
        {"full screen, full redraw", 640, 1, 1, 0, {241, 243}, 0},
        {"full screen, steady", 640, 1, 0, 0, {}, 0},
        {"bare", 640, 2, 1, 0, {}, 0},
        {"builder tree", 640, 0, 1, 1, {223}, 0},
    };
    for (const Case& c : cases) {
        // The layout is chosen before the frame is drawn because the width decides which pieces
        // the frame has.
        SelectGuiLayout(c.width);
        BuilderFlag = c.builder;
        g_drawn.clear();
        g_spans = 0;
        gui_.panelCount = 0;
        gui_.appliedViewMode = c.mode;
        // Both flags follow the case together, so a steady frame has neither the frame nor the
        // tree's background to repaint.
        gui_.fullRedraw = c.full;
        gui_.treeBackgroundRedraw = c.full;
        DrawScreenFrame();
        EXPECT_EQ(g_drawn, c.sprites) << c.name;
        EXPECT_EQ(g_spans, c.spans) << c.name;
        // No sprite is drawn in this case, but the 3D view fills the screen beneath the two
        // panels. Their rectangles must therefore go on the panel list each frame, beginning with
        // that of sprite 241.
        if (c.mode == 1 && !c.full) {
            // The two panels' rectangles are copied again every frame.
            const GuiSprite& radar = CurrentGuiSprites.main[241];
            EXPECT_GE(gui_.panelCount, 1) << c.name;
            EXPECT_EQ(gui_.panelList[0].x, radar.x) << c.name;
        }
    }
    BuilderFlag = 0;
    DrawPrimitiveTable = saved;
}

TEST_F(ScreenManager, TheRadarFrameOpensThroughItsSevenSprites) {
    const DrawPrimitiveSet saved = DrawPrimitiveTable;
    DrawPrimitiveTable.BlitSprite = RecordSpriteNumber;
    // Each draw uses up one step: with 7 left it shows 231, with 1 left 237, and from 0 on it
    // stays at 230. Nine rounds cover the seven steps and two frames at rest.
    gui_.radarOpenCountdown = 7;
    std::vector<int> radar;
    for (int i = 0; i < 9; ++i) {
        g_drawn.clear();
        gui_.fullRedraw = 0;
        gui_.treeBackgroundRedraw = 0;
        // Set again in every round, with the other redraw flags off, so that the radar is the one
        // thing that draws and exactly one sprite is recorded.
        gui_.panelMask = kMaskRadar;
        DrawGameScreenGui();
        ASSERT_EQ(g_drawn.size(), 1u);
        radar.push_back(g_drawn[0]);
    }
    EXPECT_EQ(radar, (std::vector<int>{231, 232, 233, 234, 235, 236, 237, 230, 230}));
    DrawPrimitiveTable = saved;
}

// Where each sprite of a frame lands on the screen.
std::vector<DirtyRect> g_placed;
// A sprite is drawn by its hot spot, so the top left corner on the screen is the given place less
// the hot spot.
void RecordPlace(int32_t x, int32_t y, const GuiSprite& sprite, const ClipRect&, int) {
    g_placed.push_back({x - sprite.hotX, y - sprite.hotY, sprite.width, sprite.height});
}

// The builder's tree screen frames its 3D view with its left column (the
// frame, sprite 223): a full redraw there, the information panel's
// background included, draws nothing outside that column, at every width.
TEST_F(ScreenManager, TheBuilderTreeScreensPanelsStayInItsColumnClearOfTheView) {
    const DrawPrimitiveSet saved = DrawPrimitiveTable;
    DrawPrimitiveTable.BlitSprite = RecordPlace;
    BuilderFlag = 1;
    for (int width : {320, 640, 800, 1024}) {
        SelectGuiLayout(width);
        // Taken after the layout is chosen, as the column's place and size are those of the
        // current layout's sprite table.
        const GuiSprite& column = CurrentGuiSprites.main[223];
        g_placed.clear();
        gui_.fullRedraw = 1;
        gui_.treeBackgroundRedraw = 1;
        // With no panel marked, what is drawn comes from the full redraw alone.
        gui_.panelMask = 0;
        DrawGameScreenGui();
        // At least two, so that the containment check below cannot pass on an empty or nearly
        // empty recording.
        EXPECT_GE(g_placed.size(), 2u) << width << ": the column and the information panel";
        for (const DirtyRect& r : g_placed)
            EXPECT_TRUE(r.x >= column.x && r.y >= column.y && r.x + r.width <= column.x + column.width &&
                        r.y + r.height <= column.y + column.height)
                << width << ": a sprite at " << r.x << ", " << r.y << " (" << r.width << " x " << r.height
                << ") reaches past the column";
    }
    BuilderFlag = 0;
    DrawPrimitiveTable = saved;
}

std::vector<std::string> g_calls;
void RecordCall(const char* routine, const void*) { g_calls.emplace_back(routine); }

// Records a drawn sprite by its table number (a piece of a sprite, cut
// from another place of its sheet, records -1).
std::vector<int> g_pieces;
// Looks the sprite up by its contents and not by its address, because a panel may pass a record it
// has put together itself. Sheet, place on the sheet, size and screen place must all agree.
void RecordSpriteOrPiece(int32_t, int32_t, const GuiSprite& sprite, const ClipRect&, int) {
    // From the top: a panel's background may repeat a frame sprite's record.
    for (int n = kMainSpriteCount - 1; n >= 0; --n) {
        const GuiSprite& t = CurrentGuiSprites.main[n];
        if (t.sheetId == sprite.sheetId && t.sheetX == sprite.sheetX && t.sheetY == sprite.sheetY &&
            t.width == sprite.width && t.height == sprite.height && t.x == sprite.x && t.y == sprite.y) {
            g_pieces.push_back(n);
            return;
        }
    }
    g_pieces.push_back(-1);
}

TEST_F(ScreenManager, PanelsAreDrawnInTheirOrder) {
    const DrawPrimitiveSet saved = DrawPrimitiveTable;
    DrawPrimitiveTable.BlitSprite = RecordSpriteOrPiece;
    DrawPrimitiveTable.BlitSpriteTiled = nullptr;
    gui_.fullRedraw = 0;
    gui_.treeBackgroundRedraw = 0;
    // Every panel bit but the radar's is set, and both redraw flags are off, so the recorded order
    // is that of the panels alone.
    gui_.panelMask = 0xFFFFu & ~uint32_t(kMaskRadar);
    g_pieces.clear();
    DrawGameScreenGui();
    // Pieces cut from a sprite come back as -1 and are dropped; the order of the whole sprites is
    // what is compared.
    std::vector<int> drawn;
    for (int n : g_pieces)
        if (n >= 0) drawn.push_back(n);
    // Counters, tape (background, tape, centre mark, fort marker), speed,
    // wind strength and calm, goals, auto-target line.
    EXPECT_EQ(drawn, (std::vector<int>{184, 183, 185, 242, 238, 81, 80, 244, 245, 246, 247, 55}));
    DrawPrimitiveTable = saved;
}

TEST_F(ScreenManager, PanelsTreeAndTopLayerAreDrawnInTheirOrder) {
    // A fort the view follows is needed here, since the trees and the world markers are drawn for
    // it.
    test::FortGameFixture game;
    Fort* fort = game.BringIntoPlay({"o"}, 15, 15);
    ASSERT_NE(fort, nullptr);
    PlayerView view;
    view.followed = fort;
    CurrentPlayerView = &view;
    TheMenuTreeViews.built = 1;
    TheMenuTreeViews.currentItem = 1;
    TheMenuTreeViews.tooltipOpen = 1;
    // No surface here: the frame's sprites and spans are only recorded.
    const DrawPrimitiveSet saved = DrawPrimitiveTable;
    DrawPrimitiveTable.BlitSprite = RecordSpriteNumber;
    DrawPrimitiveTable.DrawVSpan = RecordVSpan;
    DrawPrimitiveTable.BlitSpriteTiled = nullptr;
    SetCallTraceSink(RecordCall);
    struct Case {
        const char* name;
        int32_t command;
        int32_t mode;
        uint8_t builder;
        // Held as a pointer so that one table can cover both the panels' pass and the top layer's
        // pass.
        void (*routine)();
        std::vector<std::string> calls;
    };
    // The panels draw for real (their order: PanelsAreDrawnInTheirOrder).
    auto with = [&](std::vector<std::string> tail) { return tail; };
    const Case cases[] = {
        {"selection mode", 0, 0, 0, DrawGameScreenGui,
         with({"DrawChildren:forts", "DrawChildren:jewels", "DrawChildren:commands", "DrawChildren:info",
               "MenuTree::Draw:0", "DrawChildren:commands2", "DrawTooltip"})},
        {"a command mode", 1, 0, 0, DrawGameScreenGui,
         with({"DrawChildren:jewels", "DrawChildren:commands", "DrawChildren:buildings", "DrawChildren:info",
               "MenuTree::Draw:1", "DrawChildren:commands2", "DrawTooltip"})},
        {"full screen", 0, 1, 0, DrawGameScreenGui, with({"DrawChildren:commands2", "DrawTooltip"})},
        {"bare", 0, 2, 0, DrawGameScreenGui, with({})},
        {"builder tree", 0, 0, 1, DrawGameScreenGui,
         with({"DrawChildren:builderBuildings", "MenuTree::Draw:1", "DrawChildren:builderInfo", "DrawTooltip"})},
        {"top layer, selection mode", 0, 0, 0, DrawScreenTopLayer,
         {"DrawPointerMarks", "DrawTreeWorldMarkers", "ShowTooltip"}},
        {"top layer, bare view", 0, 2, 0, DrawScreenTopLayer, {"DrawTreeWorldMarkers"}},
        {"top layer, a command mode", 3, 0, 0, DrawScreenTopLayer, {"DrawPointerMarks", "ShowTooltip"}},
    };
    // Raised for the whole table. The markers then depend on the mode alone: they are drawn in
    // selection mode and in the bare view, but not in a command mode.
    fort->effectiveFlags |= kFortFlagWorldMarkers;
    for (const Case& c : cases) {
        CurrentPlayerView->viewMode = c.command;
        gui_.appliedViewMode = c.mode;
        BuilderFlag = c.builder;
        gui_.panelMask = 0;
        g_calls.clear();
        c.routine();
        std::vector<std::string> drawn;
        // The radar's call is traced as well, but it is left out here, since the table lists only
        // the trees, the tooltip and the top layer.
        for (const std::string& call : g_calls)
            if (call != "DrawRadar") drawn.push_back(call);
        EXPECT_EQ(drawn, c.calls) << c.name;
    }
    BuilderFlag = 0;
    SetCallTraceSink(nullptr);
    DrawPrimitiveTable = saved;
}

// The build-mode button the tree's driver installs puts the player view in
// a command mode, and the screen then draws the fortress's building list in
// place of the forts tree; a second press brings the forts tree back.
TEST_F(ScreenManager, TheBuildModeButtonSwapsTheFortsTreeForTheBuildingList) {
    test::FortGameFixture game;
    Fort* fort = game.BringIntoPlay({"o"}, 15, 15);
    ASSERT_NE(fort, nullptr);
    PlayerView view;
    view.followed = fort;
    CurrentPlayerView = &view;
    // The roots have to exist before the building list and the fort's item can be hung below them,
    // and the tree is updated before it is searched or drawn.
    BuildMenuTreeRoots(0);
    RebuildFortBuildingList(fort, 0);
    AddFortItemToTree(fort);
    UpdateMenuTree();
    TheMenuTreeViews.built = 1;
    CommandButtonItem* button = nullptr;
    // Walks the children of the command root for the button with index 0. The cast gives null for
    // items of another class, and these are passed over.
    for (MenuTreeItem* c = MenuTreeRoots[kCommandButtonRoot]->firstChild; c; c = c->next)
        if (auto* item = dynamic_cast<CommandButtonItem*>(c); item && item->index == 0) button = item;
    ASSERT_NE(button, nullptr);
    const DrawPrimitiveSet saved = DrawPrimitiveTable;
    DrawPrimitiveTable.BlitSprite = RecordSpriteNumber;
    DrawPrimitiveTable.DrawVSpan = RecordVSpan;
    // Nothing is drawn for real: only which roots are drawn is recorded.
    DrawPrimitiveTable.DrawHSpan = [](int32_t, int32_t, int32_t, uint8_t, const ClipRect&) {};
    // Lambdas without captures fit the table's plain function pointers; these do nothing, so that
    // no surface is needed.
    DrawPrimitiveTable.BlitSpriteRemap = [](int32_t, int32_t, const uint8_t*, const GuiSprite&, const ClipRect&) {};
    DrawPrimitiveTable.DrawText = [](int, uint8_t, int32_t, int32_t, const char*, const ClipRect&) {};
    DrawPrimitiveTable.DrawTextOpaque = [](int, uint8_t, uint8_t, int32_t, int32_t, const char*, const ClipRect&) {};
    DrawPrimitiveTable.BlitSpriteTiled = nullptr;
    SetCallTraceSink(RecordCall);
    // Empties the trace, draws one screen and keeps just the two calls that exclude each other. A
    // list with both or neither would therefore fail the comparison as well.
    auto treesDrawn = [] {
        g_calls.clear();
        DrawGameScreenGui();
        std::vector<std::string> trees;
        for (const std::string& call : g_calls)
            if (call == "DrawChildren:forts" || call == "DrawChildren:buildings") trees.push_back(call);
        return trees;
    };
    const uint8_t press[kTreeEventSize] = {17, 0, 0, 0, 0};
    EXPECT_EQ(treesDrawn(), std::vector<std::string>{"DrawChildren:forts"});
    // The button is pressed through its own input method, so the whole path is checked: the button
    // changes the player view's mode, and the next draw chooses its tree by that mode.
    button->OnInput(0, press);
    EXPECT_NE(view.viewMode, 0u);
    EXPECT_EQ(treesDrawn(), std::vector<std::string>{"DrawChildren:buildings"});
    button->OnInput(0, press);
    EXPECT_EQ(view.viewMode, 0u);
    EXPECT_EQ(treesDrawn(), std::vector<std::string>{"DrawChildren:forts"});
    SetCallTraceSink(nullptr);
    DrawPrimitiveTable = saved;
    // The roots are global and hold an item for the fort, so they are taken down while the fort
    // and the view, both local to this test, still exist.
    DestroyMenuTreeRoots();
}

TEST_F(ScreenManager, TheSaveBlockKeepsTheShownValuesAndForcesAFullRedrawWhenLoaded) {
    // The negative values show that the sign survives being written out and read back.
    gui_.shownOre = 5, gui_.shownRock = -6, gui_.shownCrystal = 7;
    gui_.tapeTargetSprite = 9, gui_.shownWindDirection = -1, gui_.infoValues[3] = 1234;
    gui_.affordability = 0, gui_.shownSelectionId = 77, gui_.screenStateBits = 48;
    ByteWriter w;
    gui_.SaveBlock(w);
    ASSERT_EQ(w.Size(), size_t(kHudSaveBlockWords) * 4);
    // The block has a fixed size, larger than what is saved; the words after the saved ones must
    // be 0, so that equal states give equal bytes.
    for (size_t i = size_t(kHudSavedWords) * 4; i < w.Size(); ++i) ASSERT_EQ(w.Data()[i], 0) << i;

    GameScreenGui loaded;
    // Both fields are set against what loading must leave: a redraw has to be asked for, and the
    // three previous rectangles dropped, because they describe a screen that is no longer shown.
    loaded.fullRedraw = 0;
    loaded.previousPanelCount = 3;
    ByteReader r(w.Data().data(), w.Size());
    ASSERT_TRUE(loaded.LoadBlock(r));
    ByteWriter again;
    loaded.SaveBlock(again);
    // Saving the loaded object again and comparing the bytes covers every saved field at once,
    // including those not named here.
    EXPECT_EQ(again.Data(), w.Data());
    EXPECT_EQ(loaded.fullRedraw, 1);
    EXPECT_EQ(loaded.previousPanelCount, 0);
    EXPECT_EQ(loaded.shownRock, -6);

    GameScreenGui shortRead;
    // One byte short is enough to refuse the block, and the object keeps its starting values:
    // shownOre is still 0 and not the 5 that stands in the data.
    ByteReader cut(w.Data().data(), w.Size() - 1);
    EXPECT_FALSE(shortRead.LoadBlock(cut));
    EXPECT_EQ(shortRead.shownOre, 0);
}

}  // namespace
}  // namespace velmora
