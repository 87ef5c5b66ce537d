// The view footprint over a world of 300 objects: ComputeViewFootprint and
// the visible-object pass's queueing; the objects have no model, so each
// draw returns at once and only the queueing is timed. Target: under 0.1 ms a frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "game/app_state.h"
#include "game/game_session_state.h"
#include "game/player_view.h"
#include "scene/footprint/view_footprint.h"
#include "world/world_model.h"

namespace velmora {
namespace {

ViewFootprintInputs Camera(float pitch) {
    ViewFootprintInputs in{};
    const float c = std::cos(pitch), s = std::sin(pitch);
    const float right[3] = {1, 0, 0}, up[3] = {0, c, s}, forward[3] = {0, -s, c};
    for (int i = 0; i < 3; ++i) in.right[i] = right[i], in.up[i] = up[i], in.forward[i] = forward[i];
    in.origin[1] = 400.0f;
    in.normalised[0] = 0.70710678f, in.normalised[1] = 0.70710678f, in.normalised[2] = -0.70710678f;
    in.reach[0] = 1200.0f;
    in.reach[1] = 1600.0f;
    in.rings = int32_t((1200.0f + 64.0f) / 64.0f);
    return in;
}

void BM_FootprintAndQueueing(benchmark::State& state) {
    InitWorld();
    ModelTypeCount = 1;
    ModelTypes[0] = ModelType{};
    ModelTypes[0].category = kCategoryTerrain;
    for (int i = 0; i < 300; ++i) {
        WorldObject* o = TakeFreeWorldObject(i % 2 == 0 ? 0 : 2);
        PlacementRecord r;
        r.position[0] = float(i % 20) * 90.0f - 900.0f;
        r.position[2] = float(i / 20) * 90.0f - 200.0f;
        o->InitFromRecord(r);
        o->instance.sphereRadius = 40.0f;
    }
    ViewFootprint& f = TheViewFootprint;
    f.CollectCellObjects();
    f.SetCamera(Camera(float(state.range(0)) * 0.01f));
    CurrentPlayerView = nullptr;
    for (auto _ : state) {
        f.ComputeViewFootprint();
        f.VisibleObjectPass();
        benchmark::DoNotOptimize(f.nodeCount);
    }
    state.counters["cells"] = f.visibleCount;
    state.counters["nodes"] = f.nodeCount;
    f.Reset();
    FreeWorld();
}
// Pitch in hundredths of a radian: steep (a quadrilateral) and shallow (a
// triangle to the far distance).
BENCHMARK(BM_FootprintAndQueueing)->Arg(120)->Arg(40);

}  // namespace
}  // namespace velmora
