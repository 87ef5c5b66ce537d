// A weapon unit of one fortress fires at a unit on another through
// FireWeapon; the shot flies through the pools and the frame driver, lands
// on its aim point and damages the target.
#include <gtest/gtest.h>

#include <vector>

#include "fort/fort.h"
#include "fort/last_hex_hit.h"
#include "game/game_clock.h"
#include "game/simulation_frame.h"
#include "moving_object_fixture.h"
#include "platform/base/game_random.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/fort_unit.h"
#include "unit/action_variant_a.h"
#include "unit/moving_object.h"
#include "unit/unit_actions.h"
#include "unit/unit_update.h"

namespace velmora {
namespace {

using test::FortGameFixture;
using test::kHitFlags;
using test::MovingObjectGame;

constexpr int kWeaponShellRow = 10;

class WeaponEndToEnd : public MovingObjectGame {
protected:
    // The aimed shell, fired by the small test unit.
    static UnitType& ShellGunType() {
        AimedShellRow(kWeaponShellRow);
        UnitType& type = *UnitTypeAt(test::kTestUnitSmall);
        type.weaponProjType = kWeaponShellRow;
        return type;
    }

    // The firing fortress, one gun unit on its core hex, 40 to the left of a
    // target fortress whose middle hex holds the victim unit; both 6 high
    // with their reaches set; the gun aims without scatter (accuracy 100).
    struct Duel {
        Fort* firing = nullptr;
        Fort* target = nullptr;
        FortUnit* gun = nullptr;
        FortUnit* victim = nullptr;
    };
    void BringDuelIntoPlay(uint32_t firingFlags) {
        Duel& d = duel_;
        d.firing = game_.BringIntoPlay({"u"}, 16, 16, firingFlags, 1);
        d.target = game_.BringIntoPlay({"o o o", " o u o", "o o o"}, 15, 15, kHitFlags, 2);
        ASSERT_TRUE(d.firing && d.target);
        d.firing->x = -40.0f;
        for (Fort* f : {d.firing, d.target}) {
            f->height = 6.0f;
            f->boundingReach = 40.0f;
            f->boundingReach8 = 320.0f;
            f->previousX = f->x, f->previousZ = f->z;
        }
        d.gun = d.firing->UnitAt(kCoreHex);
        d.victim = d.target->UnitAt(HexPos{16, 16});
        ASSERT_TRUE(d.gun && d.victim);
        d.gun->rampedValues[16] = 100.0f;  // accuracy 100: no scatter
    }
    Duel duel_;
};

TEST_F(WeaponEndToEnd, AUnitShotLandsOnItsTargetAndDamagesIt) {
    ShellGunType();
    StartGameClock(11);
    ASSERT_NO_FATAL_FAILURE(BringDuelIntoPlay(kHitFlags));
    Fort* const firing = duel_.firing;
    Fort* const target = duel_.target;
    FortUnit* const gun = duel_.gun;
    FortUnit* const victim = duel_.victim;
    gun->primaryTarget = TargetRef{kTargetUnit, victim, 0, 0, 0};
    MovingObject* shot = gun->FireWeapon(0, 0.0f, 0);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->firingFort, firing);
    const float before = victim->hitPoints;
    uint32_t ms = test::kTestGameStartMs;
    for (int frame = 0; frame < 100 && shot->active; ++frame) {
        ms += 32;
        FortGameFixture::SetTime(ms);
        SimulationFrame(0);
    }
    EXPECT_EQ(shot->active, 0u);
    EXPECT_EQ(LastHexHit.fort, target);
    EXPECT_EQ(LastHexHit.x, 16);
    EXPECT_EQ(LastHexHit.y, 16);
    EXPECT_FLOAT_EQ(victim->hitPoints, before - 20.0f);
}

// The same fight driven by the unit's weapon cycle: an injected record
// raises part 3, fires from launch point 0, sets part 6 and lowers part 3
// again, all inside FortUnit::Update as the fortress runs its units.
TEST_F(WeaponEndToEnd, AnInjectedWeaponCycleRaisesFiresReturnsAndItsShotDamagesTheTarget) {
    constexpr int kInjected = 5;
    ActionVariantA[kInjected] = ActionVariantARecord{{-1, -1}, {3, -1}, {0, -1}, {6, -1}, {3, -1},
                                                     {0.0f, 0.0f},
                                                     {{0.0f, 0.0f, 1000.0f, 1000.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},
                                                     {1000.0f, 0.0f},
                                                     {{1000.0f, 0.0f, 1000.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}}};
    UnitType& type = ShellGunType();
    type.scaleRangeFactor = 0.001f;  // record values of 1000 stand for 1.0
    type.familyAAction = 2;
    type.familyAVariant = kInjected;
    for (float& p : type.familyAParams) p = 250.0f;  // a quarter a tick
    StartGameClock(11);
    ASSERT_NO_FATAL_FAILURE(BringDuelIntoPlay(kHitFlags | kFortUnitsRun));
    Fort* const firing = duel_.firing;
    Fort* const target = duel_.target;
    FortUnit* const gun = duel_.gun;
    FortUnit* const victim = duel_.victim;
    gun->energyCapacity = gun->energyLevel = 1000.0f;
    gun->primaryTarget = TargetRef{kTargetUnit, victim, 0, 0, 0};
    StartFamilyAAction(2, gun, kInjected, type.familyAParams, 0);
    ASSERT_NE(gun->actionUpdate[kFamilyASlot], nullptr);
    const float before = victim->hitPoints;
    auto theShot = [&]() -> MovingObject* {
        for (MovingObject* o = ActiveObjects[kProjectilePool].head; o; o = o->next)
            if (o->launcher.reference == gun) return o;
        return nullptr;
    };
    uint32_t ms = test::kTestGameStartMs;
    std::vector<float> raised;
    MovingObject* shot = nullptr;
    int frame = 0;
    for (; frame < 20 && !shot; ++frame) {
        ms += 32;
        FortGameFixture::SetTime(ms);
        SimulationFrame(0);
        raised.push_back(gun->partValues[3]);
        shot = theShot();
    }
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(frame, 4);  // the fire follows in the tick the raise ends
    EXPECT_EQ(raised, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_FLOAT_EQ(gun->partValues[6], 1.0f);
    EXPECT_EQ(shot->firingFort, firing);
    for (; frame < 200 && (shot->active || gun->actionUpdate[kFamilyASlot]); ++frame) {
        ms += 32;
        FortGameFixture::SetTime(ms);
        SimulationFrame(0);
    }
    EXPECT_EQ(gun->actionUpdate[kFamilyASlot], nullptr);  // returned and ended
    EXPECT_EQ(gun->partValues[3], 0.0f);
    EXPECT_NE(gun->actionFlags & kActionIdle, 0u);
    EXPECT_EQ(shot->active, 0u);
    EXPECT_EQ(LastHexHit.fort, target);
    EXPECT_EQ(LastHexHit.x, 16);
    EXPECT_EQ(LastHexHit.y, 16);
    EXPECT_FLOAT_EQ(victim->hitPoints, before - 20.0f);
    ResetActionVariantA();
}

}  // namespace
}  // namespace velmora
