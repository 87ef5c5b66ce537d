// The world's collision data: segment tests on a 300 x 300 height grid,
// height grids and outlines of a 2,048-triangle mountain (a smooth peak
// over 600 x 600, on a software 3D device), the link graph of 256 points
// among 50 mountain grids, and reading a layer file of 512 terrain objects.
// Single thread.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "host/d3d/direct3d.h"
#include "host/d3d/render_target_access.h"
#include "platform/file/file_system.h"
#include "support/execute_buffer_upload.h"
#include "support/execute_buffer_writer.h"
#include "support/layer_file_writer.h"
#include "support/temp_dir.h"
#include "world/layer_file.h"
#include "world/link_graph.h"
#include "world/mountain_shape_list.h"
#include "world/outline_builder.h"
#include "world/world_loading.h"
#include "world/world_model.h"

namespace velmora {
namespace {

// A 300 x 300 grid over 0..299 with a single raised sample far in one
// corner, so that a segment at height 50 is walked cell by cell.
std::unique_ptr<HeightGrid> WalkGrid() {
    // Samples sit at whole numbers 0 to 299 on both axes, one apart, which gives the 300 x 300
    // grid.
    auto g = std::make_unique<HeightGrid>(0, 0, 299, 299, 1);
    g->SetSample(299, 0, 100);
    return g;
}

void BM_IntersectSegmentDiagonal(benchmark::State& state) {
    auto g = WalkGrid();
    // The segment starts and ends one unit outside the grid and runs along x = z, so it crosses
    // the whole diagonal. The raised sample, at column 299 of row 0, is far from that line and
    // does not cut the walk short.
    GridPoint hit;
    for (auto _ : state) benchmark::DoNotOptimize(g->IntersectSegment({-1, 50, -1}, {300, 50, 300}, &hit));
}
BENCHMARK(BM_IntersectSegmentDiagonal);

void BM_IntersectSegmentShort(benchmark::State& state) {
    auto g = WalkGrid();
    GridPoint hit;
    // This segment lies inside the grid and spans only 2.2 in x and 1.2 in z, so it touches a
    // handful of cells. Compared with the diagonal case it shows the fixed cost of a test.
    for (auto _ : state) benchmark::DoNotOptimize(g->IntersectSegment({150.2f, 50, 150.1f}, {152.4f, 50, 151.3f}, &hit));
}
BENCHMARK(BM_IntersectSegmentShort);

// A software device holding the mountain's execute buffer.
struct MountainMesh {
    // An 8 x 8 target at 16 bits a pixel: 64 values, 16 bytes a row. The raster target points into
    // this vector, so it must not be resized while the device lives.
    std::vector<uint16_t> pixels = std::vector<uint16_t>(64, 0);
    std::unique_ptr<FixedTargetAccess> access;
    HostDirect3D* d3d = nullptr;
    HostD3DDevice* device = nullptr;
    ExecuteBufferHandle handle;

    // The order matters: the target access wraps the pixels, the device is created on that access,
    // and the execute buffer is uploaded through the device.
    MountainMesh() {
        RasterTarget t{reinterpret_cast<uint8_t*>(pixels.data()), 16, 8, 8, 16, 0xF800, 0x07E0, 0x001F, nullptr};
        access = std::make_unique<FixedTargetAccess>(t, nullptr, nullptr);
        d3d = HostDirect3D::Create();
        d3d->CreateDevice(kSoftwareRgbDeviceGuid, access.get(), &device);
        // 33 x 33 vertices over -300..300: 2,048 triangles of a smooth peak.
        ExecuteBufferWriter w;
        constexpr int kSide = 33;
        w.ProcessVertices(0, 0, 0, kSide * kSide);
        for (int j = 0; j < kSide; ++j)
            for (int i = 0; i < kSide; ++i) {
                // Vertices are 600 / 32 = 18.75 apart: i = 0 gives -300, i = 16 gives 0 and i = 32
                // gives 300.
                const float x = -300.0f + 600.0f * float(i) / (kSide - 1);
                const float z = -300.0f + 600.0f * float(j) / (kSide - 1);
                // The height is a bell curve: 250 at the centre, about 6 at the middle of a side
                // (300 from the centre) and nearly 0 at the corners.
                w.AddLitVertex(x, 250.0f * std::exp(-(x * x + z * z) / (2 * 110.0f * 110.0f)), z, 0xFF808080u);
            }
        for (int j = 0; j + 1 < kSide; ++j)
            for (int i = 0; i + 1 < kSide; ++i) {
                // Vertices are numbered row by row. For i = j = 0 the corners are 0, 1, 33 and 34,
                // giving the triangles 0, 33, 1 and 1, 33, 34, which share the edge b-c and wind
                // the same way. The highest index, 1088, fits 16 bits.
                const uint16_t a = uint16_t(j * kSide + i), b = uint16_t(a + 1), c = uint16_t(a + kSide),
                               d = uint16_t(c + 1);
                w.Triangles({{a, c, b}, {b, c, d}});
            }
        w.Exit();
        handle.Set(UploadExecuteBuffer(device, w));
    }
    // Released in reverse order of creation. This body runs before the members are destroyed, so
    // the access and pixels outlast the device that uses them.
    ~MountainMesh() {
        handle.Release();
        device->Release();
        d3d->Release();
    }
};

void BM_BuildHeightGridMountain(benchmark::State& state) {
    MountainMesh mesh;
    for (auto _ : state) {
        // The collider is constructed inside the timed loop, so its set-up from the execute buffer
        // counts towards the result and no iteration starts from an earlier one's collider.
        MtnCollide collider(kIdentityMatrix4, mesh.handle);
        auto grid = collider.BuildHeightGrid(2.0f, 0.0f);  // 300 cells across
        benchmark::DoNotOptimize(grid.get());
    }
}
BENCHMARK(BM_BuildHeightGridMountain)->Unit(benchmark::kMillisecond);

void BM_GetOutlinesMountain(benchmark::State& state) {
    MountainMesh mesh;
    for (auto _ : state) {
        MtnCollide collider(kIdentityMatrix4, mesh.handle);
        // A fresh list for each iteration keeps outlines from piling up across iterations.
        OutlineList list;
        benchmark::DoNotOptimize(collider.GetOutlines(100.0f, &list, true));
    }
}
BENCHMARK(BM_GetOutlinesMountain)->Unit(benchmark::kMillisecond);

void BM_BuildLinkGraph(benchmark::State& state) {
    FreeWorld();
    InitWorld();
    // 50 square mountains of 100 x 100 cells (height 200 in the middle),
    // standing across a 16 x 16 lattice of points 100 apart.
    std::vector<std::unique_ptr<HeightGrid>> grids;
    MountainShapeList.clear();
    for (int k = 0; k < 50; ++k) {
        auto g = std::make_unique<HeightGrid>(-50, -50, 50, 50, 1);
        // The larger of the column and row distances from the centre sample makes a square
        // pyramid: 200 at (50, 50), 100 at (75, 50) and 0 along the border.
        for (int r = 0; r < g->rows; ++r)
            for (int c = 0; c < g->columns; ++c)
                g->SetSample(c, r, 200.0f - 4.0f * float(std::max(std::abs(c - 50), std::abs(r - 50))));
        MountainShape s;
        // The shape borrows the grid and the grids vector owns it. Moving the pointer into the
        // vector below leaves the grid's address unchanged.
        s.grid = g.get();
        // The inverse takes world positions into the grid's own space, hence the negated centre.
        // For k = 10 the centre is x = 150 + 3 * 200 = 750, z = 150 + 1 * 200 = 350, halfway
        // between lattice points.
        s.inverse[9] = -(150.0f + float(k % 7) * 200.0f);
        s.inverse[11] = -(150.0f + float(k / 7) * 200.0f);
        MountainShapeList.push_back(s);
        grids.push_back(std::move(g));
    }
    for (int k = 0; k < 256; ++k) {
        PlacementRecord r;
        r.layer = kLayerLinkPoints;
        // Point 37, for example, lands at x = 5 * 100 = 500, z = 2 * 100 = 200.
        r.position[0] = float(k % 16) * 100.0f;
        r.position[2] = float(k / 16) * 100.0f;
        WorldLayers[kLayerLinkPoints].freeList->InitFromRecord(r);
    }
    for (auto _ : state) {
        BuildLinkGraph();
        benchmark::DoNotOptimize(LinkGraph.nextHop.data());
    }
    // The global list still points at grids owned by this function, so it is emptied before they
    // are destroyed on return.
    MountainShapeList.clear();
    FreeLinkGraph();
}
BENCHMARK(BM_BuildLinkGraph)->Unit(benchmark::kMillisecond);

void BM_ReadLayerFile512(benchmark::State& state) {
    test::TempDir dir;
    FileSystem::Create(dir.Path());
    GameFileSystem()->MakeDirectory("world");
    WorldDirectory = "world";
    FreeWorld();
    InitWorld();
    // Filling restarts at slot 0 so that the table holds the same three names, in the same order,
    // as the file's name list.
    ModelTypeCount = 0;
    for (const char* n : {"terrain", "hill", "city"}) std::strncpy(ModelTypes[ModelTypeCount++].name, n, 15);
    std::vector<test::LayerObjectSpec> specs(512);
    for (size_t k = 0; k < specs.size(); ++k) {
        specs[k].position[0] = float(k);
        // Indices cycle through the three names: object 4 gets 1, which is "hill".
        specs[k].modelIndex = uint32_t(k % 3);
        specs[k].label = "terrain piece";
    }
    const auto bytes = test::LayerFileWriter().Objects(specs).Names({"terrain", "hill", "city"}).End(3, 16).Bytes();
    GameFile* f = GameFileSystem()->OpenFile("world\\world.lay", "wb", __FILE__, __LINE__);
    f->Write(bytes.data(), 1, bytes.size());
    GameFileSystem()->CloseFile(&f);
    for (auto _ : state) benchmark::DoNotOptimize(ReadLayerFile("world", 0));
    // The file system was created on the temporary folder, so it goes before the folder object is
    // destroyed at the end of the function.
    FileSystem::Destroy();
}
BENCHMARK(BM_ReadLayerFile512)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora
