// End to end: a mountain's model becomes a height grid through its
// collider, the grid stands in the world's mountain list, twenty link
// points round it are written to their layer file with the graph the
// writer builds, and reading the file back gives the same graph, whose
// routes go round the mountain.
#include <gtest/gtest.h>

#include <cmath>

#include "mesh_fixture.h"
#include "platform/base/game_random.h"
#include "world/layer_file.h"
#include "world/outline_builder.h"
#include "world_layers_fixture.h"

namespace velmora {
namespace {

class LinkPointsEndToEnd : public test::WorldLayersFixture {
protected:
    test::CpuMeshProvider meshes;
};

TEST_F(LinkPointsEndToEnd, RoutesRoundAMountainSurviveTheLayerFile) {
    ExecuteBufferHandle handle;
    handle.Set(UploadExecuteBuffer(meshes.Device(), test::OpenPyramidMesh(100, 200)));
    MtnCollide collider(kIdentityMatrix4, handle);
    std::unique_ptr<HeightGrid> grid = collider.BuildHeightGrid(4, 0);
    ASSERT_NE(grid, nullptr);
    MtnCollide cutter(kIdentityMatrix4, handle);
    OutlineList outlines;
    ASSERT_EQ(cutter.GetOutlines(kGateHeight, &outlines, true), 1);
    ASSERT_EQ(outlines.Count(), 1);
    EXPECT_EQ(outlines.outlines[0].Count(), 4);
    MountainShape shape;
    shape.grid = grid.get();
    MountainShapeList.push_back(shape);

    // Twenty points on a ring of radius 150 round the peak, jittered by the
    // game's generator from a fixed seed.
    GameRandom random(1234);
    std::vector<std::pair<float, float>> xz;
    for (int k = 0; k < 20; ++k) {
        const float a = float(k) * 2 * 3.14159265f / 20;
        const float r = 150.0f + float(random.Next() % 11) - 5.0f;
        xz.push_back({r * std::cos(a), r * std::sin(a)});
    }
    PlaceInOrder(1, xz);
    ASSERT_EQ(WriteLayerFile("worldp", 1), 1);
    ASSERT_FALSE(LinkGraph.Empty());
    const std::vector<uint8_t> hops = LinkGraph.nextHop;
    const std::vector<float> distances = LinkGraph.distance;

    FreeLinkGraph();
    ASSERT_EQ(ReadLayerFile("worldp", 1), 1);
    ASSERT_EQ(LinkGraph.pointCount, 20u);
    EXPECT_EQ(LinkGraph.nextHop, hops);
    EXPECT_EQ(LinkGraph.distance, distances);
    const auto points = ListOf(1);
    ASSERT_EQ(points.size(), 20u);
    for (uint32_t k = 0; k < 20; ++k) EXPECT_EQ(LinkGraph.points[k], points[k]);

    // From every point to the one opposite: the direct line crosses the
    // mountain, the route walks round it over unblocked links and its
    // length is the table's.
    const uint32_t n = 20;
    for (uint32_t from = 0; from < n; ++from) {
        const uint32_t to = (from + 10) % n;
        const GridPoint a{points[from]->position[0], kGateHeight, points[from]->position[2]};
        const GridPoint b{points[to]->position[0], kGateHeight, points[to]->position[2]};
        EXPECT_TRUE(MountainBlocksSegment(a, b));
        uint32_t at = from;
        float length = 0.0f;
        int steps = 0;
        while (at != to && steps < 20) {
            const uint32_t next = LinkGraph.nextHop[size_t(to) * n + at];
            ASSERT_NE(next, at) << "no route from " << from;
            const GridPoint p{points[at]->position[0], kGateHeight, points[at]->position[2]};
            const GridPoint q{points[next]->position[0], kGateHeight, points[next]->position[2]};
            EXPECT_FALSE(MountainBlocksSegment(p, q));
            length += std::hypot(q.x - p.x, q.z - p.z);
            at = next;
            ++steps;
        }
        EXPECT_EQ(at, to);
        EXPECT_NEAR(length, LinkGraph.distance[size_t(to) * n + from], 1e-2f);
        EXPECT_GT(length, 300.0f);
    }
    handle.Release();
}

}  // namespace
}  // namespace velmora
