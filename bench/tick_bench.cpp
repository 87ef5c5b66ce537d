// One simulation tick of a full game: 16 fortresses in play and 400 active
// moving objects (the three pools full), the mission machine and a player
// view following a fortress, driven through SimulationFrame on a manual
// clock so that every frame runs exactly one 32 ms tick.
//
// The fortress, object and script routines are the ones the program has
// today; as they grow, this harness measures the full tick (target: 16
// fortresses, 200 units, 100 projectiles under 1 ms on one core).
#include <benchmark/benchmark.h>

#include "fort/fort.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "game/session_pools.h"
#include "game/simulation_frame.h"
#include "platform/base/clock.h"
#include "script/script_vm.h"
#include "unit/moving_object.h"

namespace {

using namespace velmora;

class TickWorld {
public:
    TickWorld() {
        SetClock(&clock_);
        TheGameClock.Reset();
        CreateFortPool();
        CreateMovingObjectPools();
        for (int i = 0; i < kFortPoolSize; ++i) TakeFreeFort();
        for (int n = 0; n < kMovingObjectListCount; ++n)
            while (ActivateMovingObject(n)) {
            }
        view_.Attach(TheFortList.first, true);
        CurrentPlayerView = &view_;
        MissionMachine = &mission_;
        mission_.Restart(2);
        ClockResyncFlag = 1;
        GameTimeOffset = 1000;
        SimulationFrame(0);  // the rebase and its five ticks
    }
    ~TickWorld() {
        MissionMachine = nullptr;
        CurrentPlayerView = nullptr;
        for (int n = 0; n < kMovingObjectListCount; ++n) {
            while (ActiveObjects[n].head) ActiveObjects[n].head->Release(0);
            FreeMovingObjectPool(MovingObjectRegistries[n]);
            DestroyGrowArrayHolder(&MovingObjectRegistries[n]);
        }
        for (Fort* f = TheFortList.first; f;) f = ResetFort(f);
        DeleteFortArray(FortRegistry);
        DestroyGrowArrayHolder(&FortRegistry);
        SetClock(nullptr);
    }
    void Tick() {
        clock_.Advance(32);
        SimulationFrame(0);
    }

private:
    ManualClock clock_{1000};
    PlayerView view_;
    ScriptVM mission_;
};

void BM_OneTick(benchmark::State& state) {
    TickWorld world;
    for (auto _ : state) world.Tick();
    int objects = 0;
    for (int n = 0; n < kMovingObjectListCount; ++n)
        for (MovingObject* o = ActiveObjects[n].head; o; o = o->next) ++objects;
    state.counters["fortresses"] = CountForts(TheFortList);
    state.counters["objects"] = objects;
    state.counters["ticks_per_frame"] = TheGameClock.ticks;
}
BENCHMARK(BM_OneTick);

}  // namespace
