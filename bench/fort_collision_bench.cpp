// Both collision passes of a tick: 16 fortresses in 8 touching pairs, the
// pairs spread over a field of 300 mountain shapes (the fortress-mountain
// map), each fortress moving so that contacts happen every tick; and the
// same with every fortress's avoidance step among 100 projectiles.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_avoidance.h"
#include "fort/fort_collision.h"
#include "fort/fort_mesh.h"
#include "game/unit_data.h"
#include "render/instance/model_instance.h"
#include "fort/hex_neighbours.h"
#include "game/game_clock.h"
#include "game/hex_cells.h"
#include "game/proj_type.h"
#include "game/session_pools.h"
#include "platform/base/clock.h"
#include "unit/moving_object.h"
#include "world/cell_set.h"
#include "world/collision_shape.h"
#include "world/object_cells.h"
#include "world/sector_maps.h"
#include "world/world_collision_response.h"

namespace velmora {
namespace {

// A block of 5 x 5 normal hexes round the core.
void FillBlock(Fort* fort) {
    std::memset(fort->hexGrid, 0, sizeof fort->hexGrid);
    // Both bounds are inclusive: 14 to 18 gives five cells each way, 25 in all, centred on cell
    // (16, 16).
    for (uint32_t x = 14; x <= 18; ++x)
        for (uint32_t y = 14; y <= 18; ++y) fort->hexGrid[HexPos{x, y}.Index()] = kHexPresent | 100u;
    RebuildNeighbourMasks(fort);
}

// The field: 16 fortresses of 5 x 5 hexes and 300 square mountains, 60
// wide, on a 20 x 15 lattice 100 apart (the fortress-mountain map, and the
// tall list the avoidance reads).
struct CollisionField {
    ManualClock clock;
    std::vector<Fort*> forts;
    std::vector<std::unique_ptr<ModelInstance>> instances;
    std::vector<std::unique_ptr<ObjectCollisionShape>> shapes;
    // Set only as the constructor's last step. An early return leaves it false but still yields a
    // complete object, so the destructor runs and cleans up what was made; callers must test this
    // before using `forts`.
    bool ok = false;

    CollisionField() {
        SetClock(&clock);
        TheGameClock.Reset();
        BuildHexDistanceOrder();
        CreateFortPool();
        FortTuning& t = TheFortTuning();
        t.At(0x68) = 100.0f;
        t.At(0xe8) = 0.5f, t.At(0xec) = 0.25f, t.At(0xf0) = 0.0f, t.At(0x100) = 0.3f, t.At(0x108) = 0.0f;
        for (int i = 0; i < 16; ++i) {
            Fort* f = TheFortFreeList.first;
            FortSpec spec;
            spec.flags = kFortPresent | kFortDrawn | kFortCollidesWithForts | kFortCollidesWithWorld;
            // The low bits cycle through 0 to 3, so the two fortresses of a pair always differ: 0
            // and 1 get 0x10 and 0x11, 6 and 7 get 0x12 and 0x13.
            spec.ownId = uint8_t(0x10 | (i % 4));
            if (!f || !f->InitFortFromSpec(spec, 0, 0)) return;
            FillBlock(f);
            // Must follow FillBlock, because the mesh is built from the hexes laid there.
            if (!BuildFortress(f)) return;
            // Set after the build so that every fortress goes into the passes with the same mass,
            // whatever its hexes would give.
            f->mass = 100.0f;
            f->damageFlags = kFortNoContactDamage | kFortNoWorldContactDamage;
            forts.push_back(f);
        }
        std::vector<CollisionShape*> list;
        for (int k = 0; k < 300; ++k) {
            // Shape 47 falls in column 7, row 2, so its centre is (700, 200) and its outline runs
            // from 670 to 730 in x and from 170 to 230 in z.
            const float cx = float(k % 20) * 100.0f, cz = float(k / 20) * 100.0f;
            auto s = std::make_unique<ObjectCollisionShape>();
            const std::vector<GridPoint> square = {
                {cx - 30, 0, cz + 30}, {cx - 30, 0, cz - 30}, {cx + 30, 0, cz - 30}, {cx + 30, 0, cz + 30}};
            s->SetShapeOutline(square.data(), 4);
            s->heightCheckOff = 1;
            s->tall = 1;
            CellSetArray built;
            CellSetArray::Builder b = built.BeginBuild();
            // Samples nine points, the corners, edge middles and centre, and adds the sector key
            // of each. For shape 47 x takes 670, 700 and 730; these steps are exact in float, so
            // the `<=` reliably reaches the far edge.
            for (float x = cx - 30; x <= cx + 30; x += 30)
                for (float z = cz - 30; z <= cz + 30; z += 30) built.AddKey(b, SectorKeyAt(x, z));
            built.EndBuild(b);
            instances.push_back(std::make_unique<ModelInstance>());
            // `cells` takes over the released set as a raw pointer; the destructor gives it back
            // through FreeObjectCells.
            instances.back()->cells = MakeCellSet(built).release();
            // The shape is tied to the instance by raw pointer. Both live behind unique_ptr, so
            // growth of the vectors doesn't move them.
            s->AttachToModel(instances.back().get());
            // Keeps the index equal to the shape's position in `list`, from which the map is
            // built.
            s->listIndex = k;
            list.push_back(s.get());
            shapes.push_back(std::move(s));
        }
        // `list` holds borrowed pointers; `shapes` owns the objects and must outlive the map's use
        // of them.
        SectorMaps[kFortMountainMap].BuildFromList(list);
        SectorMaps[kFortMountainMap].Widen(1);
        TallMountainList = list;
        ok = true;
    }
    ~CollisionField() {
        // The maps go first, while the shapes they were built from still exist; the members are
        // destroyed only after this body ends.
        ClearSectorMaps();
        for (auto& i : instances) FreeObjectCells(i.get());
        for (Fort* f = TheFortList.first; f;) f = f->ResetFort();
        DeleteFortArray(FortRegistry);
        DestroyGrowArrayHolder(&FortRegistry);
        TheFortList = FortList{};
        TheFortFreeList = FortList{};
        SetClock(nullptr);
    }
    // Pairs 10 apart, each pair at a mountain's edge, flying at each other.
    void Place() {
        // Pair 5 is centred at x = 240, z = 203, so its fortresses start at x = 235 and 245,
        // moving towards each other. The mountain centred at (200, 200) ends at x = 230, just
        // beside the first. The second sits 1 further along z, so the two don't meet exactly head
        // on.
        for (int p = 0; p < 8; ++p) {
            const float x = float(p % 4) * 200.0f + 40.0f, z = float(p / 4) * 200.0f + 3.0f;
            Fort* a = forts[size_t(2 * p)];
            Fort* b = forts[size_t(2 * p + 1)];
            a->x = x - 5, a->z = z, a->velocityX = 0.5f;
            b->x = x + 5, b->z = z + 1, b->velocityX = -0.5f;
        }
    }
};

void BM_CollisionPasses16Forts(benchmark::State& state) {
    CollisionField field;
    if (!field.ok) {
        state.SkipWithError("no fortress");
        return;
    }
    for (auto _ : state) {
        // The passes may alter positions and velocities, so every iteration starts from the same
        // placement; the timer is stopped to keep that out of the result.
        state.PauseTiming();
        field.Place();
        state.ResumeTiming();
        CheckFortressCollisions();
        CheckFortressWorldCollisions();
    }
    // A nonzero cooldown on the first fortress is taken as the sign that contact happened. Without
    // it the run is reported as an error instead of a time for passes that found nothing to do.
    if (field.forts[0]->builderCooldown == 0) state.SkipWithError("no contact");
}
BENCHMARK(BM_CollisionPasses16Forts)->Unit(benchmark::kMicrosecond);

// A tick's collision passes and every fortress's avoidance step (all three
// kinds on) among 100 projectiles to be dodged, spread over the pairs.
void BM_CollisionAndAvoidance16Forts(benchmark::State& state) {
    CollisionField field;
    if (!field.ok) {
        state.SkipWithError("no fortress");
        return;
    }
    // Comes after the `ok` test, so the early return has no pools to free, and before the first
    // ActivateMovingObject, which draws from them.
    CreateMovingObjectPools();
    ProjType& row = *ProjTypeAt(5);
    // The row belongs to the shared type table, so it is cleared first and then holds just the
    // values set here.
    std::memset(&row, 0, sizeof row);
    row.index = 5;
    row.dodge = 1;
    row.radius = 1.0f;
    row.dodgeSpeedFactor = 1.0f;
    FortTuning& t = TheFortTuning();
    // Each entry is an offset into the tuning table and its value. The rows starting at 0x1d4 and
    // 0x204 carry the same five values.
    const std::pair<size_t, float> avoid[] = {{0x1d4, 40000}, {0x1d8, 1}, {0x1dc, 0.01f}, {0x1e0, 0.01f}, {0x1e4, 1},
                                              {0x204, 40000}, {0x208, 1}, {0x20c, 0.01f}, {0x210, 0.01f}, {0x214, 1},
                                              {0x218, 1.0f},  {0x21c, 0.5f}, {0x1f0, 0.3f}, {0x1f8, 0.3f},
                                              {0x1fc, 0.04f}, {0x200, 1.0f}, {0x1f4, 1.0f}};
    for (auto [offset, value] : avoid) t.At(offset) = value;
    for (Fort* f : field.forts) f->thrustAcceleration = 0.25f, f->thrustDeceleration = 0.125f;
    for (int k = 0; k < 100; ++k) {
        MovingObject* o = ActivateMovingObject(kProjectilePool);
        if (!o) break;
        // Projectiles are dealt to the pairs in turn. Number 13 goes to pair 5 at x = 200 + 40 +
        // 24 - 16 = 248 and z = 200 + 60 + 5 = 265, and its velocity of -2 along z points it back
        // towards the pair at z = 203.
        const int p = k % 8;
        o->type = &row;
        o->position[0] = float(p % 4) * 200.0f + 40.0f + float(k % 5) * 8.0f - 16.0f;
        o->position[2] = float(p / 4) * 200.0f + 60.0f + float(k / 8) * 5.0f;
        o->velocity[2] = -2.0f;
    }
    int dodged = 0;
    for (auto _ : state) {
        state.PauseTiming();
        field.Place();
        state.ResumeTiming();
        CheckFortressCollisions();
        CheckFortressWorldCollisions();
        for (Fort* f : field.forts) SteerAroundObstacles(f, 1.0f, 1.0f, 1.0f);
        // Restarted every iteration, so the check after the loop judges the last tick alone. The
        // summing is inside the timed part, but it is just one read per fortress.
        dodged = 0;
        for (Fort* f : field.forts) dodged += int(f->avoidance.results[kAvoidProjectiles]);
    }
    if (dodged == 0) state.SkipWithError("nothing dodged");
    // Pools, registries and list heads are global, so they are emptied here or the next benchmark
    // would find stale pointers. The heads are reset last, after the objects they point to are
    // gone.
    for (int n = 0; n < kMovingObjectListCount; ++n) {
        FreeMovingObjectPool(MovingObjectRegistries[n]);
        DestroyGrowArrayHolder(&MovingObjectRegistries[n]);
        ActiveObjects[n] = FreeObjects[n] = MovingObjectList{};
    }
}
BENCHMARK(BM_CollisionAndAvoidance16Forts)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora
