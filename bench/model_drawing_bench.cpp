// Model drawing and model tables, single thread, on headless displays:
// - DrawModelInstance with draw 0 (matrices only) for 1,000 instances of a
//   12-part animated model;
// - RenderBuckets::DrawAll of 300 unit instances (50 translucent, depth
//   sorted) at 640 x 480 x 16 on the software device;
// - loading the 126 unit and 64 effect slots from converted model files.
#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cstring>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/host_viewport.h"
#include "host/system/host_window.h"
#include "platform/base/clock.h"
#include "platform/file/file_system.h"
#include "render/buckets/render_buckets.h"
#include "render/framework/d3d_app.h"
#include "render/instance/draw_model_instance.h"
#include "render/instance/lod_object.h"
#include "render/instance/model_instance.h"
#include "render/material/material_record.h"
#include "render/math/view_matrices.h"
#include "render/model/model_list.h"
#include "render/model/model_records.h"
#include "render/model/model_slots.h"
#include "render/model/model_tokens.h"
#include "scene/render_scene.h"
#include "render/texture/texture_record.h"
#include "support/headless_viewport.h"
#include "support/model_file_writer.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

// A folder, its file layer and a display: the 16-bit hardware-like device,
// or the software device in 16 bits.
struct Scene {
    // The folder is declared first, so it is destroyed last, after the destructor body has shut
    // the file layer.
    test::TempDir dir;
    HeadlessWindowSystem windows;
    ManualClock clock;
    D3DAppInfo* info = nullptr;

    // Sets the globals in the order they are needed: the window system before the window, and the
    // window before the display opened on it. The display call fills info, through which the
    // benchmarks reach the device and viewport.
    explicit Scene(bool hardware) {
        FileSystem::Create(dir.Path());
        SetClock(&clock);
        SetWindowSystem(&windows);
        const WindowHandle window = windows.CreateMainWindow("Velmora", 640, 480, true, nullptr);
        test::OpenHeadlessDisplay(window, hardware ? 2 : 0, 16, test::CreateAspectViewport, &info);
        Use16BitTextures = 1;
        // The same three distances, 400, 800 and 1600, repeated four times.
        const float base[12] = {400, 800, 1600, 400, 800, 1600, 400, 800, 1600, 400, 800, 1600};
        SceneLod.Init(base, 0.7f, 1.5f);
        // The view matrix is a global, so it is reset here lest an earlier benchmark's value carry
        // over.
        ViewMatrix = kIdentityMatrix4;
    }
    // Model tables, models, materials and textures are freed while the display is still open. The
    // clock and window system are unset before the members behind them are destroyed.
    ~Scene() {
        FreeModelTable(UnitModelTable, kUnitModelCount);
        FreeModelTable(EffectModelTable, kEffectModelCount);
        FreeAllModels();
        FreeMaterialList(&MaterialList);
        FreeTextureList(&TextureList);
        D3DAppCleanup();
        FileSystem::Destroy();
        SetWindowSystem(nullptr);
        SetClock(nullptr);
    }
    // Writes only the source form; the name given here, with ".unt" added, is what LoadUnitModel
    // is asked for.
    void Write(const std::string& name, const ModelDesc& model) {
        std::vector<uint8_t> bytes;
        WriteUnt(model, &bytes);
        dir.Write("models/units/" + name + ".unt", bytes);
    }
};

// Key words are stored as raw 32-bit values, so floats go in by bit pattern: 1.0f becomes
// 0x3F800000.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// One record of 12 parts under the model's root, each turning on its own
// channel.
ModelDesc TwelvePartModel() {
    ModelDesc model = CubeModel();
    ModelRecordDesc& record = model.slots[0].object->records[0];
    // Adds eleven parts to the one the cube's record brings, each shifted 0.5 further than the one
    // before, up to 5.5 for part 11.
    for (int p = 1; p < 12; ++p) {
        ModelPartDesc part;
        part.local[12] = 0.5f * float(p);
        record.parts.push_back(part);
    }
    for (int p = 0; p < 12; ++p) {
        std::array<uint32_t, 34> key{};
        // These words are five apart, the diagonal of a 4 x 4 block that begins at word 1. With
        // the rest of the key zeroed, that block is an identity matrix.
        for (int i : {1, 6, 11, 16}) key[size_t(i)] = Bits(1.0f);
        key[18] = Bits(1.0f);
        key[20] = Bits(0.5f);
        for (int i : {21, 22, 23}) key[size_t(i)] = Bits(1.0f);
        key[27] = Bits(0.5f);
        // With 12 parts the remainder is p itself, so no two parts share a channel.
        record.parts[size_t(p)].channel = int16_t(p % 17);
        record.parts[size_t(p)].keys.push_back(key);
    }
    return model;
}

void BM_DrawModelInstanceMatricesOnly(benchmark::State& state) {
    Scene scene(true);
    scene.Write("walker", TwelvePartModel());
    Model* model = LoadUnitModel("walker.unt", 0, UnitModelTable, kUnitModelCount, 1, kModelKindUF, 0);
    // Guards the figure: with another part count the loop would time a different amount of matrix
    // work.
    if (!model || model->recordLists[0][0].partCount != 12) {
        state.SkipWithError("no 12-part model");
        return;
    }
    std::vector<std::unique_ptr<ModelInstance>> instances;
    for (int i = 0; i < 1000; ++i) {
        instances.push_back(std::make_unique<ModelInstance>());
        ModelInstance& m = *instances.back();
        m.model = model;
        // Lays the instances out in 25 rows of 40: x runs from -20 to 19 and z from 10 to 34, so
        // instance 999 stands at x 19, z 34.
        m.local.m[12] = float(i % 40) - 20.0f;
        m.local.m[14] = 10.0f + float(i / 40);
        // Gives neighbouring instances different animation times, in seven phases: instance 8 has
        // 0.1 * (1 + 3) = 0.4 on channel 3.
        for (int c = 0; c < kInstanceChannelCount; ++c) m.channelTimes[c] = 0.1f * float(i % 7 + c);
    }
    for (auto _ : state) {
        for (auto& m : instances) DrawModelInstance(m.get(), 0, 0);
        // Makes the compiler treat the written matrices as read, so the stores cannot be dropped
        // as unused.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}
BENCHMARK(BM_DrawModelInstanceMatricesOnly)->Unit(benchmark::kMillisecond);

void BM_DrawAllThreeHundredUnits(benchmark::State& state) {
    Scene scene(false);
    scene.Write("cube", CubeModel());
    scene.Write("pyramid", PyramidModel());
    // The same shape as the pyramid under another file name and slot, so the translucent model is
    // loaded apart from the opaque one.
    scene.Write("glass", PyramidModel());
    Model* cube = LoadUnitModel("cube.unt", 0, UnitModelTable, kUnitModelCount, 1, kModelKindUF, 0);
    Model* pyramid = LoadUnitModel("pyramid.unt", 1, UnitModelTable, kUnitModelCount, 1, kModelKindUF, 0);
    Model* glass = LoadUnitModel("glass.unt", 2, UnitModelTable, kUnitModelCount, 1, kModelKindUF, 0);
    if (!cube || !pyramid || !glass || !scene.info || !scene.info->viewport) {
        state.SkipWithError("no models or display");
        return;
    }
    glass->SetAlpha(0.5f);
    D3dMatrix projection{};
    const float n = 0.5f, f = 200.0f;
    projection.m[0] = 1.0f;
    projection.m[5] = 1.33f;
    // Maps z from near to far onto depth 0 to 1. With 0.5 and 200 the scale is about 1.00251 and
    // the offset about -0.50125: z = 0.5 gives 0, and z = 200 gives 200 / 200 = 1 after the
    // division by w, which element 11 sets to z.
    projection.m[10] = f / (f - n);
    projection.m[11] = 1.0f;
    projection.m[14] = -n * f / (f - n);
    const D3dMatrix identity = D3dIdentityMatrix();
    HostD3DDevice* device = scene.info->device;
    device->SetTransform(D3DTRANSFORMSTATE_VIEW, &identity);
    device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
    std::vector<std::unique_ptr<ModelInstance>> instances;
    for (int i = 0; i < 300; ++i) {
        instances.push_back(std::make_unique<ModelInstance>());
        ModelInstance& m = *instances.back();
        // The first 50 are glass; of the other 250, odd ones are cubes and even ones pyramids, 125
        // each.
        m.model = i < 50 ? glass : (i % 2 ? cube : pyramid);
        // Three layers of 20 x 5 at z 20, 25 and 30, with x from -19 to 19 and y from -4 to 4. The
        // glass instances all fall in the nearest layer.
        m.local.m[12] = float(i % 20) * 2.0f - 19.0f;
        m.local.m[13] = float((i / 20) % 5) * 2.0f - 4.0f;
        m.local.m[14] = 20.0f + float(i / 100) * 5.0f;
    }
    RenderBuckets buckets;
    buckets.sortingOn = 1;
    buckets.textureBlendMode = scene.info->TextureBlendMode;
    Matrix4 viewProjection;
    // The view is the identity, so the combined matrix is just the projection; a different view
    // would have to be multiplied in here as well.
    std::memcpy(viewProjection.m, projection.m, sizeof viewProjection.m);
    for (auto _ : state) {
        device->BeginScene();
        // The buckets are filled again for each frame inside the timing, so the figure covers
        // adding as well as drawing. Glass goes to bucket 2, pyramids to 3 and cubes to 4.
        for (int i = 0; i < 300; ++i) buckets.AddInstance(instances[size_t(i)].get(), i < 50 ? 2 : 3 + i % 2);
        buckets.DrawAll(device, &viewProjection);
        device->EndScene();
    }
    state.counters["triangles/frame"] =
        benchmark::Counter(double(device->TrianglesDrawn()) / double(state.iterations()));
}
BENCHMARK(BM_DrawAllThreeHundredUnits)->Unit(benchmark::kMillisecond);

void BM_LoadUnitAndEffectTables(benchmark::State& state) {
    Scene scene(true);
    // Every slot its own converted model; all share the cube's material.
    const ModelDesc cube = CubeModel();
    std::vector<uint8_t> geo, mat;
    // The converted bytes are made once and written under every slot's name. No source files are
    // written, so no load here includes a conversion.
    WriteGeo(cube, &geo);
    WriteMat(cube.materials[0], &mat);
    scene.dir.Write("models/units/" + cube.materials[0].name + ".mat", mat);
    std::vector<std::string> names;
    for (int i = 0; i < kUnitModelCount + kEffectModelCount; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "m%03d", i);
        names.push_back(std::string(name) + ".unt");
        scene.dir.Write("models/units/" + std::string(name) + ".geo", geo);
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Untimed, so that each pass loads into empty tables. The material and texture lists are
        // emptied too, or the shared material would remain from the pass before.
        FreeModelTable(UnitModelTable, kUnitModelCount);
        FreeModelTable(EffectModelTable, kEffectModelCount);
        FreeMaterialList(&MaterialList);
        FreeTextureList(&TextureList);
        state.ResumeTiming();
        int loaded = 0;
        for (int i = 0; i < kUnitModelCount; ++i)
            loaded += LoadUnitModel(names[size_t(i)].c_str(), i, UnitModelTable, kUnitModelCount, 1, kModelKindUF,
                                    0) != nullptr;
        // Effect slots count from 0 again, but their files follow the units' ones: with 126 units,
        // effect 0 loads "m126.unt".
        for (int i = 0; i < kEffectModelCount; ++i)
            loaded += LoadUnitModel(names[size_t(kUnitModelCount + i)].c_str(), i, EffectModelTable,
                                    kEffectModelCount, 1, kModelKindUF, 0) != nullptr;
        // A slot that fails to load would make the pass look faster, so the count has to match
        // exactly.
        if (loaded != kUnitModelCount + kEffectModelCount) state.SkipWithError("a slot did not load");
    }
}
BENCHMARK(BM_LoadUnitAndEffectTables)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
