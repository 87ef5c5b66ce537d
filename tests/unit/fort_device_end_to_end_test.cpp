// Fortress devices through the real fortress tick: on a fortress with a
// generator, a ground drill works a deposit beside it, a salvo unit fires
// its counted shots at ground points and a tether unit pushes a hostile
// fortress; two runs from the same seed end in the same state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_tick.h"
#include "game/game_clock.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "moving_object_fixture.h"
#include "platform/base/game_random.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/fort_unit.h"
#include "unit/unit_actions.h"
#include "unit/structure_health.h"
#include "unit/world_structures.h"
#include "world/world_model.h"

namespace velmora {
namespace {

using test::FortGameFixture;
using test::MovingObjectGame;

// Table rows that Run overwrites: four unit types and the shell that the salvo fires.
constexpr int kGeneratorRow = 30, kDrillRow = 31, kSalvoRow = 32, kTetherRow = 33;
constexpr int kShellRow = 10;

// Starts from a fresh copy of the small test unit, so nothing set on the row by an earlier run
// survives. Both entries of each paired value are set alike, and the caller adds what is special
// to its device through the returned reference.
UnitType& TypeRow(int row, float capacity, float charge, float generation) {
    UnitType& t = *UnitTypeAt(row);
    t = *UnitTypeAt(test::kTestUnitSmall);
    t.unitClass = 0;
    t.scaleRangeFactor = 1.0f;
    t.energyCapacity[0] = t.energyCapacity[1] = capacity;
    t.chargeRate[0] = t.chargeRate[1] = charge;
    t.generation[0] = t.generation[1] = generation;
    t.strength[0] = t.strength[1] = 50.0f;
    return t;
}

// What one run leaves behind, copied out before the teardown so that two runs can be compared
// value by value.
struct Outcome {
    float depositHitPoints = 0.0f;
    int shots = 0;
    int drops = 0;
    float hostile[3] = {};
    std::vector<float> energies;
    std::vector<float> parts;
};

class FortDeviceEndToEnd : public MovingObjectGame {
protected:
    // Sets up, ticks, measures and tears down in one call, so the test can run it twice. It
    // returns a value, which rules out ASSERT macros inside; failures are noted with EXPECT and an
    // early return.
    Outcome Run() {
        // The clock, the random seed and the tick counter are put back first; whatever depends on
        // them would otherwise differ between the two runs.
        FortGameFixture::SetTime(test::kTestGameStartMs);
        GameSrand(27);
        TickIndex = 0;
        ProjType& shell = Row(kShellRow);
        // Shots are counted at the end as the projectiles still active, so the shells must not
        // expire before then.
        shell.lifetime = 300;
        // No store of its own, only a generation of 40. The three devices have no generation and
        // charge at up to 10 each.
        TypeRow(kGeneratorRow, 0.0f, 0.0f, 40.0f);
        UnitType& drill = TypeRow(kDrillRow, 50.0f, 10.0f, 0.0f);
        drill.buildHook = 1;
        drill.familyB[0] = {14, 0};
        for (int i = 0; i < 4; ++i) drill.familyBParams[0][i] = 0.25f;  // rates
        drill.typeParams[0] = 30.0f;  // reach
        drill.typeParams[1] = 5.0f;   // tool length
        drill.typeParams[2] = 5.0f;   // energy a working tick
        const uint32_t take = 3;
        // The parameter array holds floats but this entry carries an integer, so its bits are
        // copied; assigning 3 would store a different bit pattern.
        std::memcpy(&drill.typeParams[3], &take, sizeof take);
        UnitType& salvo = TypeRow(kSalvoRow, 100.0f, 10.0f, 0.0f);
        salvo.familyAAction = 11;
        salvo.weaponProjType = kShellRow;
        salvo.energyPerShot[0] = salvo.energyPerShot[1] = 10.0f;
        const float salvoParams[4] = {4.0f, 3.0f, 20.0f, 40.0f};  // 4 shots, every 3 ticks, 20..40 out
        std::memcpy(salvo.familyAParams, salvoParams, sizeof salvoParams);
        UnitType& tether = TypeRow(kTetherRow, 100.0f, 10.0f, 0.0f);
        tether.familyAAction = 3;
        const float tetherParams[4] = {1.0f, 0.5f, 0.5f, 0.1f};
        std::memcpy(tether.familyAParams, tetherParams, sizeof tetherParams);

        Fort* hostile = game_.BringIntoPlay({"o o o"}, 15, 16, kFortPresent, 1);
        hostile->team = 1;
        hostile->x = 50.0f;
        hostile->z = 50.0f;
        Fort* fort = game_.BringIntoPlay({"o o o o o", " o o o o o", "o o o o o"}, 14, 15,
                                         kFortPresent | kFortDrawn | kFortUnitsRun);
        // A refused unit is still owned by the caller and is deleted here; a built one stays with
        // the fortress.
        auto build = [&](int row, HexPos at) -> FortUnit* {
            auto* u = new FortUnit;
            if (!BuildFortUnit(u, fort, fort, &at, 0, UnitTypeAt(row), 0, nullptr)) {
                delete u;
                return nullptr;
            }
            return u;
        };
        // The other three cells all touch (16, 16), so the devices fall into the generator's
        // energy group and can be charged by it.
        build(kGeneratorRow, {16, 16});
        FortUnit* drillUnit = build(kDrillRow, {15, 16});
        FortUnit* salvoUnit = build(kSalvoRow, {17, 16});
        FortUnit* tetherUnit = build(kTetherRow, {16, 15});
        EXPECT_TRUE(drillUnit && salvoUnit && tetherUnit);
        Outcome o;
        if (!drillUnit || !salvoUnit || !tetherUnit) return o;

        // A deposit right by the drill.
        WorldObject deposit;
        FortUnitWorldPosition(drillUnit, &deposit.position[0], &deposit.position[2]);
        deposit.hitPoints = deposit.maxHitPoints = 200.0f;
        deposit.typeParams[kDepositSalvageParam] = 20.0f;
        StructureHealth health{&deposit, kIdentityMatrix4};
        // The global list now points at local variables, so it has to be cleared before Run
        // returns.
        StructureHealthRecords.push_back(&health);

        // The unit control arms the salvo and the tether (at the hostile).
        tetherUnit->primaryTarget = TargetRef{kTargetFortPoint, hostile, 0.0f, 0.0f, 0.0f};
        for (FortUnit* u : {salvoUnit, tetherUnit})
            StartFamilyAAction(u->type->familyAAction, u, 0, u->type->familyAParams, 0);
        for (int tick = 0; tick < 60; ++tick) {
            UpdateFort(hostile);
            UpdateFort(fort);
            // Time moves 32 ms after both fortresses have been updated, so both see the same clock
            // within a tick.
            FortGameFixture::SetTime(test::kTestGameStartMs + uint32_t(tick + 1) * 32);
        }
        o.depositHitPoints = deposit.hitPoints;
        o.shots = CountActive(kProjectilePool);
        o.drops = CountActive(kResourcePool);
        o.hostile[0] = hostile->x, o.hostile[1] = hostile->z, o.hostile[2] = hostile->velocityX;
        for (int i = 0; i < fort->units->count; ++i) {
            const auto* u = static_cast<const FortUnit*>(fort->units->data[i]);
            o.energies.push_back(u->energyLevel);
            o.parts.insert(o.parts.end(), u->partValues, u->partValues + kUnitPartValueCount);
        }
        StructureHealthRecords.clear();
        // ResetFort and Release return the next entry to visit, so the walk does not read a link
        // from an object that has just been taken down.
        for (Fort* f = TheFortList.first; f;) f = f->ResetFort();
        for (int n = 0; n < kMovingObjectListCount; ++n) {
            for (MovingObject* m = ActiveObjects[n].head; m;) m = m->Release();
        }
        return o;
    }
};

TEST_F(FortDeviceEndToEnd, TheDrillTakesTheSalvoFiresAndTheTetherPushes) {
    const Outcome first = Run();
    EXPECT_LT(first.depositHitPoints, 200.0f);
    // The drill takes 3 at a time, so the loss must divide by 3 without rest; a take weakened by
    // distance would leave a remainder.
    EXPECT_EQ(std::fmod(200.0f - first.depositHitPoints, 3.0f), 0.0f);  // whole takes, in full beside it
    EXPECT_EQ(first.shots, 4);
    EXPECT_GT(first.drops, 0);  // the deposit sheds what the drill takes
    EXPECT_NE(first.hostile[2], 0.0f);
    const Outcome second = Run();
    EXPECT_EQ(second.depositHitPoints, first.depositHitPoints);
    EXPECT_EQ(second.shots, first.shots);
    EXPECT_EQ(second.drops, first.drops);
    // Compared byte by byte, with no tolerance: the second run must repeat the first exactly, not
    // just closely.
    EXPECT_EQ(std::memcmp(second.hostile, first.hostile, sizeof first.hostile), 0);
    EXPECT_EQ(second.energies, first.energies);
    EXPECT_EQ(second.parts, first.parts);
}

}  // namespace
}  // namespace velmora
