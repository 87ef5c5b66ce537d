/*
 * Checks the scrolling view around a menu tree: its layout, its scroll bar and the hit test of the
 * panel. A view is set up and laid out, mouse events go in through OnMouse, and AutoRepeat is then
 * called with the mouse position to continue a held arrow or a thumb drag. A press records the
 * held part, and that part steers repeats, drags and the drawn look until the release. Time comes
 * from a manual clock, so the repeat delays are checked to the millisecond.
 */
#include "gameui/tree/menu_tree_view.h"
#include "gameui/tree/tree_event.h"

#include <gtest/gtest.h>

#include "game/app_state.h"
#include "frontend/builder_screen_mode.h"
#include "game/game_clock.h"
#include "platform/base/clock.h"
#include "tree_test_support.h"

namespace velmora::test {
namespace {

// The 640 layout's first view: scroll bar at x 628 from y 141, 337 high,
// arrows 8 pixels.
struct MenuTree View(int32_t content, int32_t scroll = 0) {
    struct MenuTree view;
    view.Init(628, 141, 337, 8);
    view.contentHeight = content;
    view.scroll = scroll;
    // Has to come last: it clamps the scroll against the content and the height and works out the
    // thumb from them.
    view.Relayout();
    return view;
}

// Taking the array by reference lets only a buffer of exactly kTreeEventSize bytes compile.
void Event(uint8_t (&event)[kTreeEventSize], uint8_t code, int32_t x, int32_t y) {
    WriteTreeEvent(code, x, y, event);
}

class ViewTest : public TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        // Installed before the game clock is reset, so the test's time is in place from the start.
        SetClock(&clock_);
        TheGameClock.Reset();
        TheGameClock.base = 0;
        BuilderFlag = 0;
        BuilderTestDrive = 0;
    }
    void TearDown() override {
        BuilderFlag = 0;
        // Tests store the addresses of local views here, which are gone by now. The clock is a
        // member of the fixture and is detached for the same reason.
        FirstTreeView = SecondTreeView = nullptr;
        SetClock(nullptr);
        TreeTest::TearDown();
    }
    ManualClock clock_{1000};
};

TEST_F(ViewTest, RelayoutClampsTheScrollAndKeepsTheThumbInsideTheTrack) {
    struct Case {
        const char* what;
        int32_t content, scroll;
        int32_t expectScroll, expectContent, expectThumbTop, expectThumbLength;
    };
    const int32_t track = 337 - 16;
    // The track is 337 - 16 = 321. The thumb's length is 321 * 337 / content, 160 for 674, but at
    // least 16: for 100000 it would be 1. Content shorter than the view is raised to 337, which
    // leaves nothing to scroll. At the end of the very long content the thumb would start near 468
    // and run past the track, so it is held at 454 to end at 470.
    const Case cases[] = {
        {"short content", 100, 50, 0, 337, 149, track},
        {"negative scroll", 674, -5, 0, 674, 149, track / 2},
        {"past the end", 674, 1000, 337, 674, 149 + track / 2, track / 2},
        {"very long", 100000, 0, 0, 100000, 149, 16},
        {"very long at the end", 100000, 100000, 100000 - 337, 100000, 141 - 8 + 337 - 16, 16},
    };
    for (const Case& c : cases) {
        struct MenuTree view = View(c.content, c.scroll);
        EXPECT_EQ(view.scroll, c.expectScroll) << c.what;
        EXPECT_EQ(view.contentHeight, c.expectContent) << c.what;
        EXPECT_EQ(view.thumbTop, c.expectThumbTop) << c.what;
        EXPECT_EQ(view.thumbLength, c.expectThumbLength) << c.what;
        EXPECT_LE(view.thumbTop + view.thumbLength, 141 + 337 - 8) << c.what;
    }
}

TEST_F(ViewTest, PressingTheDownArrowAtTheBottomRequestsNoRedraw) {
    struct MenuTree view = View(674, 337);
    ClearHudFullRedraw();
    uint8_t press[kTreeEventSize];
    // The arrow covers y 470 to 477. The scroll is already at its limit, 674 - 337, so the step
    // changes nothing and no redraw is due, but the part is still held and the sound played.
    Event(press, 17, 630, 141 + 337 - 2);
    view.OnMouse(press);
    EXPECT_EQ(view.scroll, 337);
    EXPECT_FALSE(HudFullRedrawPending());
    EXPECT_EQ(view.pressedPart, kScrollDown);
    EXPECT_EQ(sound_.keys, std::vector<int>{156});
}

TEST_F(ViewTest, ScrollBarPartsByPoint) {
    struct MenuTree view = View(674, 0);  // thumb 149..309
    const std::pair<std::pair<int32_t, int32_t>, int32_t> cases[] = {
        {{628, 141}, kScrollUp},        {{635, 148}, kScrollUp},       {{627, 150}, kScrollNone},
        {{636, 150}, kScrollNone},      {{630, 149}, kScrollThumb},    {{630, 308}, kScrollThumb},
        {{630, 309}, kScrollTrackBelow}, {{630, 469}, kScrollTrackBelow}, {{630, 470}, kScrollDown},
        {{630, 477}, kScrollDown},      {{630, 478}, kScrollNone},     {{630, 140}, kScrollNone},
    };
    for (const auto& [point, part] : cases)
        EXPECT_EQ(view.HitTestScrollBar(point.first, point.second, 0), part) << point.first << "," << point.second;
    // At the limit the thumb starts at 309, so y 200, which was on the thumb before, now lies
    // above it.
    view.scroll = 337;
    view.Relayout();
    EXPECT_EQ(view.HitTestScrollBar(630, 200, 0), kScrollTrackAbove);
    view.pressedPart = kScrollDown;
    // With the last argument 1 the point is ignored, so a hold survives the mouse leaving the bar.
    EXPECT_EQ(view.HitTestScrollBar(0, 0, 1), kScrollDown) << "the held part is kept";
}

TEST_F(ViewTest, AHeldArrowStepsAtThePressAfter500MsThenEvery100AndPausesOffThePart) {
    struct MenuTree view = View(4000, 0);
    uint8_t press[kTreeEventSize];
    Event(press, 17, 630, 470);
    view.OnMouse(press);
    EXPECT_EQ(view.scroll, 12);
    const int32_t x = 630, y = 470;
    // The delay must be exceeded, not just reached: 500 ms does nothing and 501 gives a step of
    // 12. The later 100 ms waits count from the last step and follow the same rule.
    clock_.Advance(500);
    view.AutoRepeat(x, y);
    EXPECT_EQ(view.scroll, 12) << "not at 500 ms";
    clock_.Advance(1);
    view.AutoRepeat(x, y);
    EXPECT_EQ(view.scroll, 24) << "at 501 ms";
    clock_.Advance(100);
    view.AutoRepeat(x, y);
    EXPECT_EQ(view.scroll, 24);
    clock_.Advance(1);
    view.AutoRepeat(x, y);
    EXPECT_EQ(view.scroll, 36);
    // Off the held part: no repeat, however long.
    clock_.Advance(1000);
    view.AutoRepeat(630, 300);
    EXPECT_EQ(view.scroll, 36);
    view.AutoRepeat(x, y);
    // The wait had run out while the mouse was away, so the step comes at once, and only one step
    // for the whole second.
    EXPECT_EQ(view.scroll, 48) << "back on the arrow";
    uint8_t release[kTreeEventSize];
    Event(release, 18, 630, 300);
    // The release counts although the mouse is off the arrow.
    view.OnMouse(release);
    EXPECT_EQ(view.pressedPart, 0);
    clock_.Advance(1000);
    view.AutoRepeat(x, y);
    EXPECT_EQ(view.scroll, 48);
}

TEST_F(ViewTest, AThumbDragDividesByTheViewHeightLess24) {
    struct MenuTree view = View(3370, 1000);
    uint8_t press[kTreeEventSize];
    const int32_t thumbY = view.thumbTop + 2;
    Event(press, 17, 630, thumbY);
    view.OnMouse(press);
    ASSERT_EQ(view.pressedPart, kScrollThumb);
    EXPECT_EQ(view.scroll, 1000);
    view.AutoRepeat(630, thumbY + 10);
    // 10 * 3370 / 313 is 107, giving 1107. The sum starts from the scroll at the press, not from
    // the last position, so the release 20 above the start gives 1000 - 215 = 785 whatever came
    // between.
    EXPECT_EQ(view.scroll, 10 * 3370 / (337 - 24) + 1000);
    uint8_t release[kTreeEventSize];
    Event(release, 18, 630, thumbY - 20);
    view.OnMouse(release);
    EXPECT_EQ(view.scroll, -20 * 3370 / (337 - 24) + 1000);
    EXPECT_EQ(view.pressedPart, 0);
}

TEST_F(ViewTest, ATinyViewFromLayoutDataNeverDividesByZero) {
    struct MenuTree view;
    // A height of 24 makes the drag's divisor, height less 24, exactly zero. The drag is then set
    // up by hand, without a press.
    view.Init(628, 141, 24, 8);
    view.contentHeight = 0;
    view.Relayout();
    EXPECT_EQ(view.contentHeight, 24);
    view.pressedPart = kScrollThumb;
    view.dragStartY = 100;
    view.AutoRepeat(630, 120);
    EXPECT_EQ(view.scroll, 0) << "the content fits: clamped to the top";
    // With height and content both 0 the thumb calculation in Relayout has no content to divide by
    // either.
    view.height = 0;
    view.contentHeight = 0;
    view.Relayout();
    view.AutoRepeat(630, 130);
    EXPECT_EQ(view.scroll, 0);
}

TEST_F(ViewTest, DrawOnlyRedrawsOnAChangedLook) {
    struct MenuTree view = View(674, 0);
    ClearHudFullRedraw();
    view.Draw(0, 0);
    EXPECT_TRUE(TreeDrawLog.spans.empty()) << "look unchanged";
    uint8_t press[kTreeEventSize];
    Event(press, 17, 630, 470);
    view.OnMouse(press);
    // The press scrolled the view; the request is cleared so that Draw adds the bar's own
    // rectangle instead of leaving it to a full redraw.
    ClearHudFullRedraw();
    view.Draw(630, 470);
    EXPECT_EQ(view.drawnState, 2);
    ASSERT_FALSE(PanelList().empty());
    EXPECT_EQ(PanelList().back(), (DirtyRect{628, 141, 8, 337}));
    TreeDrawLog.Clear();
    // The arrow is still held here; the look follows the mouse as well as the held part.
    view.Draw(630, 300);  // the mouse left the arrow: back to the normal look
    EXPECT_EQ(view.drawnState, 0);
    EXPECT_FALSE(TreeDrawLog.spans.empty());
}

TEST_F(ViewTest, PanelHitTestOnTheEdgesInAndOutOfTheBuilder) {
    MenuTreeItem root{MenuTreeRootTag{}};
    Item(&root, "ROW");
    struct MenuTree first = View(337, 0);
    struct MenuTree second = View(337, 0);
    FirstTreeView = &first;
    SecondTreeView = &second;
    struct Case {
        uint8_t builder;
        int32_t px, py, expected;
    };
    // The result is 0 outside the panel, 1 on a row and 2 on empty panel. Outside the builder the
    // panel spans x 516 to 627 and y 141 to 274, with the row at 145 to 156. In the builder it
    // spans x 4 to 115 and y 140 to 399, with the row starting at 144.
    const Case cases[] = {
        {0, 515, 150, 0}, {0, 516, 150, 1}, {0, 627, 150, 1}, {0, 628, 150, 0},
        {0, 520, 140, 0}, {0, 520, 141, 2}, {0, 520, 145, 1}, {0, 520, 157, 2},
        {0, 520, 274, 2}, {0, 520, 275, 0},
        {1, 3, 150, 0},   {1, 4, 144, 1},   {1, 115, 160, 2}, {1, 116, 150, 0},
        {1, 20, 139, 0},  {1, 20, 140, 2},  {1, 20, 399, 2},  {1, 20, 400, 0},  // above its information panel
    };
    for (const Case& c : cases) {
        BuilderFlag = c.builder;  // the builder's tree-only screen
        MenuTreeHit hit;
        EXPECT_EQ(HitTestMenuTreePanel(&root, c.px, c.py, &hit), c.expected)
            << int(c.builder) << " " << c.px << "," << c.py;
    }
    // The view's scroll moves the rows up.
    BuilderFlag = 0;
    // Set without Relayout, which would clamp it back to 0 because the content just fits. The row
    // now covers 141 to 152, so 153 is empty panel.
    first.scroll = 4;
    MenuTreeHit hit;
    EXPECT_EQ(HitTestMenuTreePanel(&root, 520, 141, &hit), 1);
    EXPECT_EQ(HitTestMenuTreePanel(&root, 520, 153, &hit), 2);
}

}  // namespace
}  // namespace velmora::test
