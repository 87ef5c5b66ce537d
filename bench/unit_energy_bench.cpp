// The units' per-tick energy work and the cell unit lists:
// - one tick of DistributeEnergy and FortUnit::Update for 16 fortresses of
//   40 units (generators and consumers in touching groups); target under
//   0.3 ms on one core;
// - FootprintGrid adds (and the removes) of a 64-unit fortress whose units
//   cover seven cells each; target for the 64 adds under 1 ms.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "fort/fort.h"
#include "game/game_clock.h"
#include "game/session_pools.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "platform/base/clock.h"
#include "render/model/model_records.h"
#include "render/model/model_slots.h"
#include "unit/footprint.h"
#include "unit/fort_unit.h"
#include "unit/unit_groups.h"
#include "unit/unit_update.h"

namespace {

using namespace velmora;

constexpr int kGeneratorRow = 1;
constexpr int kConsumerRow = 2;

void SetUpType(int row, float generation, float charge, float demand) {
    UnitType* type = UnitTypeAt(row);
    std::memset(type, 0, sizeof *type);
    type->bodyFootprint = 5;  // one hex
    type->maxHitPoints = 50.0f;
    type->techLevel = 2.0f;
    type->energyCapacity[0] = type->energyCapacity[1] = 1000.0f;
    type->generation[0] = generation;
    type->generation[1] = generation * 0.5f;
    type->chargeRate[0] = type->chargeRate[1] = charge;
    type->demandRate[0] = type->demandRate[1] = demand;
    type->upkeep[0] = type->upkeep[1] = 0.01f;
}

class EnergyWorld {
public:
    EnergyWorld(int forts, int unitsEach) {
        SetClock(&clock_);
        TheGameClock.Reset();
        BuildFootprintTables();
        SetUpType(kGeneratorRow, 20.0f, 0.0f, 0.0f);
        SetUpType(kConsumerRow, 0.0f, 3.0f, 5.0f);
        UnitModelTable[0] = &model_;
        CreateFortPool();
        for (int f = 0; f < forts; ++f) {
            Fort* fort = TakeFreeFort();
            fort->authoritative = 1;
            for (int i = 0; i < unitsEach; ++i) {
                auto* unit = new FortUnit;
                // Rows of ten touching units: four groups.
                const HexPos at{uint32_t(4 + i % 10), uint32_t(4 + 2 * (i / 10))};
                const int row = (i % 5 == 0) ? kGeneratorRow : kConsumerRow;
                if (!BuildFortUnit(unit, fort, fort, &at, 0, UnitTypeAt(row), 0, nullptr)) delete unit;
            }
        }
    }
    ~EnergyWorld() {
        for (Fort* f = TheFortList.first; f;) f = ResetFort(f);
        DeleteFortArray(FortRegistry);
        DestroyGrowArrayHolder(&FortRegistry);
        UnitModelTable[0] = nullptr;
        SetClock(nullptr);
    }
    Model model_;
    ManualClock clock_{1000};
};

void BM_EnergyAndUnitUpdateTick(benchmark::State& state) {
    EnergyWorld world(kFortPoolSize, 40);
    for (auto _ : state) {
        for (Fort* fort = TheFortList.first; fort; fort = fort->next) {
            DistributeEnergy(fort->unitGroups);
            for (int i = 0; i < fort->units->count; ++i) static_cast<FortUnit*>(fort->units->data[i])->Update();
        }
    }
}
BENCHMARK(BM_EnergyAndUnitUpdateTick)->Unit(benchmark::kMicrosecond);

void BM_FootprintGridSixtyFourUnits(benchmark::State& state) {
    std::vector<FortUnit> units(64);
    FootprintGrid grid;
    grid.Create();
    FootprintCell cells[kFootprintMaxCells];
    BuildFootprintTables();
    for (auto _ : state) {
        for (int i = 0; i < 64; ++i) {
            // Seven-cell areas that overlap their neighbours' at two heights.
            const HexPos at{uint32_t(3 + (i % 8) * 3), uint32_t(3 + (i / 8) * 3)};
            const int n = WalkFootprint(50, 0, at, cells, kFootprintMaxCells);
            for (int k = 0; k < n; ++k)
                if (cells[k].pos.InGrid()) grid.AddUnit(&units[size_t(i)], float(k % 2), cells[k].pos.x, cells[k].pos.y);
        }
        state.PauseTiming();
        for (FortUnit& u : units) grid.RemoveUnit(&u);
        state.ResumeTiming();
    }
    grid.Destroy();
}
BENCHMARK(BM_FootprintGridSixtyFourUnits)->Unit(benchmark::kMicrosecond);

}  // namespace
