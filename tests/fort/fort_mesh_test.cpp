// The fortress mesh: outline, bounds, vertices, triangles and lighting.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "fort/fort.h"
#include "fort/fort_draw.h"
#include "fort/fort_mesh.h"
#include "fort/hex_neighbours.h"
#include "game/hex_cells.h"
#include "game/player_view.h"
#include "platform/base/game_random.h"
#include "render/services/fort_render_services.h"
#include "support/fort/fort_game_fixture.h"

namespace velmora {
namespace {

using test::FortGameFixture;

Fort* Drawn(FortGameFixture& game, const test::AsciiRows& rows, int left, int top) {
    return game.BringIntoPlay(rows, left, top, kFortPresent | kFortDrawn);
}

void FillGrid(Fort* fort, int from, int to) {
    std::memset(fort->hexGrid, 0, sizeof fort->hexGrid);
    for (int x = from; x <= to; ++x)
        for (int y = from; y <= to; ++y) fort->hexGrid[x * 32 + y] = kHexPresent | 100u;
}

TEST(FortMesh, OneHexHasAClosedOutlineOfItsSixNeighbours) {
    FortGameFixture game;
    Fort* fort = Drawn(game, {"o"}, 16, 16);
    ASSERT_NE(fort, nullptr);
    ASSERT_EQ(BuildFortress(fort), 1);
    ASSERT_EQ(fort->mesh.outlineCount, 6);
    float farthest = 0.0f;
    for (int i = 0; i < 6; ++i) {
        const FortOutlinePoint& p = fort->mesh.outline[size_t(i)];
        const float d = std::sqrt(p.x * p.x + p.z * p.z);
        EXPECT_NEAR(d, HexSize, 1e-4f);
        farthest = std::max(farthest, d);
        // Consecutive points are neighbouring cells: one hex apart.
        const FortOutlinePoint& q = fort->mesh.outline[size_t((i + 1) % 6)];
        EXPECT_NEAR(std::hypot(p.x - q.x, p.z - q.z), HexSize, 1e-4f);
    }
    EXPECT_FLOAT_EQ(fort->boundingRadius, farthest);
    EXPECT_FLOAT_EQ(fort->boundingReach, 30.0f);
    EXPECT_NEAR(fort->mesh.bounds[2], HexSize, 1e-4f);
}

TEST(FortMesh, AnOutlineStopsAt101Points) {
    FortGameFixture game;
    Fort* fort = Drawn(game, {"o"}, 16, 16);
    // A block with every other cell of its rim taken away: a jagged edge
    // gives a point at every notch.
    FillGrid(fort, 3, 28);
    for (int i = 3; i <= 28; i += 2) {
        fort->hexGrid[i * 32 + 3] = fort->hexGrid[i * 32 + 28] = 0;
        fort->hexGrid[3 * 32 + i] = fort->hexGrid[28 * 32 + i] = 0;
    }
    BuildFortress(fort);
    EXPECT_EQ(fort->mesh.outlineCount, 101);
    EXPECT_EQ(fort->mesh.outline.size(), 101u);
}

TEST(FortMesh, NoStartCellGivesNoOutlineAndRadiusZero) {
    FortGameFixture game;
    Fort* fort = Drawn(game, {"o"}, 16, 16);
    for (int full : {0, 1}) {
        SCOPED_TRACE(full);
        if (full)
            FillGrid(fort, 0, 31);
        else
            std::memset(fort->hexGrid, 0, sizeof fort->hexGrid);
        BuildFortress(fort);
        EXPECT_EQ(fort->mesh.outlineCount, 0);
        EXPECT_FLOAT_EQ(fort->boundingRadius, 0.0f);
        EXPECT_FLOAT_EQ(fort->boundingReach, 30.0f);
        for (int v = 0; v < fort->mesh.vertexCount; ++v) ASSERT_TRUE(std::isfinite(fort->mesh.vertices[size_t(v)].y));
    }
}

TEST(FortMesh, RandomGridsNeverWalkFarOrOffTheGrid) {
    FortGameFixture game;
    Fort* fort = Drawn(game, {"o"}, 16, 16);
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        GameSrand(seed);
        std::memset(fort->hexGrid, 0, sizeof fort->hexGrid);
        const int density = 20 + int(seed) * 2;
        for (int i = 0; i < kFortCellCount; ++i)
            if (GameRand() % 100 < density) fort->hexGrid[i] = kHexPresent | 100u;
        BuildFortress(fort);
        EXPECT_LE(fort->mesh.outlineCount, 101);
        EXPECT_TRUE(std::isfinite(fort->boundingRadius));
    }
}

TEST(FortMesh, VertexAndTriangleCounts) {
    FortGameFixture game;
    struct Case {
        const char* what;
        test::AsciiRows rows;
        int left, top;
        int vertices, triangles;
    } cases[] = {
        // Two vertices per hex and a rim vertex per empty neighbour; two
        // surfaces of every lattice triangle among them.
        {"one hex", {"o"}, 16, 16, 2 + 6, 2 * 6},
        {"seven hexes", {" o o", "o o o", " o o"}, 15, 15, 14 + 12, 2 * 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fort* fort = Drawn(game, c.rows, c.left, c.top);
        ASSERT_NE(fort, nullptr);
        BuildFortress(fort);
        EXPECT_EQ(fort->mesh.vertexCount, c.vertices);
        EXPECT_EQ(fort->mesh.triangleCount, c.triangles);
        EXPECT_EQ(fort->mesh.vertices.size(), size_t(c.vertices) + 256);
        EXPECT_EQ(fort->mesh.normals.size(), size_t(c.vertices));
    }
    // Every cell: no rim, and a triangle array sized by its count (up to four
    // triangles a cell would overflow "cells + 256").
    Fort* full = Drawn(game, {"o"}, 16, 16);
    FillGrid(full, 0, 31);
    BuildFortress(full);
    EXPECT_EQ(full->mesh.vertexCount, 2048);
    EXPECT_EQ(full->mesh.triangleCount, 3844);
    EXPECT_GE(full->mesh.triangles.size(), 3u * 3844u);
    for (int t = 0; t < full->mesh.triangleCount * 3; ++t) ASSERT_LT(full->mesh.triangles[size_t(t)], 2048);
}

TEST(FortMesh, ACraterTopIsBlackUntilLit) {
    FortGameFixture game;
    Fort* fort = Drawn(game, {" o o", "o x o", " o o"}, 15, 15);
    ASSERT_NE(fort, nullptr);
    BuildFortress(fort);
    // Vertices are numbered x outer, y inner: find the crater's top vertex
    // as the one at its cell centre's jittered position with colour 0.
    int black = 0, white = 0;
    for (int v = 0; v < fort->mesh.vertexCount; ++v) {
        black += fort->mesh.vertices[size_t(v)].colour == 0u;
        white += fort->mesh.vertices[size_t(v)].colour == 0xFFFFFFu;
    }
    EXPECT_EQ(black, 1);
    EXPECT_EQ(white, 6);
    fort->GetAimTransform();
    LightFortVertices(fort);
    for (int v = 0; v < fort->mesh.vertexCount; ++v) {
        const uint32_t c = fort->mesh.vertices[size_t(v)].colour;
        EXPECT_NE(c, 0u);
        EXPECT_EQ(c % 0x010101u, 0u);  // grey
        EXPECT_GE(c, 0x404040u);
    }
}

TEST(FortMesh, TheUpwardTopsFaceUpAndTheLowerSurfaceDown) {
    FortGameFixture game;
    Fort* fort = Drawn(game, {" o o", "o o o", " o o"}, 15, 15);
    BuildFortress(fort);
    // The core's top vertex is the first of its column's present cells.
    int up = 0, down = 0;
    for (const MeshNormal& n : fort->mesh.normals) {
        up += n.y > 0.5f;
        down += n.y < -0.5f;
    }
    EXPECT_GT(up, 0);
    EXPECT_GT(down, 0);
}

TEST(FortMesh, RebuildOnlyWhenDrawnAndPendingOrForced) {
    FortGameFixture game;
    Fort* drawn = Drawn(game, {"o"}, 16, 16);
    Fort* hidden = game.BringIntoPlay({"o"}, 16, 16, kFortPresent, 1);
    const uint32_t before = FortMeshBuildCount();
    RebuildFort(drawn, 0, 0);
    EXPECT_EQ(FortMeshBuildCount(), before);
    RebuildFort(drawn, 1, 0);
    EXPECT_EQ(FortMeshBuildCount(), before + 1);
    RebuildFort(drawn, 0, 1);
    EXPECT_EQ(FortMeshBuildCount(), before + 2);
    RebuildFort(hidden, 1, 1);
    EXPECT_EQ(FortMeshBuildCount(), before + 2);
    EXPECT_EQ(hidden->rebuildPending, 0u);
    RebuildAllFortMeshes();
    EXPECT_EQ(FortMeshBuildCount(), before + 3);
}

TEST(FortMesh, TheAimTransformStandsUprightAtTheFlightHeight) {
    FortGameFixture game;
    Fort* fort = Drawn(game, {"o"}, 16, 16);
    fort->x = 10.0f;
    fort->z = -5.0f;
    fort->pitch = 0.2f;
    fort->GetAimTransform();
    EXPECT_FLOAT_EQ(fort->transform[12], 10.0f);
    EXPECT_FLOAT_EQ(fort->transform[13], fort->topHeight);
    EXPECT_FLOAT_EQ(fort->transform[14], -5.0f);
    EXPECT_FLOAT_EQ(fort->transform[5], 1.0f);   // no tilt
    fort->UpdateRenderTransform();
    EXPECT_LT(fort->transform[5], 1.0f);         // the pitch tilts it
    fort->groundLevel = 1;
    fort->GetAimTransform();
    EXPECT_FLOAT_EQ(fort->transform[13], 0.0f);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST(FortMesh, APartialHexIsHitOnTheSideOfItsSlope) {
    test::FortGameFixture game;
    Fort* fort = game.BringIntoPlay({"o o"}, 16, 16, kFortPresent | kFortDrawn);
    ASSERT_NE(fort, nullptr);
    BuildFortress(fort);
    // The empty cell east of (17, 16) has one neighbour, to its west: the
    // slopes cover its western wedge, between the rays to its south-west
    // and north-west neighbours.
    const HexPos cell{18, 16};
    ASSERT_NE(fort->hexShape[cell.Index()] & kHexPartial, 0u);
    const HexCentre c = HexCellCentre(cell);
    struct Case {
        float dx, dz;
        bool hit;
    } cases[] = {
        {-0.8f, 0.0f, true},    // towards the hex
        {-0.3f, 0.1f, true},
        {0.8f, 0.0f, false},    // away from it
        {0.2f, 0.6f, false},    // beyond the north-west ray
        {0.2f, -0.6f, false},
        {-0.4f, -0.6f, true},   // just inside the south-west ray
        {-0.3f, -0.6f, false},  // just outside it
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.dx << ", " << k.dz);
        const float p[3] = {c.x + k.dx, 0.0f, c.z + k.dz};
        EXPECT_EQ(PartialHexContains(*fort, int(cell.x), int(cell.y), p), k.hit);
    }
    // A present cell, a cell with no neighbours and one off the grid are no partial hexes.
    const float p[3] = {0, 0, 0};
    EXPECT_FALSE(PartialHexContains(*fort, 16, 16, p));
    EXPECT_FALSE(PartialHexContains(*fort, 25, 25, p));
    EXPECT_FALSE(PartialHexContains(*fort, -1, 16, p));
}

}  // namespace
}  // namespace velmora


namespace velmora {
namespace {

TEST(FortDraw, OnlyAFortressWithin250UnitsIsLit) {
    test::FortGameFixture game;
    Fort* fort = game.BringIntoPlay({" o o", "o x o", " o o"}, 15, 15, kFortPresent | kFortDrawn);
    BuildFortress(fort);
    auto blackVertices = [&] {
        int n = 0;
        for (int v = 0; v < fort->mesh.vertexCount; ++v) n += fort->mesh.vertices[size_t(v)].colour == 0u;
        return n;
    };
    const float far[3] = {300.0f, 0.0f, 0.0f};
    EXPECT_EQ(DrawFort(fort, nullptr, far), 0u);
    EXPECT_EQ(blackVertices(), 1);  // the crater keeps its build colour
    RendererLightMode = 2;
    const float near[3] = {200.0f, 0.0f, 0.0f};
    DrawFort(fort, nullptr, near);
    EXPECT_EQ(blackVertices(), 1);  // light mode 2: no lighting
    RendererLightMode = 0;
    DrawFort(fort, nullptr, near);
    EXPECT_EQ(blackVertices(), 0);
}

TEST(FortDraw, TextureSlotTable) {
    test::FortGameFixture game;
    Fort* fort = game.BringIntoPlay({"o"}, 16, 16, kFortPresent | kFortDrawn);
    fort->textureIndex = 2;
    struct Case {
        bool followed;
        uint32_t kind;
        int32_t variant;
        int32_t slot;
    } cases[] = {
        {false, 0, 0, 2},  {false, 0, 1, 6},   {false, 0x10, 0, 8}, {true, 0x1, 0, 9},
        {true, 0x11, 0, 10}, {true, 0x3, 0, 2}, {false, 0x1, 1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.followed << " " << c.kind << " " << c.variant);
        if (c.followed)
            CurrentPlayerView->Attach(fort, true);
        else
            CurrentPlayerView->Detach(fort);
        fort->kindFlags = c.kind;
        fort->textureVariant = c.variant;
        EXPECT_EQ(ChooseFortTextureSlot(fort), c.slot);
    }
}

}  // namespace
}  // namespace velmora
