// The full camera update of the last tick of a frame (eye placement, the
// lift over obstacles with its ray tests and ground heights, the matrices)
// in a world of 2,000 box colliders, 500 of them on the camera's line of
// sight (target: under 0.3 ms on one core).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "fort/fort.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "platform/debug/position_key.h"
#include "render/math/projection_values.h"
#include "world/world_collision.h"

namespace {

using namespace velmora;

class CameraWorld {
public:
    CameraWorld() {
        FortTuning& t = TheFortTuning();
        const std::pair<size_t, float> values[] = {{332, 2.0f}, {356, 1.28f}, {360, 200.0f}, {364, 0.5f},
                                                   {412, 50.0f}};
        for (const auto& [offset, value] : values) t.At(offset) = value;
        ProjectionScale[0] = ProjectionScale[1] = 1.0f;
        ProjectionFocal = ProjectionNear = 1.0f;
        ProjectionFar = 4000.0f;
        fort_ = std::make_unique<Fort>(&TheFortList, &TheFortFreeList);
        Fort* f = TakeFreeFort();
        f->boundingRadius = 20.0f;
        f->effectiveFlags |= 0x4000;
        // Boxes scattered over the world; every fourth one low across the
        // camera's line behind the fortress (the camera looks along +z).
        for (int i = 0; i < 2000; ++i) {
            float lo[3], hi[3];
            if (i % 4 == 0) {
                const float z = -100.0f - float(i % 97);
                lo[0] = -50.0f, lo[1] = 0.0f, lo[2] = z - 10.0f;
                hi[0] = 50.0f, hi[1] = 60.0f + float(i % 7), hi[2] = z;
            } else {
                const float x = float((i * 7919) % 20000) - 10000.0f;
                const float z = float((i * 104729) % 20000) - 10000.0f;
                lo[0] = x, lo[1] = 0.0f, lo[2] = z;
                hi[0] = x + 40.0f, hi[1] = 80.0f, hi[2] = z + 40.0f;
            }
            shapes_.push_back(std::make_unique<BoxShape>(lo, hi));
            RayCollider c;
            c.placement = c.inverse = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
            c.shape = shapes_.back().get();
            WorldCollisionList().push_back(c);
        }
        ground_.surfaceHeight = 120.0f;
        for (int cx = -8; cx <= 8; ++cx)
            for (int cz = -8; cz <= 8; ++cz)
                WorldCellIndex().push_back({PackPositionKey(cx * 64.0f, cz * 64.0f), {&ground_}});
        std::sort(WorldCellIndex().begin(), WorldCellIndex().end(),
                  [](const WorldCellEntry& a, const WorldCellEntry& b) { return a.key < b.key; });
        view_.Attach(f, true);
        view_.presetDistance[0] = 200.0f;
        view_.presetPitch[0] = 0.5f;
        CurrentPlayerView = &view_;
        TheGameClock.ticks = 1;
        TickIndex = 0;
    }
    ~CameraWorld() {
        WorldCollisionList().clear();
        WorldCellIndex().clear();
        CurrentPlayerView = nullptr;
        TheFortList = FortList{};
        TheFortFreeList = FortList{};
    }
    PlayerView& view() { return view_; }

private:
    std::unique_ptr<Fort> fort_;
    std::vector<std::unique_ptr<BoxShape>> shapes_;
    WorldSurfaceObject ground_;
    PlayerView view_;
};

void BM_FullViewUpdate(benchmark::State& state) {
    CameraWorld world;
    for (auto _ : state) {
        world.view().Update(0);
        float lifted = world.view().cameraPitch;
        benchmark::DoNotOptimize(lifted);
    }
    // The case measured is the one where the lift raises the camera.
    if (!(world.view().cameraPitch > world.view().pitch)) state.SkipWithError("the camera was not lifted");
}
BENCHMARK(BM_FullViewUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
