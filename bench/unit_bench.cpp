// Moving-object turnover and unit construction:
// - launching and releasing the whole projectile pool (200 objects) with
//   16 fortresses of 40 units in play (each release asks every fortress to
//   forget the object); target under 0.5 ms;
// - building one unit on a fortress of 63 and destroying it again (grids,
//   neighbours and energy groups rebuilt both ways); target under 50 us.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "fort/fort.h"
#include "game/game_clock.h"
#include "game/proj_type.h"
#include "game/session_pools.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "platform/base/clock.h"
#include "render/model/model_records.h"
#include "render/model/model_slots.h"
#include "unit/footprint.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"

namespace {

using namespace velmora;

constexpr int kUnitRow = 1;

class UnitWorld {
public:
    explicit UnitWorld(int forts, int unitsEach) {
        SetClock(&clock_);
        TheGameClock.Reset();
        BuildFootprintTables();
        UnitType* type = UnitTypeAt(kUnitRow);
        std::memset(type, 0, sizeof *type);
        type->bodyFootprint = 5;  // one hex
        type->maxHitPoints = 50.0f;
        type->techLevel = 2.0f;
        std::memset(&shell_, 0, sizeof shell_);
        shell_.index = 1;
        shell_.kind = 1;
        shell_.lifetime = 100;
        shell_.launchSound = 65535;
        shell_.fortCheckPeriod = shell_.worldCheckPeriod = shell_.pullPeriod = 256;
        // A loaded model for the unit type, so that no build reports a missing one.
        UnitModelTable[0] = &model_;
        CreateFortPool();
        CreateMovingObjectPools();
        for (int f = 0; f < forts; ++f) {
            Fort* fort = TakeFreeFort();
            fort->authoritative = 1;
            for (int i = 0; i < unitsEach; ++i) AddUnit(fort, i);
        }
    }
    ~UnitWorld() {
        for (int n = 0; n < kMovingObjectListCount; ++n) {
            while (ActiveObjects[n].head) ActiveObjects[n].head->Release(0);
            FreeMovingObjectPool(MovingObjectRegistries[n]);
            DestroyGrowArrayHolder(&MovingObjectRegistries[n]);
        }
        for (Fort* f = TheFortList.first; f;) f = ResetFort(f);
        DeleteFortArray(FortRegistry);
        DestroyGrowArrayHolder(&FortRegistry);
        UnitModelTable[0] = nullptr;
        SetClock(nullptr);
    }
    static FortUnit* AddUnit(Fort* fort, int i) {
        auto* unit = new FortUnit;
        const HexPos at{uint32_t(4 + i % 16), uint32_t(4 + i / 16)};
        if (BuildFortUnit(unit, fort, fort, &at, 0, UnitTypeAt(kUnitRow), 0, nullptr)) return unit;
        delete unit;
        return nullptr;
    }
    Model model_;
    ProjType shell_;
    ManualClock clock_{1000};
};

void BM_ProjectilePoolTurnover(benchmark::State& state) {
    UnitWorld world(kFortPoolSize, 40);
    const float at[3] = {0, 0, 0};
    for (auto _ : state) {
        while (MovingObject::LaunchWithVelocity(&FreeObjects[kProjectilePool], &world.shell_, at, at)) {
        }
        for (MovingObject* o = ActiveObjects[kProjectilePool].head; o;) o = o->Release(0);
    }
}
BENCHMARK(BM_ProjectilePoolTurnover)->Unit(benchmark::kMicrosecond);

void BM_BuildAndDestroyUnit(benchmark::State& state) {
    UnitWorld world(1, 63);
    Fort* fort = TheFortList.first;
    for (auto _ : state) {
        FortUnit* unit = UnitWorld::AddUnit(fort, 63);
        unit->lossFlag = 0;
        unit->refundFlag = 0;
        DestroyFortUnit(unit);
        delete unit;
    }
}
BENCHMARK(BM_BuildAndDestroyUnit)->Unit(benchmark::kMicrosecond);

}  // namespace
