// The fill rule: triangles that share an edge neither overlap nor leave a
// gap along it. Meshes are drawn additively (ONE, ONE) with a red step of one
// 5-bit unit, so the red field of every pixel counts how often it was drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/d3d/d3d_constants.h"
#include "host/d3d/rasterizer.h"
#include "offscreen_scene.h"
#include "platform/base/game_random.h"

namespace velmora {
namespace {

constexpr int kW = 96, kH = 80;

struct CountingTarget {
    std::vector<uint16_t> pixels = std::vector<uint16_t>(size_t(kW) * kH, 0);
    Rasterizer raster;

    CountingTarget() {
        RasterTarget t{reinterpret_cast<uint8_t*>(pixels.data()), kW * 2, kW, kH, 16, 0xF800, 0x07E0, 0x001F,
                       nullptr};
        raster.SetTarget(t, nullptr);
        PixelPipeline p;
        p.blend = true;
        p.srcBlend = D3DBLEND_ONE;
        p.destBlend = D3DBLEND_ONE;
        raster.SetPipeline(p);
    }
    int Count(int x, int y) const { return pixels[size_t(y) * kW + x] >> 11; }
};

RasterVertex Vertex(float x, float y) {
    RasterVertex v;
    v.x = x, v.y = y, v.z = 0.5f;
    v.r = 8;  // one unit of a 5-bit red field
    v.a = 255;
    return v;
}

// A (cols x rows) grid of quads over the rectangle [x0, x1) x [y0, y1), each
// split in two along an alternating diagonal. Inner grid points are moved at
// random by up to a fifth of a cell (every quad stays convex, so the mesh never
// folds over itself), border points slide only
// along the border, so the union stays exactly the rectangle. `snap` puts
// points on whole pixels, where edges run through pixel centres.
void DrawMesh(CountingTarget& target, float x0, float y0, float x1, float y1, int cols, int rows, bool snap,
              bool reverseWinding) {
    std::vector<RasterVertex> grid(size_t(cols + 1) * (rows + 1));
    const float cw = (x1 - x0) / float(cols), ch = (y1 - y0) / float(rows);
    auto jitter = [&](float span) { return (float(int(GameRand() % 2001) - 1000) / 1000.0f) * span * 0.2f; };
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= cols; ++i) {
            float x = x0 + cw * float(i), y = y0 + ch * float(j);
            const bool borderX = i == 0 || i == cols, borderY = j == 0 || j == rows;
            if (!borderX) x += jitter(cw);
            if (!borderY) y += jitter(ch);
            if (snap) {
                if (!borderX) x = std::round(x);
                if (!borderY) y = std::round(y);
            }
            grid[size_t(j) * (cols + 1) + i] = Vertex(x, y);
        }
    }
    auto at = [&](int i, int j) -> const RasterVertex& { return grid[size_t(j) * (cols + 1) + i]; };
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < cols; ++i) {
            const RasterVertex &a = at(i, j), &b = at(i + 1, j), &c = at(i + 1, j + 1), &d = at(i, j + 1);
            if ((i + j) % 2) {
                reverseWinding ? target.raster.DrawTriangle(a, c, b) : target.raster.DrawTriangle(a, b, c);
                reverseWinding ? target.raster.DrawTriangle(a, d, c) : target.raster.DrawTriangle(a, c, d);
            } else {
                reverseWinding ? target.raster.DrawTriangle(a, d, b) : target.raster.DrawTriangle(a, b, d);
                reverseWinding ? target.raster.DrawTriangle(b, d, c) : target.raster.DrawTriangle(b, c, d);
            }
        }
    }
}

TEST(FillRuleTest, TrianglesSharingEdgesCoverEveryPixelOfTheirUnionExactlyOnce) {
    struct Case {
        float x0, y0, x1, y1;
        int cols, rows;
        bool snap;
    };
    const Case cases[] = {
        {3.3f, 2.7f, 90.6f, 77.2f, 7, 6, false},
        {0.0f, 0.0f, 96.0f, 80.0f, 12, 10, false},
        {5.0f, 4.0f, 85.0f, 70.0f, 9, 8, true},
        {10.5f, 10.5f, 60.5f, 50.5f, 25, 20, false},  // small triangles
        {1.1f, 1.9f, 94.2f, 78.8f, 3, 2, false},      // long shared edges
    };
    GameSrand(12345);
    for (const Case& c : cases) {
        for (int round = 0; round < 8; ++round) {
            CountingTarget target;
            // Half the rounds cut the mesh with a scissor rectangle, so edges
            // start below their top vertex.
            const bool scissor = round >= 4;
            if (scissor) target.raster.SetScissor(13, 17, 77, 61);
            DrawMesh(target, c.x0, c.y0, c.x1, c.y1, c.cols, c.rows, c.snap, round % 2 == 1);
            // Pixel centres sit on whole coordinates; the top and left
            // borders include theirs, the bottom and right ones do not.
            int l = int(std::ceil(c.x0)), t = int(std::ceil(c.y0));
            int r = int(std::ceil(c.x1)), b = int(std::ceil(c.y1));
            if (scissor) l = std::max(l, 13), t = std::max(t, 17), r = std::min(r, 77), b = std::min(b, 61);
            int wrong = 0;
            for (int y = 0; y < kH; ++y) {
                for (int x = 0; x < kW; ++x) {
                    const int expected = (x >= l && x < r && y >= t && y < b) ? 1 : 0;
                    if (target.Count(x, y) != expected) {
                        if (wrong < 5) {
                            ADD_FAILURE() << "mesh " << c.cols << "x" << c.rows << " round " << round << ": pixel ("
                                          << x << ", " << y << ") drawn " << target.Count(x, y) << " times";
                        }
                        ++wrong;
                    }
                }
            }
            EXPECT_EQ(wrong, 0) << "mesh " << c.cols << "x" << c.rows << " round " << round;
        }
    }
}

// The same edge met from both sides with the vertices on exact pixel
// centres: a vertical, a horizontal and a diagonal shared edge.
TEST(FillRuleTest, EdgesThroughPixelCentresBelongToExactlyOneSide) {
    CountingTarget target;
    // Vertical edge x = 20 from y = 4 to 30, triangles left and right of it
    // (the top apex itself lies on a right edge of both and stays empty).
    target.raster.DrawTriangle(Vertex(20, 4), Vertex(20, 30), Vertex(8, 17));
    target.raster.DrawTriangle(Vertex(20, 4), Vertex(32, 17), Vertex(20, 30));
    EXPECT_EQ(target.Count(20, 4), 0);
    for (int y = 5; y < 30; ++y) EXPECT_EQ(target.Count(20, y), 1) << y;
    // Horizontal edge y = 50 from x = 10 to 40.
    target.raster.DrawTriangle(Vertex(10, 50), Vertex(40, 50), Vertex(25, 38));
    target.raster.DrawTriangle(Vertex(10, 50), Vertex(25, 62), Vertex(40, 50));
    for (int x = 10; x < 40; ++x) EXPECT_EQ(target.Count(x, 50), 1) << x;
    // Diagonal edge from (50, 10) to (80, 40): a square split along it.
    target.raster.DrawTriangle(Vertex(50, 10), Vertex(80, 10), Vertex(80, 40));
    target.raster.DrawTriangle(Vertex(50, 10), Vertex(80, 40), Vertex(50, 40));
    for (int y = 10; y < 40; ++y) {
        for (int x = 50; x < 80; ++x) EXPECT_EQ(target.Count(x, y), 1) << x << "," << y;
    }
    EXPECT_EQ(target.Count(80, 20), 0);  // right border excluded
    EXPECT_EQ(target.Count(60, 40), 0);  // bottom border excluded
}

// Through the device: a perspective mesh larger than the viewport, so its
// shared edges are cut by the viewport's clip planes from both sides. The
// points where a shared edge is cut must come out the same for both
// triangles, or a seam opens or doubles along the cut.
TEST(FillRuleTest, SharedEdgesCutByTheViewportStayWatertight) {
    GameSrand(777);
    for (int round = 0; round < 12; ++round) {
        OffscreenScene scene(16);
        // Every third round uses the scale form of the viewport, with its
        // limits given or taken from its size.
        if (round % 3 != 0) {
            D3dViewportData vp;
            vp.width = vp.height = kSceneSize;
            vp.scaleX = vp.scaleY = kSceneSize / 2.0f;
            vp.maxX = vp.maxY = round % 3 == 1 ? 1.0f : 0.0f;
            vp.maxZ = 1.0f;
            ASSERT_EQ(scene.viewport->SetViewport(&vp), kD3dOk);
        }
        ExecuteBufferWriter w;
        constexpr int kCells = 7;
        // Depth stays positive over the whole mesh (at least 0.2).
        const int k = round % 12;
        const float extent = 1.3f + 0.05f * float(k);
        const float tiltX = 0.35f - 0.06f * float(k), tiltY = 0.25f + 0.03f * float(round % 5);
        for (int j = 0; j <= kCells; ++j) {
            for (int i = 0; i <= kCells; ++i) {
                float sx = -extent + 2.0f * extent * float(i) / kCells;
                float sy = -extent + 2.0f * extent * float(j) / kCells;
                const float cell = 2.0f * extent / kCells;
                if (i > 0 && i < kCells) sx += (float(int(GameRand() % 2001) - 1000) / 1000.0f) * cell * 0.2f;
                if (j > 0 && j < kCells) sy += (float(int(GameRand() % 2001) - 1000) / 1000.0f) * cell * 0.2f;
                // View-space depth varies across the mesh; the point is placed
                // so that it projects to (sx, sy).
                const float depth = 1.5f + tiltX * sx + tiltY * sy;
                w.AddLitVertex(sx * depth, sy * depth, depth, 0xFF080000u);
            }
        }
        D3dMatrix projection = D3dIdentityMatrix();
        projection.m[10] = 0.5f;  // z' = depth / 2, inside 0 <= z' <= w
        projection.m[11] = 1.0f;  // w' = depth
        projection.m[15] = 0.0f;
        scene.device->SetMatrix(scene.projection, &projection);
        scene.BindTransforms(w);
        w.StateRender({{D3DRENDERSTATE_CULLMODE, D3DCULL_NONE},
                       {D3DRENDERSTATE_ZENABLE, 0},
                       {D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE},
                       {D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE}});
        w.ProcessVertices(D3DPROCESSVERTICES_TRANSFORM, 0, 0, w.VertexCount());
        std::vector<uint8_t> items;
        auto index = [](int i, int j) { return uint16_t(j * (kCells + 1) + i); };
        auto add = [&](uint16_t a, uint16_t b, uint16_t c) {
            for (uint16_t v : {a, b, c}) items.push_back(uint8_t(v)), items.push_back(uint8_t(v >> 8));
            items.push_back(0x00), items.push_back(0x07);
        };
        for (int j = 0; j < kCells; ++j) {
            for (int i = 0; i < kCells; ++i) {
                const uint16_t a = index(i, j), b = index(i + 1, j), c = index(i + 1, j + 1), d = index(i, j + 1);
                if ((i + j) % 2) add(a, b, c), add(a, c, d);
                else add(a, b, d), add(b, c, d);
            }
        }
        w.Raw(D3DOP_TRIANGLE, 8, uint16_t(items.size() / 8), items);
        w.Exit();
        ASSERT_EQ(scene.Run(w), kD3dOk);
        int wrong = 0;
        for (int y = 0; y < kSceneSize; ++y) {
            for (int x = 0; x < kSceneSize; ++x) {
                const uint32_t times = (scene.Rgb(x, y) >> 16) / 8;
                if (times != 1 && wrong++ < 5)
                    ADD_FAILURE() << "round " << round << ": pixel (" << x << ", " << y << ") drawn " << times
                                  << " times";
            }
        }
        EXPECT_EQ(wrong, 0) << "round " << round;
    }
}

}  // namespace
}  // namespace velmora
