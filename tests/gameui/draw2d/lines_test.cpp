/*
 * Draws lines through DrawPrimitiveTable on small canvases at 8 and 16 bits and compares the
 * result with a picture written as text. The draw calls name no canvas: the Canvas constructor
 * attaches its own pixels and depth buffer as the shared drawing target, so the canvas built last
 * receives the line. The plain lines check the choice of pixels and the clipping; the depth lines
 * also check which stored depths let a pixel through and what is written back.
 */
#include <gtest/gtest.h>

#include "gameui/draw2d/draw_primitives.h"
#include "gameui/draw_canvas.h"

namespace velmora {
namespace {

using test::Canvas;

// Must not map to 0, the canvas's fill, because Picture tests for the background first.
constexpr uint8_t kInk = 33;

class LineDepth : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Depths, LineDepth, ::testing::Values(8, 16));

struct LineCase {
    const char* what;
    int32_t x0, y0, x1, y1;
    // Left, top, right, bottom, with right and bottom exclusive: {1, 0, 4, 3} lets through columns
    // 1 to 3.
    ClipRect clip;
    const char* picture;
};

// In the first two cases y changes by 1/3 per column; the fraction, cut short, sums to just under
// 1 after three steps, so column 3 still falls in row 0. The y-major case steps by 1/2, which is
// exact, and reaches its far end.
const LineCase kLines[] = {
    {"minor coordinate truncated, far end missed", 0, 0, 3, 1, {0, 0, 5, 3},
     "####.\n"
     ".....\n"
     ".....\n"},
    {"same line drawn from the other end", 3, 1, 0, 0, {0, 0, 5, 3},
     "####.\n"
     ".....\n"
     ".....\n"},
    {"one point", 2, 1, 2, 1, {0, 0, 5, 3},
     ".....\n"
     "..#..\n"
     ".....\n"},
    {"45 degrees", 0, 0, 2, 2, {0, 0, 5, 3},
     "#....\n"
     ".#...\n"
     "..#..\n"},
    {"y-major", 1, 0, 2, 2, {0, 0, 5, 3},
     ".#...\n"
     ".#...\n"
     "..#..\n"},
    {"clipped at both sides", -4, 1, 9, 1, {1, 0, 4, 3},
     ".....\n"
     ".###.\n"
     ".....\n"},
    {"beside the clip", -4, -1, 9, -1, {0, 0, 5, 3},
     ".....\n"
     ".....\n"
     ".....\n"},
    {"clip larger than the surface", -10, 2, 20, 2, {-50, -50, 50, 50},
     ".....\n"
     ".....\n"
     "#####\n"},
};

TEST_P(LineDepth, LinesDrawTheirPixelsExactly) {
    for (const LineCase& c : kLines) {
        Canvas canvas(GetParam(), 5, 3);
        DrawPrimitiveTable.DrawLine(c.x0, c.y0, c.x1, c.y1, kInk, c.clip);
        EXPECT_EQ(canvas.Picture(0, canvas.Colour(kInk)), c.picture) << c.what;
        EXPECT_TRUE(canvas.PaddingIntact()) << c.what;
    }
}

TEST_P(LineDepth, ADiagonalThroughACornerIsClippedToTheCornerPixels) {
    Canvas canvas(GetParam(), 6, 6);
    DrawPrimitiveTable.DrawLine(-3, -3, 8, 8, kInk, ClipRect{1, 1, 4, 4});
    EXPECT_EQ(canvas.Picture(0, canvas.Colour(kInk)),
              "......\n"
              ".#....\n"
              "..#...\n"
              "...#..\n"
              "......\n"
              "......\n");
}

TEST_P(LineDepth, DepthLineDrawsOverEqualAndFartherDepthsAndStoresItsOwn) {
    Canvas canvas(GetParam(), 5, 1, 0, 1000);
    canvas.SetDepth(1, 0, 999);   // nearer: kept
    canvas.SetDepth(3, 0, 1000);  // equal: drawn over
    DrawPrimitiveTable.DrawLineZ(0, 0, 1000, 4, 0, 1000, kInk, ClipRect{0, 0, 5, 1});
    EXPECT_EQ(canvas.Picture(0, canvas.Colour(kInk)), "#.###\n");
    EXPECT_EQ(canvas.Depth(1, 0), 999);
    EXPECT_EQ(canvas.Depth(4, 0), 1000);
}

// 16.16 depths from 32768 up no longer fit 32 bits; the depth still steps
// exactly.
TEST_P(LineDepth, DepthsFrom32768UpStepWithoutOverflow) {
    Canvas canvas(GetParam(), 11, 1, 0, 45000);
    // The depth grows by 1000 per pixel, so column 5 meets the stored 45000 exactly and passes,
    // while column 6 brings 46000 and fails.
    DrawPrimitiveTable.DrawLineZ(0, 0, 40000, 10, 0, 50000, kInk, ClipRect{0, 0, 11, 1});
    EXPECT_EQ(canvas.Picture(0, canvas.Colour(kInk)), "######.....\n");
    EXPECT_EQ(canvas.Depth(0, 0), 40000);
    EXPECT_EQ(canvas.Depth(3, 0), 43000);
    EXPECT_EQ(canvas.Depth(5, 0), 45000);
    EXPECT_EQ(canvas.Depth(6, 0), 45000);  // 46000 was farther: untouched
}

TEST_P(LineDepth, ClippedDepthLineInterpolatesTheDepthAtTheCut) {
    Canvas canvas(GetParam(), 11, 1, 0, 0xFFFF);
    // The depth grows by 100 per pixel and ten pixels are cut off, so column 0 must start at 10 *
    // 100 = 1000, not at the line's own 0.
    DrawPrimitiveTable.DrawLineZ(-10, 0, 0, 10, 0, 2000, kInk, ClipRect{0, 0, 11, 1});
    EXPECT_EQ(canvas.Depth(0, 0), 1000);
    EXPECT_EQ(canvas.Depth(5, 0), 1500);
    EXPECT_EQ(canvas.Depth(10, 0), 2000);
}

TEST_P(LineDepth, LineAtStartNeedsBothEndsInsideAndTestsOnlyTheStart) {
    Canvas canvas(GetParam(), 6, 3, 0, 500);
    const ClipRect clip{0, 0, 6, 3};
    DrawPrimitiveTable.DrawLineZAtStart(1, 1, 100, 9, 1, 100, kInk, clip);  // one end out
    EXPECT_EQ(canvas.Picture(0, canvas.Colour(kInk)), "......\n......\n......\n");
    DrawPrimitiveTable.DrawLineZAtStart(1, 1, 600, 4, 1, 100, kInk, clip);  // start hidden
    EXPECT_EQ(canvas.Picture(0, canvas.Colour(kInk)), "......\n......\n......\n");
    canvas.SetDepth(3, 1, 1);  // a near pixel along the way does not stop it
    // Depth 500 equals the stored one, so the start passes; the far end's 60000 plays no part.
    DrawPrimitiveTable.DrawLineZAtStart(1, 1, 500, 4, 1, 60000, kInk, clip);
    EXPECT_EQ(canvas.Picture(0, canvas.Colour(kInk)), "......\n.####.\n......\n");
    EXPECT_EQ(canvas.Depth(2, 1), 500);  // no depth written
    EXPECT_EQ(canvas.Depth(3, 1), 1);
}

}  // namespace
}  // namespace velmora
