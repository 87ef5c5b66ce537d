// Units firing:
// - a tick in which 100 units fire through FireWeapon at a steering
//   fortress (three-pass prediction, decoy search over a projectile pool
//   holding 20 decoys among 100 active objects); target under 150 us;
// - 64 traced beams across a 30 x 30 fortress; target under 150 us.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "fort/fort.h"
#include "fort/hex_neighbours.h"
#include "game/game_clock.h"
#include "game/session_pools.h"
#include "game/unit_data.h"
#include "platform/base/clock.h"
#include "unit/family_a_helpers.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"

namespace {

using namespace velmora;

// One world serves both benchmarks: a fort at x = -150 owns 100 guns, and a second fort at the
// origin, set to fly and turn, is their target. In the firing benchmark each gun launches a shell,
// and the shots are released outside the timing, so every tick starts with the same objects in
// flight. The beam benchmark traces lines through the target fort and takes the first gun as the
// shooter. The type tables, tuning and pools are global, so only one world may exist at a time.
constexpr uint32_t kFortFlags = kFortPresent | kFortDrawn | kFortPlaneHits | kFortHexWalkHits | kFortOutlineHits;
constexpr int kWeaponRow = 1;
constexpr int kShellRow = 10;
constexpr int kDecoyRow = 11;
constexpr int kBeamRow = 12;

// Zeroes the row before setting the shared values, so it must come before any field particular to
// that row.
void ClearRow(int row) {
    ProjType& t = *ProjTypeAt(row);
    std::memset(&t, 0, sizeof t);
    t.index = uint8_t(row);
    t.launchSound = 65535;
    t.fortCheckPeriod = t.worldCheckPeriod = t.pullPeriod = 32;
}

class FiringWorld {
public:
    FiringWorld() {
        SetClock(&clock_);
        TheGameClock.Reset();
        FortTuning& t = TheFortTuning();
        // All tuning values are zero except the two set next.
        std::memset(&t, 0, sizeof t);
        t.At(0x68) = 100.0f;
        t.At(412) = 6.0f;
        ClearRow(kShellRow);
        ProjType& shell = *ProjTypeAt(kShellRow);
        shell.motionKind = 1;
        shell.aimMode = 1;
        shell.seekSpeed = 2.0f;
        shell.minFlightTime = 4.0f;
        shell.loft = 0.5f;
        shell.gravity = 0.05f;
        ClearRow(kDecoyRow);
        ProjTypeAt(kDecoyRow)->kind = 5;
        ClearRow(kBeamRow);
        ProjTypeAt(kBeamRow)->kind = 26;
        ProjTypeAt(kBeamRow)->objectFlags = kObjectCollides | kObjectFortChecks;
        UnitType& weapon = *UnitTypeAt(kWeaponRow);
        std::memset(&weapon, 0, sizeof weapon);
        weapon.weaponProjType = kShellRow;
        CreateFortPool();
        CreateMovingObjectPools();
        for (int f = 0; f < 2; ++f) {
            // The head of the free list is read afresh on each pass, so InitFortFromSpec must take
            // the fort off that list for the second pass to get a different one.
            Fort* fort = TheFortFreeList.first;
            FortSpec spec;
            spec.flags = kFortFlags;
            spec.x = f == 0 ? -150.0f : 0.0f;
            spec.team = uint32_t(f);
            spec.ownId = uint8_t(f);
            fort->InitFortFromSpec(spec, 0, 0);
            std::memset(fort->hexGrid, 0, sizeof fort->hexGrid);
            for (uint32_t x = 1; x <= 30; ++x)
                for (uint32_t y = 1; y <= 30; ++y) fort->hexGrid[HexPos{x, y}.Index()] = kHexPresent | 100u;
            for (float& h : fort->heightGrid) h = 1.0f;
            // The hexes were written straight into the grid, so the masks have to be rebuilt from
            // it afterwards.
            RebuildNeighbourMasks(fort);
            fort->height = 6.0f;
            fort->topHeight = 2.0f;
            fort->boundingReach = 50.0f;
            // Eight times the reach above: 8 x 50 = 400.
            fort->boundingReach8 = 400.0f;
            forts_.push_back(fort);
        }
        Fort* target = forts_[1];
        target->effectiveFlags |= kFortMayFly;
        // Speed and desired speed are equal, so the target begins at its wanted speed.
        target->speed = target->ai.desiredSpeed = 0.5f;
        target->turnRate = 0.005f;
        target->maxTurnRate = 0.01f;
        for (int i = 0; i < 100; ++i) {
            auto* unit = new FortUnit;
            // Set up by hand and not added to the fort's unit list, so this world owns the units
            // and deletes them itself.
            unit->fort = unit->owner = forts_[0];
            unit->type = UnitTypeAt(kWeaponRow);
            // A 10 x 10 block of guns: number 37 stands at x = 7 - 5 = 2, z = 3 - 5 = -2, and aims
            // at the point (7, 0, 3) of the target.
            unit->cellPosition[0] = float(i % 10) - 5.0f;
            unit->cellPosition[2] = float(i / 10) - 5.0f;
            unit->rampedValues[16] = 90.0f;
            unit->primaryTarget = TargetRef{kTargetFortPoint, target, float(i % 10), 0.0f, float(i / 10)};
            units_.push_back(unit);
        }
        // 80 ordinary objects and 20 decoys in flight.
        for (int i = 0; i < 100; ++i) {
            const float at[3] = {float(i) * 3.0f, 20.0f, 40.0f}, v[3] = {0, 0, 0};
            MovingObject::LaunchWithVelocity(&FreeObjects[kProjectilePool], ProjTypeAt(i % 5 == 0 ? kDecoyRow : kShellRow),
                                             at, v);
        }
    }
    ~FiringWorld() {
        for (FortUnit* u : units_) delete u;
        for (int n = 0; n < kMovingObjectListCount; ++n)
            while (ActiveObjects[n].head) ActiveObjects[n].head->Release(0);
        for (Fort* f = TheFortList.first; f;) f = f->ResetFort();
        SetClock(nullptr);
    }
    std::vector<Fort*> forts_;
    std::vector<FortUnit*> units_;
    ManualClock clock_;
};

void BM_HundredUnitsFire(benchmark::State& state) {
    FiringWorld world;
    std::vector<MovingObject*> shots;
    for (auto _ : state) {
        // Keeps the vector's capacity, so after the first tick adding 100 shots allocates nothing.
        shots.clear();
        for (FortUnit* u : world.units_) shots.push_back(u->FireWeapon(0, 0.0f, 0));
        state.PauseTiming();
        for (MovingObject* o : shots)
            if (o) o->Release(0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HundredUnitsFire)->Unit(benchmark::kMicrosecond);

void BM_SixtyFourTracedBeams(benchmark::State& state) {
    FiringWorld world;
    Fort* target = world.forts_[1];
    FortUnit* gun = world.units_[0];
    for (auto _ : state) {
        for (int i = 0; i < 64; ++i) {
            // Runs from -24 to 22.5 in steps of 1.5; beams 32 to 63 repeat the first 32 lines.
            const float z = float(i % 32) * 1.5f - 24.0f;
            // The muzzle is a free point, not the gun's own position. Each beam drops from 9 to
            // 6.5 over 120 units and so passes the fort's middle at 7.75.
            const float muzzle[3] = {target->x - 60.0f, 9.0f, target->z + z};
            const float aim[3] = {target->x + 60.0f, 6.5f, target->z + z};
            float hit[3];
            benchmark::DoNotOptimize(TraceUnitShot(gun, muzzle, aim, kBeamRow, 0.0f, hit));
        }
    }
}
BENCHMARK(BM_SixtyFourTracedBeams)->Unit(benchmark::kMicrosecond);

}  // namespace
