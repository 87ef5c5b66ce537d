// The world editor's per-frame work that grows with the world:
//  - DrawWorldObjectsAndPick over 3,072 objects (every layer full), the
//    models not drawn: the projections and the depth reads under the
//    cursor that pick the hover object;
//  - DrawNearLinkPoints with 256 link points and 50 placed mountains: the
//    nine nearest points and, for each, the sight line tested against
//    every mountain's height grid.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_camera.h"
#include "editor/editor_display.h"
#include "editor/editor_frame.h"
#include "editor/world_editor_state.h"
#include "game/unit_data.h"
#include "gameui/view_size_state.h"
#include "platform/base/game_random.h"
#include "render/math/matrix_builders.h"
#include "render/math/projection_values.h"
#include "world/collision_data.h"
#include "world/height_grid.h"
#include "world/link_graph.h"
#include "world/model_manager.h"
#include "world/mountain_shape_list.h"
#include "world/shape_model_fixture.h"
#include "world/world_model.h"

namespace velmora {
namespace {

// Counts the strokes, draws nothing.
class CountingSink final : public EditorOverlaySink {
public:
    void Text(int32_t, int32_t, uint8_t, const char*) override { ++strokes; }
    int32_t TextWidth(const char* text) override { return int32_t(std::char_traits<char>::length(text)) * 8; }
    void Line(int32_t, int32_t, int32_t, int32_t, uint8_t) override { ++strokes; }
    void Frame(int32_t, int32_t, int32_t, int32_t, uint8_t) override { ++strokes; }
    void Fill(int32_t, int32_t, int32_t, int32_t, uint8_t) override { ++strokes; }
    void Sprite(int32_t, int32_t, int32_t) override { ++strokes; }
    int64_t strokes = 0;
};

// A world with every layer's 512 objects (the link layer's up to
// `linkPoints`) spread over 6000 x 6000 units, the camera looking down on
// it from high enough to see most of them.
struct EditorWorld {
    explicit EditorWorld(int linkPoints) {
        InitWorld();
        TheEditorState = EditorState{};
        TheEditorState.screenWidth = 640;
        TheEditorState.screenHeight = 480;
        TheView3DRect = View3DRect{};
        TheFortTuning().At(412) = 200.0f;
        ProjectionScale[0] = ProjectionScale[1] = 1.0f;
        ProjectionCentre[0] = ProjectionCentre[1] = 0.0f;
        ProjectionFocal = ProjectionNear = 1.0f;
        ProjectionFar = 20000.0f;
        ResetEditorCamera(&TheEditorCamera);
        DeriveEditorEye(&TheEditorCamera, 0.0f);
        GameSrand(7);
        for (int layer = 0; layer < kWorldLayerCount; ++layer)
            for (int placed = 0; layer != kLayerLinkPoints || placed < linkPoints; ++placed) {
                WorldObject* o = TakeFreeWorldObject(layer);
                if (!o) break;
                PlacementRecord r;
                r.layer = uint32_t(layer);
                r.position[0] = float(GameRand() % 6000) - 3000.0f;
                r.position[2] = float(GameRand() % 6000) - 3000.0f;
                o->InitFromRecord(r);
                o->Activate();
                ++objects;
            }
    }
    ~EditorWorld() {
        FreeLinkGraph();
        MountainShapeList.clear();
        FreeWorld();
        ResetEditorFrameCalls();
        TheEditorState = EditorState{};
    }
    int objects = 0;
};

void BM_DrawWorldObjectsAndPick(benchmark::State& state) {
    EditorWorld world{512};
    EditorFrameCalls& c = TheEditorFrameCalls();
    // Models are not drawn; the depth under the cursor changes with every
    // fourth object, so the hover object is taken again and again.
    int32_t drawn = 0;
    c.drawModel = [&drawn](WorldObject*) { ++drawn; };
    c.drawShape = [](WorldObject*, int) { return 0; };
    c.drawGhost = [] {};
    c.readDepth = [&drawn] { return drawn / 4; };
    for (auto _ : state) {
        drawn = 0;
        DrawWorldObjectsAndPick();
        benchmark::DoNotOptimize(TheEditorState.hover);
    }
    state.counters["objects"] = double(world.objects);
}
BENCHMARK(BM_DrawWorldObjectsAndPick)->Unit(benchmark::kMillisecond);

// A rolling hill of 33 x 33 vertices, 40 across, as the mountain banks
// see their models.
Model* Hill(test::ShapeModels& models, int k) {
    constexpr int n = 33;
    std::vector<test::Corner> v;
    for (int r = 0; r < n; ++r)
        for (int col = 0; col < n; ++col) {
            const float x = -20.0f + 40.0f * float(col) / (n - 1), z = -20.0f + 40.0f * float(r) / (n - 1);
            const float edge = float(std::min(std::min(col, n - 1 - col), std::min(r, n - 1 - r)));
            v.push_back({x, edge * (1.5f + 0.1f * float(k)), z});
        }
    std::vector<std::array<uint16_t, 3>> t;
    for (int r = 0; r + 1 < n; ++r)
        for (int col = 0; col + 1 < n; ++col) {
            const uint16_t a = uint16_t(r * n + col), b = uint16_t(a + 1), d = uint16_t(a + n), e = uint16_t(d + 1);
            t.push_back({a, d, b});
            t.push_back({b, d, e});
        }
    return models.Make("hill" + std::to_string(k), v, t);
}

void BM_DrawNearLinkPoints(benchmark::State& state) {
    EditorWorld world{int(kMaxLinkPoints)};
    test::ShapeModels models;
    // Ten hill models, their grids built as the mountain bank builds them.
    std::vector<std::unique_ptr<HeightGrid>> grids;
    for (int k = 0; k < 10; ++k) {
        Model* model = Hill(models, k);
        if (!model) {
            state.SkipWithError("no device for the models");
            return;
        }
        ShapeEntry entry;
        entry.instance = std::make_unique<ModelInstance>();
        entry.instance->model = model;
        entry.buffer = &model->recordLists[0][0].handle;
        grids.push_back(BuildMountainGrid(entry));
        entry.instance->model = nullptr;
    }
    // 50 mountains, each a hill scaled 10 times, turned and placed on a
    // grid 700 apart: world to model is the placement undone.
    MountainShapeList.clear();
    for (int i = 0; i < 50; ++i) {
        MountainShape shape;
        const float angle = 0.3f * float(i), scale = 10.0f;
        const float x = float(i % 8) * 700.0f - 2450.0f, z = float(i / 8) * 700.0f - 2100.0f;
        const float c = std::cos(angle) / scale, s = std::sin(angle) / scale;
        // p' = p x M + t with M the inverse rotation about y over the scale.
        const float m[9] = {c, 0, s, 0, 1.0f / scale, 0, -s, 0, c};
        for (int k = 0; k < 9; ++k) shape.inverse[k] = m[k];
        shape.inverse[9] = -(x * m[0] + z * m[6]);
        shape.inverse[10] = 0.0f;
        shape.inverse[11] = -(x * m[2] + z * m[8]);
        shape.grid = grids[size_t(i % 10)].get();
        MountainShapeList.push_back(std::move(shape));
    }
    BuildLinkGraph();
    EditorState& e = TheEditorState;
    e.cursorPoint[0] = 120.0f, e.cursorPoint[2] = -80.0f;
    e.cursorValid = 1;
    CountingSink sink;
    for (auto _ : state) {
        DrawNearLinkPoints(sink);
        // Each point round the cursor moves a little, so nothing is reused.
        e.cursorPoint[0] = e.cursorPoint[0] > 600.0f ? -600.0f : e.cursorPoint[0] + 37.0f;
    }
    state.counters["link points"] = double(LinkGraph.pointCount);
    state.counters["mountains"] = double(MountainShapeList.size());
    state.counters["strokes per call"] = double(sink.strokes) / double(state.iterations());
}
BENCHMARK(BM_DrawNearLinkPoints)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
