/*
 * Checks the segment clipping table, which is indexed by the region codes of a segment's two ends.
 * One test walks all 81 code pairs to see which have a routine. The other codes the ends of sample
 * segments, orders them lower code first, calls the routine found there and compares the clipped
 * ends.
 */
#include <gtest/gtest.h>

#include "world/segment_clip_table.h"

namespace velmora {
namespace {

int CodeOf(float x, float z, const SegmentClipBox& b) {
    // The comparisons are strict, so a point exactly on an edge counts as inside: x = 10 with maxX
    // = 10 gives 1, and the middle region is code 4.
    const int xc = x < b.minX ? 0 : (x > b.maxX ? 2 : 1);
    const int zc = z < b.minZ ? 0 : (z > b.maxZ ? 2 : 1);
    return xc + 3 * zc;
}

// Every pair of codes that does not put both ends beyond one side has a
// routine; the others (and the reversed orders) have none.
TEST(SegmentClipTable, ARoutineForEveryPairNotOnOneOutsideSide) {
    int routines = 0;
    for (int lo = 0; lo < 9; ++lo)
        for (int hi = 0; hi < 9; ++hi) {
            const bool present = SegmentClipTable[size_t(lo * 9 + hi)] != nullptr;
            const int xa = lo % 3, za = lo / 3, xb = hi % 3, zb = hi / 3;
            const bool oneSide = (xa == 0 && xb == 0) || (xa == 2 && xb == 2) || (za == 0 && zb == 0) ||
                                 (za == 2 && zb == 2);
            EXPECT_EQ(present, hi >= lo && !oneSide) << lo << "," << hi;
            routines += present;
        }
    // Of the 45 pairs with hi >= lo, each side rules out 6, less the 4 corner-with-itself pairs
    // counted twice: 45 - 20 = 25.
    EXPECT_EQ(routines, 25);
    EXPECT_EQ(SegmentClipTable[0 * 9 + 6], nullptr);  // both left
    EXPECT_NE(SegmentClipTable[0 * 9 + 4], nullptr);
    EXPECT_NE(SegmentClipTable[4 * 9 + 4], nullptr);
    EXPECT_EQ(SegmentClipTable[6 * 9 + 8], nullptr);  // both below
}

struct ClipCase {
    const char* what;
    SegmentClipPoint a, b;
    int result;
    SegmentClipPoint outA, outB;
};

TEST(SegmentClipTable, ClipsToTheBoxAndInterpolatesTheRidingValue) {
    const SegmentClipBox box{0, 0, 10, 10};
    const ClipCase cases[] = {
        {"inside copies both", {1, 5, 2}, {3, 7, 4}, 1, {1, 5, 2}, {3, 7, 4}},
        {"from the left to inside", {-10, 0, 5}, {10, 100, 5}, 1, {0, 50, 5}, {10, 100, 5}},
        {"across from corner region", {-5, 0, -5}, {15, 20, 15}, 1, {0, 5, 0}, {10, 15, 10}},
        {"past a corner misses", {-5, 0, 8}, {8, 0, 25}, 0, {}, {}},
        {"right to left", {20, 0, 2}, {-20, 40, 2}, 1, {10, 10, 2}, {0, 20, 2}},
    };
    for (const ClipCase& c : cases) {
        SegmentClipPoint a = c.a, b = c.b;
        int ca = CodeOf(a.x, a.z, box), cb = CodeOf(b.x, b.z, box);
        // Reversed orders have no routine, so right to left (codes 5 and 3) is looked up as 3 * 9
        // + 5.
        if (ca > cb) std::swap(a, b), std::swap(ca, cb);
        const SegmentClipRoutine r = SegmentClipTable[size_t(ca * 9 + cb)];
        ASSERT_NE(r, nullptr) << c.what;
        SegmentClipPoint oa, ob;
        EXPECT_EQ(r(box, a, b, &oa, &ob), c.result) << c.what;
        // On a miss the case gives no expected points, so the outputs are not compared.
        if (!c.result) continue;
        // The first result belongs to the end handed first.
        const bool swapped = a.x != c.a.x || a.z != c.a.z;
        const SegmentClipPoint& ea = swapped ? c.outB : c.outA;
        const SegmentClipPoint& eb = swapped ? c.outA : c.outB;
        EXPECT_FLOAT_EQ(oa.x, ea.x) << c.what;
        EXPECT_FLOAT_EQ(oa.y, ea.y) << c.what;
        EXPECT_FLOAT_EQ(oa.z, ea.z) << c.what;
        EXPECT_FLOAT_EQ(ob.x, eb.x) << c.what;
        EXPECT_FLOAT_EQ(ob.y, eb.y) << c.what;
        EXPECT_FLOAT_EQ(ob.z, eb.z) << c.what;
    }
}

}  // namespace
}  // namespace velmora
