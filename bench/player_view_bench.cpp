// The full camera update of the last tick of a frame (eye placement, the
// lift over obstacles with its ray tests and ground heights, the matrices)
// in a world of 1,000 placed objects with height-grid collision shapes,
// 250 of them across the camera's line of sight, and ground listed in the
// scene's cell index (target: under 0.3 ms on one core).
#include <benchmark/benchmark.h>

#include <memory>

#include "fort/fort.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "platform/debug/position_key.h"
#include "scene/footprint/view_footprint.h"
#include "render/math/projection_values.h"
#include "world/cell_set.h"
#include "world/collision_shape.h"
#include "world/height_grid.h"
#include "world/object_cells.h"
#include "world/world_model.h"

namespace {

using namespace velmora;

// Ground with a surface but no height grid: it lifts the camera and is
// never met by a ray.
class FlatSurface : public CollisionShape {
public:
    explicit FlatSurface(float height) : height_(height) {}
    float HeightAt(float, float) const override { return height_; }

private:
    float height_;
};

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
        InitWorld();
        ModelTypeCount = 1;
        ModelTypes[0] = ModelType{};
        ModelTypes[0].category = kCategoryMountain;
        fort_ = std::make_unique<Fort>(&TheFortList, &TheFortFreeList);
        Fort* f = TakeFreeFort();
        f->boundingRadius = 20.0f;
        f->effectiveFlags |= 0x4000;
        // Shapes scattered over the world; every fourth one low across the
        // camera's line behind the fortress.
        for (int i = 0; i < 1000; ++i) {
            float lo[2], hi[2], height;
            if (i % 4 == 0) {
                const float z = -100.0f - float(i % 97);
                lo[0] = -50.0f, lo[1] = z - 10.0f, hi[0] = 50.0f, hi[1] = z;
                height = 60.0f + float(i % 7);
            } else {
                const float x = float((i * 7919) % 20000) - 10000.0f;
                const float z = float((i * 104729) % 20000) - 10000.0f;
                lo[0] = x, lo[1] = z, hi[0] = x + 40.0f, hi[1] = z + 40.0f;
                height = 80.0f;
            }
            WorldObject* o = TakeFreeWorldObject(i < kWorldLayerPoolSize ? kLayerWorld : kLayerMission);
            if (!o) break;
            o->InitFromRecord(PlacementRecord{});
            auto grid = std::make_unique<HeightGrid>(lo[0], lo[1], hi[0], hi[1], 5.0f);
            for (int32_t r = 0; r < grid->rows; ++r)
                for (int32_t c = 0; c < grid->columns; ++c) grid->SetSample(c, r, height);
            auto* shape = new ObjectCollisionShape;
            shape->box[0] = lo[0], shape->box[1] = hi[0], shape->box[2] = lo[1], shape->box[3] = hi[1];
            shape->SetOwnGrid(std::move(grid));
            o->collider = shape;
        }
        // Ground of 120 along the camera's line, in the cell index (an
        // object is indexed under at most 64 sectors).
        if (WorldObject* ground = TakeFreeWorldObject(kLayerMission)) {
            ground->InitFromRecord(PlacementRecord{});
            ground->collider = new FlatSurface(120.0f);
            CellSetArray built;
            CellSetArray::Builder b = built.BeginBuild();
            for (int cx = -1; cx <= 1; ++cx)
                for (int cz = -8; cz <= 8; ++cz) built.AddKey(b, int32_t(PackPositionKey(cx * 64.0f, cz * 64.0f)));
            built.EndBuild(b);
            ground->instance.cells = MakeCellSet(built).release();
        }
        TheViewFootprint.CollectCellObjects();
        view_.Attach(f, true);
        view_.presetDistance[0] = 200.0f;
        view_.presetPitch[0] = 0.5f;
        CurrentPlayerView = &view_;
        TheGameClock.ticks = 1;
        TickIndex = 0;
    }
    ~CameraWorld() {
        TheViewFootprint.Reset();
        FreeWorld();
        ModelTypeCount = 0;
        CurrentPlayerView = nullptr;
        TheFortList = FortList{};
        TheFortFreeList = FortList{};
    }
    PlayerView& view() { return view_; }

private:
    std::unique_ptr<Fort> fort_;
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
