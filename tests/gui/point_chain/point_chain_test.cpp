// The covered spans of a point chain: removing spans against a bit-set
// model, the exported form and merging it back at another size, and the
// forms a merge must refuse without losing the chain.
#include <gtest/gtest.h>

#include <bitset>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "gui/point_chain.h"

namespace velmora {
namespace {

using Spans = std::vector<std::pair<int, int>>;

// Copies a row's spans as start and end pairs. Both ends are inclusive, so {0, 39} covers 40
// columns.
Spans RowSpans(const PointChain& c, int row) {
    Spans out;
    for (const auto& s : c.Row(row)) out.emplace_back(s.start, s.end);
    return out;
}

TEST(PointChainTest, RemovingSpansFollowsTheFourCases) {
    struct Case {
        const char* what;
        int a, b;
        Spans expected;
        uint32_t nodes;  // one row: spans + sentinel
    };
    // The removed ends are inclusive too: taking 40 to 60 from 0 to 100 leaves 0 to 39 and 61 to
    // 100. The node count is the spans plus one sentinel, so a split gives 2 + 1 = 3 and an
    // emptied row still keeps 1.
    const Case cases[] = {
        {"middle splits", 40, 60, {{0, 39}, {61, 100}}, 3},
        {"reversed ends", 60, 40, {{0, 39}, {61, 100}}, 3},
        {"head cut", 0, 10, {{11, 100}}, 2},
        {"tail cut", 90, 100, {{0, 89}}, 2},
        {"whole span", 0, 100, {}, 1},
        {"beyond both ends", -5, 500, {}, 1},
        {"outside", 101, 200, {{0, 100}}, 2},
    };
    for (const Case& c : cases) {
        PointChain chain(1, 0, 100);
        chain.RemoveSpan(0, c.a, c.b);
        EXPECT_EQ(RowSpans(chain, 0), c.expected) << c.what;
        EXPECT_EQ(chain.NodeCount(), c.nodes) << c.what;
    }
}

TEST(PointChainTest, RemovingExactlyOneOfSeveralSpansKeepsItsNeighbours) {
    PointChain chain(2, 0, 100);
    chain.RemoveSpan(0, 20, 29);
    chain.RemoveSpan(0, 50, 59);
    ASSERT_EQ(RowSpans(chain, 0), (Spans{{0, 19}, {30, 49}, {60, 100}}));
    // The removal matches the middle span exactly, so that node must go while the spans on both
    // sides stay linked.
    chain.RemoveSpan(0, 30, 49);
    EXPECT_EQ(RowSpans(chain, 0), (Spans{{0, 19}, {60, 100}}));
    EXPECT_EQ(RowSpans(chain, 1), (Spans{{0, 100}}));
    EXPECT_EQ(chain.NodeCount(), 3u + 2u);
    // Rows outside the chain are ignored.
    chain.RemoveSpan(2, 0, 100);
    chain.RemoveSpan(-1, 0, 100);
    EXPECT_EQ(chain.NodeCount(), 5u);
}

TEST(PointChainTest, RandomRemovalsMatchABitSetModel) {
    // The fixed seed makes a failure repeatable, since the standard defines this generator's
    // output.
    std::mt19937 rng(12345);
    constexpr int kWidth = 300;
    PointChain chain(4, 0, kWidth);
    // Columns run from 0 to 300 inclusive, hence 301 bits in each row.
    std::vector<std::bitset<kWidth + 1>> model(4);
    for (auto& m : model) m.set();
    for (int step = 0; step < 2000; ++step) {
        int row = int(rng() % 4), a = int(rng() % (kWidth + 1)), b = int(rng() % (kWidth + 1));
        // About a third of the removals take a single column, which makes narrow gaps and
        // one-column spans that wide cuts would rarely leave.
        if (rng() % 3 == 0) b = a;
        chain.RemoveSpan(row, a, b);
        for (int x = std::min(a, b); x <= std::max(a, b); ++x) model[size_t(row)].reset(size_t(x));
    }
    uint32_t nodes = 0;
    for (int r = 0; r < 4; ++r) {
        for (int x = 0; x <= kWidth; ++x) ASSERT_EQ(chain.Covered(r, x), model[size_t(r)][size_t(x)]) << r << "," << x;
        // Spans are ordered, disjoint and not touching (a gap between them).
        const auto& row = chain.Row(r);
        // Requires at least one uncovered column between neighbours. After a span ending at 39, a
        // start of 41 passes, but 40 fails because the two should have been one span.
        for (size_t i = 1; i < row.size(); ++i) ASSERT_GT(row[i].start, row[i - 1].end + 1);
        nodes += uint32_t(row.size()) + 1;
    }
    EXPECT_EQ(chain.NodeCount(), nodes);
}

TEST(PointChainTest, AFreshChainExportsWholeRowsAsFractions) {
    PointChain chain(3, 0, 64);
    // Columns are exported as fractions of the width, so 0 and 64 become 0.0 and 1.0, and a pair
    // of -1 closes each row. Three rows of one span and one sentinel make 6 nodes, or 12 floats.
    PointChainExport form = chain.Export();
    EXPECT_EQ(form.width, 64);
    EXPECT_EQ(form.rowCount, 3);
    EXPECT_EQ(form.nodeCount, 6u);
    EXPECT_EQ(form.pairs, (std::vector<float>{0.0f, 1.0f, -1.0f, -1.0f, 0.0f, 1.0f, -1.0f, -1.0f, 0.0f, 1.0f, -1.0f, -1.0f}));
}

TEST(PointChainTest, MergingDoublesRowsAndRestoresOddColumnsExactly) {
    PointChain source(100, 0, 639);
    // Each row loses a different stretch: row 10 loses 31 to 57, row 99 loses 298 to 502. Most of
    // these columns have no exact float fraction of 639, so the merge must still land on the
    // original column.
    for (int r = 0; r < 100; ++r) source.RemoveSpan(r, r * 3 + 1, r * 5 + 7);
    source.RemoveSpan(50, 0, 639);  // a row with no span left
    PointChain doubled(200, 0, 639);
    ASSERT_TRUE(doubled.Merge(source.Export()));
    // Rows 0 and 1 both come from source row 0, and row 199 from source row 99.
    for (int r = 0; r < 200; ++r) EXPECT_EQ(RowSpans(doubled, r), RowSpans(source, r / 2)) << r;
    uint32_t nodes = 0;
    for (int r = 0; r < 200; ++r) nodes += uint32_t(doubled.Row(r).size()) + 1;
    EXPECT_EQ(doubled.NodeCount(), nodes);
    // Same size: export, merge, export gives the same form.
    PointChain same(100, 0, 639);
    ASSERT_TRUE(same.Merge(source.Export()));
    EXPECT_EQ(same.Export().pairs, source.Export().pairs);
}

TEST(PointChainTest, ABadFormIsRefusedAndTheChainKept) {
    PointChain chain(2, 0, 10);
    chain.RemoveSpan(0, 3, 4);
    // Taken after a cut, so a refused merge that reset the chain to whole rows would show up as a
    // difference.
    const auto before = chain.Export().pairs;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        PointChainExport form;
    };
    // The fields are width, rows, nodes and pairs. The third case states 3 nodes but carries 2
    // pairs. The last uses NaN, for which every ordered comparison is false, so clamping by
    // comparison alone could let it through.
    const Case cases[] = {
        {"no rows", {10, 0, 0, {}}},
        {"row not closed", {10, 1, 1, {0.0f, 1.0f}}},
        {"count differs from pairs", {10, 1, 3, {0.0f, 1.0f, -1.0f, -1.0f}}},
        {"fewer rows than stated", {10, 2, 2, {0.0f, 1.0f, -1.0f, -1.0f}}},
        {"not a number", {10, 1, 2, {nan, 1.0f, -1.0f, -1.0f}}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(chain.Merge(c.form)) << c.what;
        EXPECT_EQ(chain.Export().pairs, before) << c.what;
    }
}

TEST(PointChainTest, MergedValuesAreClampedAndReversedSpansDropped) {
    PointChain chain(1, 0, 100);
    // At width 100, -3.0 is clamped to 0 and 0.2 becomes 20. The span from 0.9 to 0.5 runs
    // backwards and is dropped, and 7.0 is clamped to 1.0, giving 95 to 100. The node count is
    // then 3, not the 4 stated in the form.
    PointChainExport form{100, 1, 4, {-3.0f, 0.2f, 0.9f, 0.5f, 0.95f, 7.0f, -1.0f, -1.0f}};
    ASSERT_TRUE(chain.Merge(form));
    EXPECT_EQ(RowSpans(chain, 0), (Spans{{0, 20}, {95, 100}}));
    EXPECT_EQ(chain.NodeCount(), 3u);
}

TEST(PointChainTest, AStoredRowOutOfOrderOrOverlappingMergesOrderedAndJoined) {
    // A damaged save: the same span twice, spans backwards, one inside
    // another, two touching. The merged row keeps the chain's order so
    // later removals see disjoint spans.
    PointChain chain(1, 0, 100);
    // In columns the spans are 60-70, 0-10 twice, 5-8, 11-20 and 65-80. Sorted, 0-10 absorbs its
    // copy and 5-8, then joins 11-20 because they touch; 60-70 and 65-80 overlap and become 60-80.
    PointChainExport form{100, 1, 7, {0.6f, 0.7f, 0.0f, 0.1f, 0.0f, 0.1f, 0.05f, 0.08f, 0.11f, 0.2f, 0.65f, 0.8f,
                                      -1.0f, -1.0f}};
    ASSERT_TRUE(chain.Merge(form));
    EXPECT_EQ(RowSpans(chain, 0), (Spans{{0, 20}, {60, 80}}));
    EXPECT_EQ(chain.NodeCount(), 3u);
    // One removal that cuts the tail of the first span and the head of the second, which works
    // only if the row is ordered and disjoint.
    chain.RemoveSpan(0, 5, 70);
    EXPECT_EQ(RowSpans(chain, 0), (Spans{{0, 4}, {71, 80}}));
}

TEST(PointChainTest, WidthIsAtLeastOne) {
    // With a width of 0 the export would divide by zero and write values that are not finite.
    PointChain chain(1, 0, 0);
    EXPECT_EQ(chain.Width(), 1);
    PointChainExport form = chain.Export();
    for (float f : form.pairs) EXPECT_TRUE(std::isfinite(f));
}

}  // namespace
}  // namespace velmora
