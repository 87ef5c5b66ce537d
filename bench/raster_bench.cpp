// Software 3D device throughput: 640x480 16-bit frames of textured, Gouraud,
// depth-tested triangles of mixed sizes run from one execute buffer, and the
// full-screen fill rate, on one drawing thread; and 1024x768 16-bit frames
// of 20,000 such triangles on 1, 2, 4 and all drawing threads (wall time).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "host/d3d/direct3d.h"
#include "host/d3d/execute_buffer.h"
#include "host/d3d/host_texture.h"
#include "host/d3d/render_target_access.h"
#include "host/d3d/render_workers.h"
#include "platform/base/game_random.h"
#include "support/execute_buffer_upload.h"
#include "support/execute_buffer_writer.h"

#if VELMORA_BENCH_OSMESA
#include <GL/gl.h>
#include <GL/osmesa.h>
#endif

namespace velmora {
namespace {

// Holds a complete software Direct3D setup in memory and measures how fast it draws triangles and
// full-screen quads. A benchmark builds a Bench, fills an execute buffer writer with vertices,
// then render states, then drawing instructions, uploads it once and runs that same buffer in each
// timed iteration, so building the scene is not timed. Pixel rates come from the device's counter,
// read before and after the loop. The mixed scene comes from a fixed seed, which lets runs of the
// same size with other thread counts, other filters or the OSMesa peer draw the same triangles.
struct Bench {
    int kWidth, kHeight;  // named as the constants they replace
    // The picture in both modes: the 16-bit target uses the whole vector, the 8-bit one its first
    // half as bytes. The device draws through a raw pointer to it, so it must not be resized.
    std::vector<uint16_t> color;
    uint32_t palette[256] = {};
    std::vector<uint16_t> depth;
    std::unique_ptr<FixedTargetAccess> access;
    HostDirect3D* d3d = nullptr;
    HostD3DDevice* device = nullptr;
    HostViewport* viewport = nullptr;
    HostTexture* texture = nullptr;
    D3dTextureHandle textureHandle = 0;
    D3dMatrixHandle identity = 0;

    // 16-bit 5-6-5 on the hardware-like device, or 8-bit palettised (a
    // 6x6x6 colour cube) on the software device.
    explicit Bench(bool eightBit = false, int width = 640, int height = 480, int threads = 1)
        : kWidth(width),
          kHeight(height),
          color(size_t(width) * height),
          depth(size_t(width) * height, 0xFFFF) {
        RasterTarget t{reinterpret_cast<uint8_t*>(color.data()), kWidth * 2, kWidth, kHeight, 16,
                       0xF800, 0x07E0, 0x001F, nullptr};
        if (eightBit) {
            t = RasterTarget{reinterpret_cast<uint8_t*>(color.data()), kWidth, kWidth, kHeight, 8, 0, 0, 0, nullptr};
            // Entry i holds red, green and blue as base-6 digits, each times 51: i = 43 has digits
            // 1, 1, 1 and gives 0x333333, and i = 215 gives 0xFFFFFF. Entries 216 to 255 stay 0.
            for (int i = 0; i < 216; ++i)
                palette[i] = uint32_t(i / 36 * 51) << 16 | uint32_t(i / 6 % 6 * 51) << 8 | uint32_t(i % 6 * 51);
        }
        DepthTarget d{depth.data(), kWidth * 2, kWidth, kHeight};
        access = std::make_unique<FixedTargetAccess>(t, &d, eightBit ? palette : nullptr);
        d3d = HostDirect3D::Create();
        d3d->CreateDevice(eightBit ? kSoftwareRgbDeviceGuid : kHardwareRgbDeviceGuid, access.get(), &device);
        device->SetRenderThreads(threads);
        d3d->CreateViewport(&viewport);
        device->AddViewport(viewport);
        D3dViewport2Data vp;
        vp.width = kWidth;
        vp.height = kHeight;
        viewport->SetViewport2(&vp);
        device->CreateMatrix(&identity);
        const D3dMatrix m = D3dIdentityMatrix();
        device->SetMatrix(identity, &m);
        // A 64x64 5-6-5 texture with some structure.
        std::vector<uint8_t> pixels(64 * 64 * 2);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Red is x / 2, green is y and blue is the low five bits of x ^ y. For x = 10, y =
                // 3 the fields are 5, 3 and 9, so p is 0x2869, stored as 0x69, 0x28.
                const uint16_t p = uint16_t(((x * 4) >> 3) << 11 | ((y * 4) >> 2) << 5 | ((x ^ y) & 31));
                pixels[(y * 64 + x) * 2] = uint8_t(p);
                pixels[(y * 64 + x) * 2 + 1] = uint8_t(p >> 8);
            }
        texture = HostTexture::Create();
        texture->LoadPixels(pixels.data(), 128, 64, 64, D3dTextureFormat{false, 16, 0xF800, 0x07E0, 0x001F, 0},
                            nullptr, false, 0, 0);
        texture->GetHandle(device, &textureHandle);
    }
    // The body gives up the texture, viewport and device before the members go, so the device is
    // let go while access, color and depth still exist. Execute buffers from Upload belong to the
    // caller, who releases them before the Bench is destroyed.
    ~Bench() {
        texture->Release();
        device->DeleteViewport(viewport);
        viewport->Release();
        device->Release();
        d3d->Release();
    }

    HostExecuteBuffer* Upload(const ExecuteBufferWriter& w) { return UploadExecuteBuffer(device, w); }

    // Appends the common state to the stream. Instructions run in order, so it must precede the
    // triangles, and a caller may override a value by writing it again afterwards, as FullScreen
    // does with the texture handle.
    void States(ExecuteBufferWriter& w, uint32_t filter, uint32_t textureBlend = D3DTBLEND_MODULATE) const {
        w.StateTransform({{D3DTRANSFORMSTATE_WORLD, identity},
                          {D3DTRANSFORMSTATE_VIEW, identity},
                          {D3DTRANSFORMSTATE_PROJECTION, identity}});
        w.StateRender({{D3DRENDERSTATE_TEXTUREHANDLE, textureHandle},
                       {D3DRENDERSTATE_TEXTUREMAPBLEND, textureBlend},
                       {D3DRENDERSTATE_TEXTUREMAG, filter},
                       {D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD},
                       {D3DRENDERSTATE_ZENABLE, 1},
                       {D3DRENDERSTATE_ZWRITEENABLE, 1},
                       {D3DRENDERSTATE_CULLMODE, D3DCULL_NONE}});
    }
};

float Rand01() { return float(GameRand() & 0x7FFF) / 32767.0f; }
uint32_t RandColour() { return 0xFF000000u | (uint32_t(GameRand() & 0xFF) << 16) | (uint32_t(GameRand() & 0xFF) << 8) | 0x80u; }

// One vertex of the mixed scene, in clip space (identity transforms), so
// what is measured is the device, not the transform.
struct MixedVertex {
    float x, y, z;
    uint32_t colour;  // 0xAARRGGBB
    float u, v;
};

// count triangles: 60% small (~8 px sides), 30% medium (~30 px), 10% large
// (~110 px), anywhere on screen at random depths; three vertices each.
std::vector<MixedVertex> MixedVertices(int width, int height, int count) {
    // Reseeding on each call makes the vertices depend on the arguments alone. The random draws
    // below must keep their number and order, or the picture changes.
    GameSrand(12345);
    std::vector<MixedVertex> vertices;
    vertices.reserve(size_t(count) * 3);
    for (int i = 0; i < count; ++i) {
        const int kind = int(GameRand() % 10);
        const float size = kind < 6 ? 8.0f : (kind < 9 ? 30.0f : 110.0f);
        const float cx = Rand01() * width, cy = Rand01() * height, z = 0.05f + Rand01() * 0.9f;
        for (int k = 0; k < 3; ++k) {
            // Corners fall up to 0.8 * size from the centre on each axis, so 24 pixels for size
            // 30. A centre near the border can put corners off screen, so the frames need
            // clipping.
            const float px = cx + (Rand01() - 0.5f) * size * 1.6f;
            const float py = cy + (Rand01() - 0.5f) * size * 1.6f;
            const uint32_t colour = RandColour();
            const float u = Rand01() * 2.0f;
            const float v = Rand01() * 2.0f;
            // From pixels to clip space, with y pointing up: at 640 x 480, pixel (320, 120)
            // becomes (0, 0.5).
            vertices.push_back({px / (width / 2.0f) - 1.0f, 1.0f - py / (height / 2.0f), z, colour, u, v});
        }
    }
    return vertices;
}

ExecuteBufferWriter MixedTriangles(const Bench& b, int count, uint32_t filter, uint32_t textureBlend) {
    ExecuteBufferWriter w;
    for (const MixedVertex& m : MixedVertices(b.kWidth, b.kHeight, count))
        w.AddLitVertex(m.x, m.y, m.z, m.colour, 0xFF000000u, m.u, m.v);
    b.States(w, filter, textureBlend);
    // One PROCESSVERTICES and one TRIANGLE instruction per 65535 vertices.
    const uint32_t vertices = w.VertexCount();
    w.ProcessVertices(D3DPROCESSVERTICES_TRANSFORM, 0, 0, vertices);
    for (int first = 0; first < count; first += 8000) {
        const int n = std::min(8000, count - first);
        std::vector<uint8_t> items;
        for (int t = first; t < first + n; ++t) {
            for (int k = 0; k < 3; ++k) {
                // Indices are 16 bits wide and count from the start of the buffer, so count may be
                // at most 21845 triangles; 20000 reach index 59999.
                const uint16_t v = uint16_t(t * 3 + k);
                items.push_back(uint8_t(v));
                items.push_back(uint8_t(v >> 8));
            }
            // The item's fourth word, 0x0700 with the low byte first, brings each item to the 8
            // bytes announced to Raw.
            items.push_back(0x00);
            items.push_back(0x07);
        }
        w.Raw(D3DOP_TRIANGLE, 8, uint16_t(n), items);
    }
    w.Exit();
    return w;
}

void RunFrames(benchmark::State& state, int triangles, uint32_t filter, bool eightBit = false,
               uint32_t textureBlend = D3DTBLEND_MODULATE, int width = 640, int height = 480, int threads = 1) {
    Bench b(eightBit, width, height, threads);
    const int kWidth = b.kWidth, kHeight = b.kHeight;
    ExecuteBufferWriter w = MixedTriangles(b, triangles, filter, textureBlend);
    HostExecuteBuffer* buffer = b.Upload(w);
    const D3dRect all{0, 0, kWidth, kHeight};
    const uint64_t pixelsBefore = b.device->PixelsRasterised();
    for (auto _ : state) {
        // Depth is cleared and colour is not. Without the clear, the second frame would be tested
        // against the nearest surfaces of the first, and hidden pixels that a fresh frame draws
        // and then covers would be rejected at once.
        b.viewport->Clear(1, &all, D3DCLEAR_ZBUFFER);
        b.device->Execute(buffer, b.viewport, D3DEXECUTE_CLIPPED);
        benchmark::DoNotOptimize(b.color.data());
    }
    const double pixels = double(b.device->PixelsRasterised() - pixelsBefore);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["Mtri/s"] = benchmark::Counter(double(state.iterations()) * triangles / 1e6,
                                                  benchmark::Counter::kIsRate);
    state.counters["Mpix/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsRate);
    state.counters["pix/frame"] = pixels / double(state.iterations());
    // The picture's fingerprint (FNV-1a of the target, 32 bits), the same at
    // every thread count.
    uint32_t print = 2166136261u;
    // Mixes in each 16-bit value as a whole rather than byte by byte. On the 8-bit target the
    // second half of the vector is untouched zeros, which still enter the result.
    for (const auto value : b.color) print = (print ^ uint32_t(value)) * 16777619u;
    state.counters["picture"] = double(print);
    buffer->Release();
}

void BM_Frame2000Nearest(benchmark::State& state) { RunFrames(state, 2000, D3DFILTER_NEAREST); }
void BM_Frame2000Linear(benchmark::State& state) { RunFrames(state, 2000, D3DFILTER_LINEAR); }
void BM_Frame20000Nearest(benchmark::State& state) { RunFrames(state, 20000, D3DFILTER_NEAREST); }
void BM_Frame20000Linear(benchmark::State& state) { RunFrames(state, 20000, D3DFILTER_LINEAR); }
void BM_Frame2000Palettised8(benchmark::State& state) { RunFrames(state, 2000, D3DFILTER_NEAREST, true); }
// Decal: the texel's colour alone, the blend the game's opaque models use.
void BM_Frame20000NearestDecal(benchmark::State& state) {
    RunFrames(state, 20000, D3DFILTER_NEAREST, false, D3DTBLEND_DECAL);
}

// 1024x768, 20,000 triangles; arguments: filter (0 nearest, 1 bilinear) and
// drawing threads (0: as the device would choose).
void BM_Frame1024x768(benchmark::State& state) {
    const uint32_t filter = state.range(0) ? D3DFILTER_LINEAR : D3DFILTER_NEAREST;
    // Zero is resolved here, so the threads counter reports the number asked of the device rather
    // than the argument.
    const int threads = state.range(1) ? int(state.range(1)) : RenderThreadCount();
    RunFrames(state, 20000, filter, false, D3DTBLEND_MODULATE, 1024, 768, threads);
    state.counters["threads"] = threads;
}

void FullScreen(benchmark::State& state, bool textured, uint32_t filter) {
    Bench b;
    ExecuteBufferWriter w;
    const float corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    // The corners run clockwise from the top left. Blue rises from 0x40 to 0x70 so that there is a
    // gradient to interpolate. The texture repeats 10 times across and 7.5 times down, which for
    // 64 texels is 640 by 480, one texel per pixel.
    for (int i = 0; i < 4; ++i)
        w.AddLitVertex(corners[i][0], corners[i][1], 0.5f, 0xFFC08040u + uint32_t(i) * 0x10, 0xFF000000u,
                       float(i == 1 || i == 2) * 10.0f, float(i >= 2) * 7.5f);
    b.States(w, filter);
    // Handle 0 selects no texture. It has to follow States, which sets the real handle, and come
    // before the triangles.
    if (!textured) w.StateRender({{D3DRENDERSTATE_TEXTUREHANDLE, 0}});
    w.ProcessVertices(D3DPROCESSVERTICES_TRANSFORM, 0, 0, 4);
    w.Triangles({{0, 1, 2}, {0, 2, 3}});
    w.Exit();
    HostExecuteBuffer* buffer = b.Upload(w);
    const uint64_t pixelsBefore = b.device->PixelsRasterised();
    // There is no depth clear between fills. The quad lies at depth 0.5 each time, so from the
    // second fill on each pixel meets an equal depth, and the fill rate relies on the depth
    // comparison letting equal values pass; States does not set one.
    for (auto _ : state) {
        b.device->Execute(buffer, b.viewport, D3DEXECUTE_CLIPPED);
        benchmark::DoNotOptimize(b.color.data());
    }
    const double pixels = double(b.device->PixelsRasterised() - pixelsBefore);
    state.counters["Mpix/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsRate);
    state.counters["fills/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    buffer->Release();
}

void BM_FullScreenGouraud(benchmark::State& state) { FullScreen(state, false, D3DFILTER_NEAREST); }
void BM_FullScreenTexturedNearest(benchmark::State& state) { FullScreen(state, true, D3DFILTER_NEAREST); }
void BM_FullScreenTexturedLinear(benchmark::State& state) { FullScreen(state, true, D3DFILTER_LINEAR); }

BENCHMARK(BM_Frame2000Nearest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame2000Linear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame20000Nearest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame20000Linear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame2000Palettised8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame20000NearestDecal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullScreenGouraud)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullScreenTexturedNearest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullScreenTexturedLinear)->Unit(benchmark::kMillisecond);
// Ten runs, two filters by five thread settings. Wall time is needed because the default CPU time
// covers the benchmark's own thread and would miss work done on the others.
BENCHMARK(BM_Frame1024x768)
    ->ArgNames({"bilinear", "threads"})
    ->ArgsProduct({{0, 1}, {1, 2, 4, 8, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

#if VELMORA_BENCH_OSMESA
// The peer: Mesa's software rasteriser (llvmpipe, through OSMesa) drawing
// the same 20,000 triangles into a 1024x768 5-6-5 buffer with a 16-bit depth
// buffer, the same 64x64 texture modulated by the vertex colours, Gouraud
// shading and depth test; the frame ends when the drawing is finished
// (glFinish). Its drawing threads are llvmpipe's own default (one per core,
// LP_NUM_THREADS overrides), the peer of the device's default threads.
void BM_Frame1024x768Llvmpipe(benchmark::State& state) {
    constexpr int kWidth = 1024, kHeight = 768;
    const bool bilinear = state.range(0) != 0;
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGB_565, 16, 0, 0, nullptr);
    std::vector<uint16_t> colour(size_t(kWidth) * kHeight);
    if (!context || !OSMesaMakeCurrent(context, colour.data(), GL_UNSIGNED_SHORT_5_6_5, kWidth, kHeight)) {
        if (context) OSMesaDestroyContext(context);
        state.SkipWithError("no OSMesa context");
        return;
    }
    std::vector<uint16_t> pixels(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            pixels[size_t(y) * 64 + x] = uint16_t(((x * 4) >> 3) << 11 | ((y * 4) >> 2) << 5 | ((x ^ y) & 31));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 64, 64, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, pixels.data());
    const GLint filter = bilinear ? GL_LINEAR : GL_NEAREST;
    // The minifying filter must be set: OpenGL's default one uses mipmaps, and with level 0 alone
    // loaded the texture would count as incomplete and not be applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, kWidth, kHeight);

    // Interleaved position, colour (R, G, B, A bytes) and texture
    // coordinates, drawn as one array.
    struct GlVertex {
        float x, y, z;
        uint8_t rgba[4];
        float u, v;
    };
    std::vector<GlVertex> vertices;
    // The scene's depths run from 0 to 1 and OpenGL's clip range from -1 to 1, so 0.05 becomes
    // -0.9 and 0.95 becomes 0.9. The colour is split by shifts into R, G, B, A bytes, whatever the
    // machine's byte order.
    for (const MixedVertex& m : MixedVertices(kWidth, kHeight, 20000))
        vertices.push_back({m.x, m.y, m.z * 2.0f - 1.0f,
                            {uint8_t(m.colour >> 16), uint8_t(m.colour >> 8), uint8_t(m.colour), uint8_t(m.colour >> 24)},
                            m.u, m.v});
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // The pointers lead into vertices itself and are read at each draw, so the vector must neither
    // grow nor go away before the last glDrawArrays.
    glVertexPointer(3, GL_FLOAT, sizeof(GlVertex), &vertices[0].x);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(GlVertex), vertices[0].rgba);
    glTexCoordPointer(2, GL_FLOAT, sizeof(GlVertex), &vertices[0].u);
    for (auto _ : state) {
        glClear(GL_DEPTH_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
        // OpenGL may queue the draw, so without this wait the loop could time the submission
        // rather than the drawing.
        glFinish();
        benchmark::DoNotOptimize(colour.data());
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["Mtri/s"] = benchmark::Counter(double(state.iterations()) * 20000 / 1e6, benchmark::Counter::kIsRate);
    glDeleteTextures(1, &texture);
    OSMesaDestroyContext(context);
}
BENCHMARK(BM_Frame1024x768Llvmpipe)->ArgName("bilinear")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace
}  // namespace velmora
