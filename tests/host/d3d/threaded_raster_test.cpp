// The device's drawing threads: a frame drawn with several threads is the
// frame drawn with one, bit for bit, however many primitives overlap and
// whatever state they are drawn with.
#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/d3d/host_texture.h"
#include "host/d3d/render_workers.h"
#include "host/d3d/tiled_rasterizer.h"
#include "host/display/drawing_help.h"
#include "offscreen_scene.h"
#include "platform/base/game_random.h"

namespace velmora {
namespace {

float Rand01(GameRandom& rng) { return float(rng.Next() & 0x7FFF) / 32767.0f; }

// Thousands of overlapping translucent triangles (alpha blending, depth
// tested, some stippled, some textured with a colour key, some adding), in
// batches with different states, plus lines and points.
ExecuteBufferWriter TranslucentPile(const OffscreenScene& scene, D3dTextureHandle texture, uint32_t seed) {
    GameRandom rng(seed);
    ExecuteBufferWriter w;
    constexpr int kTriangles = 3000;
    for (int i = 0; i < kTriangles; ++i) {
        const float cx = Rand01(rng) * 80 - 8, cy = Rand01(rng) * 80 - 8, size = 4 + Rand01(rng) * 40;
        const float z = Rand01(rng);
        for (int k = 0; k < 3; ++k) {
            const float px = cx + (Rand01(rng) - 0.5f) * size, py = cy + (Rand01(rng) - 0.5f) * size;
            const uint32_t argb = (rng.Next() & 0xFFu) << 24 | (rng.Next() & 0xFFFFFFu);
            w.AddLitVertex(ClipX(px), ClipY(py), z, argb, 0xFF000000u | (rng.Next() & 0xFFFFFFu), Rand01(rng) * 3,
                           Rand01(rng) * 3);
        }
    }
    scene.BindTransforms(w);
    w.ProcessVertices(D3DPROCESSVERTICES_TRANSFORM, 0, 0, w.VertexCount());
    auto batch = [&](int first, int count) {
        std::vector<uint8_t> items;
        for (int t = first; t < first + count; ++t) {
            for (int k = 0; k < 3; ++k) {
                const uint16_t v = uint16_t(t * 3 + k);
                items.push_back(uint8_t(v));
                items.push_back(uint8_t(v >> 8));
            }
            items.push_back(0x00);
            items.push_back(0x07);
        }
        w.Raw(D3DOP_TRIANGLE, 8, uint16_t(count), items);
    };
    w.StateRender({{D3DRENDERSTATE_CULLMODE, D3DCULL_NONE},
                   {D3DRENDERSTATE_ZENABLE, 1},
                   {D3DRENDERSTATE_ZWRITEENABLE, 1},
                   {D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA},
                   {D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA},
                   {D3DRENDERSTATE_TEXTUREHANDLE, 0}});
    batch(0, 1000);
    w.StateRender({{D3DRENDERSTATE_TEXTUREHANDLE, texture},
                   {D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_MODULATEALPHA},
                   {D3DRENDERSTATE_TEXTUREMAG, D3DFILTER_LINEAR},
                   {D3DRENDERSTATE_COLORKEYENABLE, 1},
                   {D3DRENDERSTATE_ZFUNC, D3DCMP_LESS}});
    batch(1000, 800);
    w.StateRender({{D3DRENDERSTATE_STIPPLEDALPHA, 1},
                   {D3DRENDERSTATE_TEXTUREMAG, D3DFILTER_NEAREST},
                   {D3DRENDERSTATE_ZWRITEENABLE, 0}});
    batch(1800, 600);
    w.StateRender({{D3DRENDERSTATE_STIPPLEDALPHA, 0},
                   {D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE},
                   {D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE},
                   {D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_ADD},
                   {D3DRENDERSTATE_FOGENABLE, 1},
                   {D3DRENDERSTATE_FOGCOLOR, 0x203040},
                   {D3DRENDERSTATE_SPECULARENABLE, 1},
                   {D3DRENDERSTATE_CULLMODE, D3DCULL_CCW},
                   {D3DRENDERSTATE_SHADEMODE, D3DSHADE_FLAT}});
    batch(2400, 600);
    w.StateRender({{D3DRENDERSTATE_TEXTUREHANDLE, 0}, {D3DRENDERSTATE_ZENABLE, 0}});
    std::vector<uint8_t> lines;
    for (uint16_t i = 0; i + 1 < 400; i += 2) {
        for (uint16_t v : {i, uint16_t(i + 1)}) {
            lines.push_back(uint8_t(v));
            lines.push_back(uint8_t(v >> 8));
        }
    }
    w.Raw(D3DOP_LINE, 4, uint16_t(lines.size() / 4), lines);
    w.Raw(D3DOP_POINT, 4, 1, {200, 0, 0, 2});  // 200 points from vertex 512
    w.Exit();
    return w;
}

HostTexture* KeyedTexture(D3dTextureHandle* handle, HostD3DDevice* device) {
    HostTexture* tex = HostTexture::Create();
    uint32_t pal[256] = {};
    for (int i = 0; i < 256; ++i) pal[i] = uint32_t(i * 0x010305) & 0xFFFFFF;
    uint8_t pixels[16 * 16];
    for (int i = 0; i < 256; ++i) pixels[i] = uint8_t((i * 37) ^ (i >> 4));
    tex->LoadPixels(pixels, 16, 16, 16, D3dTextureFormat{true, 8, 0, 0, 0, 0}, pal, true, 0, 40);
    tex->GetHandle(device, handle);
    return tex;
}

uint64_t DrawPile(uint32_t bpp, int threads, uint32_t seed) {
    OffscreenScene::SetRenderThreads(threads);
    OffscreenScene scene(bpp);
    OffscreenScene::SetRenderThreads(1);
    EXPECT_EQ(scene.device->RenderThreads(), threads);
    scene.FillRgb(0x102030);
    D3dTextureHandle handle = 0;
    HostTexture* tex = KeyedTexture(&handle, scene.device);
    const uint64_t pixelsBefore = scene.device->PixelsRasterised();
    const uint64_t trianglesBefore = scene.device->TrianglesDrawn();
    EXPECT_EQ(scene.Run(TranslucentPile(scene, handle, seed)), kD3dOk);
    // The same number of pixels is scan-converted, and of triangles left
    // after clipping and culling, however they are split.
    const uint64_t pixels = scene.device->PixelsRasterised() - pixelsBefore;
    const uint64_t triangles = scene.device->TrianglesDrawn() - trianglesBefore;
    EXPECT_GT(pixels, 50000u);
    EXPECT_GT(triangles, 2000u);
    EXPECT_LT(triangles, 3000u);  // the culled batch loses some
    static uint64_t firstPixels = 0, firstTriangles = 0;
    if (threads == 1) {
        firstPixels = pixels;
        firstTriangles = triangles;
    } else {
        EXPECT_EQ(pixels, firstPixels);
        EXPECT_EQ(triangles, firstTriangles);
    }
    tex->Release();
    return scene.Fingerprint();
}

TEST(ThreadedRasterTest, TranslucentPileIsIdenticalForEveryThreadCount) {
    for (uint32_t bpp : {16u, 8u}) {
        for (uint32_t seed : {1u, 2u}) {
            const uint64_t one = DrawPile(bpp, 1, seed);
            for (int threads : {2, 5, 8}) {
                EXPECT_EQ(DrawPile(bpp, threads, seed), one) << bpp << " bits, " << threads << " threads, seed " << seed;
            }
        }
    }
}

// One buffer that draws triangles, processes other vertices into the same
// slots and draws the same triangles again (enough of them to be recorded
// for the drawing threads); with `second` false it stops after the first
// set.
uint64_t DrawReprocessed(int threads, bool second) {
    OffscreenScene::SetRenderThreads(threads);
    OffscreenScene scene(16);
    OffscreenScene::SetRenderThreads(1);
    scene.FillRgb(0x000000);
    GameRandom rng(7);
    constexpr int kTriangles = 600;
    ExecuteBufferWriter w;
    for (int set = 0; set < 2; ++set) {
        for (int i = 0; i < kTriangles * 3; ++i) {
            const float x = 4 + Rand01(rng) * 56, y = 4 + Rand01(rng) * 56;
            const uint32_t colour = set == 0 ? 0xFF0000FFu : 0xFFFF0000u | (rng.Next() & 0xFF00u);
            w.AddLitVertex(ClipX(x), ClipY(y), 0.2f + Rand01(rng) * 0.6f, colour);
        }
    }
    scene.BindTransforms(w);
    w.StateRender({{D3DRENDERSTATE_CULLMODE, D3DCULL_NONE}, {D3DRENDERSTATE_ZENABLE, 1}});
    std::vector<uint8_t> items;
    for (int t = 0; t < kTriangles * 3; t += 3) {
        for (int k = 0; k < 3; ++k) {
            items.push_back(uint8_t(t + k));
            items.push_back(uint8_t((t + k) >> 8));
        }
        items.push_back(0x00);
        items.push_back(0x07);
    }
    w.ProcessVertices(D3DPROCESSVERTICES_TRANSFORM, 0, 0, kTriangles * 3);
    w.Raw(D3DOP_TRIANGLE, 8, kTriangles, items);
    if (second) {
        w.ProcessVertices(D3DPROCESSVERTICES_TRANSFORM, kTriangles * 3, 0, kTriangles * 3);
        w.Raw(D3DOP_TRIANGLE, 8, kTriangles, items);
    }
    w.Exit();
    EXPECT_EQ(scene.Run(w), kD3dOk);
    // The second set is red and green, the first blue only.
    const int red = scene.Count([](uint32_t rgb) { return (rgb & 0xFF0000u) != 0; });
    if (second) EXPECT_GT(red, 1000) << threads << " threads";
    else EXPECT_EQ(red, 0);
    return scene.Fingerprint();
}

TEST(ThreadedRasterTest, VerticesProcessedAgainReachTheTrianglesDrawnAfter) {
    const uint64_t one = DrawReprocessed(1, true);
    EXPECT_NE(DrawReprocessed(1, false), one);
    for (int threads : {3, 8}) EXPECT_EQ(DrawReprocessed(threads, true), one) << threads << " threads";
}

// One execute buffer whose triangle list mixes lit and screen-space corners
// (runs of each, triangles mixing the two, out-of-range and unprocessed
// corners), flat shaded and culled, then screen-space lists drawn by index
// and in order: enough triangles that the drawing threads get most of them
// by corner numbers. Returns the picture's fingerprint and the triangles
// drawn.
uint64_t DrawMixedSpaces(int threads, uint64_t* triangles) {
    OffscreenScene::SetRenderThreads(threads);
    OffscreenScene scene(16);
    OffscreenScene::SetRenderThreads(1);
    scene.FillRgb(0x000000);
    GameRandom rng(11);
    constexpr uint16_t kLit = 600, kScreen = 600, kUnprocessed = 10;
    ExecuteBufferWriter w;
    for (int i = 0; i < kLit; ++i)
        w.AddLitVertex(ClipX(2 + Rand01(rng) * 60), ClipY(2 + Rand01(rng) * 60), 0.1f + Rand01(rng) * 0.8f,
                       0xFF0000FFu | (rng.Next() & 0x3F00u));
    for (int i = 0; i < kScreen + kUnprocessed; ++i)
        w.AddScreenVertex(2 + Rand01(rng) * 60, 2 + Rand01(rng) * 60, 0.1f + Rand01(rng) * 0.8f, 1.0f,
                          0xFFFF0000u | (rng.Next() & 0x3F00u), 0xFF000000u, 0, 0);
    scene.BindTransforms(w);
    w.StateRender({{D3DRENDERSTATE_CULLMODE, D3DCULL_CCW},
                   {D3DRENDERSTATE_SHADEMODE, D3DSHADE_FLAT},
                   {D3DRENDERSTATE_ZENABLE, 1}});
    w.ProcessVertices(D3DPROCESSVERTICES_TRANSFORM, 0, 0, kLit);
    w.ProcessVertices(D3DPROCESSVERTICES_COPY, kLit, kLit, kScreen);
    std::vector<uint8_t> items;
    constexpr int kTriangles = 1200;
    for (int t = 0; t < kTriangles; ++t) {
        uint16_t v[3];
        const int kind = (t / 50) % 3;  // runs of lit, screen and mixed triangles
        for (int k = 0; k < 3; ++k) {
            const bool screen = kind == 1 || (kind == 2 && k > 0);
            v[k] = uint16_t(screen ? kLit + rng.Next() % kScreen : rng.Next() % kLit);
        }
        if (t % 37 == 0) v[1] = kLit + kScreen + 3;  // never processed
        if (t % 41 == 0) v[2] = 5000;                 // beyond the vertices
        for (uint16_t x : v) {
            items.push_back(uint8_t(x));
            items.push_back(uint8_t(x >> 8));
        }
        items.push_back(0x00);
        items.push_back(0x07);
    }
    w.Raw(D3DOP_TRIANGLE, 8, kTriangles, items);
    w.Exit();
    const uint64_t before = scene.device->TrianglesDrawn();
    EXPECT_EQ(scene.Run(w), kD3dOk);
    const int lit = scene.Count([](uint32_t rgb) { return (rgb & 0xFF) > 0x80 && (rgb >> 16) < 0x40; });
    const int screen = scene.Count([](uint32_t rgb) { return (rgb >> 16) > 0x80 && (rgb & 0xFF) < 0x40; });
    EXPECT_GT(lit, 200) << threads << " threads";
    EXPECT_GT(screen, 200) << threads << " threads";

    // Screen-space lists by DrawIndexedPrimitive and DrawPrimitive, with the
    // other culling and smooth shading.
    ExecuteBufferWriter tl;
    for (int i = 0; i < 1500; ++i)
        tl.AddScreenVertex(Rand01(rng) * 64, Rand01(rng) * 64, Rand01(rng) * 0.05f, 1.0f,
                           0xFF00FF00u | (rng.Next() & 0xFFu), 0xFF000000u, 0, 0);
    const std::vector<uint8_t> bytes = tl.Bytes();
    std::vector<uint16_t> indices;
    for (int i = 0; i < 1500 * 2; ++i) indices.push_back(uint16_t(rng.Next() % 1500));
    scene.device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CW);
    scene.device->SetRenderState(D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD);
    scene.device->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    EXPECT_EQ(scene.device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DVT_TLVERTEX, bytes.data(), 1500,
                                                 indices.data(), uint32_t(indices.size()), 0),
              kD3dOk);
    scene.device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    EXPECT_EQ(scene.device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DVT_TLVERTEX, bytes.data() + 32 * 600, 900, 0),
              kD3dOk);
    EXPECT_GT(scene.Count([](uint32_t rgb) { return (rgb >> 8 & 0xFF) > 0x80; }), 1000) << threads << " threads";
    *triangles = scene.device->TrianglesDrawn() - before;
    return scene.Fingerprint();
}

TEST(ThreadedRasterTest, ListsOfScreenAndMixedCornersDrawAsWithOneThread) {
    uint64_t oneTriangles = 0;
    const uint64_t one = DrawMixedSpaces(1, &oneTriangles);
    EXPECT_GT(oneTriangles, 1000u);
    for (int threads : {3, 8}) {
        uint64_t triangles = 0;
        EXPECT_EQ(DrawMixedSpaces(threads, &triangles), one) << threads << " threads";
        EXPECT_EQ(triangles, oneTriangles) << threads << " threads";
    }
}

TEST(ThreadedRasterTest, WorkersRunEveryJobOnce) {
    RenderWorkers workers(4);
    for (int jobs : {0, 1, 3, 4, 100}) {
        std::vector<int> runs(size_t(jobs), 0);
        std::vector<int> seenWorker(4, 0);
        workers.Run(jobs, 3, [&](int worker, int index) {
            ++runs[size_t(index)];
            ASSERT_GE(worker, 0);
            ASSERT_LT(worker, 4);
        });
        for (int r : runs) EXPECT_EQ(r, 1) << jobs;
    }
}

TEST(ThreadedRasterTest, ABatchTakesNoMoreHelpersThanAskedFor) {
    RenderWorkers workers(6);
    struct Case {
        int mostHelpers;
        int mostThreads;  // the caller and its helpers
    };
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{9, 6}}) {
        for (int batch = 0; batch < 20; ++batch) {
            std::mutex mutex;
            std::set<int> workersSeen;
            std::vector<int> runs(64, 0);
            workers.Run(64, c.mostHelpers, [&](int worker, int index) {
                // Slow enough jobs that every helper allowed joins in.
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                std::lock_guard lock(mutex);
                workersSeen.insert(worker);
                ++runs[size_t(index)];
            });
            for (int r : runs) ASSERT_EQ(r, 1) << c.mostHelpers;
            ASSERT_LE(int(workersSeen.size()), c.mostThreads) << c.mostHelpers;
            if (c.mostHelpers == 0) {
                ASSERT_EQ(*workersSeen.begin(), 0) << "no helper: the caller alone";
            }
        }
    }
}

TEST(ThreadedRasterTest, ThreadCountComesFromTheEnvironment) {
    const char* saved = std::getenv("VELMORA_RENDER_THREADS");
    const std::string keep = saved ? saved : "";
    const struct {
        const char* value;
        int expected;  // 0: the usable processors, at most 8
    } cases[] = {{"1", 1}, {"3", 3}, {"64", 64}, {"0", 0}, {"65", 0}, {"two", 0}, {"4x", 0}};
    const int cores = std::min(8, UsableProcessorCount());
    for (const auto& c : cases) {
        setenv("VELMORA_RENDER_THREADS", c.value, 1);
        EXPECT_EQ(RenderThreadCount(), c.expected ? c.expected : cores) << c.value;
    }
    if (saved) setenv("VELMORA_RENDER_THREADS", keep.c_str(), 1);
    else unsetenv("VELMORA_RENDER_THREADS");
}

// Pinned to fewer processors than the machine has (as a launcher or a
// container may pin it), the device starts no more threads than it may run.
TEST(ThreadedRasterTest, ThreadCountFollowsTheProcessorsThisProcessMayUse) {
    const char* saved = std::getenv("VELMORA_RENDER_THREADS");
    const std::string keep = saved ? saved : "";
    unsetenv("VELMORA_RENDER_THREADS");
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) allowed.push_back(cpu);
    EXPECT_EQ(UsableProcessorCount(), int(allowed.size()));
    EXPECT_EQ(RenderThreadCount(), std::min(8, int(allowed.size())));
    for (size_t n : {size_t(1), size_t(3), allowed.size()}) {
        if (n > allowed.size()) continue;
        cpu_set_t some;
        CPU_ZERO(&some);
        for (size_t i = 0; i < n; ++i) CPU_SET(allowed[i], &some);
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
        EXPECT_EQ(UsableProcessorCount(), int(n));
        EXPECT_EQ(RenderThreadCount(), std::min(8, int(n))) << n << " processors";
        // The environment still decides over the affinity.
        setenv("VELMORA_RENDER_THREADS", "5", 1);
        EXPECT_EQ(RenderThreadCount(), 5);
        unsetenv("VELMORA_RENDER_THREADS");
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    if (saved) setenv("VELMORA_RENDER_THREADS", keep.c_str(), 1);
}

// Drawing threads are handed a target when it changes, not at every flush,
// and build a format's pixel tables once: a frame flushed many times costs
// no table rebuilds, and the pixels are those one thread draws.
struct DrawnTarget {
    std::vector<uint16_t> color, depth;
    RasterTarget view;
    DepthTarget depthView;
    DrawnTarget(int size, uint32_t red, uint32_t green, uint32_t blue)
        : color(size_t(size) * size_t(size), 0), depth(size_t(size) * size_t(size), 0xFFFF) {
        view = RasterTarget{reinterpret_cast<uint8_t*>(color.data()), size * 2, size, size, 16, red, green, blue, nullptr};
        depthView = DepthTarget{depth.data(), size * 2, size, size};
    }
};

void DrawFlushes(TiledRasterizer& raster, DrawnTarget& target, int flushes) {
    PixelPipeline pipe;
    pipe.zTest = pipe.zWrite = true;
    for (int f = 0; f < flushes; ++f) {
        raster.SetTarget(target.view, &target.depthView);
        raster.SetPipeline(pipe);
        // Enough covered pixels that the batch goes to the drawing threads.
        for (int t = 0; t < 4; ++t) {
            const float s = float(target.view.width), z = 0.9f - 0.1f * float(f) - 0.01f * float(t);
            RasterVertex a{0, 0, z}, b{s, float(t) * 9, z}, c{float(t) * 13, s, z};
            a.r = float(40 * f % 256), a.g = 200, b.b = float(60 * t), c.g = 90, c.r = 255;
            raster.DrawTriangle(a, b, c);
        }
        raster.Flush();
    }
}

TEST(ThreadedRasterTest, FormatTablesAndTargetsAreSetOncePerTargetNotPerFlush) {
    constexpr int kThreads = 4, kSize = 256;
    TiledRasterizer raster(kThreads);
    DrawnTarget first(kSize, 0xF800, 0x07E0, 0x001F), second(kSize, 0xF800, 0x07E0, 0x001F),
        other(kSize, 0x7C00, 0x03E0, 0x001F);
    DrawFlushes(raster, first, 1);
    DrawFlushes(raster, first, 12);
    // However many flushes, each drawing thread is handed the target once at
    // most (a thread that first joins a later flush gets it then), and the
    // format's tables are built once per rasteriser: the calling thread's
    // own and each drawing thread's.
    const uint64_t handOffs = raster.TargetHandOffs(), builds = raster.FormatTableBuilds();
    EXPECT_GE(handOffs, 1u);
    EXPECT_LE(handOffs, uint64_t(kThreads));
    EXPECT_GE(builds, 2u);
    EXPECT_LE(builds, uint64_t(kThreads) + 1);

    // Another target of the same format is handed over; no tables are built.
    DrawFlushes(raster, second, 8);
    EXPECT_GT(raster.TargetHandOffs(), handOffs);
    EXPECT_LE(raster.TargetHandOffs(), handOffs + kThreads);
    EXPECT_LE(raster.FormatTableBuilds(), uint64_t(kThreads) + 1);

    // A target of another format builds its tables, once per rasteriser.
    const uint64_t beforeOther = raster.FormatTableBuilds();
    DrawFlushes(raster, other, 8);
    EXPECT_GT(raster.FormatTableBuilds(), beforeOther);
    EXPECT_LE(raster.FormatTableBuilds(), 2 * (uint64_t(kThreads) + 1));

    // And the pictures are those one thread draws.
    TiledRasterizer single(1);
    DrawnTarget alone(kSize, 0xF800, 0x07E0, 0x001F), aloneOther(kSize, 0x7C00, 0x03E0, 0x001F);
    DrawFlushes(single, alone, 1);
    DrawFlushes(single, alone, 12);
    DrawFlushes(single, aloneOther, 8);
    EXPECT_EQ(single.FormatTableBuilds(), 2u);
    EXPECT_EQ(single.TargetHandOffs(), 0u);
    EXPECT_EQ(first.color, alone.color);
    EXPECT_EQ(first.depth, alone.depth);
    EXPECT_EQ(other.color, aloneOther.color);
    EXPECT_NE(std::count(first.color.begin(), first.color.end(), uint16_t(0)), ptrdiff_t(first.color.size()));
}

// The display's pacing limits the helpers a flush calls on: with none
// allowed a threaded rasteriser draws every flush in order on the calling
// thread, with some it shares them out again, and the pictures are those one
// thread draws.
TEST(ThreadedRasterTest, TheHelpersThePacingAllowsAreAllAFlushCallsOn) {
    struct Restore {
        ~Restore() { SetDrawingHelperCap(kAnyDrawingHelpers); }
    } restore;
    constexpr int kThreads = 4, kSize = 256, kFlushes = 6;
    TiledRasterizer single(1);
    DrawnTarget alone(kSize, 0xF800, 0x07E0, 0x001F);
    DrawFlushes(single, alone, kFlushes);
    struct Case {
        int cap;
        uint64_t sharedFlushes;
    };
    for (const Case c : {Case{0, 0}, Case{1, kFlushes}, Case{kAnyDrawingHelpers, kFlushes}}) {
        SetDrawingHelperCap(c.cap);
        TiledRasterizer raster(kThreads);
        DrawnTarget drawn(kSize, 0xF800, 0x07E0, 0x001F);
        DrawFlushes(raster, drawn, kFlushes);
        EXPECT_EQ(raster.SharedFlushes(), c.sharedFlushes) << c.cap;
        EXPECT_EQ(drawn.color, alone.color) << c.cap;
        EXPECT_EQ(drawn.depth, alone.depth) << c.cap;
    }
}

}  // namespace
}  // namespace velmora
