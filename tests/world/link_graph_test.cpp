#include "world/link_graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "world_layers_fixture.h"

namespace velmora {
namespace {

class LinkGraphTest : public test::WorldLayersFixture {
protected:
    // A solid block of height 100 over x0..x1, z0..z1, standing in the
    // world where it was made (identity placement).
    void Wall(float x0, float z0, float x1, float z1) {
        auto g = std::make_unique<HeightGrid>(x0, z0, x1, z1, 1.0f);
        for (int r = 0; r < g->rows; ++r)
            for (int c = 0; c < g->columns; ++c) g->SetSample(c, r, 100.0f);
        MountainShape shape;
        shape.grid = g.get();
        MountainShapeList.push_back(shape);
        walls.push_back(std::move(g));
    }
    static uint8_t Hop(uint32_t from, uint32_t to) { return LinkGraph.nextHop[size_t(to) * LinkGraph.pointCount + from]; }
    static float Distance(uint32_t from, uint32_t to) {
        return LinkGraph.distance[size_t(to) * LinkGraph.pointCount + from];
    }

    std::vector<std::unique_ptr<HeightGrid>> walls;
};

TEST_F(LinkGraphTest, AnEmptyLayerHasNoGraphAndOnePointHasZeroEntries) {
    BuildLinkGraph();
    EXPECT_TRUE(LinkGraph.Empty());
    EXPECT_EQ(LinkGraph.pointCount, 0u);
    PlaceInOrder(1, {{5, 5}});
    BuildLinkGraph();
    ASSERT_EQ(LinkGraph.pointCount, 1u);
    EXPECT_EQ(LinkGraph.nextHop[0], 0);
    EXPECT_EQ(LinkGraph.distance[0], 0.0f);
}

TEST_F(LinkGraphTest, AMountainBetweenTwoPointsLeavesNoRoute) {
    PlaceInOrder(1, {{0, 0}, {100, 0}});
    Wall(40, -10, 60, 10);
    BuildLinkGraph();
    ASSERT_EQ(LinkGraph.pointCount, 2u);
    EXPECT_EQ(Hop(0, 1), 0);
    EXPECT_EQ(Hop(1, 0), 1);
    EXPECT_EQ(Distance(0, 1), 0.0f);
    // Without the mountain they see each other.
    MountainShapeList.clear();
    BuildLinkGraph();
    EXPECT_EQ(Hop(0, 1), 1);
    EXPECT_FLOAT_EQ(Distance(1, 0), 100.0f);
}

TEST_F(LinkGraphTest, ARouteAroundGoesThroughTheMiddlePoint) {
    // A and C cannot see each other; B sees both.
    PlaceInOrder(1, {{0, 0}, {50, 100}, {100, 0}});
    Wall(45, -10, 55, 10);
    BuildLinkGraph();
    const float ab = std::sqrt(50.0f * 50 + 100.0f * 100);
    EXPECT_EQ(Hop(0, 2), 1);
    EXPECT_EQ(Hop(2, 0), 1);
    EXPECT_FLOAT_EQ(Distance(0, 2), 2 * ab);
    EXPECT_FLOAT_EQ(Distance(2, 0), 2 * ab);
    EXPECT_EQ(Hop(0, 0), 0);
    // The walls stand in the model frame: a placement moved away by the
    // inverse transform no longer blocks.
    MountainShapeList[0].inverse[9] = 1000;
    BuildLinkGraph();
    EXPECT_EQ(Hop(0, 2), 2);
}

TEST_F(LinkGraphTest, ADetourShorterByOneOrLessDoesNotReplaceTheRoute) {
    // A to D is blocked; via P1 (index 1) the way is found first, via P2
    // (index 2) it is shorter by `gain`.
    for (float gain : {0.5f, 2.0f}) {
        ResetWorld();
        const float viaP1 = 2 * std::sqrt(100.0f * 100 + 100.0f * 100);
        const float half = (viaP1 - gain) / 2;
        const float y = std::sqrt(half * half - 100.0f * 100);
        PlaceInOrder(1, {{0, 0}, {100, 100}, {100, -y}, {200, 0}});
        MountainShapeList.clear();
        walls.clear();
        Wall(95, -5, 105, 5);
        BuildLinkGraph();
        EXPECT_EQ(Hop(0, 3), gain > 1.0f ? 2 : 1) << gain;
        EXPECT_NEAR(Distance(0, 3), gain > 1.0f ? viaP1 - gain : viaP1, 1e-3f) << gain;
    }
}

TEST_F(LinkGraphTest, LinksAreMadeOnlyBetweenMutualNearestPoints) {
    // A (index 0) has eight points round it closer than B (index 9); B has
    // A among its eight nearest, A does not have B.
    std::vector<std::pair<float, float>> xz{{0, 0}};
    for (int k = 0; k < 8; ++k) {
        const float a = float(k) * 3.14159265f / 4;
        xz.push_back({10 * std::cos(a), 10 * std::sin(a)});
    }
    xz.push_back({100, 0});
    PlaceInOrder(1, xz);
    BuildLinkGraph();
    EXPECT_EQ(Hop(0, 9), 0);
    // No ring point has B among its nearest either: B is left without any
    // link, every entry from it a no-route.
    for (uint32_t k = 0; k < 9; ++k) {
        EXPECT_EQ(Hop(9, k), 9) << k;
        EXPECT_EQ(Distance(9, k), 0.0f) << k;
    }
    // The ring points reach each other.
    EXPECT_NE(Hop(1, 5), 1);
}

TEST_F(LinkGraphTest, OfEqualDistancesTheLowerIndexIsNearer) {
    // Nine points at exactly one distance from A (on either side of it).
    std::vector<std::pair<float, float>> xz{{0, 0}};
    for (int k = 0; k < 9; ++k) xz.push_back({k % 2 ? 30.0f : -30.0f, 0.0f});
    PlaceInOrder(1, xz);
    BuildLinkGraph();
    for (uint32_t k = 1; k <= 8; ++k) EXPECT_EQ(Hop(0, k), k) << k;
    EXPECT_NE(Hop(0, 9), 9);
}

TEST_F(LinkGraphTest, MoreThanTwoHundredAndFiftySixPointsUseTheFirst) {
    std::vector<std::pair<float, float>> xz;
    for (int k = 0; k < 300; ++k) xz.push_back({float(k % 20) * 10, float(k / 20) * 10});
    const auto points = PlaceInOrder(1, xz);
    BuildLinkGraph();
    ASSERT_EQ(LinkGraph.pointCount, 256u);
    EXPECT_EQ(LinkGraph.points[255], points[255]);
    ASSERT_EQ(test::CapturedReports().size(), 1u);
    EXPECT_NE(test::CapturedReports()[0].find("256"), std::string::npos);
    for (uint8_t h : LinkGraph.nextHop) EXPECT_LT(h, 256);
}

}  // namespace
}  // namespace velmora
