/*
 * Exercises two helpers used by units: one steps a value by a rate and settles what happens when
 * it passes an end, the other traces a shot from muzzle to target and damages the fort in its way.
 * The stepping cases come from a table and need just a bare unit. The shot needs two forts in
 * play, and its effect is read back from a hex's hit points.
 */
#include "unit/family_a_helpers.h"

#include <gtest/gtest.h>

#include "fort/fort.h"
#include "moving_object_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/fort_unit.h"

namespace velmora {
namespace {

using test::MovingObjectGame;

class HelperTest : public MovingObjectGame {};

// Past an end, wrap carries the excess over (1.1 becomes 0.1), while jump lands on the opposite
// end itself. A plain bounce steps back from the start value: 0.9 at rate 0.2 gives 0.7, not the
// mirrored 0.9.
TEST_F(HelperTest, StepTowardTargetByEndModeAndDirection) {
    const struct {
        const char* name;
        int mode;
        float value, rate;
        float expectedValue, expectedRate;
        int stopped;
    } cases[] = {
        {"clamp up", kStepClamp, 0.9f, 0.2f, 1.0f, 0.0f, 1},
        {"clamp down", kStepClamp, 0.1f, -0.2f, 0.0f, 0.0f, 1},
        {"wrap up", kStepWrap, 0.9f, 0.2f, 0.1f, 0.2f, 0},
        {"wrap down", kStepWrap, 0.1f, -0.2f, 0.9f, -0.2f, 0},
        {"bounce with margin up", kStepBounceMargin, 0.9f, 0.2f, 1.1f - 0.7f, -0.2f, 0},
        {"bounce with margin down", kStepBounceMargin, 0.1f, -0.2f, -0.1f + 0.7f, 0.2f, 0},
        {"bounce up", kStepBounce, 0.9f, 0.2f, 0.7f, -0.2f, 0},
        {"bounce down", kStepBounce, 0.1f, -0.2f, 0.3f, 0.2f, 0},
        {"jump up", kStepJump, 0.9f, 0.2f, 0.0f, 0.2f, 0},
        {"jump down", kStepJump, 0.1f, -0.2f, 1.0f, -0.2f, 0},
        {"short of the end", kStepClamp, 0.5f, 0.2f, 0.7f, 0.2f, 0},
        {"down to exactly the lower end is not past it", kStepClamp, 0.2f, -0.2f, 0.0f, -0.2f, 0},
    };
    FortUnit unit;
    UnitType type{};
    type.scaleRangeFactor = 0.5f;
    unit.type = &type;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float value = c.value, rate = c.rate;
        EXPECT_EQ(StepTowardTarget(&unit, &value, 3, 0.0f, 1.0f, &rate, c.mode), c.stopped);
        EXPECT_NEAR(value, c.expectedValue, 1e-6f);
        EXPECT_FLOAT_EQ(rate, c.expectedRate);
        // The new value must also be copied to the part whose index was passed, here 3.
        EXPECT_FLOAT_EQ(unit.partValues[3], value);
    }
    // type is declared after unit and so is destroyed first; clearing the pointer keeps unit from
    // holding a dead one.
    unit.type = nullptr;
}

TEST_F(HelperTest, ATracedShotHitsTheFortAcrossItsPath) {
    Fort* fort = game_.BringIntoPlay({"o o o o o"}, 14, 16,
                                     kFortPresent | kFortDrawn | kFortPlaneHits | kFortHexWalkHits | kFortOutlineHits);
    ASSERT_NE(fort, nullptr);
    fort->height = 6.0f;
    fort->topHeight = 2.0f;
    fort->boundingReach = 30.0f;
    fort->boundingReach8 = 240.0f;
    for (float& h : fort->heightGrid) h = 1.0f;
    TheFortTuning().At(412) = 6.0f;
    Fort* shooterFort = game_.BringIntoPlay({"u"}, 16, 16, kFortPresent | kFortDrawn, 1);
    ASSERT_NE(shooterFort, nullptr);
    shooterFort->x = -100.0f;
    FortUnit* unit = shooterFort->UnitAt(kCoreHex);
    ASSERT_NE(unit, nullptr);
    Row(26).kind = 26;
    Row(26).objectFlags = kObjectCollides | kObjectFortChecks | kObjectCratersOtherHexes;
    const HexCentre c = HexCellCentre(HexPos{14, 16});
    // The path runs level along x, from 20 left of the hex's centre to 10 right of it, so it
    // crosses that hex. The hit must then lie between the muzzle and the centre, on the near side.
    const float muzzle[3] = {c.x - 20.0f, 6.5f, c.z}, target[3] = {c.x + 10.0f, 6.5f, c.z};
    float hit[3] = {0, 0, 0};
    EXPECT_EQ(TraceUnitShot(unit, muzzle, target, 26, 35.0f, hit), 1);
    EXPECT_EQ(HexHitPoints(fort->Cell(HexPos{14, 16})), 65u);
    EXPECT_LT(hit[0], c.x);
    EXPECT_GT(hit[0], muzzle[0]);
    // On a fort simulated elsewhere nothing happens.
    test::FortGameFixture::OpenNetworkGame();
    shooterFort->authoritative = 0;
    // The hex stays at the 65 left by the first shot, which shows that the refused one did no
    // damage.
    EXPECT_EQ(TraceUnitShot(unit, muzzle, target, 26, 35.0f, hit), 0);
    EXPECT_EQ(HexHitPoints(fort->Cell(HexPos{14, 16})), 65u);
}

}  // namespace
}  // namespace velmora
