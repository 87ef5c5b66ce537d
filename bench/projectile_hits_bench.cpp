// Moving objects among fortresses:
// - one tick of the three global pools (200 projectiles of mixed motion
//   kinds, 100 resource objects, 100 effects), every object checking each
//   tick, among 16 flying 30 x 30 fortresses; target under 250 us;
// - the hex walk of one shot along a whole fortress's diagonal; target
//   under 2 us;
// - a 100000-damage hit at the core of a full fortress (reported).
#include <benchmark/benchmark.h>

#include <cstring>

#include "fort/fort.h"
#include "fort/hex_damage.h"
#include "fort/hex_hit_tests.h"
#include "fort/hex_neighbours.h"
#include "game/game_clock.h"
#include "game/session_pools.h"
#include "game/unit_data.h"
#include "platform/base/clock.h"
#include "unit/moving_object.h"

namespace {

using namespace velmora;

// Builds a grid of full fortresses with moving objects placed among them, then measures a whole
// simulation tick, a single hex walk and a single heavy hit. HitWorld sets up the global clock,
// tuning, pools and type rows, and its destructor empties the lists again, so each benchmark
// starts from the same state. Setup order matters: pools come before fortresses, and the type rows
// before Place, which launches objects from them. Tick advances time first and then updates, ages
// and collides each object.
constexpr uint32_t kFortFlags = kFortPresent | kFortDrawn | kFortPlaneHits | kFortHexWalkHits | kFortOutlineHits;
constexpr float kBase = 6.0f;
constexpr float kSpacing = 120.0f;

// Every cell 1..30 in both directions holds a hex 1 high.
void FillFort(Fort* fort) {
    // Cells outside 1..30 stay zero, which leaves an empty border around the filled square.
    std::memset(fort->hexGrid, 0, sizeof fort->hexGrid);
    for (uint32_t x = 1; x <= 30; ++x)
        for (uint32_t y = 1; y <= 30; ++y) fort->hexGrid[HexPos{x, y}.Index()] = kHexPresent | 100u;
    for (float& h : fort->heightGrid) h = 1.0f;
    // The masks depend on which cells are filled, so they are rebuilt last.
    RebuildNeighbourMasks(fort);
}

// The row is cleared first, so every field not set here is zero. Objects launched from the row
// read it, so it has to be filled before Place runs.
void SetType(int row, int8_t motionKind, uint32_t groupFlags, uint32_t objectFlags) {
    ProjType& t = *ProjTypeAt(row);
    std::memset(&t, 0, sizeof t);
    t.index = uint8_t(row);
    t.motionKind = motionKind;
    t.groupFlags = groupFlags;
    t.objectFlags = objectFlags;
    t.launchSound = 65535;
    t.gravity = 0.01f;
    t.pull = 1.0f;
    t.fortCheckPeriod = t.worldCheckPeriod = 1;  // every tick
    t.pullPeriod = 256;
    t.animMode = 1;
    t.animSlot = 2;
    t.anim[0] = 0.01f;
    t.anim[3] = 1.0f;
}

class HitWorld {
public:
    HitWorld() {
        SetClock(&clock_);
        TheGameClock.Reset();
        FortTuning& t = TheFortTuning();
        // Everything not set below counts as zero in this world, whatever the tuning held before.
        std::memset(&t, 0, sizeof t);
        t.At(0x68) = 100.0f;
        t.At(412) = kBase;
        CreateFortPool();
        CreateMovingObjectPools();
        for (int f = 0; f < kFortPoolSize; ++f) {
            // Takes the head of the free list on each pass, which relies on InitFortFromSpec
            // having removed the previous fortress from it.
            Fort* fort = TheFortFreeList.first;
            FortSpec spec;
            spec.flags = kFortFlags;
            // Four fortresses per row: number 5 stands at x 120, z 120. Odd and even numbers
            // belong to different teams.
            spec.x = float(f % 4) * kSpacing;
            spec.z = float(f / 4) * kSpacing;
            spec.team = uint32_t(f & 1);
            fort->InitFortFromSpec(spec, 0, 0);
            FillFort(fort);
            fort->height = kBase;
            fort->topHeight = 2.0f;
            fort->boundingReach = 50.0f;
            fort->boundingReach8 = 400.0f;
            // Equal previous and current positions mean that the fortress starts without movement.
            fort->previousX = fort->x, fort->previousZ = fort->z;
        }
        // Shots fly level over the decks (the hex walk runs each tick),
        // falling shells and bouncers above; nothing they touch is damaged.
        const uint32_t shot = kObjectCollides | kObjectFortChecks | kObjectWorldChecks;
        SetType(1, 2, 0, shot);
        SetType(2, 1, 0, shot);
        SetType(3, 4, 0, shot);
        SetType(4, 3, 0x10000, shot);  // resource objects, resting and pulled
        SetType(5, 2, 0, 0);           // effects
        Place();
    }
    ~HitWorld() {
        for (int n = 0; n < kMovingObjectListCount; ++n)
            while (ActiveObjects[n].head) ActiveObjects[n].head->Release(0);
        // ResetFort hands back the next fortress, so the walk does not read a link from one that
        // was just reset.
        for (Fort* f = TheFortList.first; f;) f = f->ResetFort();
        // clock_ is destroyed after this body, so the global pointer to it must be dropped here.
        SetClock(nullptr);
    }
    // Puts every object back at its start.
    void Place() {
        // Releasing everything first returns the slots to the free lists, so that the launches
        // below find room.
        for (int n = 0; n < kMovingObjectListCount; ++n)
            while (ActiveObjects[n].head) ActiveObjects[n].head->Release(0);
        for (int i = 0; i < 200; ++i) {
            const float x = float(i % 4) * kSpacing + float(i % 7) - 3.0f;
            const float z = float((i / 4) % 4) * kSpacing + float(i % 5) - 2.0f;
            // Every third shot, always of row 1, starts at 6.5 and the others at 18. For example,
            // i = 5 uses row 3 and starts at x 122, height 18, z 118.
            const float height = i % 3 == 0 ? kBase + 0.5f : kBase + 12.0f;
            Launch(kProjectilePool, 1 + i % 3, x, height, z, 0.05f, 0.0f, 0.03f);
        }
        for (int i = 0; i < 100; ++i)
            Launch(kResourcePool, 4, float(i % 4) * kSpacing + 40.0f, 0.0f, float(i % 16) * 30.0f, 0, 0, 0);
        for (int i = 0; i < 100; ++i) Launch(kEffectPool, 5, float(i), 10.0f, 0.0f, 0.1f, 0, 0);
    }
    void Tick() {
        clock_.Advance(32);
        TheGameClock.now += 32;
        // Counted up before the objects are updated, so that their periodic checks see the new
        // tick.
        ++TheGameClock.tickCounter;
        TickIndex = 0;
        for (int n = 0; n < kMovingObjectListCount; ++n) {
            for (MovingObject* o = ActiveObjects[n].head; o;) {
                o->Update();
                o->UpdateLifetime();
                if (n < 2) o->CollideWithForts();
                // The successor is read only after the object's own update. A dead object goes
                // back to its pool, and Release supplies the next one to visit.
                o = o->dead ? o->Release(0) : o->next;
            }
        }
    }

private:
    static void Launch(int pool, int row, float x, float y, float z, float vx, float vy, float vz) {
        const float at[3] = {x, y, z}, v[3] = {vx, vy, vz};
        // A launch can return null, in which case there is no amount to set.
        MovingObject* o = MovingObject::LaunchWithVelocity(&FreeObjects[pool], ProjTypeAt(row), at, v);
        if (o && pool == kResourcePool) o->amount = 5.0f;
    }
    ManualClock clock_;
};

void BM_GlobalPoolsTick(benchmark::State& state) {
    HitWorld world;
    int ticks = 0;
    for (auto _ : state) {
        // Objects drift and die as ticks pass, so they are put back every 256 ticks, outside the
        // measured time, to keep the load comparable.
        if (++ticks % 256 == 0) {
            state.PauseTiming();
            world.Place();
            state.ResumeTiming();
        }
        world.Tick();
    }
}
BENCHMARK(BM_GlobalPoolsTick)->Unit(benchmark::kMicrosecond);

void BM_HexWalkAlongTheDiagonal(benchmark::State& state) {
    HitWorld world;
    Fort* fort = TheFortList.first;
    MovingObject* o = ActiveObjects[kProjectilePool].head;
    const HexCentre a = HexCellCentre(HexPos{1, 1}), b = HexCellCentre(HexPos{30, 30});
    for (auto _ : state) {
        // The walk runs from the last checked position to the current one. Both ends and the check
        // tick are set again on each pass, so every iteration walks the same level line at height
        // 9.
        o->lastCheckedPosition[0] = fort->x + a.x, o->lastCheckedPosition[1] = kBase + 3.0f;
        o->lastCheckedPosition[2] = fort->z + a.z;
        o->position[0] = fort->x + b.x, o->position[1] = kBase + 3.0f, o->position[2] = fort->z + b.z;
        o->lastCheckTick = TheGameClock.tickCounter;
        HexPos cell{};
        benchmark::DoNotOptimize(CollideObjectWithFortHexes(fort, o, &cell, 0));
    }
}
BENCHMARK(BM_HexWalkAlongTheDiagonal)->Unit(benchmark::kMicrosecond);

void BM_HeavyHitAtTheCore(benchmark::State& state) {
    HitWorld world;
    Fort* fort = TheFortList.first;
    for (auto _ : state) {
        state.PauseTiming();
        // The hit changes the fortress, so it is refilled with the timer paused and each iteration
        // strikes a full one.
        FillFort(fort);
        state.ResumeTiming();
        DamageHexCellAt(fort, kCoreHex, 100000.0f, nullptr);
    }
}
BENCHMARK(BM_HeavyHitAtTheCore)->Unit(benchmark::kMicrosecond);

}  // namespace
