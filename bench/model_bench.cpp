// Reading a model file: a 3-level model of 5,000 vertices and 8,000
// triangles in all, with one 256 x 256 texture, on the 16-bit hardware-like
// device of a headless display. From the converted form (".geo" and its
// ".mat"), and from the source form with its conversion. Single thread.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "host/system/host_window.h"
#include "platform/base/clock.h"
#include "platform/file/file_system.h"
#include "render/framework/d3d_app.h"
#include "render/material/material_record.h"
#include "render/model/model_list.h"
#include "render/model/model_records.h"
#include "render/model/model_texture.h"
#include "render/model/read_model_file.h"
#include "scene/render_scene.h"
#include "render/texture/texture_record.h"
#include "support/headless_viewport.h"
#include "support/model_file_writer.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

// A grid of vertices and its triangles, cut to the counts asked for.
ModelRecordDesc GridRecord(uint32_t vertices, uint32_t triangles) {
    // Vertices fill rows of 100 along x, and the integer division steps z by one per row: vertex
    // 250 lies at x 50, z 2, with texture coordinates 0.5 and 0.02.
    ModelRecordDesc record;
    for (uint32_t i = 0; i < vertices; ++i) {
        ModelVertexDesc v;
        v.x = float(i % 100);
        v.z = float(i / 100);
        v.tu = v.x / 100.0f;
        v.tv = v.z / 100.0f;
        record.vertices.push_back(v);
    }
    ModelPartDesc part;
    // One group covers all the vertices. Its material name has to match the triangle group below
    // and the material made in BenchModel.
    part.groups.push_back({"grid_skin", 0, vertices});
    record.parts.push_back(part);
    ModelTriangleGroupDesc group;
    group.material = "grid_skin";
    for (uint32_t t = 0; t < triangles; ++t) {
        // Keeps the farthest corner, a + 101, within the vertices: with 500 of them a runs from 0
        // to 398, so the last index is 499. The count must be above 101, or the remainder has a
        // zero or wrapped divisor, and small enough for 16-bit indices.
        const uint16_t a = uint16_t(t % (vertices - 101));
        // Odd and even t give the two halves of a grid square. As 399, 1399 and 2899 are odd, the
        // parity flips when a wraps, so a second round adds the other halves: with 500 vertices t
        // = 0 gives 1, 100, 101 and t = 399 gives 0, 100, 1.
        group.triangles.push_back(t % 2 ? ModelTriangleDesc{a, uint16_t(a + 100), uint16_t(a + 1), 0}
                                        : ModelTriangleDesc{uint16_t(a + 1), uint16_t(a + 100), uint16_t(a + 101), 0});
    }
    record.groups.push_back(group);
    return record;
}

ModelDesc BenchModel() {
    ModelDesc model;
    ModelMaterialDesc material = PlainMaterial("grid_skin", 1, 1, 1);
    ModelTextureDesc texture;
    texture.name = "grid_tex";
    texture.frames.push_back(PatternFrame(256, 256, 0));
    material.texture = texture;
    model.materials.push_back(material);
    model.lods = 3;
    // Slot 0 takes the lightest grid and slot 2 the heaviest.
    const uint32_t vertices[3] = {500, 1500, 3000}, triangles[3] = {800, 2400, 4800};
    for (int l = 0; l < 3; ++l) {
        ModelObjectDesc object;
        object.records.push_back(GridRecord(vertices[l], triangles[l]));
        model.slots.push_back({object, std::nullopt});
    }
    return model;
}

// The global clock and window system point at members of this object, so it has to outlive every
// use of them, and only one can be set up at a time.
struct Scene {
    test::TempDir dir;
    HeadlessWindowSystem windows;
    ManualClock clock;
    std::vector<uint8_t> unt;

    Scene() {
        FileSystem::Create(dir.Path());
        SetClock(&clock);
        SetWindowSystem(&windows);
        const WindowHandle window = windows.CreateMainWindow("Velmora", 640, 480, true, nullptr);
        D3DAppInfo* info = nullptr;
        test::OpenHeadlessDisplay(window, 2, 16, test::CreateHeadlessViewport, &info);
        Use16BitTextures = 1;
        // The source bytes are built once and kept, so WriteSource only has to put them on disk.
        WriteUnt(BenchModel(), &unt);
    }
    // The lists are emptied while the display and file layer still exist. The global pointers are
    // cleared last, before the members they point at are destroyed.
    ~Scene() {
        Empty();
        D3DAppCleanup();
        FileSystem::Destroy();
        SetWindowSystem(nullptr);
        SetClock(nullptr);
    }
    void Empty() {
        while (GlobalModelList.first) {
            // The model pointer is taken from the node before the node is popped; afterwards the
            // list no longer leads to it.
            Model* model = GlobalModelList.first->model;
            GlobalModelList.PopFront();
            DestroyModel(model);
        }
        FreeMaterialList(&MaterialList);
        FreeTextureList(&TextureList);
    }
    // Removes the converted files so that the next read finds only the source. The results of the
    // removals are ignored, since on the first call there is nothing to remove.
    void WriteSource() {
        std::remove((dir / "models/units/grid.geo").c_str());
        std::remove((dir / "models/units/grid_skin.mat").c_str());
        dir.Write("models/units/grid.unt", unt);
    }
};

void BM_ReadConvertedModel(benchmark::State& state) {
    Scene scene;
    scene.WriteSource();
    // This untimed read converts the source and leaves the .geo and .mat files. The source is then
    // deleted, so the timed reads, though they still ask for "grid.unt", can only use the
    // converted form.
    if (!ReadModelFile("grid.unt", kModelKindUF, KindOptions(kModelKindUF))) state.SkipWithError("no model");
    std::remove((scene.dir / "models/units/grid.unt").c_str());
    for (auto _ : state) {
        state.PauseTiming();
        // Clears what the previous read left, for the first pass the setup read above, so that
        // each timed read starts from empty lists. Freeing is kept out of the timing.
        scene.Empty();
        state.ResumeTiming();
        Model* model = ReadModelFile("grid.unt", kModelKindUF, KindOptions(kModelKindUF));
        if (!model) state.SkipWithError("no model");
        benchmark::DoNotOptimize(model);
    }
}
BENCHMARK(BM_ReadConvertedModel)->Unit(benchmark::kMillisecond);

void BM_ReadAndConvertSourceModel(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Empty();
        // Needed on each pass, because the previous one left converted files behind that would
        // spare this read its conversion.
        scene.WriteSource();
        state.ResumeTiming();
        Model* model = ReadModelFile("grid.unt", kModelKindUF, KindOptions(kModelKindUF));
        if (!model) state.SkipWithError("no model");
        benchmark::DoNotOptimize(model);
    }
}
BENCHMARK(BM_ReadAndConvertSourceModel)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
