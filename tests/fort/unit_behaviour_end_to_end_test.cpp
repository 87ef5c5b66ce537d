// A fortress with a drive engine, a thruster, a shield and an automatic
// weapon flies under fixed keys through the real fortress tick toward a
// hostile fortress: the engines add their power (it goes farther and turns
// faster than without them), the shield stays up and takes a hit, the
// weapon arms its action once the hostile is in reach; two runs from the
// same seed end in the same state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_tick.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "platform/base/game_random.h"
#include "platform/input/game_keys.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/fort_unit.h"
#include "unit/unit_actions.h"
#include "unit/unit_update.h"

namespace velmora {
namespace {

using test::FortGameFixture;

constexpr int kDriveRow = 5, kThrusterRow = 6, kShieldRow = 7, kWeaponRow = 13, kGeneratorRow = 14;

UnitType& TypeRow(int row, float capacity, float charge, float generation, float strength) {
    UnitType& t = *UnitTypeAt(row);
    t = *UnitTypeAt(test::kTestUnitSmall);
    t.unitClass = 0;
    t.scaleRangeFactor = 1.0f;
    t.energyCapacity[0] = t.energyCapacity[1] = capacity;
    t.chargeRate[0] = t.chargeRate[1] = charge;
    t.generation[0] = t.generation[1] = generation;
    t.strength[0] = t.strength[1] = strength;
    return t;
}

struct Outcome {
    float x, z, heading, travelled;
    bool armed;
    uint32_t alert;
    bool shieldUp;
    std::vector<float> energies;
};

// One flight of 60 ticks, forward and turning left; with engines or without.
Outcome Fly(bool withEngines) {
    FortGameFixture game;
    TheGameClock.now = test::kTestGameStartMs;  // the frame's time the ticks read
    test::SetRoundFlightTuning();
    TickIndex = 0;
    GameSrand(27);
    UnitType& drive = TypeRow(kDriveRow, 100.0f, 5.0f, 0.0f, 40.0f);
    drive.familyB[0] = {8, 0};
    drive.familyBParams[0][0] = 0.5f;  // energy per tick
    drive.buildHook = 1;
    UnitType& thruster = TypeRow(kThrusterRow, 100.0f, 5.0f, 0.0f, 2.0f);
    thruster.familyB[0] = {7, 1};
    thruster.familyBParams[0][0] = 0.5f;
    thruster.familyBParams[0][1] = 0.1f;
    thruster.familyBParams[0][3] = 1.0f;
    thruster.buildHook = 1;
    UnitType& shield = TypeRow(kShieldRow, 100.0f, 5.0f, 0.0f, 1.0f);
    shield.familyB[0] = {6, 0};
    shield.familyBParams[0][0] = 5.0f;  // energy to stay up
    shield.buildHook = 1;
    UnitType& weapon = TypeRow(kWeaponRow, 20.0f, 5.0f, 0.0f, 100.0f);  // reach 100
    weapon.familyB[0] = {5, 0};
    weapon.familyAAction = 9;  // its action: any armed routine shows the decision
    weapon.buildHook = 1;
    TypeRow(kGeneratorRow, 0.0f, 0.0f, 30.0f, 1.0f);

    Fort* hostile = game.BringIntoPlay({"o o o"}, 15, 16, kFortPresent, 1);
    hostile->team = 1;
    hostile->x = -60.0f;
    hostile->z = 40.0f;
    Fort* fort = game.BringIntoPlay({"o o o o o", " o o o o o", "o o o o o"}, 14, 15,
                                    kFortPresent | kFortDrawn | kFortMayFly | kFortPlayerSteered | kFortUnitsRun);
    auto build = [&](int row, HexPos at) {
        auto* u = new FortUnit;
        if (!BuildFortUnit(u, fort, fort, &at, 0, UnitTypeAt(row), 0, nullptr)) delete u;
    };
    build(kGeneratorRow, {16, 16});
    if (withEngines) {
        build(kDriveRow, {15, 16});
        build(kThrusterRow, {17, 16});
    }
    build(kShieldRow, {16, 15});
    build(kWeaponRow, {16, 17});
    CurrentPlayerView->Attach(fort, true);
    ScriptedInput.enabled = 1;
    ScriptedInput.keys = {38, 37, 0, 0};  // forward and left
    FortUnit* shieldUnit = fort->UnitAt({16, 15});
    FortUnit* weaponUnit = fort->UnitAt({16, 17});
    bool armed = false;
    float travelled = 0.0f;
    for (int tick = 0; tick < 60; ++tick) {
        const float x0 = fort->x, z0 = fort->z;
        UpdateFort(hostile);
        UpdateFort(fort);
        travelled += std::sqrt((fort->x - x0) * (fort->x - x0) + (fort->z - z0) * (fort->z - z0));
        armed = armed || (weaponUnit && weaponUnit->actionUpdate[7] != nullptr);
        if (tick == 30 && shieldUnit) shieldUnit->shield.absorbed = 1;
        FortGameFixture::SetTime(test::kTestGameStartMs + uint32_t(tick + 1) * 32);
        TheGameClock.now = test::kTestGameStartMs + uint32_t(tick + 1) * 32;  // as a frame steps it
    }
    Outcome o{fort->x, fort->z, fort->heading, travelled, armed, fort->AlertLevel(),
              shieldUnit && shieldUnit->shield.on != 0, {}};
    for (int i = 0; i < fort->units->count; ++i) o.energies.push_back(static_cast<FortUnit*>(fort->units->data[i])->energyLevel);
    ScriptedInput.enabled = 0;
    ScriptedInput.keys = {};
    return o;
}

TEST(UnitBehaviourEndToEnd, EnginesFlyTheFortressAndTheWeaponArmsInReach) {
    const Outcome with = Fly(true);
    const Outcome without = Fly(false);
    EXPECT_GT(with.travelled, without.travelled);
    EXPECT_GT(std::fabs(with.heading), std::fabs(without.heading));
    EXPECT_TRUE(with.armed);
    EXPECT_GE(with.alert, 1u);
    EXPECT_TRUE(with.shieldUp);
    // Deterministic: the same run twice ends in the same state.
    const Outcome again = Fly(true);
    EXPECT_EQ(std::memcmp(&again.x, &with.x, sizeof(float) * 4), 0);
    EXPECT_EQ(again.energies, with.energies);
    EXPECT_EQ(again.armed, with.armed);
}

}  // namespace
}  // namespace velmora
