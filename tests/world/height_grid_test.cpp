#include "world/height_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "support/height_grid_writer.h"
#include "world/grid_line_walk.h"
#include "world/height_grid_record.h"
#include "world_file_fixture.h"

namespace velmora {
namespace {

using test::ConsistentHeightGridHeader;
using test::HeightGridHeaderSpec;
using test::HeightGridRecordWriter;

class HeightGridFileTest : public test::WorldFileFixture {
protected:
    std::unique_ptr<HeightGrid> SaveAndLoad(const HeightGrid& grid, size_t* bytes) {
        GameFile* f = Open("grid.bin", "wb");
        EXPECT_EQ(WriteHeightGridRecord(grid, *f), 1);
        Close(f);
        *bytes = Get("grid.bin").size();
        f = Open("grid.bin", "rb");
        auto loaded = ReadHeightGridRecord(*f);
        Close(f);
        return loaded;
    }
    std::unique_ptr<HeightGrid> LoadBytes(const std::vector<uint8_t>& bytes) {
        Put("in.bin", bytes);
        GameFile* f = Open("in.bin", "rb");
        auto loaded = ReadHeightGridRecord(*f);
        Close(f);
        return loaded;
    }
};

// A 10 x 12 grid: columns over x 0..9, rows over z 0..11 with cell 1.
void FillRamp(HeightGrid& g) {
    for (int32_t r = 0; r < g.rows; ++r)
        for (int32_t c = 0; c < g.columns; ++c) g.SetSample(c, r, float(c + r));
}

TEST_F(HeightGridFileTest, PackedAndUnpackedGridsKeepTheirSizesAndRoundTrip) {
    for (bool pack : {true, false}) {
        PackedHeightGrid g(0, 0, 9, 11, 1);
        ASSERT_EQ(g.columns, 10);
        ASSERT_EQ(g.rows, 12);
        FillRamp(g);
        if (pack) g.Pack();
        size_t bytes = 0;
        auto loaded = SaveAndLoad(g, &bytes);
        EXPECT_EQ(bytes, 8u + 64u + (pack ? 120u : 480u)) << pack;
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->typeTag, kPackedHeightGridTag);
        for (int32_t r = 0; r < 12; ++r)
            for (int32_t c = 0; c < 10; ++c) EXPECT_NEAR(loaded->GetSample(c, r), float(c + r), pack ? 0.05f : 0.0f);
        EXPECT_EQ(loaded->sampleBox.maxX, g.sampleBox.maxX);
        EXPECT_EQ(loaded->maxCorner.y, 20.0f);
    }
}

TEST_F(HeightGridFileTest, ARecordOfAnotherKindOrWithAnotherMagicGivesNoGrid) {
    const HeightGridHeaderSpec s = ConsistentHeightGridHeader(0, 0, 1, 1, 1);
    const std::vector<float> four(4, 1.0f);
    EXPECT_NE(LoadBytes(HeightGridRecordWriter().Prefix(2).Header(s).FloatSamples(four).Bytes()), nullptr);
    EXPECT_EQ(LoadBytes(HeightGridRecordWriter().Prefix(1).Header(s).FloatSamples(four).Bytes()), nullptr);
    EXPECT_EQ(LoadBytes(HeightGridRecordWriter().Prefix(2, 0x07FF474B).Header(s).FloatSamples(four).Bytes()),
              nullptr);
    // A short sample block.
    EXPECT_EQ(LoadBytes(HeightGridRecordWriter().Prefix(3).Header(s).FloatSamples({1, 2, 3}).Bytes()), nullptr);
}

// Headers a builder would never have written are refused (the model manager
// then rebuilds the grid).
TEST_F(HeightGridFileTest, HeadersThatDescribeNoSoundGridAreRefused) {
    struct Case {
        const char* what;
        std::function<void(HeightGridHeaderSpec&)> damage;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"cell 0", [](HeightGridHeaderSpec& s) { s.cell = 0; }},
        {"negative cell", [](HeightGridHeaderSpec& s) { s.cell = -1; }},
        {"cell not finite", [nan](HeightGridHeaderSpec& s) { s.cell = nan; }},
        {"inverse off", [](HeightGridHeaderSpec& s) { s.inverseCell = 2; }},
        {"half off", [](HeightGridHeaderSpec& s) { s.halfCell = 1; }},
        {"minus half off", [](HeightGridHeaderSpec& s) { s.minusHalfCell = 0.5f; }},
        {"bounds reversed", [](HeightGridHeaderSpec& s) { std::swap(s.minX, s.maxX); }},
        {"heights reversed", [](HeightGridHeaderSpec& s) { s.minY = 5, s.maxY = 1; }},
        {"bound not finite", [](HeightGridHeaderSpec& s) { s.maxZ = INFINITY; }},
        {"no columns", [](HeightGridHeaderSpec& s) { s.columns = 0; }},
        {"negative rows", [](HeightGridHeaderSpec& s) { s.rows = -4; }},
        {"columns off", [](HeightGridHeaderSpec& s) { s.columns += 1; }},
        {"rows off", [](HeightGridHeaderSpec& s) { s.rows -= 1; }},
        {"packed flag 2", [](HeightGridHeaderSpec& s) { s.packed = 2; }},
        {"negative scale", [](HeightGridHeaderSpec& s) { s.scale = -1; }},
        {"scale not finite", [nan](HeightGridHeaderSpec& s) { s.scale = nan; }},
        {"margin beyond a cell", [](HeightGridHeaderSpec& s) { s.marginX = 3; }},
        {"margin not centring the samples", [](HeightGridHeaderSpec& s) { s.marginZ = 0.25f; }},
    };
    for (const Case& c : cases) {
        HeightGridHeaderSpec s = ConsistentHeightGridHeader(0, 0, 9, 11, 1);
        s.packed = 1;
        s.scale = 0.1f;
        c.damage(s);
        const std::vector<uint8_t> samples(120, 7);
        EXPECT_EQ(LoadBytes(HeightGridRecordWriter().Prefix(2).Header(s).ByteSamples(samples).Bytes()), nullptr)
            << c.what;
    }
    // A huge but consistent header is refused before any allocation.
    HeightGridHeaderSpec huge = ConsistentHeightGridHeader(0, 0, 100000, 100000, 1);
    EXPECT_EQ(LoadBytes(HeightGridRecordWriter().Prefix(2).Header(huge).Bytes()), nullptr);
}

// A grid whose extent is a whole number of cells only in float arithmetic:
// 1.68 / 0.14 rounds up to 12 in float, though the exact quotient of the
// two floats is just below it (11 whole cells, 12 samples). Such a grid is
// written to its cache file and must be read back, not refused and built
// again at every load.
TEST_F(HeightGridFileTest, AGridWhoseExtentIsAWholeNumberOfCellsOnlyInFloatIsReadBack) {
    const float extent = 0.84f - -0.84f, cell = 0.14f;
    ASSERT_EQ(extent / cell, 12.0f);
    ASSERT_LT(double(extent) / double(cell), 12.0);
    PackedHeightGrid g(-0.84f, -0.14f, 0.84f, 0.64f, cell);
    ASSERT_EQ(g.columns, 12);
    FillRamp(g);
    g.Pack();
    size_t bytes = 0;
    const std::unique_ptr<HeightGrid> loaded = SaveAndLoad(g, &bytes);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->marginX, g.marginX);
    EXPECT_EQ(loaded->sampleBox.minX, g.sampleBox.minX);
    for (int32_t r = 0; r < g.rows; ++r)
        for (int32_t c = 0; c < g.columns; ++c) EXPECT_EQ(loaded->GetSample(c, r), g.GetSample(c, r));
}

// Over extents of 1 to 300 cells, each worked out in float (where many
// round to a whole number of cells or just miss it): the samples sit
// centred in the bounds, half a cell or less from each edge, the last one
// at the sample box's far corner, and the header is one the reader takes.
TEST_F(HeightGridFileTest, SamplesAreCentredWhateverTheFloatQuotientRoundsTo) {
    int refused = 0, offCentre = 0;
    for (const float cell : {0.14f, 0.1f, 0.3f, 1.0f / 3.0f, 0.7f, 6.0f, 2.5f}) {
        for (int k = 1; k <= 300; ++k) {
            const float minX = -0.5f * float(k) * cell, maxX = 0.5f * float(k) * cell;
            HeightGrid g(minX, 0.0f, maxX, cell, cell);
            ASSERT_TRUE(g.Valid()) << cell << " x " << k;
            const float rest = (maxX - minX) - float(g.columns - 1) * cell;
            const bool centred = g.marginX >= 0.0f && g.marginX <= 0.5f * cell + 1e-5f &&
                                 std::fabs(2.0f * g.marginX - rest) <= 1e-4f * std::max(1.0f, maxX - minX) &&
                                 std::fabs(g.sampleBox.minX + float(g.columns - 1) * cell - g.sampleBox.maxX) <=
                                     1e-4f * std::max(1.0f, maxX - minX);
            if (!centred) {
                ++offCentre;
                ADD_FAILURE() << "cell " << cell << ", " << k << " cells: " << g.columns << " columns, margin "
                              << g.marginX << ", rest " << rest;
            }
            HeightGridHeaderSpec s = ConsistentHeightGridHeader(minX, 0.0f, maxX, cell, cell);
            EXPECT_EQ(s.marginX, g.marginX) << cell << " x " << k;
            EXPECT_EQ(s.columns, g.columns) << cell << " x " << k;
            const std::vector<float> samples(size_t(g.columns) * size_t(g.rows), 1.0f);
            if (!LoadBytes(HeightGridRecordWriter().Prefix(2).Header(s).FloatSamples(samples).Bytes())) ++refused;
        }
    }
    EXPECT_EQ(offCentre, 0);
    EXPECT_EQ(refused, 0);
}

TEST(HeightGrid, BadConstructionMakesNoGrid) {
    EXPECT_FALSE(HeightGrid(0, 0, 10, 10, 0).Valid());
    EXPECT_FALSE(HeightGrid(0, 0, 10, 10, -2).Valid());
    EXPECT_FALSE(HeightGrid(0, 0, INFINITY, 10, 1).Valid());
    EXPECT_FALSE(HeightGrid(0, 0, 1e7f, 1e7f, 1).Valid());
    EXPECT_TRUE(HeightGrid(0, 0, 10, 10, 1).Valid());
}

TEST(HeightGrid, SamplesAreCentredAndIndexesClamped) {
    HeightGrid g(0, 0, 10.5f, 4, 2);  // 6 columns, margin 0.25; 3 rows, margin 0
    EXPECT_EQ(g.columns, 6);
    EXPECT_EQ(g.rows, 3);
    EXPECT_FLOAT_EQ(g.marginX, 0.25f);
    EXPECT_FLOAT_EQ(g.sampleBox.minX, 0.25f);
    EXPECT_FLOAT_EQ(g.sampleBox.maxX, 10.25f);
    EXPECT_EQ(g.ColumnOf(10.5f), 5);  // the max bound rounds onto the last sample
    EXPECT_EQ(g.ColumnOf(-100.0f), 0);
    EXPECT_EQ(g.RowOf(1e9f), 2);
    EXPECT_EQ(g.ColumnOf(1.3f), 1);
}

TEST(HeightGrid, PointInsideOnAndJustOutsideTheBounds) {
    HeightGrid g(0, 0, 10, 10, 1);
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.columns; ++c) g.SetSample(c, r, 5);
    int32_t c = -1, r = -1;
    EXPECT_EQ(g.PointInside({10, 5, 10}, &c, &r), 1);
    EXPECT_EQ(c, 10);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g.PointInside({0, 0, 0}, nullptr, nullptr), 1);
    EXPECT_EQ(g.PointInside({10.001f, 0, 5}, nullptr, nullptr), 0);
    EXPECT_EQ(g.PointInside({5, 0, -0.001f}, nullptr, nullptr), 0);
    EXPECT_EQ(g.PointInside({5, 5.01f, 5}, nullptr, nullptr), 0);
}

TEST(HeightGrid, PackedSamplesStayInTheByteRange) {
    PackedHeightGrid g(0, 0, 3, 3, 1);
    g.SetSample(0, 0, 10);
    g.SetSample(1, 0, 0);
    g.Pack();
    EXPECT_FLOAT_EQ(g.scale, 10.0f / 255.0f);
    EXPECT_FLOAT_EQ(g.GetSample(0, 0), 10.0f);
    g.scale = 10.0f / 255.0f;
    // Above the old top: the bounds follow but the byte stops at 255 instead
    // of wrapping round to a low value.
    g.SetSample(2, 2, 30);
    EXPECT_EQ(g.packedSamples[2 * 4 + 2], 255);
    g.SetSample(3, 3, -5);  // lowers min y; clamped to 0 rather than wrapping
    EXPECT_EQ(g.packedSamples[3 * 4 + 3], 0);
    PackedHeightGrid flat(0, 0, 3, 3, 1);
    flat.Pack();  // max = min: scale 0, every byte 0
    EXPECT_EQ(flat.scale, 0.0f);
    flat.SetSample(1, 1, 7);
    EXPECT_EQ(flat.packedSamples[1 * 4 + 1], 0);
}

TEST(HeightGrid, TheSampleByteCounterFollowsConstructionAndPacking) {
    const int32_t before = HeightGridSampleBytes;
    PackedHeightGrid g(0, 0, 9, 11, 1);
    EXPECT_EQ(HeightGridSampleBytes - before, 480);
    g.SetSample(1, 1, 3);
    g.Pack();
    EXPECT_EQ(HeightGridSampleBytes - before, 120);
    EXPECT_TRUE(g.samples.empty());
    EXPECT_EQ(g.packedSamples.size(), 120u);
}

TEST(HeightGrid, OffsetMovesOnlyCoveredCells) {
    HeightGrid g(0, 0, 2, 2, 1);
    g.SetSample(1, 1, 4);
    g.OffsetSamples(3);
    EXPECT_EQ(g.GetSample(1, 1), 7);
    EXPECT_EQ(g.GetSample(0, 0), 0);
    EXPECT_EQ(g.maxCorner.y, 7);
}

// A 21 x 21 flat grid of height 5 over 0..20.
std::unique_ptr<HeightGrid> Flat(float height) {
    auto g = std::make_unique<HeightGrid>(0, 0, 20, 20, 1);
    for (int r = 0; r < g->rows; ++r)
        for (int c = 0; c < g->columns; ++c) g->SetSample(c, r, height);
    return g;
}

TEST(HeightGrid, SegmentsAgainstAFlatGrid) {
    auto g = Flat(5);
    GridPoint hit;
    // Level under the surface from outside: hit at the first sample column.
    ASSERT_EQ(g->IntersectSegment({-5, 3, 10}, {25, 3, 10}, &hit), 1);
    EXPECT_NEAR(hit.x, 0.0f, 1.01f);
    EXPECT_NEAR(hit.z, 10.0f, 1.01f);
    // The reversed segment hits from the other side.
    ASSERT_EQ(g->IntersectSegment({25, 3, 10}, {-5, 3, 10}, &hit), 1);
    EXPECT_NEAR(hit.x, 20.0f, 1.01f);
    // Both ends above the top: no hit without looking at samples.
    EXPECT_EQ(g->IntersectSegment({-5, 6, 10}, {25, 7, 10}, &hit), 0);
    // Beside the box: both ends left of it.
    EXPECT_EQ(g->IntersectSegment({-5, 0, 0}, {-1, 0, 20}, &hit), 0);
    // Diagonal descent from above to below the surface.
    ASSERT_EQ(g->IntersectSegment({-1, 15, -1}, {21, -5, 21}, &hit), 1);
    EXPECT_GT(hit.x, 8.0f);
    EXPECT_LT(hit.x, 12.0f);
    // Inside one cell, below the surface.
    EXPECT_EQ(g->IntersectSegment({10.1f, 1, 10.1f}, {10.2f, 1, 10.3f}, &hit), 1);
    EXPECT_EQ(g->IntersectSegment({10.1f, 6, 10.1f}, {10.2f, 6, 10.3f}, &hit), 0);
}

TEST(HeightGrid, ASegmentStopsAtAStepsWall) {
    HeightGrid g(0, 0, 20, 20, 1);
    for (int r = 0; r < g.rows; ++r)
        for (int c = 10; c < g.columns; ++c) g.SetSample(c, r, 8);
    GridPoint hit;
    ASSERT_EQ(g.IntersectSegment({0.5f, 4, 5}, {19.5f, 4, 5}, &hit), 1);
    EXPECT_GE(hit.x, 9.0f);
    EXPECT_LE(hit.x, 10.0f);
    EXPECT_EQ(g.IntersectSegment({0.5f, 9, 5}, {19.5f, 9, 5}, &hit), 0);
    // Along the low side only: no hit (the cells there are 0, the line at 4).
    EXPECT_EQ(g.IntersectSegment({0.5f, 4, 5}, {8.5f, 4, 15}, &hit), 0);
}

TEST(HeightGrid, ALedgeIsSolidBetweenItsSurfaceAndItsTop) {
    HeightGridAlt g(0, 0, 20, 20, 1);
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.columns; ++c) g.SetSample(c, r, -4);
    g.OffsetSamples(0);
    g.maxCorner.y = 0;  // the top of the ledge
    EXPECT_EQ(g.PointInside({10, -2, 10}, nullptr, nullptr), 1);
    EXPECT_EQ(g.PointInside({10, -5, 10}, nullptr, nullptr), 0);
    EXPECT_EQ(g.PointInside({10, 1, 10}, nullptr, nullptr), 0);
    GridPoint hit;
    // From above into the slab: the hit lies on the top plane.
    ASSERT_EQ(g.IntersectSegment({10, 5, 10}, {12, -2, 10}, &hit), 1);
    EXPECT_FLOAT_EQ(hit.y, 0.0f);
    EXPECT_NEAR(hit.x, 10.0f + 2.0f * 5.0f / 7.0f, 1e-4f);
    // Wholly under the ledge: no hit.
    EXPECT_EQ(g.IntersectSegment({-1, -6, 10}, {21, -6, 10}, &hit), 0);
    // Through the slab sideways.
    EXPECT_EQ(g.IntersectSegment({-1, -2, 10}, {21, -2, 10}, &hit), 1);
}

TEST(HeightGrid, IntersectAtHeightRules) {
    GridPoint out;
    EXPECT_EQ(IntersectAtHeight({0, 0, 0}, {1, 0, 1}, 0, &out), 0);
    ASSERT_EQ(IntersectAtHeight({0, 2, 0}, {4, 2, 4}, 9, &out), 1);
    EXPECT_EQ(out.x, 0.0f);
    ASSERT_EQ(IntersectAtHeight({0, 0, 0}, {4, 8, 0}, 2, &out), 1);
    EXPECT_FLOAT_EQ(out.x, 1.0f);
}

// The walk visits max(|dc|, |dr|) + 1 cells from start to end, one step on
// the major axis each, never more than half a cell off the ideal line.
TEST(GridLineWalk, EveryOctantFollowsTheLine) {
    const int ends[][2] = {{7, 3}, {3, 7}, {-3, 7}, {-7, 3}, {-7, -3}, {-3, -7}, {3, -7}, {7, -3},
                           {5, 5}, {0, 6}, {-6, 0}, {0, 0}, {1, 0}, {-4, -4}};
    for (const auto& e : ends) {
        GridLineWalk w;
        w.Begin(10, 20, 10 + e[0], 20 + e[1]);
        int32_t c = 0, r = 0, pc = 0, pr = 0, n = 0;
        const int major = std::max(std::abs(e[0]), std::abs(e[1]));
        while (w.Next(&c, &r)) {
            if (n == 0) {
                EXPECT_EQ(c, 10);
                EXPECT_EQ(r, 20);
            } else {
                EXPECT_LE(std::abs(c - pc), 1);
                EXPECT_LE(std::abs(r - pr), 1);
                EXPECT_EQ(std::max(std::abs(c - pc), std::abs(r - pr)), 1);
            }
            if (major > 0) {
                const double t = double(n) / major;
                EXPECT_LE(std::fabs(c - (10 + t * e[0])), 0.5 + 1e-9) << e[0] << "," << e[1];
                EXPECT_LE(std::fabs(r - (20 + t * e[1])), 0.5 + 1e-9) << e[0] << "," << e[1];
            }
            pc = c, pr = r;
            ++n;
        }
        EXPECT_EQ(n, major + 1);
        EXPECT_EQ(c, 10 + e[0]);
        EXPECT_EQ(r, 20 + e[1]);
        EXPECT_EQ(w.Next(&c, &r), 0);
    }
}

TEST(SegmentClipTableUse, EntriesTheGridsRelyOn) {
    const SegmentClipBox box{0, 0, 10, 10};
    SegmentClipPoint a, b;
    // Below-left to inside: the entry lies on the side with the larger
    // parameter, the inner end is kept.
    ASSERT_EQ(SegmentClipTable[0 * 9 + 4](box, {-10, 0, -2}, {5, 3, 5}, &a, &b), 1);
    EXPECT_FLOAT_EQ(a.x, 0.0f);
    EXPECT_NEAR(a.z, 2.6666667f, 1e-5f);
    EXPECT_NEAR(a.y, 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(b.x, 5.0f);
    ASSERT_EQ(SegmentClipTable[4 * 9 + 4](box, {1, 1, 1}, {2, 2, 2}, &a, &b), 1);
    EXPECT_EQ(a.x, 1.0f);
    EXPECT_EQ(b.z, 2.0f);
    EXPECT_EQ(SegmentClipTable[0 * 9 + 6], nullptr);
}

}  // namespace
}  // namespace velmora
