#include "unit/weapon_shots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "fort/fort.h"
#include "game/projection.h"
#include "gameui/view_size_state.h"
#include "gameui/overlay/overlay_lines.h"
#include "moving_object_fixture.h"
#include "network/fort_replicator.h"
#include "render/buckets/render_buckets.h"
#include "render/math/view_matrices.h"
#include "render/model/model_records.h"
#include "platform/base/game_random.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "unit/moving_object_draw.h"
#include "unit/unit_drops.h"
#include "unit/unit_signals.h"
#include "unit/weapon_turret.h"

namespace velmora {
namespace {

using test::MovingObjectGame;

class WeaponTest : public MovingObjectGame {
protected:
    void SetUp() override {
        MovingObjectGame::SetUp();
        TheFortTuning().At(0x1a8) = -100.0f;  // the ground far below: shots fall freely
        fort_ = game_.BringIntoPlay({"u"}, 16, 16);
        ASSERT_NE(fort_, nullptr);
        unit_ = fort_->UnitAt(kCoreHex);
        ASSERT_NE(unit_, nullptr);
        UnitTypeAt(test::kTestUnitSmall)->weaponProjType = 10;
        unit_->targetSearchMode = 3;  // no decoys
    }
    ProjType& Shell(float seek, float minimum, float gravity) {
        ProjType& t = Row(10);
        t.motionKind = 1;
        t.aimMode = 1;
        t.seekSpeed = seek;
        t.minFlightTime = minimum;
        t.loft = 1.0f;
        t.gravity = gravity;
        return t;
    }
    Fort* fort_ = nullptr;
    FortUnit* unit_ = nullptr;
};

TEST_F(WeaponTest, BallisticShotsComeDownOnTheirAimPoint) {
    const struct {
        const char* name;
        float seek, minimum, gravity;
        float from[3], aim[3];
        int ticks;
    } cases[] = {
        {"10 units at speed 2 with minimum 8 take 8", 2.0f, 8.0f, 0.1f, {0, 5, 0}, {10, 5, 0}, 8},
        {"20 units at speed 2, aim 4 lower", 2.0f, 4.0f, 0.1f, {0, 5, 0}, {0, 1, 20}, 10},
        {"level flight without gravity", 2.0f, 4.0f, 0.0f, {0, 5, 0}, {12, 5, 16}, 10},
        {"speed doubled at aim height 0", 2.0f, 4.0f, 0.1f, {0, 5, 0}, {40, 0, 0}, 10},
        {"no seek speed: the minimum", 0.0f, 6.0f, 0.1f, {0, 5, 0}, {30, 5, 0}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shell(c.seek, c.minimum, c.gravity);
        MovingObject* o = FireFromUnit(&FreeObjects[kProjectilePool], unit_, c.from, c.aim, 0.0f);
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(std::isfinite(o->gravity));
        for (int i = 0; i < c.ticks; ++i) o->Update();
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(o->position[k], c.aim[k], 1e-3f) << k;
        o->Release(0);
    }
}

// A type that allows a flight of less than two ticks keeps it; only a flight of
// one tick (the gravity's divisor zero) or none is guarded.
TEST_F(WeaponTest, ShortShotsTakeTheTimeTheirTypeAllows) {
    const struct {
        const char* name;
        float seek, minimum, distance;
        float ticks;        // the horizontal speed is distance / ticks
        bool typesGravity;  // the gravity is the type's own
    } cases[] = {
        {"a tick and a half", 4.0f, 0.0f, 6.0f, 1.5f, false},
        {"half a tick", 12.0f, 0.5f, 3.0f, 0.5f, false},
        {"the minimum of a tick and a quarter", 40.0f, 1.25f, 5.0f, 1.25f, false},
        {"one tick", 5.0f, 0.0f, 5.0f, 1.0f, true},
        {"on the spot with no minimum", 5.0f, 0.0f, 0.0f, 1.0f, true},
        {"no seek speed and no minimum", 0.0f, 0.0f, 7.0f, 1.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shell(c.seek, c.minimum, 0.1f);
        const float from[3] = {0, 5, 0}, aim[3] = {c.distance * 0.6f, 5, c.distance * 0.8f};
        MovingObject* o = FireFromUnit(&FreeObjects[kProjectilePool], unit_, from, aim, 0.0f);
        ASSERT_NE(o, nullptr);
        EXPECT_NEAR(o->velocity[0], aim[0] / c.ticks, 1e-4f);
        EXPECT_NEAR(o->velocity[2], aim[2] / c.ticks, 1e-4f);
        EXPECT_NEAR(o->velocity[1], c.distance / c.ticks, 1e-4f);
        if (c.typesGravity) {
            EXPECT_FLOAT_EQ(o->gravity, 0.1f);
        } else {
            EXPECT_NEAR(o->gravity, 2.0f * o->velocity[1] / (c.ticks - 1.0f), 1e-3f);
        }
        o->Release(0);
    }
}

TEST_F(WeaponTest, ShotsFlyAtANearbyDecoyUnlessTheyIgnoreDecoys) {
    Shell(2.0f, 4.0f, 0.1f);
    Row(20).kind = 5;  // a decoy
    const float from[3] = {0, 5, 0}, aim[3] = {20, 5, 0};
    MovingObject* decoy = Launch(20, 21, 5, 1);
    ASSERT_NE(decoy, nullptr);
    unit_->targetSearchMode = 0;  // decoy mask 255
    const struct {
        uint32_t groupFlags;
        uint32_t launchState;
        bool diverted;
    } cases[] = {
        {0, 0, true},
        {0x400000, 0, false},
        // A launch at a point aims by its own state (mask 0), whatever
        // the unit's auto-target setting.
        {0, kLaunchAtFixedPoint, false},
        {0, kLaunchAtRandomPoints, false},
    };
    for (const auto& c : cases) {
        Row(10).groupFlags = c.groupFlags;
        unit_->launchState = c.launchState;
        GameSrand(3);
        MovingObject* o = MovingObject::LaunchFromUnit(&FreeObjects[kProjectilePool], ProjTypeAt(10), unit_, from);
        float out[3];
        DivertAimToDecoy(o, unit_, aim, out);
        EXPECT_FLOAT_EQ(out[0], c.diverted ? 21.0f : 20.0f);
        EXPECT_FLOAT_EQ(out[2], c.diverted ? 1.0f : 0.0f);
        o->Release(0);
    }
    // An aim state outside the tables reads entry 0 (mask 255) safely.
    unit_->launchState = 0;
    unit_->targetSearchMode = 99;
    Row(10).groupFlags = 0;
    MovingObject* o = MovingObject::LaunchFromUnit(&FreeObjects[kProjectilePool], ProjTypeAt(10), unit_, from);
    float out[3];
    DivertAimToDecoy(o, unit_, aim, out);
    EXPECT_TRUE(std::isfinite(out[0]));
    ApplyAimScatter(o, unit_, 0.5f);
    EXPECT_TRUE(std::isfinite(o->velocity[0]));
}

TEST_F(WeaponTest, TheLaunchErrorUnderSteadyAimIsNeverBelowPointEight) {
    unit_->rampedValues[16] = 100.0f;
    EXPECT_FLOAT_EQ(unit_->LaunchError(), 0.0f);
    fort_->kindFlags |= 0x80000;
    EXPECT_FLOAT_EQ(unit_->LaunchError(), 0.8f);
    unit_->rampedValues[16] = 10.0f;
    EXPECT_FLOAT_EQ(unit_->LaunchError(), 0.9f);
}

TEST_F(WeaponTest, TheAimIsClampedToRangeAndArc) {
    UnitType& type = *UnitTypeAt(test::kTestUnitSmall);
    type.scaleRangeFactor = 1.0f;
    type.reachFactor = 2.0f;
    unit_->rampedValues[14] = 10.0f;  // near
    unit_->rampedValues[15] = 20.0f;  // strength: far 40
    unit_->rampedValues[10] = unit_->rampedValues[11] = 0.0f;
    unit_->facing = 0.0f;
    fort_->heading = 0.0f;
    const float origin[3] = {0, 5, 0};
    const struct {
        const char* name;
        float point[3];
        float arc;
        float expected[3];
    } cases[] = {
        {"on the origin: the near limit ahead", {0, 5, 0}, 4.0f, {0, 5, 10}},
        {"inside near: pushed out", {3, 5, 4}, 4.0f, {6, 5, 8}},
        {"between: stays", {12, 5, 16}, 4.0f, {12, 5, 16}},
        {"beyond far: pulled in", {30, 5, 40}, 4.0f, {24, 5, 32}},
        {"height 0 doubles the limits", {0, 0, 15}, 4.0f, {0, 0, 20}},
        {"outside the arc: to its nearer end", {20, 5, 0}, 0.5f, {20 * std::sin(0.5f), 5, 20 * std::cos(0.5f)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        type.arc[2][0] = c.arc;          // 3.14 or more: no arc
        unit_->rampedValues[12] = c.arc;  // the arc's widening on both sides
        float p[3] = {c.point[0], c.point[1], c.point[2]};
        unit_->ClampAimPoint(p, origin, 0.0f);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], c.expected[k], 1e-4f) << k;
    }
}

// The weapon's own firing keeps a world aim point within range and arc:
// measured through the shot it launches (no speed: it flies for the
// minimum time, so the aim point is the muzzle plus ten velocities). The
// fortress stands away from the origin and turned; the arc is narrower on
// the side of +0x1c8's sign than on the other.
TEST_F(WeaponTest, FiringAtAWorldPointClampsItToRangeAndArc) {
    constexpr float kHeading = 1.0f;
    fort_->x = 1000.0f, fort_->z = 2000.0f, fort_->heading = kHeading;
    fort_->UpdateRenderTransform();
    unit_->InvalidateTransform();
    Shell(0.0f, 10.0f, 0.0f);
    UnitType& type = *UnitTypeAt(test::kTestUnitSmall);
    type.scaleRangeFactor = 1.0f;
    type.reachFactor = 2.0f;
    type.arc[2][0] = 0.5f;            // below 3.14: the arc applies
    unit_->rampedValues[10] = 0.3f;   // half-width on the positive side
    unit_->rampedValues[11] = 0.6f;   // on the other
    unit_->rampedValues[12] = 0.1f;   // both widened by this
    unit_->rampedValues[14] = 10.0f;  // near 10
    unit_->rampedValues[15] = 20.0f;  // far 40
    unit_->rampedValues[16] = 100.0f; // no scatter
    float muzzle[3];
    unit_->GetWorldPoint(0, muzzle);
    const struct {
        const char* name;
        float bearing, distance;           // asked, from the muzzle
        float expectedBearing, expectedDistance;
    } cases[] = {
        {"inside near: pushed out", kHeading + 0.1f, 4.0f, kHeading + 0.1f, 10.0f},
        {"beyond far: pulled in", kHeading - 0.2f, 60.0f, kHeading - 0.2f, 40.0f},
        {"within both: kept", kHeading + 0.35f, 25.0f, kHeading + 0.35f, 25.0f},
        {"past the positive end", kHeading + 1.0f, 20.0f, kHeading + 0.4f, 20.0f},
        {"past the negative end", kHeading - 1.2f, 20.0f, kHeading - 0.7f, 20.0f},
        {"behind, nearer the negative end", kHeading + 3.0f, 20.0f, kHeading - 0.7f, 20.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        unit_->primaryTarget = TargetRef{kTargetWorldPoint, nullptr, muzzle[0] + c.distance * std::sin(c.bearing),
                                         5.0f, muzzle[2] + c.distance * std::cos(c.bearing)};
        MovingObject* o = unit_->FireWeapon(0, 0.0f, 0);
        ASSERT_NE(o, nullptr);
        const float dx = o->velocity[0] * 10.0f, dz = o->velocity[2] * 10.0f;
        EXPECT_NEAR(std::hypot(dx, dz), c.expectedDistance, 1e-3f);
        EXPECT_NEAR(std::remainder(std::atan2(dx, dz) - c.expectedBearing, 6.2831853f), 0.0f, 1e-4f);
        o->Release(0);
    }
    // A random point closer than the near limit is pushed out to it.
    type.arc[2][0] = 4.0f;
    MovingObject* o = unit_->FireAtRandomPoint(0, 4.0f, 4.0f, 0.3f, 0.3f);
    ASSERT_NE(o, nullptr);
    EXPECT_NEAR(std::hypot(o->velocity[0], o->velocity[2]) * 10.0f, 10.0f, 1e-3f);
    o->Release(0);
    // One within range lies at its distance from the unit, at its turn from
    // the unit's facing on the turned fortress, on the ground.
    float ux = 0.0f, uz = 0.0f;
    FortUnitWorldPosition(unit_, &ux, &uz);
    Shell(0.0f, 10.0f, 0.1f);  // falling: it comes down on its aim point after 10 ticks
    o = unit_->FireAtRandomPoint(0, 20.0f, 20.0f, 0.3f, 0.3f);
    ASSERT_NE(o, nullptr);
    for (int tick = 0; tick < 10; ++tick) o->Update();
    const float a = 0.3f + unit_->facing + kHeading + type.modelAngleOffset + type.aimAngleOffset;
    EXPECT_NEAR(o->position[0], ux + 20.0f * std::sin(a), 1e-2f);
    EXPECT_NEAR(o->position[2], uz + 20.0f * std::cos(a), 1e-2f);
    EXPECT_NEAR(o->position[1], TheFortTuning().GroundLevel(), 1e-2f);
    o->Release(0);
}

// A shot oriented like its turret takes the turret's aim from the part the
// turret control turned, on a fortress away from the origin and turned.
TEST_F(WeaponTest, AShotOrientedLikeItsTurretFollowsTheTurretsAim) {
    constexpr float kHeading = 1.0f;
    fort_->x = 1000.0f, fort_->z = 2000.0f, fort_->heading = kHeading;
    fort_->UpdateRenderTransform();
    unit_->InvalidateTransform();
    UnitType& type = *UnitTypeAt(test::kTestUnitSmall);
    type.scaleRangeFactor = 1.0f;
    unit_->rampedValues[9] = 1.0f;   // turns at once
    unit_->rampedValues[10] = 1.0f;  // half-widths of the turret's sweep
    unit_->rampedValues[11] = 1.0f;
    unit_->rampedValues[14] = 10.0f;
    unit_->rampedValues[15] = 40.0f;
    unit_->actionState = unit_->slotStates[0];
    SetSlotInt(unit_, 0, 0);  // the turret's part
    SetSlotInt(unit_, 1, 0);
    float origin[3];
    unit_->GetWorldPoint(0, origin);
    const float aimed = kHeading + unit_->facing + type.aimAngleOffset + type.modelAngleOffset + 0.4f;
    const float target[3] = {origin[0] + 20.0f * std::sin(aimed), origin[1], origin[2] + 20.0f * std::cos(aimed)};
    unit_->TurnTowards(target, origin, 1.0f);
    EXPECT_NEAR(unit_->partValues[0], 0.7f, 2e-3f);

    ProjType& t = Row(10);
    t.motionKind = 1;  // ballistic
    t.kind = 43;
    MovingObject* o = MovingObject::LaunchFromUnit(&FreeObjects[kProjectilePool], &t, unit_, origin);
    ASSERT_NE(o, nullptr);
    o->modelParameters[1] = 0.5f;  // the animation has started
    o->Update();
    EXPECT_NEAR(o->modelParameters[1], (std::remainder(aimed, 6.2831853f) + 3.1415927f) / 6.2831853f, 1e-3f);
    o->Release(0);
}

// A hit on a unit standing on its owner's fortress alerts and notes the
// attacker on both; a unit standing on another fortress only notes its
// first hit. The first-hit time stays that of the first hit.
TEST_F(WeaponTest, TakingDamageAlertsOnlyOnTheOwnersFortressAndKeepsTheFirstHitTime) {
    fort_->x = 1000.0f, fort_->z = 2000.0f, fort_->heading = 1.0f;
    const struct {
        const char* name;
        bool onOwnFort;
    } cases[] = {{"on its owner's fortress", true}, {"on another fortress", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fort* stranger = game_.BringIntoPlay({"o"}, 16, 16, kFortPresent | kFortDrawn, 2);
        ASSERT_NE(stranger, nullptr);
        unit_->owner = c.onOwnFort ? fort_ : stranger;
        unit_->hitPoints = 50.0f;
        unit_->firstHitTime = 0;
        unit_->lastAttacker = fort_->lastAttacker = 255;
        fort_->AlertLevel() = 0;
        test::FortGameFixture::SetTime(test::kTestGameStartMs + 100);
        EXPECT_FLOAT_EQ(unit_->TakeDamage(10.0f, 3), 40.0f);
        EXPECT_EQ(unit_->firstHitTime, test::kTestGameStartMs + 100);
        EXPECT_EQ(unit_->lastAttacker, c.onOwnFort ? 3 : 255);
        EXPECT_EQ(fort_->lastAttacker, c.onOwnFort ? 3 : 255);
        EXPECT_EQ(fort_->AlertLevel(), c.onOwnFort ? 120u : 0u);
        test::FortGameFixture::SetTime(test::kTestGameStartMs + 900);
        EXPECT_FLOAT_EQ(unit_->TakeDamage(50.0f, 4), 0.0f);  // never below 0
        EXPECT_EQ(unit_->firstHitTime, test::kTestGameStartMs + 100);
        stranger->ResetFort();
    }
    unit_->owner = fort_;
}

TEST_F(WeaponTest, RandomPointsWithEmptyRangesUseTheirStart) {
    Shell(2.0f, 4.0f, 0.1f);
    MovingObject* o = unit_->FireAtRandomPoint(0, 12.0f, 12.0f, 0.3f, 0.3f);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(std::isfinite(o->velocity[0]));
    MovingObject* reversed = unit_->FireAtRandomPoint(0, 12.0f, 4.0f, 0.3f, -1.0f);
    ASSERT_NE(reversed, nullptr);
    EXPECT_TRUE(std::isfinite(reversed->velocity[2]));
}

TEST_F(WeaponTest, TargetsDegradeWhenTheirThingsGo) {
    Fort* other = game_.BringIntoPlay({"u u"}, 16, 16, kFortPresent | kFortDrawn, 1);
    ASSERT_NE(other, nullptr);
    other->x = 50.0f;
    FortUnit* target = other->UnitAt(kCoreHex);
    ASSERT_NE(target, nullptr);
    unit_->primaryTarget = TargetRef{kTargetUnit, target, 0, 0, 0};
    TargetList::PushFront(unit_, target);
    TargetList::PushFront(unit_, other->UnitAt(HexPos{17, 16}));
    TargetList::PushFront(unit_, target);
    const float where[3] = {target->cellPosition[0], target->cellPosition[1], target->cellPosition[2]};
    DiscardFortUnit(target);
    // The unit goes: both list entries, and the reference becomes a point on its fortress.
    for (void* entry : unit_->targetList) EXPECT_NE(entry, static_cast<void*>(target));
    EXPECT_NE(unit_->targetList[0], nullptr);
    EXPECT_EQ(unit_->primaryTarget.kind, kTargetFortPoint);
    EXPECT_EQ(unit_->primaryTarget.reference, other);
    EXPECT_FLOAT_EQ(unit_->primaryTarget.x, where[0]);
    // The fortress goes: a world point where the unit stood.
    other->ResetFort();
    EXPECT_EQ(unit_->primaryTarget.kind, kTargetWorldPoint);
    EXPECT_FLOAT_EQ(unit_->primaryTarget.x, 50.0f + where[0]);
    // An object goes: its last position.
    MovingObject* o = Launch(10, 7, 8, 9);
    unit_->secondaryTarget = TargetRef{kTargetObject, o, 0, 0, 0};
    o->Release(0);
    EXPECT_EQ(unit_->secondaryTarget.kind, kTargetWorldPoint);
    EXPECT_FLOAT_EQ(unit_->secondaryTarget.z, 9.0f);
}

TEST_F(WeaponTest, AUnitFiresAtItsTargetOnAnotherFort) {
    Shell(2.0f, 4.0f, 0.1f);
    Fort* other = game_.BringIntoPlay({"u"}, 16, 16, kFortPresent | kFortDrawn, 1);
    ASSERT_NE(other, nullptr);
    other->x = 30.0f;
    other->height = fort_->height;
    FortUnit* target = other->UnitAt(kCoreHex);
    unit_->primaryTarget = TargetRef{kTargetUnit, target, 0, 0, 0};
    const uint32_t alertBefore = fort_->AlertLevel();
    MovingObject* o = unit_->FireWeapon(0, 0.0f, 0);
    ASSERT_NE(o, nullptr);
    EXPECT_GE(fort_->AlertLevel(), std::max(alertBefore, 150u));
    EXPECT_GT(o->velocity[0], 0.0f);  // towards +x
    EXPECT_EQ(o->launcher.reference, unit_);
    // Nothing to aim at: no shot.
    unit_->primaryTarget = TargetRef{};
    EXPECT_EQ(unit_->FireWeapon(0, 0.0f, 0), nullptr);
}

TEST_F(WeaponTest, SmallDropsAreSavedUpAndBigOnesSplit) {
    FortTuning& t = TheFortTuning();
    t.At(56) = 5.0f, t.At(60) = 10.0f, t.At(64) = 20.0f, t.At(68) = 100.0f;  // t0..t3
    ResetResourceDropAccumulators();
    SpawnResourceDrop(0x10000, 0, 0, 0, 0, 10.0f, nullptr);
    EXPECT_EQ(CountActive(kResourcePool), 0);
    EXPECT_FLOAT_EQ(ResourceDropAccumulators[0], 10.0f);
    SpawnResourceDrop(0x10000, 0, 0, 0, 0, 15.0f, nullptr);
    ASSERT_EQ(CountActive(kResourcePool), 1);
    EXPECT_FLOAT_EQ(ActiveObjects[kResourcePool].head->amount, 25.0f);
    EXPECT_EQ(ActiveObjects[kResourcePool].head->type, ProjTypeAt(55));  // reaches t0..t2
    EXPECT_FLOAT_EQ(ResourceDropAccumulators[0], 0.0f);
    ActiveObjects[kResourcePool].head->Release(0);
    // Three times t3: at most three pieces, each at most 1.8 thirds, all of it.
    SpawnResourceDrop(0x10000, 0, 0, 0, 0, 300.0f, nullptr);
    const int n = CountActive(kResourcePool);
    EXPECT_GE(n, 2);
    EXPECT_LE(n, 3);
    float sum = 0.0f;
    for (MovingObject* o = ActiveObjects[kResourcePool].head; o; o = o->next) {
        EXPECT_LE(o->amount, 180.0f + 1e-3f);
        sum += o->amount;
    }
    EXPECT_NEAR(sum, 300.0f, 1e-3f);
}

TEST_F(WeaponTest, DebrisRingsAndEffects) {
    Row(20).motionKind = 2;
    SpawnDebrisRing(fort_, 6, 20, 0, 5, 0, 1.0f);
    int quadrants = 0, n = 0;
    for (MovingObject* o = ActiveObjects[kProjectilePool].head; o; o = o->next) {
        ++n;
        EXPECT_EQ(o->gravity, 0.0f);
        EXPECT_EQ(o->velocity[1], 0.0f);
        quadrants |= 1 << ((o->velocity[0] >= 0 ? 0 : 1) + (o->velocity[2] >= 0 ? 0 : 2));
    }
    EXPECT_EQ(n, 6);
    EXPECT_GE(__builtin_popcount(unsigned(quadrants)), 3);  // 60 degrees apart reach three quadrants at least
    SpawnEffectAt(20, 0, 0, 0, 0, 0);
    ASSERT_EQ(CountActive(kEffectPool), 1);
    EXPECT_GE(ActiveObjects[kEffectPool].head->position[1], 1.0f);
    Drain(kEffectPool);
    const int before = CountActive(kEffectPool);
    SpawnRandomDebris(0, 4, 0, 0, 0, 0, nullptr);
    EXPECT_EQ(CountActive(kEffectPool), before);
}

// Records the effects a fortress owned elsewhere sends.
class EffectRecorder final : public FortReplicator {
public:
    void SendHexEffect(uint32_t netId, int type, float x, float y, float z) override {
        sent.push_back({netId, type, x, y, z});
    }
    struct Sent {
        uint32_t netId;
        int type;
        float x, y, z;
    };
    std::vector<Sent> sent;
};

TEST_F(WeaponTest, EffectHeightsOnAHex) {
    fort_->heightGrid[HexPos{16, 16}.Index()] = 2.5f;
    const struct {
        const char* name;
        uint32_t groupFlags;
        float height;
    } cases[] = {{"just above the deck", 0, 0.15f}, {"at the cell's height", 0x40000000, 2.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Row(21).groupFlags = c.groupFlags;
        MovingObject* o = fort_->SpawnEffectAtHex(kCoreHex, 21);
        ASSERT_NE(o, nullptr);
        EXPECT_FLOAT_EQ(o->position[1], c.height);
        EXPECT_EQ(o->hex, kCoreHex);
        EXPECT_EQ(o->homeFort, fort_);
        o->Release(0);
    }
    MovingObject* loose = fort_->SpawnEffectInHex(kCoreHex, 21, 1.0f);
    ASSERT_NE(loose, nullptr);
    EXPECT_FLOAT_EQ(loose->position[1], 1.1f);
    EXPECT_LE(std::fabs(loose->position[0]), HexHalfSize);
    // A fortress owned elsewhere gets the effect sent instead.
    EffectRecorder recorder;
    fort_->replicator = &recorder;
    fort_->authoritative = 0;
    EXPECT_EQ(fort_->SpawnEffectInHex(kCoreHex, 21, 1.0f), nullptr);
    fort_->authoritative = 1;
    fort_->replicator = nullptr;
    ASSERT_EQ(recorder.sent.size(), 1u);
    EXPECT_EQ(recorder.sent[0].netId, 0u);
    EXPECT_EQ(recorder.sent[0].type, 21);
    EXPECT_FLOAT_EQ(recorder.sent[0].y, 1.1f);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST_F(WeaponTest, ALostTargetLeavesNoCurrentTargetOrFortReference) {
    Fort* other = game_.BringIntoPlay({"u u"}, 16, 16, kFortPresent | kFortDrawn, 1);
    ASSERT_NE(other, nullptr);
    FortUnit* target = other->UnitAt(kCoreHex);
    FortUnit* bystander = other->UnitAt(HexPos{17, 16});
    ASSERT_TRUE(target && bystander);
    // Another unit going leaves the current target alone.
    unit_->currentTargetUnit = target;
    unit_->searchCountdown = 17;
    unit_->ForgetTarget(bystander);
    EXPECT_EQ(unit_->currentTargetUnit, target);
    EXPECT_EQ(unit_->searchCountdown, 17u);
    DiscardFortUnit(target);
    EXPECT_EQ(unit_->currentTargetUnit, nullptr);
    EXPECT_EQ(unit_->searchCountdown, 0u);
    // A fortress going clears the references that hold it, and only those.
    unit_->fortRefs[0] = other;
    unit_->fortRefs[2] = fort_;
    unit_->fortRefs[3] = other;
    other->ResetFort();
    EXPECT_EQ(unit_->fortRefs[0], nullptr);
    EXPECT_EQ(unit_->fortRefs[2], fort_);
    EXPECT_EQ(unit_->fortRefs[3], nullptr);
}

TEST_F(WeaponTest, AimedShotsMarkWhereTheyComeDown) {
    auto used = [] {
        std::vector<LineEffect> out;
        for (const LineEffect& e : LineEffects)
            if (e.lifetime != 0) out.push_back(e);
        return out;
    };
    ClearLineEffects();
    Shell(2.0f, 4.0f, 0.1f);
    const float from[3] = {0, 5, 0}, aim[3] = {20, 5, 0};
    ASSERT_NE(FireFromUnit(&FreeObjects[kProjectilePool], unit_, from, aim, 0.0f), nullptr);
    std::vector<LineEffect> marks = used();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].lifetime, 10);  // its flight time
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(marks[0].from[k], aim[k]);
        EXPECT_FLOAT_EQ(marks[0].to[k], aim[k]);
    }
    // A shot at a point of another fortress shows nothing more, not even
    // when asked; at a point of its own fortress, from the predicted point
    // to the aim.
    ClearLineEffects();
    Fort* other = game_.BringIntoPlay({"o"}, 16, 16, kFortPresent | kFortDrawn, 1);
    ASSERT_NE(other, nullptr);
    other->x = 30.0f;
    const float point[3] = {0.0f, 0.0f, 0.0f};
    ASSERT_NE(FireFromUnitAtFort(&FreeObjects[kProjectilePool], unit_, from, other, point, 1, 0.0f), nullptr);
    ASSERT_NE(FireFromUnitAtFort(&FreeObjects[kProjectilePool], unit_, from, fort_, point, 0, 0.0f), nullptr);
    EXPECT_EQ(used().size(), 0u);
    fort_->x = 12.0f;
    ASSERT_NE(FireFromUnitAtFort(&FreeObjects[kProjectilePool], unit_, from, fort_, point, 1, 0.0f), nullptr);
    marks = used();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].lifetime, 6);  // 12 at speed 2
    EXPECT_FLOAT_EQ(marks[0].from[0], 12.0f);
    EXPECT_FLOAT_EQ(marks[0].to[0], 12.0f);
    // The unit's own shot at a point given on its fortress asks for it; at
    // a unit it does not.
    ClearLineEffects();
    unit_->primaryTarget = TargetRef{kTargetUnit, unit_, 0, 0, 0};
    ASSERT_NE(unit_->FireWeapon(0, 0.0f, 0), nullptr);
    EXPECT_EQ(used().size(), 0u);
    unit_->primaryTarget = TargetRef{kTargetFortPoint, fort_, 20.0f, 0.0f, 0.0f};
    ASSERT_NE(unit_->FireWeapon(0, 0.0f, 0), nullptr);
    EXPECT_EQ(used().size(), 1u);
    ClearLineEffects();
}

// A shot at a point on a fortress flying ahead (+z): a gun's own shot is
// led by the fortress's motion; the shot the player's pointer started
// comes down on the point as the fortress stands (the player leads by
// hand), on the ground as on a fortress.
TEST_F(WeaponTest, ThePointersShotsAtAFlyingFortressAreNotLed) {
    Shell(2.0f, 4.0f, 0.1f);
    Fort* other = game_.BringIntoPlay({"o"}, 16, 16, kFortPresent | kFortDrawn | kFortMayFly, 1);
    ASSERT_NE(other, nullptr);
    other->x = 30.0f;
    other->z = 0.0f;
    other->heading = 0.0f;
    other->travelHeading = 0.0f;
    other->speed = 1.0f;
    other->ai.desiredSpeed = 1.0f;
    const struct {
        const char* name;
        int32_t shotKind;
        bool led;
    } cases[] = {
        {"no shot yet", 0, true},
        {"a gun's shot at a unit", 1, true},
        {"a gun's shot at the commanded point", 3, true},
        {"the pointer on a fortress", kShotPlayerFort, false},
    };
    const float from[3] = {0, 5, 0}, point[3] = {0, 0, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        unit_->shotKind = c.shotKind;
        MovingObject* o = FireFromUnitAtFort(&FreeObjects[kProjectilePool], unit_, from, other, point, 1, 0.0f);
        ASSERT_NE(o, nullptr);
        EXPECT_GT(o->velocity[0], 0.0f);
        if (c.led)
            EXPECT_GT(o->velocity[2], 0.1f) << "ahead of the fortress";
        else
            EXPECT_FLOAT_EQ(o->velocity[2], 0.0f) << "at the point where it stands";
        o->Release(0);
    }
}

// The pointer's shots scatter as the shots at the commanded point do, a
// tenth of a gun's own at the same accuracy, and no decoy draws them off.
TEST_F(WeaponTest, ThePointersShotsScatterAsShotsAtTheCommandedPoint) {
    Shell(2.0f, 4.0f, 0.1f);
    Row(20).kind = 5;  // a decoy beside the aim
    MovingObject* decoy = Launch(20, 21, 5, 1);
    ASSERT_NE(decoy, nullptr);
    unit_->targetSearchMode = 0;  // a gun left to itself: full scatter, decoys draw
    const float from[3] = {0, 5, 0}, aim[3] = {20, 5, 0};
    // The largest share by which a horizontal velocity misses the aimed one
    // over many shots, and how many shots the decoy drew.
    auto spread = [&](int32_t shotKind, int* drawn) {
        unit_->shotKind = shotKind;
        float most = 0.0f;
        *drawn = 0;
        for (int i = 0; i < 200; ++i) {
            MovingObject* o = FireFromUnit(&FreeObjects[kProjectilePool], unit_, from, aim, 0.5f);
            if (!o) return -1.0f;
            if (o->velocity[2] > 0.0f) ++*drawn;
            most = std::max(most, std::fabs(o->velocity[0] / (aim[0] / 10.0f) - 1.0f));
            o->Release(0);
        }
        return most;
    };
    int drawnGun = 0, drawnPointer = 0, drawnGround = 0;
    const float gun = spread(0, &drawnGun);
    const float pointer = spread(kShotPlayerFort, &drawnPointer);
    const float ground = spread(kShotPlayerGround, &drawnGround);
    EXPECT_GT(gun, 0.3f);
    EXPECT_LE(gun, 0.5f);
    EXPECT_LE(pointer, 0.05f);
    EXPECT_LE(ground, 0.05f);
    EXPECT_GT(pointer, 0.0f);
    EXPECT_GT(drawnGun, 0);
    EXPECT_EQ(drawnPointer, 0);
    EXPECT_EQ(drawnGround, 0);
    decoy->Release(0);
}

TEST_F(WeaponTest, DrawnObjectsJoinTheirKindsListUnlessTheirTypeKeepsThemOut) {
    Model model;
    const struct {
        uint32_t flags;
        bool listed;
    } cases[] = {{0, true}, {0x200, false}, {0x200000, false}, {0x200200, false}, {0x100, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        Row(23).kind = 7;
        Row(23).groupFlags = c.flags;
        MovingObject* o = Launch(23, 4, 5, 6);
        ASSERT_NE(o, nullptr);
        o->model = &model;
        o->modelParameters[2] = 0.5f;
        RenderBuckets buckets;
        DrawMovingObject(o, &buckets);
        EXPECT_FLOAT_EQ(o->worldMatrix[13], 5.0f);  // placed at its position either way
        const GrowArray* bucket = buckets.EffectBucket(7);
        ASSERT_EQ(bucket != nullptr && bucket->count == 1, c.listed);
        if (c.listed) {
            ModelInstance* queued = nullptr;
            std::memcpy(&queued, bucket->data, sizeof queued);
            EXPECT_EQ(queued, &o->drawInstance);
            EXPECT_EQ(queued->model, &model);
            EXPECT_FLOAT_EQ(queued->local.m[12], 4.0f);
            EXPECT_FLOAT_EQ(queued->channelTimes[2], 0.5f);
        }
        o->model = nullptr;
        o->Release(0);
    }
}

// Under a perspective camera the unit's screen point is divided by its
// depth, as the drawing projects it: the same point as the unit's standing
// point on its turned fortress put through the camera.
TEST_F(WeaponTest, TheWorldTransformProjectsThroughAPerspectiveCamera) {
    const Matrix4 savedCombined = CombinedMatrix;
    // Depth and w = z + 300: a camera 300 behind the world's origin.
    CombinedMatrix = kIdentityMatrix4;
    CombinedMatrix.m[11] = 1.0f;
    CombinedMatrix.m[14] = 300.0f;
    CombinedMatrix.m[15] = 300.0f;
    UnitTypeAt(test::kTestUnitSmall)->modelOffset[0] = 0.0f;
    UnitTypeAt(test::kTestUnitSmall)->modelOffset[1] = 0.0f;
    UnitTypeAt(test::kTestUnitSmall)->modelOffset[2] = 0.0f;
    fort_->x = 140.0f, fort_->z = -60.0f, fort_->heading = 0.9f;
    fort_->pitch = fort_->roll = 0.0f;
    fort_->height = fort_->groundLevel ? 0.0f : TheFortTuning().FlightHeight();
    fort_->UpdateRenderTransform();
    unit_->UpdateWorldTransform();
    float at[3] = {unit_->cellPosition[0], unit_->cellPosition[1], unit_->cellPosition[2]};
    fort_->LocalToWorld(at);
    const View3DRect& r = TheView3DRect;
    int32_t expected[3];
    ProjectToScreen(CombinedMatrix, at, expected,
                    ScreenViewport{r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1});
    ASSERT_GE(expected[2], 0);
    EXPECT_GT(expected[0], 0);
    EXPECT_LT(expected[0], 640);
    EXPECT_NEAR(unit_->screenPoint[0], expected[0], 1);
    EXPECT_NEAR(unit_->screenPoint[1], expected[1], 1);
    EXPECT_GE(unit_->screenPoint[2], 0);
    CombinedMatrix = savedCombined;
}

TEST_F(WeaponTest, TheWorldTransformIsCachedUntilTheUnitOrItsFortressMoves) {
    const Matrix4 savedCombined = CombinedMatrix;
    CombinedMatrix = kIdentityMatrix4;  // world x, y straight to the 640 x 480 view
    UnitTypeAt(test::kTestUnitSmall)->modelOffset[1] = 0.5f;
    unit_->baseMatrix = kIdentityMatrix4;
    unit_->baseMatrix.m[12] = 0.25f;
    fort_->transform = kIdentityMatrix4;
    fort_->transform.m[12] = 0.25f;
    unit_->fortMatrix = &fort_->transform;
    unit_->InvalidateTransform();
    unit_->UpdateWorldTransform();
    EXPECT_EQ(unit_->transformValid, 1u);
    EXPECT_EQ(unit_->fullTransformValid, 1u);
    EXPECT_FLOAT_EQ(unit_->placedMatrix.m[12], 0.5f);
    EXPECT_EQ(unit_->screenPoint[0], 480);  // 0.5 x 320 + 320
    EXPECT_EQ(unit_->screenPoint[1], 120);  // 240 - 0.5 x 240: the model offset rises 0.5
    // Cached: a changed fortress matrix is not seen until it is rebuilt.
    fort_->transform.m[12] = -0.25f;
    unit_->UpdateWorldTransform();
    EXPECT_FLOAT_EQ(unit_->placedMatrix.m[12], 0.5f);
    fort_->x = -0.75f;
    fort_->groundLevel = 1;
    fort_->UpdateRenderTransform();
    EXPECT_EQ(unit_->fullTransformValid, 0u);
    unit_->UpdateWorldTransform();
    EXPECT_FLOAT_EQ(unit_->placedMatrix.m[12], -0.5f);
    EXPECT_EQ(unit_->screenPoint[0], 160);
    // Moving the unit clears the cache as well.
    ComposeUnitMatrices(unit_);
    EXPECT_EQ(unit_->transformValid, 0u);
    EXPECT_EQ(unit_->fullTransformValid, 0u);
    CombinedMatrix = savedCombined;
}

TEST_F(WeaponTest, BeamsPointAlongTheirFlight) {
    Row(22).kind = 26;
    MovingObject* beam = Launch(22, 1, 2, 3);
    beam->UpdateDrawMatrix();  // the first draw: upright at its position
    EXPECT_EQ(beam->placed, 1u);
    EXPECT_FLOAT_EQ(beam->worldMatrix[5], 1.0f);
    EXPECT_FLOAT_EQ(beam->worldMatrix[12], 1.0f);
    beam->previousPosition[0] = 1, beam->previousPosition[1] = 2, beam->previousPosition[2] = 3;
    beam->position[0] = 4;  // along +x
    beam->UpdateDrawMatrix();
    EXPECT_NEAR(beam->worldMatrix[4], 1.0f, 1e-6f);
    EXPECT_NEAR(beam->worldMatrix[5], 0.0f, 1e-6f);
    for (int r = 0; r < 3; ++r) {  // the rows stay a rotation
        const float* row = &beam->worldMatrix.m[r * 4];
        EXPECT_NEAR(row[0] * row[0] + row[1] * row[1] + row[2] * row[2], 1.0f, 1e-5f) << r;
    }
    EXPECT_FLOAT_EQ(beam->worldMatrix[12], 4.0f);
    // Not moving: the rows stay, no NaN.
    const Matrix4 before = beam->worldMatrix;
    beam->previousPosition[0] = 4;
    beam->UpdateDrawMatrix();
    for (int i = 0; i < 12; ++i) EXPECT_EQ(beam->worldMatrix[i], before[i]) << i;
}

}  // namespace
}  // namespace velmora
