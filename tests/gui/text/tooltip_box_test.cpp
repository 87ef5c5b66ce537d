// TooltipBox: anchors, sizes from the fixture font 12 (A..Z 5 wide plus
// one pixel, space 7, line 9), the frame and fill, and boxes pushed inside
// the screen.
#include "gui/text/tooltip_box.h"

#include <gtest/gtest.h>

#include "gui/surface/gui_display.h"
#include "text_test_support.h"

namespace velmora {
namespace {

using test::InkOf;

class TooltipBoxTest : public test::TextTest {};

struct AnchorCase {
    int anchor;
    int32_t left, top;
};

// Anchors name the part of the box that touches the point: 0 to 2 are the top left, top middle and
// top right, 3 the middle of the right edge, 4 to 6 the bottom left, middle and right, 7 the
// middle of the left edge and 8 the centre. Anchor 3 gives left 100 - 40 = 60 and top 200 - 20 / 2
// = 190. Values outside 0 to 8 act like 0.
TEST(TooltipAnchorTest, NineAnchorsPlaceTheBoxAroundThePoint) {
    // The point (100, 200), the box 40 x 20.
    const AnchorCase table[] = {{0, 100, 200}, {1, 80, 200}, {2, 60, 200}, {3, 60, 190}, {4, 100, 180},
                                {5, 80, 180},  {6, 60, 180}, {7, 100, 190}, {8, 80, 190}, {9, 100, 200},
                                {-1, 100, 200}};
    for (const AnchorCase& c : table) {
        int32_t left = 0, top = 0;
        AnchorBox(c.anchor, 100, 200, 40, 20, &left, &top);
        EXPECT_EQ(left, c.left) << c.anchor;
        EXPECT_EQ(top, c.top) << c.anchor;
    }
}

TEST_F(TooltipBoxTest, OneWordGivesABoxTenPixelsLargerThanTheWordFramedWhiteOnBlack) {
    Start();
    TooltipBox box;
    int32_t w = 0, h = 0;
    box.Measure("HELLO", &w, &h);
    ASSERT_EQ(Fonts().SelectFont(12), 0);
    const int32_t word = Fonts().TextWidth("HELLO");
    EXPECT_EQ(word, 30);
    EXPECT_EQ(w, word + 10);
    EXPECT_EQ(h, Fonts().LineHeight() + 10);

    // The margin is 5 pixels on each side: 5 letters at 6 pixels make 30 + 10 = 40 wide, and one
    // line of 9 makes 19 high.
    box.Build(200, 100, "HELLO", 0, 320);
    EXPECT_EQ(box.fontId, 12);
    EXPECT_EQ(box.rect.left, 200);
    EXPECT_EQ(box.rect.top, 100);
    EXPECT_EQ(box.rect.right - box.rect.left, 40);
    EXPECT_EQ(box.rect.bottom - box.rect.top, 19);
    box.Draw(surface_);
    SurfaceView v;
    ASSERT_FALSE(Failed(surface_->LockView(&v)));
    const uint32_t white = test::kInk565;
    EXPECT_EQ(test::SurfacePixel(v, 200, 100), white) << "frame";
    // The right and bottom of the rectangle are exclusive, so the last frame pixel is (200 + 40 -
    // 1, 100 + 19 - 1).
    EXPECT_EQ(test::SurfacePixel(v, 239, 118), white) << "frame";
    EXPECT_EQ(test::SurfacePixel(v, 201, 101), 0u) << "black fill";
    surface_->Unlock();
    // The text inside the margin: 30 x 7 of ink, centred.
    const test::InkBounds ink = InkOf(surface_);
    EXPECT_EQ(ink.left, 200) << "the frame is white too";
    // Frame and text share one colour, so the scan starts two pixels inside the box to miss the
    // frame. The first letter then begins at 200 + 5 = 205.
    int32_t textLeft = INT32_MAX;
    ASSERT_FALSE(Failed(surface_->LockView(&v)));
    for (int32_t y = 102; y < 117; ++y)
        for (int32_t x = 202; x < 238; ++x)
            if (test::SurfacePixel(v, x, y) == white) textLeft = std::min(textLeft, x);
    surface_->Unlock();
    EXPECT_EQ(textLeft, 205);
}

TEST_F(TooltipBoxTest, LongCaptionsWrapAndTakeTheWholeWrapWidth) {
    Start();
    TooltipBox box;
    const char* text = "THE QUICK BROWN FORT FLIES OVER THE LAZY DOG AND THE VALLEY BEYOND IT";
    int32_t w = 0, h = 0;
    box.Measure(text, &w, &h);
    // The 56 letters alone need 336 pixels, more than the 310 left inside the margins, so the text
    // must wrap.
    EXPECT_EQ(w, 320);
    ASSERT_EQ(Fonts().SelectFont(12), 0);
    EXPECT_EQ(h, 10 + Fonts().WrappedHeight(text, 310));
    box.Build(10, 10, text, 0, 160);
    EXPECT_EQ(box.rect.right - box.rect.left, 160);
    EXPECT_EQ(box.rect.bottom - box.rect.top, 10 + Fonts().WrappedHeight(text, 150));
    EXPECT_EQ(Fonts().WrapText(text, 150).size(), 3u);
}

TEST_F(TooltipBoxTest, BoxesArePushedInsideTheScreen) {
    Start();
    TooltipBox box;
    // Unclamped, the 40 x 19 box would start at (-35, -14).
    box.Build(5, 5, "HELLO", 6, 320);  // bottom-right corner at (5, 5)
    EXPECT_EQ(box.rect.left, 0);
    EXPECT_EQ(box.rect.top, 0);
    // Unclamped, this box would end at (670, 489), so it moves left and up with its size
    // unchanged.
    box.Build(630, 470, "HELLO", 0, 320);
    EXPECT_EQ(box.rect.right, 640);
    EXPECT_EQ(box.rect.bottom, 480);
    box.Free();
    EXPECT_EQ(box.surface, nullptr);
}

TEST_F(TooltipBoxTest, SmallScreensUseFont18AndMarginThree) {
    Start(320, 240, 8);
    TooltipBox box;
    int32_t w = 0, h = 0;
    box.Measure("HI", &w, &h);
    EXPECT_EQ(box.fontId, 18);
    ASSERT_EQ(Fonts().SelectFont(18), 0);
    // The margin of 3 counts on both sides, which gives 6 in each direction.
    EXPECT_EQ(w, Fonts().TextWidth("HI") + 6);
    EXPECT_EQ(h, Fonts().LineHeight() + 6);
}

}  // namespace
}  // namespace velmora
