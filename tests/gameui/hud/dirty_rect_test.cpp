// Merging and cutting of dirty-rectangle lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "gameui/hud/dirty_rect.h"

namespace velmora {
namespace {

using Rects = std::vector<DirtyRect>;

// Counts the rectangles that hold the pixel, with the right and bottom edges left out: {0, 0, 10,
// 10} holds x = 9 but not x = 10. Overlapping rectangles count separately.
int64_t Covered(const Rects& rects, int32_t x, int32_t y) {
    int64_t n = 0;
    for (const DirtyRect& r : rects)
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) ++n;
    return n;
}

// Every pixel of the inputs is in the result.
void ExpectCovers(const Rects& result, const Rects& inputs) {
    // One direction only: the result may cover more than the inputs, since a joined box can take
    // in some waste.
    for (const DirtyRect& r : inputs)
        for (int32_t y = r.y; y < r.y + r.height; ++y)
            for (int32_t x = r.x; x < r.x + r.width; ++x) ASSERT_GT(Covered(result, x, y), 0) << x << "," << y;
}

// Takes its lists by value because the merge works on the lists it is given. The answer is read
// through the result pointer, not from out, and is copied before the local vectors go away.
Rects Merge(Rects a, Rects b, int32_t capacity = 64) {
    std::vector<DirtyRect> out(size_t(std::max(capacity, 1)));
    const DirtyRect* result = nullptr;
    const int32_t n = MergeDirtyRects(a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), out.data(), capacity,
                                      &result);
    return Rects(result, result + n);
}

struct MergeCase {
    const char* name;
    Rects a;
    Rects b;
    Rects expected;
};

TEST(MergeDirtyRects, JoinsWhenTheBoundingBoxWastesLessThanATwentieth) {
    // The waste is the part of the bounding box that neither rectangle fills, and the test is the
    // whole-number quotient box / waste, with 20 still joining. In the first case the box of 35 x
    // 8 = 280 equals 160 + 120, so nothing is wasted. In the last, the outer two alone would waste
    // 100 of 300 and stay apart; the piece between them closes the gap.
    const MergeCase cases[] = {
        {"adjacent, equal heights", {{10, 10, 20, 8}}, {{30, 10, 15, 8}}, {{10, 10, 35, 8}}},
        {"far apart", {{0, 0, 8, 8}}, {{300, 200, 8, 8}}, {{0, 0, 8, 8}, {300, 200, 8, 8}}},
        {"the same twice", {{5, 5, 10, 10}}, {{5, 5, 10, 10}}, {{5, 5, 10, 10}}},
        // {0,0,100,10} and {0,10,95,10}: box 2000, waste 50, 2000/50 = 40.
        {"waste well under a twentieth", {{0, 0, 100, 10}}, {{0, 10, 95, 10}}, {{0, 0, 100, 20}}},
        // {0,0,100,10} and {0,10,90,10}: box 2000, waste 100, quotient 20: joined.
        {"waste exactly a twentieth", {{0, 0, 100, 10}}, {{0, 10, 90, 10}}, {{0, 0, 100, 20}}},
        // {0,0,100,10} and {0,10,89,10}: waste 110, 2000/110 = 18: kept apart.
        {"waste just over a twentieth", {{0, 0, 100, 10}}, {{0, 10, 89, 10}}, {{0, 0, 100, 10}, {0, 10, 89, 10}}},
        {"empty a gives b", {}, {{1, 2, 3, 4}}, {{1, 2, 3, 4}}},
        {"empty b gives a", {{1, 2, 3, 4}}, {}, {{1, 2, 3, 4}}},
        {"three in a row", {{0, 0, 10, 10}, {20, 0, 10, 10}}, {{10, 0, 10, 10}}, {{0, 0, 30, 10}}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Rects result = Merge(c.a, c.b);
        EXPECT_EQ(result, c.expected);
        Rects inputs = c.a;
        inputs.insert(inputs.end(), c.b.begin(), c.b.end());
        // Besides the exact list, no pixel of either input may be lost, or that part of the screen
        // would not be refreshed.
        ExpectCovers(result, inputs);
    }
}

TEST(MergeDirtyRects, RestoresTheWidthsOfBothInputs) {
    Rects a = {{0, 0, 8, 8}, {100, 0, 8, 8}}, b = {{8, 0, 8, 8}, {300, 300, 4, 4}};
    const Rects a0 = a, b0 = b;
    std::vector<DirtyRect> out(64);
    const DirtyRect* result = nullptr;
    // Called directly and not through the helper, whose copies would hide a change to the inputs.
    // The first rectangles of both lists touch and join, so the check includes rectangles that
    // were taken up into another.
    MergeDirtyRects(a.data(), 2, b.data(), 2, out.data(), 64, &result);
    EXPECT_EQ(a, a0);
    EXPECT_EQ(b, b0);
}

TEST(MergeDirtyRects, AResultPastTheCapacityBecomesTheBoundingBox) {
    // 64 + 64 scattered rectangles into a 64-rectangle list.
    Rects a, b;
    // Sixteen to a row and four rows, with the second list set off by 20 both ways. Neighbours are
    // too far apart to join: {0, 0, 4, 4} and {20, 20, 4, 4} have a box of 576 for 32 filled
    // pixels. So 128 rectangles meet a list of 64.
    for (int i = 0; i < 64; ++i) a.push_back({(i % 16) * 40, (i / 16) * 40, 4, 4});
    for (int i = 0; i < 64; ++i) b.push_back({(i % 16) * 40 + 20, (i / 16) * 40 + 20, 4, 4});
    const Rects result = Merge(a, b, 64);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0], (DirtyRect{0, 0, 15 * 40 + 24, 3 * 40 + 24}));
    // Three rectangles that cannot join, with room for two: the box runs to 200 + 4 and 100 + 4.
    const Rects small = Merge({{0, 0, 4, 4}}, {{100, 100, 4, 4}, {200, 0, 4, 4}}, 2);
    ASSERT_EQ(small.size(), 1u);
    EXPECT_EQ(small[0], (DirtyRect{0, 0, 204, 104}));
}

// With a hole (the 3D view) an overflowing merge keeps the bounding box
// round the hole and, of the hole, only the box of what the lists had in it.
TEST(MergeDirtyRects, AnOverflowRoundAHoleLeavesTheHoleOutBeyondWhatTheListsHadInIt) {
    const DirtyRect view{100, 100, 200, 100};
    // Seven rectangles too far apart to join, into a list of five.
    const Rects a = {{0, 0, 4, 4}, {200, 0, 4, 4}, {400, 0, 4, 4}, {0, 300, 4, 4}, {200, 300, 4, 4}, {400, 300, 4, 4}};
    const Rects b = {{150, 150, 10, 10}};
    Rects out(5);
    const DirtyRect* result = nullptr;
    const int32_t n = MergeDirtyRects(a.data(), 6, b.data(), 1, out.data(), 5, &result, &view);
    // The whole box is {0, 0, 404, 304}. Round the hole it leaves a strip above, one below, and
    // one at each side with the hole's height. The fifth entry is the one rectangle that lay in
    // the hole, and the five fill the list exactly.
    EXPECT_EQ(Rects(result, result + n), (Rects{{0, 0, 404, 100},
                                               {0, 200, 404, 104},
                                               {0, 100, 100, 100},
                                               {300, 100, 104, 100},
                                               {150, 150, 10, 10}}));
    // Capacity 2 is below the five pieces' need: the plain bounding box.
    Rects small(2);
    EXPECT_EQ(CollapseDirtyRects(a.data(), 6, b.data(), 1, &view, small.data(), 2), 1);
    EXPECT_EQ(small[0], (DirtyRect{0, 0, 404, 304}));
}

TEST(MergeDirtyRects, RectanglesWithoutWidthTakeNoPart) {
    // The rectangle of width 0 is dropped and does not enter a bounding box; the other two touch
    // and join into one 20 wide.
    const Rects result = Merge({{0, 0, 10, 10}}, {{0, 0, 0, 5}, {10, 0, 10, 10}});
    EXPECT_EQ(result, (Rects{{0, 0, 20, 10}}));
}

struct SubtractCase {
    const char* name;
    Rects list;
    DirtyRect cut;
    Rects expected;
};

TEST(SubtractDirtyRect, CutsTheRectangleOutOfTouchingOrOverlappingOnes) {
    const DirtyRect view{100, 100, 200, 100};
    // The view ends at x = 300 and y = 200, both left out, so a rectangle starting at x = 300 only
    // touches it and stays whole. In the surrounding case the pieces come as top, bottom, left,
    // right; the strips above and below take the full width, so the side pieces are only 100 high
    // and nothing overlaps.
    const SubtractCase cases[] = {
        {"across the left edge", {{80, 120, 40, 20}}, view, {{80, 120, 20, 20}}},
        {"across the top edge", {{150, 90, 20, 20}}, view, {{150, 90, 20, 10}}},
        {"inside", {{150, 150, 10, 10}}, view, {}},
        {"around", {{90, 90, 220, 120}}, view,
         {{90, 90, 220, 10}, {90, 200, 220, 10}, {90, 100, 10, 100}, {300, 100, 10, 100}}},
        {"touching the right edge", {{300, 120, 10, 10}}, view, {{300, 120, 10, 10}}},
        {"apart", {{0, 0, 10, 10}}, view, {{0, 0, 10, 10}}},
    };
    for (const SubtractCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rects list = c.list;
        // The cut is made in place and can add rectangles, so the list needs room up to the
        // capacity of 16. The number passed as filled is that of the case's own list, not of the
        // enlarged one.
        list.resize(16);
        std::vector<DirtyRect> scratch(64);
        const int32_t n = SubtractDirtyRect(list.data(), int32_t(c.list.size()), 16, c.cut, scratch.data(), 64);
        EXPECT_EQ(Rects(list.begin(), list.begin() + n), c.expected);
    }
}

TEST(SubtractDirtyRect, SixteenRectanglesCutIntoTooManyPiecesBecomeTheirBoundingBoxWithTheCutLeftOut) {
    // One cut through the middle of 16 tall rectangles leaves two pieces
    // of each: 32 do not fit a restore list. Their bounding box is cut as
    // they were: nothing of the cut comes back.
    Rects list;
    for (int i = 0; i < 16; ++i) list.push_back({i * 20, 0, 10, 100});
    std::vector<DirtyRect> scratch(64);
    // Each column gives a piece above y = 40 and one below y = 60. The box of all the columns is
    // {0, 0, 310, 100}, since the last begins at 300 and is 10 wide, and cutting that leaves the
    // two wide strips.
    const int32_t n = SubtractDirtyRect(list.data(), 16, 16, DirtyRect{0, 40, 400, 20}, scratch.data(), 64);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(list[0], (DirtyRect{0, 0, 310, 40}));
    EXPECT_EQ(list[1], (DirtyRect{0, 60, 310, 40}));
    // Within capacity the pieces are kept.
    Rects wide(64);
    for (int i = 0; i < 16; ++i) wide[size_t(i)] = {i * 20, 0, 10, 100};
    const int32_t m = SubtractDirtyRect(wide.data(), 16, 64, DirtyRect{0, 40, 400, 20}, scratch.data(), 64);
    ASSERT_EQ(m, 32);
    EXPECT_EQ(wide[0], (DirtyRect{0, 0, 10, 40}));
    EXPECT_EQ(wide[1], (DirtyRect{0, 60, 10, 40}));
    // Row 45 lies inside the cut rows, 40 to 59, so none of the pieces may hold it at its left
    // edge.
    for (int i = 0; i < m; ++i) EXPECT_EQ(Covered({wide[size_t(i)]}, wide[size_t(i)].x, 45), 0);
}

}  // namespace
}  // namespace velmora
