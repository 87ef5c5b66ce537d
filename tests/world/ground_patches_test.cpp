// The ground's patches: texture places by tile and rotation, each shared
// point projected once a frame, the screen place, clamp line and fog of a
// point, the quarters drawn on a device, draw mode 2 drawing nothing, and
// the ground behind the eye cut at the near plane.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/direct3d.h"
#include "host/d3d/host_viewport.h"
#include "host/d3d/raster_target.h"
#include "host/d3d/render_target_access.h"
#include "render/math/matrix4.h"
#include "support/fort/cpu_meshes.h"
#include "world/ground_grid.h"
#include "world/ground_projection.h"
#include "render/material/ground_textures.h"

namespace velmora {
namespace {

constexpr int32_t kOrigin = 2346;  // the cell whose low corner is the world's origin

// A grid of n x n cells at the world's origin, every quarter shown with
// tile byte `tile`.
void MakeGrid(GroundGrid* grid, int32_t n, uint8_t tile = 1) {
    ASSERT_EQ(grid->SetUp(kOrigin, kOrigin, kOrigin + n, kOrigin + n), 1);
    grid->cellRows.assign(size_t(n), std::vector<GroundCell>(size_t(n)));
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c) {
            GroundCell& cell = grid->cellRows[size_t(r)][size_t(c)];
            cell.x = float(c) * kGroundCellSize;
            cell.z = float(r) * kGroundCellSize;
            for (uint8_t& t : cell.tiles) t = tile;
            cell.ComputeMaskBits();
        }
}

void ListAll(GroundGrid* grid, int32_t n) {
    grid->cellList.Clear();
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c) grid->cellList.Add(kOrigin + c, kOrigin + r, 1);
}

TEST(GroundPatchUVs, TheRotationTurnsTheAtlasCorners) {
    const GroundPatchTables& t = InitPatchTables();
    const struct {
        uint8_t byte;
        int32_t atlas;
        int32_t firstCorner;  // the atlas corner quad corner 0 takes
    } cases[] = {{1, 0, 0}, {10, 9, 0}, {64, 63, 0}, {1 + 64, 0, 3}, {1 + 128, 0, 2}, {1 + 192, 0, 1}, {20 + 128, 19, 2}};
    for (const auto& c : cases) {
        float uv[4][2];
        GroundQuadUVs(c.byte, uv);
        for (int i = 0; i < 4; ++i) {
            const int32_t corner = (c.firstCorner + i) & 3;
            EXPECT_FLOAT_EQ(uv[i][0], t.uv[c.atlas][corner][0]) << int(c.byte) << " corner " << i;
            EXPECT_FLOAT_EQ(uv[i][1], t.uv[c.atlas][corner][1]) << int(c.byte) << " corner " << i;
        }
    }
}

TEST(GroundPatchCells, TheListKeepsItsBounds) {
    GroundCellList list;
    EXPECT_EQ(list.minColumn, INT32_MAX);
    EXPECT_EQ(list.maxRow, INT32_MIN);
    list.Add(5, 9, 1);
    list.Add(3, 12, 1);
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(list.minColumn, 3);
    EXPECT_EQ(list.maxColumn, 5);
    EXPECT_EQ(list.minRow, 9);
    EXPECT_EQ(list.maxRow, 12);
    list.Clear();
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.minRow, INT32_MAX);
}

TEST(GroundPatchCells, SharedPointsAreProjectedOnceAFrameAndOnlyWhereShown) {
    GroundGrid grid;
    MakeGrid(&grid, 3);
    ListAll(&grid, 3);
    const Matrix4 m = kIdentityMatrix4;
    const struct {
        const char* name;
        uint8_t centreMask;  // the middle cell's shown quarters
        int64_t points;
    } cases[] = {
        {"all shown: 7 x 7 points", 15, 49},
        // Without the middle cell's quarters its own inner point is not
        // needed; its edge points still are, by its neighbours.
        {"middle cell hidden", 0, 48},
    };
    for (const auto& c : cases) {
        GroundCell& middle = grid.cellRows[1][1];
        for (int q = 0; q < 4; ++q) middle.tiles[q] = (c.centreMask >> q) & 1 ? 1 : 0;
        middle.ComputeMaskBits();
        for (int frame = 0; frame < 2; ++frame) {
            const int64_t before = grid.ProjectedPoints();
            grid.DrawCells(grid.cellList, m, m, 0, 0.0f);
            EXPECT_EQ(grid.ProjectedPoints() - before, c.points) << c.name << " frame " << frame;
            EXPECT_EQ(grid.PreparedCells(), 9) << c.name;
        }
    }
    // One cell with only its first quarter: its four points.
    GroundGrid single;
    MakeGrid(&single, 1);
    GroundCell& cell = single.cellRows[0][0];
    cell.tiles[1] = cell.tiles[2] = cell.tiles[3] = 0;
    cell.ComputeMaskBits();
    ListAll(&single, 1);
    single.DrawCells(single.cellList, m, m, 0, 0.0f);
    EXPECT_EQ(single.ProjectedPoints(), 4);
    EXPECT_EQ(single.PatchVertex(kOrigin, kOrigin, 8)->stamp, 0u);
    EXPECT_EQ(single.PatchVertex(kOrigin, kOrigin, 4)->stamp, single.frameStamp);
}

TEST(GroundPatchCells, APointsScreenPlaceClampLineAndFog) {
    SetGroundProjection(GroundViewport{0, 0, 640, 480});
    GroundGrid grid;
    MakeGrid(&grid, 1);
    ListAll(&grid, 1);
    // Clip space = world: x and z through, w = 1; y (up) comes from z so that
    // the clamp line has something to hold.
    Matrix4 viewProj = kIdentityMatrix4;
    viewProj.m[9] = 0.01f;  // clip y = 0.01 z
    const Matrix4 view = kIdentityMatrix4;  // depth = z
    uint32_t ramp[kGroundFogRampSize];
    for (int i = 0; i < kGroundFogRampSize; ++i) ramp[i] = 0x01000000u * uint32_t(i);
    const struct {
        const char* name;
        int32_t fogMode;
        int32_t clamp;
        float offset;
        int32_t k;           // patch point
        float y;             // screen y
        uint32_t colour, specular;
    } cases[] = {
        // Point 4 at (32, 32): depth^2 1024 -> index 10 at scale 0.01.
        {"haze: the specular", 2, 0, 0, 4, 240 - 0.32f * 240, 0xFFFFFFFFu, 10u << 24},
        {"darkness: the colour", 1, 0, 0, 4, 240 - 0.32f * 240, 10u << 24, 0},
        {"no fog", 0, 0, 0, 4, 240 - 0.32f * 240, 0xFFFFFFFFu, 0},
        // Point 8 at (64, 64): index 40.
        {"far point", 2, 0, 0, 8, 240 - 0.64f * 240, 0xFFFFFFFFu, 40u << 24},
        {"clamped below the line", 0, 1, 0.2f, 8, 192, 0xFFFFFFFFu, 0},
        {"not clamped when below it already", 0, 1, 0.5f, 0, 240, 0xFFFFFFFFu, 0},
    };
    for (const auto& c : cases) {
        GroundFog fog{c.fogMode, 0.0f, 0.01f, ramp};
        grid.DrawCells(grid.cellList, view, viewProj, c.clamp, c.offset, fog);
        const GroundVertex* v = grid.PatchVertex(kOrigin, kOrigin, c.k);
        ASSERT_NE(v, nullptr) << c.name;
        const float x = float(c.k % 3) * 32.0f;
        EXPECT_FLOAT_EQ(v->x, x * 320.0f + 320.0f) << c.name;
        EXPECT_NEAR(v->y, c.y, 1e-3) << c.name;
        EXPECT_FLOAT_EQ(v->rhw, 1.0f) << c.name;
        EXPECT_EQ(v->colour, c.colour) << c.name;
        EXPECT_EQ(v->specular, c.specular) << c.name;
    }
    // Far beyond the ramp: its last entry.
    Matrix4 farView = kIdentityMatrix4;
    farView.m[14] = 1e20f;
    grid.DrawCells(grid.cellList, farView, viewProj, 0, 0, GroundFog{2, 0.0f, 0.01f, ramp});
    EXPECT_EQ(grid.PatchVertex(kOrigin, kOrigin, 0)->specular, 95u << 24);
}

// The ground is put on the screen by the very mapping the device gives the
// models through the 3D view's viewport (clip x -1..1 onto its width, clip
// y 1..-1 onto its height): a view wider than it is high once had the
// ground at square pixels, so a mountain stood off the quarters hidden
// under it and the cleared view showed through beside its foot.
TEST(GroundPatchCells, APointLandsWhereTheViewportPutsTheSameClipPoint) {
    const struct {
        const char* name;
        D3dViewport2Data view;
    } cases[] = {
        {"the whole-frame view, 510 x 368 at (2, 18)", [] {
             D3dViewport2Data d;
             d.x = 2, d.y = 18, d.width = 510, d.height = 368;
             return d;
         }()},
        {"a 640 x 480 screen", [] {
             D3dViewport2Data d;
             d.width = 640, d.height = 480;
             return d;
         }()},
        {"a view higher than wide", [] {
             D3dViewport2Data d;
             d.x = 10, d.y = 4, d.width = 200, d.height = 300;
             return d;
         }()},
    };
    // Clip space = world x and z (w = 1): the patch points of one cell at
    // the origin scaled down into the clip square.
    Matrix4 viewProj = kIdentityMatrix4;
    viewProj.m[0] = 1.0f / 80.0f;  // clip x = x / 80
    viewProj.m[9] = -1.0f / 80.0f;  // clip y = -z / 80
    viewProj.m[8] = 0.0f;
    viewProj.m[10] = 0.0f;
    HostDirect3D* d3d = HostDirect3D::Create();
    ASSERT_NE(d3d, nullptr);
    HostViewport* viewport = nullptr;
    ASSERT_EQ(d3d->CreateViewport(&viewport), kD3dOk);
    for (const auto& c : cases) {
        ASSERT_EQ(viewport->SetViewport2(&c.view), kD3dOk) << c.name;
        const ViewportTransform& t = viewport->Transform();
        SetGroundProjection(GroundViewport{c.view.x, c.view.y, c.view.width, c.view.height});
        GroundGrid grid;
        MakeGrid(&grid, 1);
        ListAll(&grid, 1);
        grid.DrawCells(grid.cellList, kIdentityMatrix4, viewProj, 0, 0.0f);
        for (int32_t k = 0; k < 9; ++k) {
            const GroundVertex* v = grid.PatchVertex(kOrigin, kOrigin, k);
            ASSERT_NE(v, nullptr) << c.name;
            const float cx = float(k % 3) * 32.0f / 80.0f, cy = -float(k / 3) * 32.0f / 80.0f;
            EXPECT_NEAR(v->x, t.offsetX + cx * t.scaleX, 1e-3) << c.name << " point " << k;
            EXPECT_NEAR(v->y, t.offsetY + cy * t.scaleY, 1e-3) << c.name << " point " << k;
        }
    }
    viewport->Release();
    d3d->Release();
    SetGroundProjection(GroundViewport{0, 0, 640, 480});
}

// A ground whose material has no texture draws in the ground model's colour:
// white patches would be lost against the untextured models standing on it.
TEST(GroundPatchCells, AnUntexturedGroundTakesTheModelsColour) {
    SetGroundProjection(GroundViewport{0, 0, 640, 480});
    GroundGrid grid;
    MakeGrid(&grid, 1);
    ListAll(&grid, 1);
    const struct {
        const char* name;
        uint32_t texture;  // handle of draw mode 0
        uint32_t colour;   // the ground model's colour
        uint32_t expected;
    } cases[] = {
        {"untextured: the model's colour, opaque", 0, 0x33803Fu, 0xFF33803Fu},
        {"textured: white under the texture", 7, 0x33803Fu, 0xFFFFFFFFu},
        {"no colour handed over: white", 0, 0x00FFFFFFu, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        const uint32_t materials[3] = {}, textures[3] = {c.texture, c.texture, c.texture};
        SetGroundTextures(nullptr, nullptr, materials, textures);
        SetGroundColour(c.colour);
        grid.DrawCells(grid.cellList, kIdentityMatrix4, kIdentityMatrix4, 0, 0.0f);
        for (int32_t k = 0; k < 9; ++k) {
            const GroundVertex* v = grid.PatchVertex(kOrigin, kOrigin, k);
            ASSERT_NE(v, nullptr) << c.name;
            EXPECT_EQ(v->colour, c.expected) << c.name << " point " << k;
        }
    }
    const uint32_t none[3] = {};
    SetGroundTextures(nullptr, nullptr, none, none);
}

class GroundPatchDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(meshes.Device(), nullptr);
        SetGroundProjection(GroundViewport{0, 0, 8, 8});
    }
    test::CpuMeshProvider meshes;
};

TEST_F(GroundPatchDrawing, ShownQuartersBecomeQuadsAndModeTwoDrawsNothing) {
    GroundGrid grid;
    MakeGrid(&grid, 2, 5);
    grid.cellRows[0][0].tiles[3] = 0;
    grid.cellRows[0][0].ComputeMaskBits();
    grid.cellRows[1][1].tiles[0] = grid.cellRows[1][1].tiles[1] = grid.cellRows[1][1].tiles[2] =
        grid.cellRows[1][1].tiles[3] = 0;
    grid.cellRows[1][1].ComputeMaskBits();
    ListAll(&grid, 2);
    // A camera above looking down: every point inside the depth range.
    Matrix4 viewProj = kIdentityMatrix4;
    viewProj.m[0] = 0.01f, viewProj.m[9] = 0.01f, viewProj.m[10] = 0.0f, viewProj.m[14] = 0.5f;
    const struct {
        const char* name;
        int32_t mode;
        float depth;  // clip z of every point
        int64_t quads;
    } cases[] = {
        {"mode 0", 0, 0.5f, 11},
        {"mode 1", 1, 0.5f, 11},
        {"beyond the far plane", 0, 1.5f, 0},
        {"mode 2", 2, 0.5f, 0},
    };
    for (const auto& c : cases) {
        grid.SetDrawMode(c.mode);
        viewProj.m[14] = c.depth;
        grid.DrawCells(grid.cellList, kIdentityMatrix4, viewProj, 0, 0.0f);
        const int64_t before = grid.QuadsDrawn();
        const int32_t draws = grid.DrawCount();
        grid.Draw(meshes.Device(), nullptr);
        EXPECT_EQ(grid.QuadsDrawn() - before, c.quads) << c.name;
        EXPECT_EQ(grid.DrawCount() - draws, c.mode == 2 ? 0 : 1) << c.name;
        if (c.mode == 2) {
            EXPECT_EQ(grid.PreparedCells(), 0) << c.name;
        }
    }
    // The depth test is back on afterwards.
    uint32_t z = 0;
    ASSERT_EQ(meshes.Device()->GetRenderState(D3DRENDERSTATE_ZENABLE, &z), kD3dOk);
    EXPECT_EQ(z, 1u);
    ASSERT_EQ(meshes.Device()->GetRenderState(D3DRENDERSTATE_ZFUNC, &z), kD3dOk);
    EXPECT_EQ(z, uint32_t(D3DCMP_LESSEQUAL));

    // The editor's draw lists the cells of a rectangle itself, cut to the
    // grid (two by two cells from kOrigin).
    grid.SetDrawMode(0);
    viewProj.m[14] = 0.5f;
    constexpr int32_t o = kOrigin;
    const struct {
        int32_t rect[4];
        int32_t cells;
        int64_t quads;
    } rects[] = {
        {{o - 100, o - 100, o + 100, o + 100}, 4, 11},  // the whole grid
        {{o + 1, 0, o + 100, o + 1}, 1, 4},             // the second cell of the first row alone
        {{o, o + 1, o + 1, o + 2}, 1, 4},               // the first cell of the second row alone
        {{o + 2, o, o + 4, o + 2}, 0, 0},               // beside the grid
    };
    for (const auto& r : rects) {
        const int64_t before = grid.QuadsDrawn();
        grid.DrawCellRect(meshes.Device(), nullptr, kIdentityMatrix4, viewProj, r.rect);
        EXPECT_EQ(grid.cellList.count, r.cells) << r.rect[0] << "," << r.rect[1];
        EXPECT_EQ(grid.QuadsDrawn() - before, r.quads) << r.rect[0] << "," << r.rect[1];
    }
}

// Every call hands the device's target back (its drawing threads wait), so
// the quads go in as few calls as the 16-bit indices allow, every one
// accepted by the device.
TEST_F(GroundPatchDrawing, TheQuadsGoToTheDeviceInBatches) {
    // The device accepts draws only into its current, described viewport.
    HostDirect3D* d3d = HostDirect3D::Create();
    ASSERT_NE(d3d, nullptr);
    HostViewport* viewport = nullptr;
    ASSERT_EQ(d3d->CreateViewport(&viewport), kD3dOk);
    ASSERT_EQ(meshes.Device()->AddViewport(viewport), kD3dOk);
    D3dViewport2Data described;
    described.width = described.height = 8;
    ASSERT_EQ(viewport->SetViewport2(&described), kD3dOk);
    ASSERT_EQ(meshes.Device()->SetCurrentViewport(viewport), kD3dOk);
    Matrix4 viewProj = kIdentityMatrix4;
    viewProj.m[0] = 0.0001f, viewProj.m[9] = 0.0001f, viewProj.m[10] = 0.0f, viewProj.m[14] = 0.5f;
    const struct {
        int32_t cells;  // n x n, four quads each
        int64_t batches;
    } cases[] = {
        {1, 1},
        {63, 1},  // 15876 quads
        {64, 2},  // 16384 quads: one more than a batch of 65532 vertices holds
        {91, 3},  // 33124 quads
    };
    for (const auto& c : cases) {
        GroundGrid grid;
        MakeGrid(&grid, c.cells);
        ListAll(&grid, c.cells);
        grid.DrawCells(grid.cellList, kIdentityMatrix4, viewProj, 0, 0.0f);
        grid.Draw(meshes.Device(), nullptr);
        EXPECT_EQ(grid.QuadsDrawn(), 4 * int64_t(c.cells) * c.cells) << c.cells;
        EXPECT_EQ(grid.BatchesDrawn(), c.batches) << c.cells;
    }
    meshes.Device()->DeleteViewport(viewport);
    viewport->Release();
    d3d->Release();
}

// A camera low over the ground and looking level, with ground cells under
// and behind it (the view's footprint reaches behind the eye): the ground
// fills the lower half of the view up to the horizon and nothing of it
// shows in the sky half. A point behind the eye divided by its negative w
// lands mirrored above the horizon; the quads that cross the near plane
// are cut at it instead.
TEST(GroundPatchPicture, TheGroundBehindTheEyeIsCutAtTheNearPlaneNotMirroredIntoTheSky) {
    constexpr int32_t kSide = 32;
    constexpr uint16_t kGreen = 0x07E0;
    std::vector<uint16_t> pixels(size_t(kSide) * kSide, 0);
    RasterTarget target{reinterpret_cast<uint8_t*>(pixels.data()), 2 * kSide, kSide, kSide, 16, 0xF800, 0x07E0,
                        0x001F, nullptr};
    FixedTargetAccess access(target, nullptr, nullptr);
    HostD3DDevice* device = HostD3DDevice::Create(D3dDeviceKind::kSoftwareRgb, &access);
    ASSERT_NE(device, nullptr);
    HostViewport* viewport = HostViewport::Create();
    ASSERT_EQ(device->AddViewport(viewport), kD3dOk);
    D3dViewport2Data described;
    described.width = described.height = kSide;
    ASSERT_EQ(viewport->SetViewport2(&described), kD3dOk);
    ASSERT_EQ(device->SetCurrentViewport(viewport), kD3dOk);
    SetGroundProjection(GroundViewport{0, 0, kSide, kSide});
    const uint32_t none[3] = {};
    SetGroundTextures(nullptr, nullptr, none, none);
    SetGroundColour(0x00FF00);

    GroundGrid grid;
    MakeGrid(&grid, 12);  // x and z from 0 to 768
    ListAll(&grid, 12);
    // The eye at (384, 10, 100) looking along +z; near 1, far 2000.
    const float eyeX = 384.0f, height = 10.0f, eyeZ = 100.0f, nearZ = 1.0f, farZ = 2000.0f;
    const float q = farZ / (farZ - nearZ);
    Matrix4 viewProj = kIdentityMatrix4;
    viewProj.m[12] = -eyeX;               // clip x = x - eye x
    viewProj.m[13] = -height;             // clip y = -height on the ground
    viewProj.m[10] = q;                   // clip z = q (z - eye z - near)
    viewProj.m[14] = -q * (eyeZ + nearZ);
    viewProj.m[11] = 1.0f;                // clip w = z - eye z
    viewProj.m[15] = -eyeZ;
    grid.DrawCells(grid.cellList, kIdentityMatrix4, viewProj, 0, 0.0f);
    grid.Draw(device, viewport);

    int32_t skyGreen = 0, groundOther = 0;
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x) {
            const uint16_t p = pixels[size_t(y) * kSide + size_t(x)];
            if (y < kSide / 2 - 1 && p == kGreen) ++skyGreen;
            if (y > kSide / 2 + 1 && p != kGreen) ++groundOther;
        }
    EXPECT_EQ(skyGreen, 0);
    EXPECT_EQ(groundOther, 0);
    // The quarters wholly behind the near plane (z below 101: the first row
    // of cells and the near half of the second) are not drawn.
    EXPECT_EQ(grid.QuadsDrawn(), 4 * 12 * 12 - 4 * 12 - 2 * 12);

    device->DeleteViewport(viewport);
    viewport->Release();
    device->Release();
    const uint32_t white = 0x00FFFFFF;
    SetGroundColour(white);
}

}  // namespace
}  // namespace velmora
