// One simulation tick of a skirmish at full size: 16 fortresses with 200
// units between them, 100 projectiles in flight, 24 mountains in the
// fortress-mountain sector map and 4 jump gates, driven through
// SimulationFrame on a manual clock so that every frame runs one 32 ms tick
// (every UpdateFort, the pools, fortress and world collisions, the gates
// and the structures). Target: under 1 ms on one core.
//
// And the ground mask of a 128 x 128 cell grid with 300 mountains in its
// sector table (each covering one to four sectors), written as the mask
// file each time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_mesh.h"
#include "game/game_clock.h"
#include "game/proj_type.h"
#include "game/session_pools.h"
#include "game/simulation_frame.h"
#include "game/unit_data.h"
#include "platform/file/file_system.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "support/temp_dir.h"
#include "unit/moving_object.h"
#include "world/cell_set.h"
#include "world/collision_shape.h"
#include "world/gate_collide.h"
#include "world/ground_grid.h"
#include "world/jump_gate.h"
#include "world/sector_maps.h"
#include "world/world_collision_response.h"

namespace velmora {
namespace {

// SkirmishWorld builds its battlefield in the game's global pools, sector maps and gate list, then
// moves it on by one tick per benchmark iteration. Its destructor empties the same globals, so two
// such worlds must not exist at once. The mask benchmark uses none of that world: it fills a
// sector table of its own with hills and times GroundGrid::ComputeMask against it. Both build
// their tables with FillTable, which stores bare pointers, so the shapes must outlive the table.
constexpr int kShell = 10;
constexpr uint32_t kFlags = kFortPresent | kFortDrawn | kFortMayFly | kFortUnitsRun | kFortCollidesWithWorld |
                            kFortCollidesWithForts | kFortPlaneHits | kFortHexWalkHits | kFortOutlineHits;

// 13 and 12 units: eight of each make 200.
const test::AsciiRows kThirteen = {"u o u o u", " o u o u o", "u o u o u", " o u o u o", "u o u o u"};
// One u fewer in the last row: 3 + 2 + 3 + 2 + 2 = 12.
const test::AsciiRows kTwelve = {"u o u o u", " o u o u o", "u o u o u", " o u o u o", "u o u o o"};

// A sector table from (key, shape) pairs (any order; a pair per sector).
void FillTable(SectorMap* table, std::vector<std::pair<int32_t, CollisionShape*>>* keyed) {
    // Brings equal keys together, which the grouping below relies on: it compares a key only with
    // the last entry's. Shapes within one sector end up in no fixed order.
    std::sort(keyed->begin(), keyed->end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    table->Clear();
    for (const auto& [key, shape] : *keyed) {
        if (table->entries.empty() || table->entries.back().key != key)
            table->entries.push_back(SectorEntry{key, 0, nullptr});
        ++table->entries.back().count;
        table->items.push_back(shape);
    }
    // The item pointers are set in a second pass because items may move in memory while it grows.
    // Keys 5, 5, 9 give two entries with counts 2 and 1, whose items start at 0 and 2. Adding to
    // items later could leave these pointers dangling.
    size_t at = 0;
    for (SectorEntry& e : table->entries) {
        e.items = table->items.data() + at;
        at += e.count;
    }
}

// Owns the mountains, world objects and gates that the global sector map and gate list refer to by
// bare pointer.
class SkirmishWorld {
public:
    SkirmishWorld() {
        // The pools must exist before the launches below take projectiles from the free list.
        CreateMovingObjectPools();
        for (int row = 0; row < kProjTypeCount; ++row) {
            ProjType& p = *ProjTypeAt(row);
            std::memset(&p, 0, sizeof p);
            p.index = uint8_t(row);
            p.launchSound = 65535;
            p.fortCheckPeriod = 32;
            p.worldCheckPeriod = 32;
            p.pullPeriod = 32;
        }
        ProjType& shell = *ProjTypeAt(kShell);
        shell.motionKind = 1;
        shell.lifetime = 30000;  // ticks: outlives the benchmark
        shell.objectFlags = kObjectCollides | kObjectFortChecks | kObjectWorldChecks;
        TheFortTuning().At(0x19c) = 30.0f;
        TheFortTuning().At(0x1a8) = 0.0f;
        for (int i = 0; i < kFortPoolSize; ++i) {
            Fort* f = game_.BringIntoPlay(i < 8 ? kThirteen : kTwelve, 14, 14, kFlags, uint8_t(1 + i % 2));
            // A fortress that could not be brought into play is skipped, and its units stay out of
            // the count.
            if (!f) continue;
            BuildFortress(f);
            // A four by four field with 160 units between neighbours: i = 6 is column 2, row 1, so
            // x = 80 and z = -80. The previous position is set as well, so that the first tick
            // sees no jump from the old place.
            f->x = f->previousX = float(i % 4) * 160.0f - 240.0f;
            f->z = f->previousZ = float(i / 4) * 160.0f - 240.0f;
            f->height = 30.0f;
            f->boundingReach = 40.0f;
            // Eight times boundingReach; the two must be changed together.
            f->boundingReach8 = 320.0f;
            units_ += f->units ? f->units->count : 0;
        }
        // Projectiles crossing the field above the fortresses.
        for (int i = 0; i < 100; ++i) {
            // Ten rows of ten, 50 apart, from -250 to 200 on both axes and 30 above the height
            // given to the fortresses.
            const float at[3] = {float(i % 10) * 50.0f - 250.0f, 60.0f, float(i / 10) * 50.0f - 250.0f};
            const float v[3] = {0.05f, 0.0f, 0.03f};
            MovingObject::LaunchWithVelocity(&FreeObjects[kProjectilePool], ProjTypeAt(kShell), at, v);
        }
        // Mountains between the fortresses, each entered in the sectors
        // round its own (the fortress map is widened by one sector).
        std::vector<std::pair<int32_t, CollisionShape*>> keyed;
        for (int i = 0; i < 24; ++i) {
            auto shape = std::make_unique<ObjectCollisionShape>();
            const float x = float(i % 6) * 110.0f - 280.0f, z = float(i / 6) * 150.0f - 160.0f;
            const GridPoint square[4] = {{x - 12, 0, z - 12}, {x + 12, 0, z - 12}, {x + 12, 0, z + 12}, {x - 12, 0, z + 12}};
            shape->SetShapeOutline(square, 4);
            // The box holds the same square as the outline, in the order least x, greatest x,
            // least z, greatest z.
            shape->box[0] = x - 12, shape->box[1] = x + 12, shape->box[2] = z - 12, shape->box[3] = z + 12;
            const int32_t key = SectorKeyAt(x, z);
            // A key holds the row in its upper 16 bits and the column in the lower, so adding
            // 65536 moves one row and adding 1 one column. Nine sectors for each of 24 mountains
            // make 216 pairs.
            for (int32_t dr = -1; dr <= 1; ++dr)
                for (int32_t dc = -1; dc <= 1; ++dc) keyed.push_back({key + dr * 65536 + dc, shape.get()});
            // Moving the unique_ptr leaves the shape where it is, so the pointers already in keyed
            // stay valid.
            mountains_.push_back(std::move(shape));
        }
        FillTable(&SectorMaps[kFortMountainMap], &keyed);
        // Gates along the edge of the field.
        for (int i = 0; i < 4; ++i) {
            objects_.push_back(std::make_unique<WorldObject>());
            // The gate is built on this pointer. The object has its own allocation, so it stays
            // put when objects_ grows.
            WorldObject* object = objects_.back().get();
            object->position[0] = float(i) * 200.0f - 300.0f;
            object->position[2] = 400.0f;
            Matrix4 m = kIdentityMatrix4;
            // Elements 12 to 14 hold the translation, which puts the gate 30 above the ground at
            // its object's x and z.
            m.m[12] = object->position[0], m.m[13] = 30.0f, m.m[14] = object->position[2];
            auto gate = std::make_unique<JumpGate>(object);
            GateCollide collide(m, ExecuteBufferHandle{});
            OutlineList posts;
            if (collide.GetPostOutlines(30.0f, &posts, false)) gate->SetShapeOutlines(posts);
            GridPoint ring[4];
            collide.BuildGateThreshold(30.0f, ring);
            gate->SetRing(ring, 4);
            Matrix4 struts[4];
            GridPoint lo[4], hi[4];
            for (int k = 0, n = BuildGateStruts(m, struts, lo, hi); k < n; ++k) gate->AddPart(struts[k], lo[k], hi[k]);
            gate->box[0] = object->position[0] - 60, gate->box[1] = object->position[0] + 60;
            gate->box[2] = object->position[2] - 60, gate->box[3] = object->position[2] + 60;
            JumpGates.push_back(gate.get());
            gates_.push_back(std::move(gate));
        }
        // The clock is resynchronised in the tick run here, which keeps that special first frame
        // out of the measured loop.
        ClockResyncFlag = 1;
        ms_ = test::kTestGameStartMs;
        Tick();
    }
    ~SkirmishWorld() {
        // The global list goes before the gates it points to, and the sector maps are cleared
        // before the mountains are destroyed as members.
        JumpGates.clear();
        gates_.clear();
        ClearSectorMaps();
        // ResetFort returns the fortress to go on with, so the loop never reads a link from one
        // already reset.
        for (Fort* f = TheFortList.first; f;) f = f->ResetFort();
        for (int n = 0; n < kMovingObjectListCount; ++n) {
            FreeMovingObjectPool(MovingObjectRegistries[n]);
            DestroyGrowArrayHolder(&MovingObjectRegistries[n]);
            // The heads would otherwise still point into the freed pools.
            ActiveObjects[n] = FreeObjects[n] = MovingObjectList{};
        }
    }
    void Tick() {
        ms_ += 32;
        test::FortGameFixture::SetTime(ms_);
        SimulationFrame(0);
    }
    int32_t Units() const { return units_; }

private:
    // Declared first, so it is ready before the constructor body runs and is destroyed after the
    // other members.
    test::FortGameFixture game_;
    std::vector<std::unique_ptr<ObjectCollisionShape>> mountains_;
    std::vector<std::unique_ptr<WorldObject>> objects_;
    std::vector<std::unique_ptr<JumpGate>> gates_;
    uint32_t ms_ = 0;
    int32_t units_ = 0;
};

void BM_SkirmishTick(benchmark::State& state) {
    SkirmishWorld world;
    for (auto _ : state) world.Tick();
    // Counted after the run, so the counter shows how many projectiles were still in flight at the
    // end.
    int objects = 0;
    for (MovingObject* o = ActiveObjects[kProjectilePool].head; o; o = o->next) ++objects;
    state.counters["fortresses"] = CountForts(TheFortList);
    state.counters["units"] = world.Units();
    state.counters["projectiles"] = objects;
    state.counters["ticks_per_frame"] = TheGameClock.ticks;
}
BENCHMARK(BM_SkirmishTick)->Unit(benchmark::kMicrosecond);

// A shape standing 10 high over a square.
class Hill : public ObjectCollisionShape {
public:
    Hill(float x, float z, float half) : x_(x), z_(z), half_(half) { category = kCategoryMountain; }
    float HeightAt(float x, float z) const override {
        return x >= x_ - half_ && x <= x_ + half_ && z >= z_ - half_ && z <= z_ + half_ ? 10.0f : 0.0f;
    }

private:
    float x_, z_, half_;
};

void BM_ComputeMask128With300Mountains(benchmark::State& state) {
    test::TempDir dir;
    FileSystem::Create(dir.Path());
    constexpr int32_t kFirst = 2346 - 64;  // the world's origin in the middle
    std::vector<std::unique_ptr<Hill>> hills;
    SectorMap table;
    std::vector<std::pair<int32_t, CollisionShape*>> keyed;
    for (int i = 0; i < 300; ++i) {
        // The remainders stay within 0 to 125, so even the neighbouring sector used below lies
        // inside the 128 cells. For i = 4 they are 22 and 86, which gives column 2304 and row
        // 2368.
        const int32_t column = kFirst + (i * 37) % 126, row = kFirst + (i * 53) % 126;
        // Adding 64 puts the hill on the corner where four sectors meet. Reaching 40 each way it
        // stands in all four, and so it is entered in each.
        const float x = float(column) * 64.0f - 150000.0f + 64.0f, z = float(row) * 64.0f - 150000.0f + 64.0f;
        hills.push_back(std::make_unique<Hill>(x, z, 40.0f));
        for (int32_t dr = 0; dr < 2; ++dr)
            for (int32_t dc = 0; dc < 2; ++dc)
                keyed.push_back({int32_t((uint32_t(row + dr) << 16) | uint32_t(column + dc)), hills.back().get()});
    }
    FillTable(&table, &keyed);
    const int32_t rect[4] = {kFirst, kFirst, kFirst + 128, kFirst + 128};
    GroundGrid grid;
    LoadGroundGrid(&grid, "bench.bmp", rect, 1, nullptr);
    for (auto _ : state) {
        // ComputeMask works on the tiles in place, so every pass needs them all set to 1 again.
        // The reset is kept out of the measured time.
        state.PauseTiming();
        for (auto& row : grid.cellRows)
            for (GroundCell& cell : row) {
                for (uint8_t& t : cell.tiles) t = 1;
                cell.ComputeMaskBits();
            }
        state.ResumeTiming();
        benchmark::DoNotOptimize(grid.ComputeMask(table, 1));
    }
    // The tiles still hold the result of the last pass, in which a hidden one is 0.
    int32_t hidden = 0;
    for (auto& row : grid.cellRows)
        for (GroundCell& cell : row)
            for (uint8_t t : cell.tiles) hidden += t == 0 ? 1 : 0;
    state.counters["hidden_quarters"] = hidden;
    table.Clear();
    // Closed before the temporary directory under it is removed at the end of the function.
    FileSystem::Destroy();
}
BENCHMARK(BM_ComputeMask128With300Mountains)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
