/*
 * Checks how collision meshes become flat outlines and height grids. A typical test writes a small
 * mesh, passes its handle and a matrix to a collide object, and compares the answers with
 * coordinates that follow from the mesh's size. Corners are looked up in no fixed order, since an
 * outline may start at any of them, while the winding is judged by a sign. Splitting, simplifying
 * and orienting run on hand-written points, and the gate works from an empty handle because its
 * shape does not come from a mesh.
 */
#include "world/outline_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "mesh_fixture.h"
#include "world/gate_collide.h"

namespace velmora {
namespace {

using test::CubeMesh;
using test::OpenPyramidMesh;
using test::PyramidMesh;
using test::TwoPeaksMesh;

class OutlineBuilderTest : public test::MeshFixture {};

// Takes points 0, n/3 and 2n/3 and returns the y part of their cross product, so the sign tells
// the winding in the x-z plane. For the square (0,0), (10,0), (10,10), (0,10) the points are 0, 1
// and 2, giving 10 * -10 - 0 = -100; the reverse order gives +100. The list must not be empty, and
// fewer than three points give 0, which also passes a "not above zero" check.
float NormalY(const std::vector<GridPoint>& p) {
    const size_t n = p.size();
    const GridPoint &p0 = p[0], &p1 = p[n / 3], &p2 = p[2 * n / 3];
    return (p2.z - p1.z) * (p0.x - p1.x) - (p2.x - p1.x) * (p0.z - p1.z);
}

// Compares x and z only, so callers that care about the height check y separately.
bool HasPoint(const std::vector<GridPoint>& pts, float x, float z, float tolerance = 1e-3f) {
    return std::any_of(pts.begin(), pts.end(), [&](const GridPoint& p) {
        return std::fabs(p.x - x) < tolerance && std::fabs(p.z - z) < tolerance;
    });
}

TEST(InsideTriangleTable, MarksInsideAndBoundarySigns) {
    InitInsideTriangleTable();
    // Each sign is -1, 0 or 1, so the index runs from -13 + 13 = 0 to 13 + 13 = 26. An entry is 1
    // when no two signs oppose each other: 8 triples without a minus and 8 without a plus share
    // (0, 0, 0), which makes the 15 counted below.
    auto at = [](int a, int b, int c) { return InsideTriangleTable[(a * 3 + b) * 3 + c + 13]; };
    int ones = 0;
    for (int v : InsideTriangleTable) ones += v;
    EXPECT_EQ(ones, 15);
    EXPECT_EQ(at(1, 1, 1), 1);
    EXPECT_EQ(at(-1, -1, 0), 1);
    EXPECT_EQ(at(0, 0, 1), 1);
    EXPECT_EQ(at(1, -1, 1), 0);
    EXPECT_EQ(at(-1, 0, 1), 0);
    EXPECT_EQ(at(0, 1, -1), 0);
}

TEST_F(OutlineBuilderTest, APyramidCutHalfWayIsASquare) {
    MtnCollide c(kIdentityMatrix4, Handle(PyramidMesh(10, 20)));
    std::vector<GridPoint> outline;
    ASSERT_EQ(c.GetOutline(10, &outline, false), 1);
    ASSERT_EQ(outline.size(), 4u);
    // The half width shrinks evenly from 10 at the base to 0 at height 20, so at height 10 it is
    // 10 * (1 - 10/20) = 5.
    for (float x : {-5.0f, 5.0f})
        for (float z : {-5.0f, 5.0f}) EXPECT_TRUE(HasPoint(outline, x, z)) << x << "," << z;
    EXPECT_LE(NormalY(outline), 0.0f);
    for (const GridPoint& p : outline) EXPECT_EQ(p.y, 10.0f);
    EXPECT_EQ(Messages("Intersections is messed up!"), 0);

    MtnCollide lists(kIdentityMatrix4, Handle(PyramidMesh(10, 20)));
    OutlineList list;
    ASSERT_EQ(lists.GetOutlines(10, &list, false), 1);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.outlines[0].Count(), 4);
    EXPECT_LE(NormalY(list.outlines[0].points), 0.0f);
}

TEST_F(OutlineBuilderTest, ACutAboveTheTopIsEmptyAndSucceeds) {
    MtnCollide c(kIdentityMatrix4, Handle(PyramidMesh(10, 20)));
    // The vector starts with a point in it to prove that an empty cut clears old contents instead
    // of leaving them.
    std::vector<GridPoint> outline{{1, 2, 3}};
    EXPECT_EQ(c.GetOutline(25, &outline, true), 1);
    EXPECT_TRUE(outline.empty());
    MtnCollide d(kIdentityMatrix4, Handle(PyramidMesh(10, 20)));
    OutlineList list;
    EXPECT_EQ(d.GetOutlines(25, &list, true), 1);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(OutlineBuilderTest, EachEdgeLyingInThePlaneIsToldOnce) {
    MtnCollide c(kIdentityMatrix4, Handle(CubeMesh(10)));
    OutlineList list;
    ASSERT_EQ(c.GetOutlines(10, &list, false), 1);
    int inPlane = 0;
    for (const MeshEdge* e : c.Edges()) inPlane += c.Vertex(e->a).y == 10.0f && c.Vertex(e->b).y == 10.0f;
    // The cube's top face: its 4 sides in both directions (face and walls)
    // and its diagonal in both directions.
    EXPECT_EQ(inPlane, 10);
    // One message is expected per directed edge, so an edge shared by two triangles counts once
    // for each direction.
    EXPECT_EQ(Messages("Line on the plane"), inPlane);
    ASSERT_GE(list.Count(), 1);
    EXPECT_GT(list.outlines[0].Count(), 0);
}

TEST_F(OutlineBuilderTest, TwoPeaksGiveTwoOutlines) {
    MtnCollide c(kIdentityMatrix4, Handle(TwoPeaksMesh(10, 20, 30)));
    OutlineList list;
    ASSERT_EQ(c.GetOutlines(10, &list, false), 1);
    ASSERT_EQ(list.Count(), 2);
    for (const Outline& o : list.outlines) {
        EXPECT_EQ(o.Count(), 4);
        EXPECT_LE(NormalY(o.points), 0.0f);
    }
    // Above the lower peak only the higher one is cut.
    MtnCollide high(kIdentityMatrix4, Handle(TwoPeaksMesh(10, 20, 30)));
    // The list still holds two outlines from the lower cut; a count of 1 afterwards shows that the
    // call replaces them. The higher peak stands at x = 10 with half width 10 * (1 - 25/30) = 10/6
    // at this height.
    ASSERT_EQ(high.GetOutlines(25, &list, false), 1);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_TRUE(HasPoint(list.outlines[0].points, 10 + 10.0f / 6.0f, 10.0f / 6.0f, 1e-3f));
}

TEST_F(OutlineBuilderTest, ShortLoopsKeepTheirPlaceAndStrayBreaksAreIgnored) {
    MtnCollide c(kIdentityMatrix4, ExecuteBufferHandle{});
    const std::vector<GridPoint> chained{{0, 0, 0}, {5, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    OutlineList list;
    // Breaks are end positions: 2 closes points 0 and 1, and 6 closes points 2 to 5. The first
    // loop is too short to be an outline, yet it keeps an empty entry so that later loops keep
    // their index. Break 40 lies past the 6 points and adds nothing.
    ASSERT_EQ(c.SplitOutlines(chained, {2, 6, 40}, &list, false), 1);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.outlines[0].Count(), 0);
    EXPECT_EQ(list.outlines[1].Count(), 4);
}

TEST(SimplifyOutline, APointNearerThanTwoToAnEdgeGoes) {
    // The second point lies exactly off units from the edge between (0,0) and (20,0). The limit is
    // strict: 1.9 removes it and leaves 4 points, 2.0 keeps all 5.
    for (float off : {1.9f, 2.0f}) {
        std::vector<GridPoint> square{{0, 0, 0}, {10, 0, -off}, {20, 0, 0}, {20, 0, 20}, {0, 0, 20}};
        const int32_t n = SimplifyOutline(square);
        EXPECT_EQ(n, off < 2.0f ? 4 : 5) << off;
        EXPECT_EQ(square.size(), size_t(n));
    }
    // Where a and c meet the middle point stays (no 0 / 0).
    std::vector<GridPoint> back{{0, 0, 0}, {5, 0, 5}, {0, 0, 0}, {-5, 0, 5}};
    EXPECT_EQ(SimplifyOutline(back), 4);
    std::vector<GridPoint> one{{1, 0, 1}};
    EXPECT_EQ(SimplifyOutline(one), 1);
}

TEST(OrientOutline, BothWindingsComeOutAlike) {
    std::vector<GridPoint> ccw{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    std::vector<GridPoint> cw(ccw.rbegin(), ccw.rend());
    // The first list already has a negative sign (-100) and the second a positive one (+100), so
    // only the second needs turning.
    OrientOutline(ccw);
    OrientOutline(cw);
    EXPECT_LE(NormalY(ccw), 0.0f);
    EXPECT_LE(NormalY(cw), 0.0f);
}

TEST_F(OutlineBuilderTest, ALedgeOutlinesItsUpperFaceAndKeepsItsLowestSurface) {
    InvertedMtnCollide c(kIdentityMatrix4, Handle(CubeMesh(10)));
    std::vector<GridPoint> outline;
    // The cut height does not matter for a ledge's outline.
    ASSERT_EQ(c.GetOutline(100, &outline, false), 1);
    ASSERT_EQ(outline.size(), 4u);
    for (float x : {-10.0f, 10.0f})
        for (float z : {-10.0f, 10.0f}) EXPECT_TRUE(HasPoint(outline, x, z));
    for (const GridPoint& p : outline) EXPECT_EQ(p.y, 10.0f);
    EXPECT_LE(NormalY(outline), 0.0f);

    InvertedMtnCollide g(kIdentityMatrix4, Handle(CubeMesh(10)));
    auto grid = g.BuildHeightGrid(2, 3);  // the offset goes downwards
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->typeTag, kHeightGridAltTag);
    // The cube's lowest surface is at -10, and the offset of 3 is subtracted: -10 - 3 = -13.
    EXPECT_NEAR(grid->GetSample(grid->ColumnOf(0), grid->RowOf(0)), -13.0f, 0.1f);
    EXPECT_EQ(grid->GetSample(0, 0), 0.0f);  // the widened margin is uncovered
}

TEST_F(OutlineBuilderTest, APyramidsGridStopsASegmentAtItsWall) {
    MtnCollide c(kIdentityMatrix4, Handle(OpenPyramidMesh(10, 20)));
    auto grid = c.BuildHeightGrid(1, 0);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->typeTag, kPackedHeightGridTag);
    EXPECT_EQ(static_cast<PackedHeightGrid&>(*grid).packed, 1);
    EXPECT_NEAR(grid->GetSample(grid->ColumnOf(0), grid->RowOf(0)), 20.0f, 0.1f);
    EXPECT_NEAR(grid->GetSample(grid->ColumnOf(5), grid->RowOf(0)), 10.0f, 0.1f);
    EXPECT_EQ(grid->GetSample(0, 0), 0.0f);
    GridPoint hit;
    // At height 10 the slope is met at x = -5 on the way in and x = 5 on the way out; the nearer
    // one must be reported. The tolerance is wide because the hit comes from grid samples. The two
    // misses pass above the tip at 20 and beside the base, which ends at z = 10.
    ASSERT_EQ(grid->IntersectSegment({-30, 10, 0}, {30, 10, 0}, &hit), 1);
    EXPECT_NEAR(hit.x, -5.0f, 1.1f);
    EXPECT_EQ(grid->IntersectSegment({-30, 21, 0}, {30, 21, 0}, &hit), 0);
    EXPECT_EQ(grid->IntersectSegment({-30, 10, 12}, {30, 10, 12}, &hit), 0);
}

TEST_F(OutlineBuilderTest, TrianglesNamingMissingVerticesAreSkipped) {
    ExecuteBufferWriter w = OpenPyramidMesh(10, 20);
    ExecuteBufferWriter bad;
    bad.ProcessVertices(0, 0, 0, 3);
    const uint16_t a = bad.AddLitVertex(0, 0, 0, 0xFF808080u);
    const uint16_t b = bad.AddLitVertex(10, 5, 0, 0xFF808080u);
    const uint16_t c2 = bad.AddLitVertex(0, 5, 10, 0xFF808080u);
    // Only indexes 0 to 2 exist, so the triangle naming 99 is dropped while the good one still
    // serves the grid and the outline.
    bad.Triangles({{a, b, c2}, {a, b, 99}});
    bad.Exit();
    MtnCollide c(kIdentityMatrix4, Handle(bad));
    ASSERT_EQ(c.LoadVertices(), 1);
    EXPECT_EQ(c.VertexCount(), 3);
    EXPECT_EQ(c.TriangleCount(), 1);
    EXPECT_NE(c.BuildHeightGrid(1, 0), nullptr);
    std::vector<GridPoint> outline;
    EXPECT_EQ(c.GetOutline(2, &outline, false), 1);
}

TEST_F(OutlineBuilderTest, AnInvalidHandleGivesEmptyResults) {
    ExecuteBufferHandle stale = Handle(OpenPyramidMesh(10, 20));
    stale.marker = 0;
    MtnCollide c(kIdentityMatrix4, stale);
    std::vector<GridPoint> outline;
    // An unreadable mesh still reports success with no points, so the return value alone does not
    // show that there was something to cut.
    EXPECT_EQ(c.GetOutline(5, &outline, false), 1);
    EXPECT_TRUE(outline.empty());
    EXPECT_EQ(c.BuildHeightGrid(1, 0), nullptr);
}

TEST(GateCollide, PostsThresholdAndStrutsFollowTheMatrix) {
    GateCollide gate(kIdentityMatrix4, ExecuteBufferHandle{});
    OutlineList posts;
    ASSERT_EQ(gate.GetOutlines(7, &posts, false), 1);
    ASSERT_EQ(posts.Count(), 2);
    const GridPoint expected0[4] = {{36.25f, 7, 5}, {52.25f, 7, 5}, {52.25f, 7, -5}, {36.25f, 7, -5}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(posts.outlines[0].points[size_t(k)].x, expected0[k].x);
        EXPECT_FLOAT_EQ(posts.outlines[0].points[size_t(k)].z, expected0[k].z);
        // The second post mirrors the first in x, corner by corner, so its corners run round the
        // other way.
        EXPECT_FLOAT_EQ(posts.outlines[1].points[size_t(k)].x, -expected0[k].x);
        EXPECT_EQ(posts.outlines[0].points[size_t(k)].y, 7.0f);
    }
    GridPoint out[4];
    EXPECT_EQ(gate.BuildGatePost(2, 0, out), 0);
    EXPECT_EQ(gate.BuildHeightGrid(1, 0), nullptr);

    // A gate turned a quarter round and moved: the threshold follows.
    Matrix4 m = kIdentityMatrix4;
    // Local x becomes (0, 0, -2) and local z (2, 0, 0), normalised to length 1. The local corner
    // (31.25, 3.5) then lands at x = 100 + 3.5 and z = 50 - 31.25; with the scale left in, the
    // offsets would double to 7 and 62.5.
    m[0] = 0, m[2] = -2, m[8] = 2, m[10] = 0;  // scaled axes are normalised
    m[12] = 100, m[14] = 50;
    GateCollide turned(m, ExecuteBufferHandle{});
    turned.BuildGateThreshold(3, out);
    EXPECT_FLOAT_EQ(out[0].x, 100 + 3.5f);
    EXPECT_FLOAT_EQ(out[0].z, 50 - 31.25f);
    EXPECT_FLOAT_EQ(out[2].x, 100 - 3.5f);
    EXPECT_FLOAT_EQ(out[2].z, 50 + 31.25f);

    Matrix4 boxes[4];
    GridPoint lo[4], hi[4];
    Matrix4 world = kIdentityMatrix4;
    world[12] = 10;
    ASSERT_EQ(BuildGateStruts(world, boxes, lo, hi), 4);
    const float s = 40 * std::sin(35.0f * 3.14159265f / 180), c = 40 * std::cos(35.0f * 3.14159265f / 180);
    // The box centres lie 40 from the gate's origin at 35 degrees from the vertical, about 22.94
    // across and 32.77 up. Box 2 is opposite box 0 through that origin, which the matrix moves to
    // x = 10.
    EXPECT_NEAR(boxes[0][12], 10 + s, 1e-4f);
    EXPECT_NEAR(boxes[0][13], c, 1e-4f);
    EXPECT_NEAR(boxes[2][12], 10 - s, 1e-4f);
    EXPECT_NEAR(boxes[2][13], -c, 1e-4f);
    // Box 0 is turned by -35 degrees: its first row is (cos, sin); box 1 by
    // +35: (cos, -sin).
    EXPECT_NEAR(boxes[0][0], std::cos(35.0f * 3.14159265f / 180), 1e-5f);
    EXPECT_NEAR(boxes[0][1], std::sin(35.0f * 3.14159265f / 180), 1e-5f);
    EXPECT_NEAR(boxes[1][1], -std::sin(35.0f * 3.14159265f / 180), 1e-5f);
    EXPECT_EQ(lo[3].y, -44.0f);
    // The corners stay in the box's own space: the shift of 10 in the world matrix does not show
    // in them.
    EXPECT_EQ(hi[1].x, 5.0f);
}

}  // namespace
}  // namespace velmora
