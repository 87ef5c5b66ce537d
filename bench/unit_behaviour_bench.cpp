// The unit pass of 16 fortresses with 200 units in all: 60 turrets aiming
// at units of moving fortresses, 40 engines and thrusters, 16 shields and
// 84 animators (signal steppers); target under 0.5 ms a tick on one core.
#include <benchmark/benchmark.h>

#include <cstring>

#include "fort/fort.h"
#include "fort/fort_tick.h"
#include "game/game_clock.h"
#include "game/session_pools.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "platform/base/clock.h"
#include "render/model/model_records.h"
#include "render/model/model_slots.h"
#include "unit/footprint.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"

namespace {

using namespace velmora;

// The world fills five rows of the global unit type table, stocks the fort pool with units of
// those types and then gives the turrets their targets. The benchmark walks the fort list and runs
// the unit pass on each fort; all the building is outside the timing. The clock is a manual one
// that is not advanced here, so the passes run at a standing time. The pool, tables and clock are
// global, so only one world may exist at a time.
enum Row : int { kTurretRow = 1, kDriveRow, kThrusterRow, kShieldRow, kAnimatorRow };

// Clears the whole row first, so fields particular to one row, such as the turret's projectile
// type, must be set after this call.
void SetUpType(int row, int action, int variant, float p0) {
    UnitType* t = UnitTypeAt(row);
    std::memset(t, 0, sizeof *t);
    t->bodyFootprint = 5;  // one hex
    t->maxHitPoints = 50.0f;
    t->techLevel = 2.0f;
    t->scaleRangeFactor = 1.0f;
    t->energyCapacity[0] = t->energyCapacity[1] = 100.0f;
    t->chargeRate[0] = t->chargeRate[1] = 5.0f;
    t->generation[0] = t->generation[1] = 5.0f;
    t->strength[0] = t->strength[1] = 200.0f;
    t->reachFactorOuter = 1.0f;
    t->buildHook = 1;
    t->familyB[0] = {uint8_t(action), int8_t(variant)};
    t->familyBParams[0][0] = p0;
}

class BehaviourWorld {
public:
    BehaviourWorld() {
        SetClock(&clock_);
        TheGameClock.Reset();
        BuildFootprintTables();
        SetUpType(kTurretRow, 5, 0, 0.0f);
        UnitTypeAt(kTurretRow)->weaponProjType = 1;
        UnitTypeAt(kTurretRow)->familyAAction = 9;
        SetUpType(kDriveRow, 8, 0, 0.5f);
        SetUpType(kThrusterRow, 7, 1, 0.5f);
        SetUpType(kShieldRow, 6, 0, 5.0f);
        SetUpType(kAnimatorRow, 1, 0, 0.05f);
        // Set before any unit is built, and cleared in the destructor because the model is a
        // member of this object.
        UnitModelTable[0] = &model_;
        CreateFortPool();
        // 200 units: per fortress a share of each kind, in rows of touching units.
        const int rows[] = {kTurretRow, kTurretRow, kTurretRow, kTurretRow, kDriveRow, kThrusterRow,
                            kShieldRow, kAnimatorRow, kAnimatorRow, kAnimatorRow, kAnimatorRow, kAnimatorRow,
                            kAnimatorRow};
        int placed = 0;
        for (int f = 0; f < kFortPoolSize; ++f) {
            Fort* fort = TakeFreeFort();
            fort->authoritative = 1;
            fort->effectiveFlags |= kFortUnitsRun | kFortMayFly;
            fort->x = float(f) * 40.0f;
            fort->speed = 1.0f;
            fort->turnRate = 0.01f;
            // With 16 forts, the first 15 take 13 units each (195) and the last takes 5: four
            // turrets and a drive. The counter goes up for a failed build too.
            for (int i = 0; i < 13 && placed < 200; ++i, ++placed) {
                auto* unit = new FortUnit;
                const HexPos at{uint32_t(8 + i), 16};
                // A unit that could not be built is deleted at once; the others stay with their
                // fort.
                if (!BuildFortUnit(unit, fort, fort, &at, 0, UnitTypeAt(rows[i]), 0, nullptr)) delete unit;
            }
        }
        // Each turret aims at a unit of the next fortress.
        for (Fort* fort = TheFortList.first; fort; fort = fort->next) {
            // The last fort wraps round to the first. This needs a second walk, as the target's
            // units must already be built.
            Fort* target = fort->next ? fort->next : TheFortList.first;
            for (int i = 0; i < fort->units->count; ++i) {
                auto* u = static_cast<FortUnit*>(fort->units->data[i]);
                if (u->type == UnitTypeAt(kTurretRow) && target->units->count > 0) {
                    u->currentTargetUnit = static_cast<FortUnit*>(target->units->data[0]);
                    u->targetSearchMode = 1;
                }
            }
        }
    }
    ~BehaviourWorld() {
        // The walk continues from the pointer ResetFort returns, not from the reset fort's own
        // link.
        for (Fort* f = TheFortList.first; f;) f = ResetFort(f);
        DeleteFortArray(FortRegistry);
        DestroyGrowArrayHolder(&FortRegistry);
        UnitModelTable[0] = nullptr;
        SetClock(nullptr);
    }
    Model model_;
    ManualClock clock_{1000};
};

void BM_UnitPassWithBehaviours(benchmark::State& state) {
    BehaviourWorld world;
    for (auto _ : state)
        for (Fort* fort = TheFortList.first; fort; fort = fort->next) UpdateFortUnits(fort);
}
BENCHMARK(BM_UnitPassWithBehaviours)->Unit(benchmark::kMicrosecond);

}  // namespace
