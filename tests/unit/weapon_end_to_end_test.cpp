// A weapon unit of one fortress fires at a unit on another through
// FireWeapon; the shot flies through the pools and the frame driver, lands
// on its aim point and damages the target.
#include <gtest/gtest.h>

#include "fort/fort.h"
#include "fort/last_hex_hit.h"
#include "game/game_clock.h"
#include "game/simulation_frame.h"
#include "moving_object_fixture.h"
#include "platform/base/game_random.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"

namespace velmora {
namespace {

using test::FortGameFixture;
using test::MovingObjectGame;

constexpr uint32_t kHitFlags = kFortPresent | kFortDrawn | kFortPlaneHits | kFortHexWalkHits | kFortOutlineHits;

class WeaponEndToEnd : public MovingObjectGame {};

TEST_F(WeaponEndToEnd, AUnitShotLandsOnItsTargetAndDamagesIt) {
    TheFortTuning().At(0x1a8) = 0.0f;
    TheFortTuning().At(412) = 6.0f;
    ProjType& shell = Row(10);
    shell.motionKind = 1;
    shell.aimMode = 1;
    shell.seekSpeed = 1.5f;
    shell.minFlightTime = 6.0f;
    shell.loft = 0.5f;
    shell.gravity = 0.05f;
    shell.damage = 20.0f;
    shell.damageKind = 1;
    shell.lifetime = 300;
    shell.objectFlags = kObjectCollides | kObjectFortChecks | kObjectDamagesOtherUnits | kObjectDiesAtLifetime;
    UnitType& type = *UnitTypeAt(test::kTestUnitSmall);
    type.weaponProjType = 10;
    type.armour[0] = 1.0f;
    GameSrand(11);
    FortGameFixture::SetTime(test::kTestGameStartMs);
    TheGameClock.Reset();
    TheGameClock.Rebase(0);
    TheGameClock.Step();
    TheGameClock.Step();
    Fort* firing = game_.BringIntoPlay({"u"}, 16, 16, kHitFlags, 1);
    Fort* target = game_.BringIntoPlay({"o o o", " o u o", "o o o"}, 15, 15, kHitFlags, 2);
    ASSERT_TRUE(firing && target);
    firing->x = -40.0f;
    for (Fort* f : {firing, target}) {
        f->height = 6.0f;
        f->boundingReach = 40.0f;
        f->boundingReach8 = 320.0f;
        f->previousX = f->x, f->previousZ = f->z;
    }
    FortUnit* gun = firing->UnitAt(kCoreHex);
    FortUnit* victim = target->UnitAt(HexPos{16, 16});
    ASSERT_TRUE(gun && victim);
    gun->rampedValues[16] = 100.0f;  // accuracy 100: no scatter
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

}  // namespace
}  // namespace velmora
