/*
 * Draws frames, filled rows and gauge bars on small canvases and compares them with text pictures.
 * The shapes go to the shared drawing target, which the Canvas built last has attached to itself.
 * The gauge tests also depend on two globals, GuiColours for the colours and FullScreenClip for
 * the bar's scale, so their fixture sets both before a bar is drawn.
 */
#include <gtest/gtest.h>

#include "gameui/draw2d/draw_shapes.h"
#include "gameui/draw2d/gui_colours.h"
#include "gameui/draw_canvas.h"

namespace velmora {
namespace {

using test::Canvas;

constexpr uint8_t kShapeInk = 21;

TEST(DrawFrameRect, OneTwoAndThreeRowsHigh) {
    struct Case {
        int32_t height;
        const char* picture;
    };
    // At height 1 the top and bottom edges fall on the same row, at 2 they touch, and at 3 the row
    // between them shows just the two side pixels.
    const Case cases[] = {
        {1, "####\n....\n....\n"},
        {2, "####\n####\n....\n"},
        {3, "####\n#..#\n####\n"},
    };
    for (int bits : {8, 16}) {
        for (const Case& c : cases) {
            Canvas canvas(bits, 4, 3);
            DrawFrameRect(0, 0, 4, c.height, kShapeInk, ClipRect{0, 0, 4, 3});
            EXPECT_EQ(canvas.Picture(0, canvas.Colour(kShapeInk)), c.picture) << bits << " bits, height " << c.height;
        }
    }
}

TEST(FillRectRows, FillsEveryRowAndNothingForNoHeight) {
    Canvas canvas(16, 4, 3);
    FillRectRows(1, 1, 2, 2, kShapeInk, ClipRect{0, 0, 4, 3});
    // This would paint row 0 if a height of 0 still drew one row; the next call checks the same
    // for a negative height.
    FillRectRows(0, 0, 4, 0, kShapeInk, ClipRect{0, 0, 4, 3});
    FillRectRows(0, 0, 4, -2, kShapeInk, ClipRect{0, 0, 4, 3});
    EXPECT_EQ(canvas.Picture(0, canvas.Colour(kShapeInk)), "....\n.##.\n.##.\n");
}

class GaugeBar : public ::testing::Test {
protected:
    void SetUp() override {
        // Gives the indices used below distinct, non-zero values, so that fill, empty and the
        // untouched 0 can be told apart.
        for (int i = 0; i < kGuiColourCount; ++i) GuiColours[i] = uint8_t(i * 6);
        saved_ = FullScreenClip;
        // The bar's scale follows FullScreenClip: at 640 wide a step is one pixel, at 320 wide
        // twelve steps share eight pixels.
        FullScreenClip = ClipRect{0, 0, 640, 480};
    }
    void TearDown() override { FullScreenClip = saved_; }
    // One row of the bar as text: 'F' fill, 'E' empty, '.' untouched.
    static std::string Row(const Canvas& canvas, int fill, int empty) {
        std::string s;
        for (int32_t x = 0; x < canvas.Width(); ++x) {
            const uint32_t v = canvas.At(x, 0);
            s += v == canvas.Colour(GuiColours[fill]) ? 'F' : (v == canvas.Colour(GuiColours[empty]) ? 'E' : '.');
        }
        return s;
    }
    ClipRect saved_;
};

TEST_F(GaugeBar, TwelveIsAllFillZeroAllEmptyAndBeyondIsClamped) {
    struct Case {
        int32_t value, style;
        int fill, empty;
        const char* row;
    };
    const Case cases[] = {
        {12, 0, 5, 4, "FFFFFFFFFFFF.."},
        {0, 1, 7, 6, "EEEEEEEEEEEE.."},
        {13, 2, 3, 2, "FFFFFFFFFFFF.."},
        {-3, 3, 36, 33, "EEEEEEEEEEEE.."},
        {5, 3, 36, 33, "FFFFFEEEEEEE.."},
    };
    for (int bits : {8, 16}) {
        for (const Case& c : cases) {
            // Two columns wider than the bar's twelve, so that an overrun would show.
            Canvas canvas(bits, 14, 2);
            DrawGaugeBar(0, 0, c.value, c.style, 2, ClipRect{0, 0, 14, 2});
            EXPECT_EQ(Row(canvas, c.fill, c.empty), c.row) << bits << " bits, value " << c.value;
            EXPECT_EQ(canvas.At(3, 1), canvas.At(3, 0));
        }
    }
}

TEST_F(GaugeBar, UnknownStylesDrawNothing) {
    for (int32_t style : {-1, 4, 100}) {
        Canvas canvas(8, 14, 1);
        DrawGaugeBar(0, 0, 6, style, 1, ClipRect{0, 0, 14, 1});
        for (int32_t x = 0; x < 14; ++x) EXPECT_EQ(canvas.At(x, 0), 0u) << style;
    }
}

TEST_F(GaugeBar, TheNarrowScreenMapsTwelveStepsOntoEightPixels) {
    FullScreenClip = ClipRect{0, 0, 320, 240};
    // The fill is value * 8 / 12 rounded to the nearest pixel: 1 gives 0.67, so 1; 2 gives 1.33,
    // so also 1; 4 gives 2.67, so 3.
    const char* rows[13] = {"EEEEEEEE..", "FEEEEEEE..", "FEEEEEEE..", "FFEEEEEE..", "FFFEEEEE..",
                            "FFFEEEEE..", "FFFFEEEE..", "FFFFFEEE..", "FFFFFEEE..", "FFFFFFEE..",
                            "FFFFFFFE..", "FFFFFFFE..", "FFFFFFFF.."};
    for (int32_t value = 0; value <= 12; ++value) {
        Canvas canvas(16, 10, 1);
        DrawGaugeBar(0, 0, value, 0, 1, ClipRect{0, 0, 10, 1});
        EXPECT_EQ(Row(canvas, 5, 4), rows[value]) << value;
    }
}

}  // namespace
}  // namespace velmora
