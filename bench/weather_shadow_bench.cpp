// Weather, fortress shadows and cached collision shapes, one core:
//  - weather: Update + Draw of 1536 flakes on the software device at
//    640 x 480 x 16 (drawn by the 2D layer inside Update), and of 768
//    streaks on the hardware-like device; target 0.5 ms each;
//  - 16 fortress shadows filled and executed, on both devices; target 0.3 ms;
//  - 300 placed mountains taking their shapes and cuts from the model banks'
//    cache files (target 20 ms), beside the same banks built from scratch.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "fort/fort.h"
#include "gameui/draw2d/clip_rect.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/draw2d/draw_target.h"
#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/direct3d.h"
#include "host/d3d/host_viewport.h"
#include "host/d3d/render_target_access.h"
#include "platform/base/game_random.h"
#include "platform/file/file_system.h"
#include "render/fog/fog_controller.h"
#include "render/math/matrix_builders.h"
#include "world/model_manager.h"
#include "scene/shadow/ground_quad.h"
#include "scene/weather/weather_effect.h"
#include "support/temp_dir.h"
#include "world/collision_data.h"
#include "world/shape_model_fixture.h"
#include "world/wind_field.h"

namespace velmora {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
const float kCamera[3] = {0.0f, 200.0f, 0.0f};

// Looking along +z from the camera: x and y by the focal lengths, w = z.
Matrix4 ViewProjection() {
    Matrix4 m{};
    for (float& v : m.m) v = 0.0f;
    const float n = 1.0f, f = 2000.0f;
    m.m[0] = 1.0f;
    m.m[5] = 1.333f;
    m.m[10] = f / (f - n);
    m.m[11] = 1.0f;
    m.m[12] = -kCamera[0];
    m.m[13] = -kCamera[1] * 1.333f;
    m.m[14] = -n * f / (f - n) - kCamera[2] * m.m[10];
    m.m[15] = -kCamera[2];
    return m;
}

// A device of the kind on a 640 x 480 x 16 target, with a viewport.
struct Device {
    std::vector<uint16_t> pixels = std::vector<uint16_t>(size_t(kWidth) * kHeight, 0);
    std::vector<uint16_t> depth = std::vector<uint16_t>(size_t(kWidth) * kHeight, 0xFFFF);
    std::unique_ptr<FixedTargetAccess> access;
    HostDirect3D* direct3D = HostDirect3D::Create();
    HostD3DDevice* device = nullptr;
    HostViewport* viewport = HostViewport::Create();
    explicit Device(bool hardware) {
        RasterTarget t{reinterpret_cast<uint8_t*>(pixels.data()), kWidth * 2, kWidth, kHeight, 16,
                       0xF800, 0x07E0, 0x001F, nullptr};
        access = std::make_unique<FixedTargetAccess>(t, nullptr, nullptr);
        device = HostD3DDevice::Create(hardware ? D3dDeviceKind::kHardwareRgb : D3dDeviceKind::kSoftwareRgb,
                                       access.get());
        device->SetRenderThreads(1);
        device->AddViewport(viewport);
        D3dViewport2Data data;
        data.width = kWidth;
        data.height = kHeight;
        data.clipY = 0.75f;
        data.clipHeight = 1.5f;
        viewport->SetViewport2(&data);
        device->SetCurrentViewport(viewport);
    }
    ~Device() {
        viewport->Release();
        device->Release();
        direct3D->Release();
    }
};

void BM_WeatherFlakesSoftware640x480x16(benchmark::State& state) {
    GameSrand(5);
    SetUniformWind(0.3f, 0.1f);
    std::vector<uint16_t> pixels(size_t(kWidth) * kHeight, 0), depth(size_t(kWidth) * kHeight, 0xFFFF);
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 768; ++i) palette[size_t(i)] = uint8_t(i / 3);
    BuildGuiPalette16(palette.data(), true);
    BuildShadeTable8(palette.data());
    SelectDrawPrimitives(16);
    AttachDrawTarget(pixels.data(), kWidth * 2, kWidth, kHeight);
    AttachDepthTarget(depth.data(), kWidth * 2, kWidth, kHeight);
    ViewClip = ClipRect{0, 0, kWidth, kHeight};
    WeatherEffect2 flakes(nullptr, nullptr, 0, 0, kCamera, 1.0f);
    flakes.SetViewRect(0, 0, kWidth, kHeight);
    flakes.enabled = 1;
    // Light palette entries (with no game palette loaded every band would
    // take index 0, black), scattered again to take them.
    for (int i = 0; i < WeatherEffect::kBands; ++i) flakes.bandPaletteIndices[i] = uint8_t(200 + 5 * i);
    flakes.Scatter(nullptr, kCamera);
    const Matrix4 viewProj = ViewProjection();
    for (auto _ : state) {
        flakes.Update(1.0f / 30.0f, viewProj, kCamera);
        benchmark::DoNotOptimize(flakes.Draw(nullptr, viewProj));
    }
    state.counters["particles"] = flakes.Count();
    state.counters["lit pixels"] = double(pixels.size() - size_t(std::count(pixels.begin(), pixels.end(), 0)));
    DetachDrawTargets();
}
BENCHMARK(BM_WeatherFlakesSoftware640x480x16)->Unit(benchmark::kMicrosecond);

void BM_WeatherStreaksHardware640x480x16(benchmark::State& state) {
    GameSrand(5);
    SetUniformWind(0.3f, 0.1f);
    Device d(true);
    WeatherEffect1 streaks(d.direct3D, d.device, 1, 0, kCamera, 1.0f);
    streaks.SetViewRect(0, 0, kWidth, kHeight);
    streaks.enabled = 1;
    const Matrix4 viewProj = ViewProjection();
    for (auto _ : state) {
        d.device->BeginScene();
        streaks.Update(1.0f / 30.0f, viewProj, kCamera);
        benchmark::DoNotOptimize(streaks.Draw(d.device, viewProj));
        d.device->EndScene();
    }
    state.counters["streaks"] = streaks.Count() / 2;
    state.counters["lit pixels"] = double(d.pixels.size() - size_t(std::count(d.pixels.begin(), d.pixels.end(), 0)));
}
BENCHMARK(BM_WeatherStreaksHardware640x480x16)->Unit(benchmark::kMicrosecond);

// 16 fortresses in a 4 x 4 block ahead of the camera, each with a square
// outline of half size 40, under haze; each frame every shadow is filled
// and executed.
void BM_SixteenGroundShadows(benchmark::State& state) {
    const bool hardware = state.range(0) != 0;
    TheGroundQuadShared = GroundQuadShared{};
    TheFogController = FogController{};
    TheFogController.Rebuild(2, 2000.0f, 4000.0f);
    Device d(hardware);
    FortList active, free;
    std::vector<std::unique_ptr<Fort>> forts;
    std::vector<std::unique_ptr<GroundQuad>> quads;
    for (int i = 0; i < 16; ++i) {
        forts.push_back(std::make_unique<Fort>(&active, &free));
        Fort& f = *forts.back();
        f.x = -180.0f + 120.0f * float(i % 4);
        f.z = 300.0f + 120.0f * float(i / 4);
        f.heading = 0.3f * float(i);
        f.height = 120.0f;
        f.boundingRadius = 40.0f;
        f.mesh.outline = {{-40, -40}, {40, -40}, {40, 40}, {-40, 40}};
        f.mesh.outlineCount = 4;
        quads.push_back(std::make_unique<GroundQuad>(&f, hardware ? 1 : 0, d.device));
        if (!quads.back()->SetHeightAndScale(d.device, d.direct3D)) state.SkipWithError("no shadow buffer");
    }
    // The camera matrix the shadows' world handle carries: the view part of
    // the benchmark's projection (the device's projection does the rest).
    Matrix4 view = ViewProjection();
    const D3dMatrix identity = D3dIdentityMatrix();
    d.device->SetTransform(D3DTRANSFORMSTATE_VIEW, &identity);
    d.device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &identity);
    d.device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    int64_t drawn = 0;
    for (auto _ : state) {
        d.device->BeginScene();
        for (auto& q : quads) drawn += q->Draw(d.device, d.viewport, view, kCamera);
        d.device->EndScene();
    }
    state.counters["shadows"] = 16;
    state.counters["pixels"] = double(d.device->PixelsRasterised()) / double(state.iterations());
    benchmark::DoNotOptimize(drawn);
    quads.clear();
    forts.clear();
    TheFogController = FogController{};
}
BENCHMARK(BM_SixteenGroundShadows)->Arg(1)->Arg(0)->ArgName("hardware")->Unit(benchmark::kMicrosecond);

// A mountain of 33 x 33 vertices (2048 triangles), 40 across, its height
// rolling with k.
Model* Hill(test::ShapeModels& models, int k) {
    constexpr int n = 33;
    std::vector<test::Corner> v;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const float x = -20.0f + 40.0f * float(c) / (n - 1), z = -20.0f + 40.0f * float(r) / (n - 1);
            const float edge = std::min(std::min(c, n - 1 - c), std::min(r, n - 1 - r));
            v.push_back({x, edge * (1.5f + 0.1f * k) + 2.0f * std::sin(0.3f * float(c + k)) * (edge > 0), z});
        }
    std::vector<std::array<uint16_t, 3>> t;
    for (int r = 0; r + 1 < n; ++r)
        for (int c = 0; c + 1 < n; ++c) {
            const uint16_t a = uint16_t(r * n + c), b = uint16_t(a + 1), d = uint16_t(a + n), e = uint16_t(d + 1);
            t.push_back({a, d, b});
            t.push_back({b, d, e});
        }
    return models.Make("hill" + std::to_string(k), v, t);
}

// 300 placed mountains of 10 models: the banks' shapes (one grid per model)
// and each placement's cut. With the cache folder, every file is already
// there (written by a first load outside the timing).
void BM_ThreeHundredPlacedShapes(benchmark::State& state) {
    const bool cached = state.range(0) != 0;
    test::TempDir dir;
    if (!FileSystem::Create(dir.Path()) || !GameFileSystem()->MakeDirectory("bank")) {
        state.SkipWithError("no file layer");
        return;
    }
    test::ShapeModels models;
    std::vector<Model*> kinds;
    for (int k = 0; k < 10; ++k) kinds.push_back(Hill(models, k));
    std::vector<std::unique_ptr<ModelInstance>> placed;
    for (int i = 0; i < 300; ++i) {
        placed.push_back(std::make_unique<ModelInstance>());
        ModelInstance& p = *placed.back();
        p.model = kinds[size_t(i % 10)];
        const float pos[3] = {float(i % 20) * 100.0f, 0.0f, float(i / 20) * 100.0f}, angles[3] = {0, 0.1f * i, 0},
                    scales[3] = {2.0f, 2.0f, 2.0f};
        BuildScaledMatrixXYZ(pos, angles, scales, &p.local);
    }
    auto load = [&]() {
        ModelManager bank(1);
        if (cached) bank.SetName("bank");
        for (auto& p : placed) bank.AddModel(p.get(), 0, &p->model->recordLists[0][0].handle);
        bank.LoadOrBuildShapes(BuildMountainGrid);
        int32_t parts = 0;
        for (auto& p : placed) {
            OutlineList cut;
            bank.GetMCollider(p.get(), &p->model->recordLists[0][0].handle, 12.0f, &cut);
            parts += cut.Count();
        }
        return parts;
    };
    load();
    const uint32_t grids = TheModelBankCounters.gridsBuilt, cuts = TheModelBankCounters.slicesCut;
    for (auto _ : state) benchmark::DoNotOptimize(load());
    state.counters["grids built"] = double(TheModelBankCounters.gridsBuilt - grids) / double(state.iterations());
    state.counters["cuts made"] = double(TheModelBankCounters.slicesCut - cuts) / double(state.iterations());
    FileSystem::Destroy();
}
BENCHMARK(BM_ThreeHundredPlacedShapes)->Arg(1)->Arg(0)->ArgName("cached")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
