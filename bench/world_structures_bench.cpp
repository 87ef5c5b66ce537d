// The once-per-frame work of a world's structures: 32 silos scanning the 16
// fortresses and firing, 32 smoking buildings and 64 deposits with their
// fortress checks and self-damage, on a manual clock (one frame = 32 ms).
// The projectile and effect pools are emptied after each frame so that
// every frame can launch.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "fort/fort.h"
#include "game/game_clock.h"
#include "game/proj_type.h"
#include "game/session_pools.h"
#include "game/unit_data.h"
#include "platform/base/clock.h"
#include "unit/moving_object.h"
#include "unit/silo.h"
#include "unit/structure_health.h"
#include "unit/world_structures.h"
#include "world/world_model.h"

namespace {

using namespace velmora;

// Owns one populated world for a benchmark run. Much of its state is global (the clock, pools,
// registries and structure lists), so two instances must not exist at once.
class StructureWorld {
public:
    StructureWorld() {
        // The manual clock is installed before the game clock is reset, so that game time starts
        // from it and not from real time.
        SetClock(&clock_);
        TheGameClock.Reset();
        CreateFortPool();
        CreateMovingObjectPools();
        for (int row = 0; row < kProjTypeCount; ++row) {
            ProjType* p = ProjTypeAt(row);
            p->launchSound = 65535;
            // The periods match the 32 by which Frame advances the clock.
            p->fortCheckPeriod = p->worldCheckPeriod = p->pullPeriod = 32;
        }
        ProjTypeAt(40)->kind = kSiloWeaponKind;
        ProjTypeAt(40)->aimMode = 1;
        ProjTypeAt(40)->seekSpeed = 4.0f;
        ProjTypeAt(40)->minFlightTime = 1.0f;
        ForgetStructureWeapons();
        int i = 0;
        // Taking fortresses until the pool is empty lets the pool's size set their number. Teams
        // alternate between 1 and 2, four to a row: fortress 6 gets team 1, x = 400, z = 200.
        for (Fort* f = TakeFreeFort(); f; f = TakeFreeFort(), ++i) {
            f->team = uint32_t(1 + i % 2);
            f->x = float(i % 4) * 200.0f, f->z = float(i / 4) * 200.0f;
            f->boundingRadius = 20.0f;
        }
        for (int k = 0; k < 128; ++k) {
            // Objects are held by pointer because the structures are made from their addresses,
            // which must stay put while the vector grows.
            objects_.push_back(std::make_unique<WorldObject>());
            WorldObject* o = objects_.back().get();
            o->position[0] = float(k % 16) * 50.0f, o->position[2] = float(k / 16) * 100.0f;
            // Hit points far above the deposits' self-damage amount of 1 keep the load steady over
            // a long run.
            o->hitPoints = o->maxHitPoints = 1e9f;
            if (k < 32) {
                MakeWorldStructure(o, kCategorySilo);
            } else if (k < 64) {
                // The largest 32-bit time keeps the smoke from ending during the run.
                MakeWorldStructure(o, kCategoryBuilding)->smokeEnd = 0xFFFFFFFFu;
            } else {
                o->typeParams[kDepositSalvageParam] = 1.0f;
                o->typeParams[kDepositSelfDamageIntervalParam] = 100.0f;
                o->typeParams[kDepositSelfDamageAmountParam] = 1.0f;
                MakeStructureHealth(o);
            }
        }
    }
    // Structures and health records go first, while the objects they were made from still exist:
    // objects_ is destroyed after this body. The clock is detached last because clock_ also dies
    // then.
    ~StructureWorld() {
        DeleteWorldStructures();
        for (StructureHealth* h : StructureHealthRecords) delete h;
        StructureHealthRecords.clear();
        // Releasing the head must unlink it, or the loop would not end. Live objects are released
        // before their pool is freed, and the pool before its registry's holder.
        for (int n = 0; n < kMovingObjectListCount; ++n) {
            while (ActiveObjects[n].head) ActiveObjects[n].head->Release(0);
            FreeMovingObjectPool(MovingObjectRegistries[n]);
            DestroyGrowArrayHolder(&MovingObjectRegistries[n]);
        }
        // The loop continues from the fortress that ResetFort returns, so it does not read a link
        // from one already reset.
        for (Fort* f = TheFortList.first; f;) f = ResetFort(f);
        DeleteFortArray(FortRegistry);
        DestroyGrowArrayHolder(&FortRegistry);
        ForgetStructureWeapons();
        SetClock(nullptr);
    }
    // Time moves first: the manual clock advances, the game clock steps to it, and then the
    // updates run on the new time.
    void Frame() {
        clock_.Advance(32);
        TheGameClock.Step();
        for (WorldStructure* s : WorldStructures) s->Update();
        for (StructureHealth* h : StructureHealthRecords) h->Update();
    }
    static void EmptyPools() {
        for (int n = 0; n < kMovingObjectListCount; ++n)
            while (ActiveObjects[n].head) ActiveObjects[n].head->Release(0);
    }

private:
    ManualClock clock_{1000};
    std::vector<std::unique_ptr<WorldObject>> objects_;
};

void BM_StructuresFrame(benchmark::State& state) {
    StructureWorld world;
    int64_t launched = 0;
    for (auto _ : state) {
        world.Frame();
        // Counting and emptying stay out of the measured time. The count must come first, since
        // EmptyPools also clears the projectile list.
        state.PauseTiming();
        for (MovingObject* o = ActiveObjects[kProjectilePool].head; o; o = o->next) ++launched;
        StructureWorld::EmptyPools();
        state.ResumeTiming();
    }
    state.counters["structures"] = double(WorldStructures.size());
    state.counters["deposits"] = double(StructureHealthRecords.size());
    // The total is divided by the number of iterations, so 640 launches over 20 frames would show
    // as 32.
    state.counters["shots_per_frame"] = benchmark::Counter(double(launched), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StructuresFrame);

}  // namespace
