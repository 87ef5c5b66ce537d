// An automatic weapon through the whole frame: its fortress's scan finds a
// hostile fortress, the turret picks one of its units, the automatic fire
// hands the aim to the turret, which starts the weapon cycle; the shell
// flies through the pools and damages the hostile's units and hexes. Two
// runs from the same seed end in the same state.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frontend/front_end_state.h"
#include "fort/fort.h"
#include "game/game_clock.h"
#include "game/simulation_frame.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "moving_object_fixture.h"
#include "platform/base/game_random.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"

namespace velmora {
namespace {

using test::FortGameFixture;
using test::kHitFlags;
using test::MovingObjectGame;

constexpr int kTurretShellRow = 10;
constexpr int kGunRow = 30, kTurretGeneratorRow = 31;
struct TurretOutcome {
    int shots = 0;
    uint32_t alert = 0;
    std::vector<float> hostileUnits;
    std::vector<uint32_t> hostileHexes;
};

class TurretEndToEnd : public MovingObjectGame {
protected:
    TurretOutcome Run() {
        AutomaticGunRows(kTurretShellRow, kTurretGeneratorRow, kGunRow);  // the hostile's unit takes the shells' damage

        StartGameClock(11);
        Fort* firing = game_.BringIntoPlay({"o o o"}, 15, 16, kHitFlags | kFortUnitsRun, 1);
        Fort* hostile = game_.BringIntoPlay({"o o o", " o u o", "o o o"}, 15, 15, kHitFlags, 2);
        EXPECT_TRUE(firing && hostile);
        TurretOutcome o;
        if (!firing || !hostile) return o;
        firing->team = 0;
        hostile->team = 1;
        // The owners' teams, by which units are told hostile: the
        // statistics records of player slots 1 and 2.
        Score->records[1][kScoreTeamOffset] = 0;
        Score->records[2][kScoreTeamOffset] = 1;
        firing->x = -40.0f;
        for (Fort* f : {firing, hostile}) {
            f->height = 6.0f;
            f->boundingReach = 40.0f;
            f->boundingReach8 = 320.0f;
            f->previousX = f->x, f->previousZ = f->z;
        }
        auto build = [&](int row, HexPos at) -> FortUnit* {
            auto* u = new FortUnit;
            if (!BuildFortUnit(u, firing, firing, &at, 0, UnitTypeAt(row), 0, nullptr)) {
                delete u;
                return nullptr;
            }
            return u;
        };
        build(kTurretGeneratorRow, {16, 16});
        FortUnit* gunUnit = build(kGunRow, {17, 16});
        EXPECT_NE(gunUnit, nullptr);
        if (!gunUnit) return o;
        gunUnit->targetSearchMode = 1;  // searches hostile units by itself

        uint32_t ms = test::kTestGameStartMs;
        for (int frame = 0; frame < 200; ++frame) {
            ms += 32;
            FortGameFixture::SetTime(ms);
            const float charge = gunUnit->weaponCharge;
            SimulationFrame(0);
            // A shot takes its reload from the charge counter.
            if (gunUnit->weaponCharge < charge) {
                ++o.shots;
                EXPECT_EQ(gunUnit->shotKind, 1);
                EXPECT_EQ(gunUnit->primaryTarget.kind, kTargetUnit);
            }
        }
        o.alert = firing->AlertLevel();
        for (int i = 0; i < hostile->units->count; ++i)
            o.hostileUnits.push_back(static_cast<FortUnit*>(hostile->units->data[i])->hitPoints);
        o.hostileHexes.assign(std::begin(hostile->hexGrid), std::end(hostile->hexGrid));
        for (Fort* f = TheFortList.first; f;) f = f->ResetFort();
        for (int n = 0; n < kMovingObjectListCount; ++n)
            for (MovingObject* m = ActiveObjects[n].head; m;) m = m->Release();
        return o;
    }
};

TEST_F(TurretEndToEnd, TheTurretEngagesAHostileUnitAndItsShellsDamageTheHostile) {
    // The hostile fortress untouched, for comparison.
    std::vector<uint32_t> whole;
    {
        Fort* f = game_.BringIntoPlay({"o o o", " o u o", "o o o"}, 15, 15, kHitFlags, 2);
        ASSERT_NE(f, nullptr);
        whole.assign(std::begin(f->hexGrid), std::end(f->hexGrid));
        f->ResetFort();
    }
    const TurretOutcome first = Run();
    EXPECT_GT(first.shots, 1);
    EXPECT_GE(first.alert, 1u);
    bool damaged = first.hostileHexes != whole;
    for (float hp : first.hostileUnits) damaged = damaged || hp < float(test::kTestUnitHitPoints);
    EXPECT_TRUE(damaged);
    const TurretOutcome second = Run();
    EXPECT_EQ(second.shots, first.shots);
    EXPECT_EQ(second.hostileUnits, first.hostileUnits);
    EXPECT_EQ(second.hostileHexes, first.hostileHexes);
}

}  // namespace
}  // namespace velmora
