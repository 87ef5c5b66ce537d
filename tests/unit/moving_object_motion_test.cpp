#include <gtest/gtest.h>

#include <cmath>

#include "fort/fort.h"
#include "fort/fort_tick.h"
#include "fort/last_hex_hit.h"
#include "game/game_clock.h"
#include "moving_object_fixture.h"
#include "platform/trig/fast_trig.h"
#include "render/math/projection_values.h"
#include "unit/moving_object.h"

namespace velmora {
namespace {

using test::MovingObjectGame;

class MotionTest : public MovingObjectGame {
protected:
    void SetUp() override {
        MovingObjectGame::SetUp();
        TheFortTuning().At(0x1a8) = 0.0f;  // ground level
        TheFortTuning().At(412) = 6.0f;    // fortress base height
    }
};

struct MotionCase {
    const char* name;
    int8_t motionKind;
    float position[3];
    float velocity[3];
    float gravity;
    float pull;  // pull strength (kind 11 bounce factor)
    float expectedPosition[3];
    float expectedVelocity[3];
    uint32_t expectedFlags;  // 0: unchanged
};

TEST_F(MotionTest, OneTickOfEachMotionKind) {
    constexpr uint32_t R = kObjectRestingFlags;
    const MotionCase cases[] = {
        {"1 ballistic falls", 1, {0, 10, 0}, {1, 0, 2}, 0.5f, 0, {1, 10, 2}, {1, -0.5f, 2}, 0},
        {"2 straight", 2, {0, 10, 0}, {1, 1, 2}, 0.5f, 0, {1, 11, 2}, {1, 1, 2}, 0},
        {"3 airborne falls", 3, {0, 10, 0}, {1, 0, 0}, 0.5f, 0, {1, 10, 0}, {1, -0.5f, 0}, 0},
        {"3 lands with 30 %", 3, {0, 0.5f, 0}, {1, -1, 0}, 0.1f, 0, {0.3f * 0 + 1, 0, 0}, {0.3f, 0.3f, 0}, 0},
        {"4 rises below the ground", 4, {0, -2, 0}, {1, 0.5f, 0}, 0.2f, 0, {1, -1.5f, 0}, {0.95f, 0.6f, 0}, 0},
        {"4 rebounds with 30 %", 4, {0, 0.5f, 0}, {1, -1, 0}, 0.1f, 0, {1, 0, 0}, {0.3f, 0.3f, 0}, 0},
        {"4 stops bouncing at a rebound of at most g", 4, {0, 0.1f, 0}, {1, -0.2f, 0}, 0.1f, 0, {1, 0, 0}, {0.3f, 0, 0}, 0},
        {"6 rolls at rest", 6, {0, 0, 0}, {1, 0, 0}, 0.1f, 0, {1, 0, 0}, {0.97f, 0, 0}, R},
        {"6 bounces with 40 %", 6, {0, 0.5f, 0}, {1, -1, 0}, 0.1f, 0, {1, 0, 0}, {0.4f, 0.4f, 0}, R},
        {"8 bounces with 40 %", 8, {0, 0.5f, 0}, {1, -1, 0}, 0.1f, 0, {1, 0, 0}, {0.4f, 0.4f, 0}, R},
        {"8 rests at the ground", 8, {0, 0, 0}, {1, 0, 0}, 0.1f, 0, {1, 0, 0}, {1, 0, 0}, R},
        {"9 stops at rest", 9, {0, 0, 0}, {1, 0, 0}, 0.1f, 0, {1, 0, 0}, {0, 0, 0}, R},
        {"10 falls through the ground", 10, {0, 0.5f, 0}, {0, -1, 0}, 0.1f, 0, {0, -0.5f, 0}, {0, -1.1f, 0}, 0},
        {"11 bounces on the base level", 11, {0, 7, 0}, {0, -1, 0}, 0.1f, 0.5f, {0, 6.5f, 0}, {0, 0.5f, 0}, 0},
        {"11 rises below it", 11, {0, 2, 0}, {0, 0, 0}, 0.1f, 0.5f, {0, 2, 0}, {0, 0.05f, 0}, 0},
        {"12 airborne falls, flagged at rest", 12, {0, 10, 0}, {0, 0, 0}, 0.5f, 0, {0, 10, 0}, {0, -0.5f, 0}, R},
    };
    for (const MotionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProjType& t = Row(10);
        t.motionKind = c.motionKind;
        t.gravity = c.gravity;
        t.pull = c.pull;
        MovingObject* o = Launch(10, c.position[0], c.position[1], c.position[2], c.velocity[0], c.velocity[1],
                                 c.velocity[2]);
        ASSERT_NE(o, nullptr);
        o->flags = 0x1;
        o->Update();
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(o->position[k], c.expectedPosition[k], 1e-5f) << "position " << k;
            EXPECT_NEAR(o->velocity[k], c.expectedVelocity[k], 1e-5f) << "velocity " << k;
        }
        EXPECT_EQ(o->flags, c.expectedFlags ? c.expectedFlags : 0x1u);
        EXPECT_EQ(o->age, 1);
        EXPECT_EQ(o->previousPosition[1], c.position[1]);
        o->Release(0);
    }
}

TEST_F(MotionTest, ABurstingShellBurstsIntoSixAtTheTopOfItsArc) {
    Row(10).motionKind = 1;
    Row(10).kind = 57;
    Row(1).motionKind = 2;
    MovingObject* o = Launch(10, 0, 10, 0, 0, 0.25f, 0);
    o->gravity = 0.1f;
    o->Update();  // 0.25 -> 0.15: still rising
    o->Update();  // 0.15 -> 0.05
    EXPECT_EQ(o->dead, 0u);
    EXPECT_EQ(CountActive(kProjectilePool), 1);
    o->Update();  // 0.05 -> -0.05: the sign changes
    EXPECT_EQ(o->dead, 1u);
    EXPECT_EQ(CountActive(kProjectilePool), 7);
    for (MovingObject* f = ActiveObjects[kProjectilePool].head; f; f = f->next) {
        if (f == o) continue;
        EXPECT_EQ(f->type, ProjTypeAt(1));
        EXPECT_FLOAT_EQ(f->velocity[1], -0.05f);
        EXPECT_LE(std::fabs(f->velocity[0]), 1.0f);
        EXPECT_FLOAT_EQ(f->gravity, 0.1f);
    }
}

TEST_F(MotionTest, RestingResourcesArePulledByDistance) {
    ProjectionFar = 1000.0f;
    const struct {
        float distance;
        float expectedVelocity;
    } cases[] = {{10.0f, -(1.0f * 2.0f) / 10.0f}, {3.0f, -(1.0f * 2.0f) / 5.0f}};
    Fort* fort = game_.BringIntoPlay({"o"}, 16, 16);
    ASSERT_NE(fort, nullptr);
    ASSERT_TRUE(fort->effectiveFlags & kFortDrawn);
    for (const auto& c : cases) {
        Row(10).motionKind = 3;
        Row(10).pull = 2.0f;
        MovingObject* o = Launch(10, fort->x + c.distance, 0, fort->z);
        o->Update();
        EXPECT_NEAR(o->velocity[0], c.expectedVelocity, 1e-6f) << c.distance;
        EXPECT_NEAR(o->velocity[2], 0.0f, 1e-6f);
        // Not due again in the same tick: the pull stays, the velocity decays.
        o->Update();
        EXPECT_NEAR(o->velocity[0], c.expectedVelocity * 1.9f, 1e-6f);
        o->Release(0);
    }
}

TEST_F(MotionTest, KindFiveDriftsTowardsHostileFortsAndDecoys) {
    Fort* fort = game_.BringIntoPlay({"o"}, 16, 16, kFortPresent | kFortDrawn, 0);
    ASSERT_NE(fort, nullptr);
    Row(10).motionKind = 5;
    Row(10).pull = 2.0f;
    MovingObject* o = Launch(10, fort->x + 10.0f, 0, fort->z);
    o->shooterId = 0x11;  // team 1: hostile to the fort of player 0
    o->Update();
    EXPECT_EQ(o->flags, kObjectRestingFlags);
    EXPECT_NEAR(o->velocity[0], -2.0f / 10.0f / 1.0f * 1.0f, 1e-6f);  // (-10/10) x 2 / 10
    o->shooterId = 0;  // the fort's own side: nothing pulls
    o->pull.next = TickTimeNow();
    o->velocity[0] = 0.0f;
    o->Update();
    EXPECT_EQ(o->velocity[0], 0.0f);
}

TEST_F(MotionTest, KindTwelveTurnsToItsCourseAndRaisesItsParameter) {
    Fort* fort = game_.BringIntoPlay({"o"}, 16, 16, kFortPresent | kFortDrawn, 0);
    ASSERT_NE(fort, nullptr);
    Row(10).motionKind = 12;
    Row(10).pull = 2.0f;
    Row(10).climb = 50.0f;  // reach
    Row(10).rise = 0.25f;
    MovingObject* o = Launch(10, fort->x, 0, fort->z - 10.0f);
    o->shooterId = 0x11;
    o->age = 30;
    o->Update();
    // Pulled towards +z: heading 0, parameter 3 turns by at most 0.01.
    EXPECT_GT(o->velocity[2], 0.0f);
    EXPECT_FLOAT_EQ(o->modelParameters[1], 0.25f);
    EXPECT_NEAR(o->modelParameters[3], 0.0f, 1e-6f);
    o->modelParameters[3] = 0.5f;
    o->Update();
    EXPECT_NEAR(o->modelParameters[3], 0.49f, 1e-6f);
    EXPECT_FLOAT_EQ(o->modelParameters[1], 0.5f);
    // Out of reach: the parameter falls again.
    Row(10).climb = 5.0f;
    o->pull.next = TickTimeNow();
    o->Update();
    EXPECT_FLOAT_EQ(o->modelParameters[1], 0.25f);
}

// Kind 12 weighs a hostile fortress by its direction over the distance
// (at least 5): close in it is pulled as hard as at 5, where kind 5 pulls
// less.
TEST_F(MotionTest, KindTwelvePullsByDirectionOverDistance) {
    Fort* fort = game_.BringIntoPlay({"o"}, 16, 16, kFortPresent | kFortDrawn, 0);
    ASSERT_NE(fort, nullptr);
    fort->x = 1000.0f, fort->z = 2000.0f, fort->heading = 1.0f;
    const struct {
        int8_t kind;
        float distance;
        float expected;  // velocity towards the fortress after one tick
    } cases[] = {{12, 2.0f, 2.0f / 5.0f}, {12, 10.0f, 2.0f / 10.0f}, {5, 2.0f, (2.0f / 5.0f) * 2.0f / 5.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " at " << c.distance);
        Row(10).motionKind = c.kind;
        Row(10).pull = 2.0f;
        Row(10).climb = 50.0f;  // kind 12's reach
        MovingObject* o = Launch(10, fort->x, 0, fort->z - c.distance);
        o->shooterId = 0x11;
        o->Update();
        EXPECT_NEAR(o->velocity[2], c.expected, 1e-6f);
        EXPECT_NEAR(o->velocity[0], 0.0f, 1e-6f);
        o->Release(0);
    }
}

// Kind 6 bursts once its age reaches its type's lifetime, even when the
// launch lengthened its own; a lifetime of 0 never bursts.
TEST_F(MotionTest, ARollingObjectBurstsAtItsTypesLifetime) {
    const struct {
        int16_t typeLifetime;
        int32_t ownLifetime;
        int32_t age;
        bool bursts;
    } cases[] = {{20, 24, 20, true}, {20, 24, 19, false}, {0, 0, 5000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typeLifetime << " age " << c.age);
        Row(10).motionKind = 6;
        Row(10).lifetime = c.typeLifetime;
        MovingObject* o = Launch(10, 0, 0, 0, 1, 0, 0);  // resting on the ground, rolling
        o->lifetime = c.ownLifetime;                    // as a long-shots fortress gives it
        o->age = c.age;
        const int before = CountActive(kProjectilePool);
        o->Update();
        EXPECT_EQ(CountActive(kProjectilePool) > before, c.bursts);
        for (MovingObject* p = ActiveObjects[kProjectilePool].head; p;) p = p->Release(0);
    }
}

// A prediction time from data far beyond any angle's precision (a seek
// speed of 1e-30) still returns: the heading wrap is bounded.
TEST_F(MotionTest, AHugePredictionTimeStillReturns) {
    Fort* fort = game_.BringIntoPlay({"o"}, 16, 16);
    ASSERT_NE(fort, nullptr);
    fort->x = 1000.0f, fort->z = 2000.0f, fort->heading = 1.0f;
    fort->effectiveFlags |= kFortMayFly;
    fort->speed = fort->ai.desiredSpeed = 1.0f;
    fort->turnRate = 0.01f;
    fort->maxTurnRate = 0.02f;
    Row(10).seekSpeed = 1e-30f;
    MovingObject* o = Launch(10, 900.0f, 0, 2000.0f);
    const float origin[3] = {0, 0, 0};
    const float t = o->PredictIntercept(fort, origin);
    EXPECT_GT(t, 1e20f);
    EXPECT_TRUE(std::isfinite(o->velocity[0]));
    EXPECT_TRUE(std::isfinite(o->velocity[2]));
}

TEST_F(MotionTest, ASeekerClimbsThenReaimsEveryTwentyTicksAtMost) {
    Row(10).motionKind = 7;
    Row(10).climb = 4.0f;
    Row(10).targetHexChoice = 3;
    Row(10).seekSpeed = 1.0f;
    Row(10).rise = 0.5f;
    Row(10).gravity = 0.05f;
    MovingObject* o = Launch(10, 0, 0, 0, 0, 5.0f, 0);
    o->target = TargetRef{kTargetWorldPoint, nullptr, 100.0f, 0.0f, 0.0f};
    o->Update();  // y 5: below 6 + 4
    EXPECT_EQ(o->phase, 0);
    o->Update();  // y 10
    EXPECT_EQ(o->phase, 1);
    EXPECT_EQ(o->velocity[1], 0.0f);
    o->Update();  // re-aim: 100 units at speed 1 is 100 ticks, capped at 20
    EXPECT_FLOAT_EQ(o->countdown, 20.0f);
    EXPECT_NEAR(o->velocity[0], 1.0f, 1e-5f);
    for (int i = 0; i < 19; ++i) o->Update();
    EXPECT_FLOAT_EQ(o->countdown, 1.0f);
    EXPECT_EQ(o->phase, 1);
    o->Update();  // 20 ticks later: aims again, still far
    EXPECT_FLOAT_EQ(o->countdown, 20.0f);
    EXPECT_EQ(o->phase, 1);
    // Less than two ticks away: the target hex is chosen (no fortress: the
    // point below the object), then the next aim drops it.
    o->target = TargetRef{kTargetWorldPoint, nullptr, o->position[0] + 1.0f, 0.0f, 0.0f};
    o->countdown = 0.0f;
    o->Update();
    EXPECT_EQ(o->phase, 2);
    EXPECT_EQ(o->target.kind, kTargetWorldPoint);
    EXPECT_FLOAT_EQ(o->target.x, o->position[0]);
    o->Update();
    EXPECT_EQ(o->phase, 3);
    EXPECT_FLOAT_EQ(o->velocity[0], 0.0f);
    EXPECT_FLOAT_EQ(o->velocity[1], -0.5f);
    EXPECT_FLOAT_EQ(o->gravity, 0.05f);
    o->Update();
    EXPECT_FLOAT_EQ(o->velocity[1], -0.55f);
}

TEST_F(MotionTest, ASeekerWithoutSpeedNeverDivides) {
    Row(10).motionKind = 7;
    Row(10).targetHexChoice = 3;
    MovingObject* o = Launch(10, 0, 20, 0);
    o->phase = 1;
    o->target = TargetRef{kTargetWorldPoint, nullptr, 50.0f, 0.0f, 0.0f};
    o->Update();
    EXPECT_TRUE(std::isfinite(o->velocity[0]));
    EXPECT_EQ(o->phase, 2);
}

TEST_F(MotionTest, InterceptOfAStraightAndATurningFort) {
    Fort* fort = game_.BringIntoPlay({"o"}, 16, 16);
    ASSERT_NE(fort, nullptr);
    Row(10).seekSpeed = 2.0f;
    const float origin[3] = {0, 0, 0};
    // Standing still (not steering): aimed where it is.
    MovingObject* o = Launch(10, fort->x - 40.0f, 0, fort->z);
    const float t0 = o->PredictIntercept(fort, origin);
    EXPECT_FLOAT_EQ(t0, 20.0f);
    EXPECT_FLOAT_EQ(o->velocity[0], 2.0f);
    // Steering straight away along +z (heading 0) at speed 1: the aim leads.
    fort->effectiveFlags |= kFortMayFly;
    fort->speed = fort->ai.desiredSpeed = 1.0f;
    fort->turnRate = 0.0f;
    fort->travelHeading = fort->heading = 0.0f;
    const float t1 = o->PredictIntercept(fort, origin);
    EXPECT_GT(t1, t0);
    EXPECT_NEAR(o->velocity[2] * t1, 1.0f * t1, 0.1f * t1);  // aimed near where it will be
    // Turning: the aim point lies near the circle of radius speed / turn
    // (the chord's direction leads the arc by half a tick's turn).
    const float straightVx = o->velocity[0];
    fort->maxTurnRate = 0.02f;
    fort->turnRate = 0.01f;
    fort->controlBits[0] = kControlTurnRight;  // turning toward +0.02 a tick
    const float t2 = o->PredictIntercept(fort, origin);
    ASSERT_GT(t2, 0.0f);
    const float px = o->position[0] + o->velocity[0] * t2, pz = o->position[2] + o->velocity[2] * t2;
    const float radius = 1.0f / 0.01f;
    const float d1 = std::hypot(px - (fort->x + radius), pz - fort->z);
    const float d2 = std::hypot(px - (fort->x - radius), pz - fort->z);
    EXPECT_NEAR(std::fmin(d1, d2), radius, 0.25f);
    EXPECT_GT(std::fabs(o->velocity[0] - straightVx), 0.005f);
}

// A fortress away from the origin, turned to face +x and flown there by its
// own flight step at 2 a tick: a seeking shot and a turret lead it along +x,
// to the same point.
TEST_F(MotionTest, ASeekerAndATurretLeadAFortressAlongItsTravel) {
    Fort* fort = game_.BringIntoPlay({"o"}, 16, 16);
    ASSERT_NE(fort, nullptr);
    fort->x = 300.0f;
    fort->z = -120.0f;
    fort->heading = kHalfPi;
    fort->velocityX = 2.0f;
    fort->velocityZ = 0.0f;
    fort->effectiveFlags |= kFortMayFly;
    fort->tick.flightHold = 0;
    for (int i = 0; i < 3; ++i) IntegrateFortMotion(fort);
    ASSERT_NEAR(fort->x, 306.0f, 1e-3f);
    ASSERT_NEAR(fort->speed, 2.0f, 1e-4f);
    fort->ai.desiredSpeed = 2.0f;  // the AI holds its speed
    const float x0 = fort->x, z0 = fort->z;

    float seekX, seekZ, seekHeading;
    PredictFortPose(fort, 10.0f, &seekX, &seekZ, &seekHeading);
    EXPECT_NEAR(seekX, x0 + 20.0f, 1e-3f);
    EXPECT_NEAR(seekZ, z0, 1e-3f);
    float turret[3];
    const float turretHeading = fort->PredictPosition(turret, 10.0f);
    EXPECT_NEAR(turret[0], seekX, 1e-3f);
    EXPECT_NEAR(turret[2], seekZ, 1e-3f);
    EXPECT_NEAR(turretHeading, seekHeading, 1e-5f);

    // The seeker's intercept: its course meets the fortress where it will
    // be, ahead along +x, not off along +z.
    Row(10).seekSpeed = 4.0f;
    MovingObject* o = Launch(10, x0 - 40.0f, 20.0f, z0 + 60.0f);
    ASSERT_NE(o, nullptr);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    const float t = o->PredictIntercept(fort, origin);
    ASSERT_GT(t, 10.0f);
    // Three passes from the first guess (the flight to where it is now,
    // 18 ticks) toward the meeting time t: the aim lies on its line of travel,
    // past where 18 ticks take it and short of where t ticks do.
    EXPECT_NEAR(o->position[2] + o->velocity[2] * t, z0, 1e-2f);
    const float aimX = o->position[0] + o->velocity[0] * t;
    EXPECT_GT(aimX, x0 + 2.0f * 18.0f);
    EXPECT_LE(aimX, x0 + 2.0f * t + 1e-2f);
}

TEST_F(MotionTest, DueSchedulesCatchUp) {
    CheckSchedule s{64, 1000, 6};
    EXPECT_FALSE(ScheduleDue(&s, 999));
    EXPECT_TRUE(ScheduleDue(&s, 1000));
    EXPECT_EQ(s.next, 1064u);
    EXPECT_TRUE(ScheduleDue(&s, 1300));  // far behind: the first boundary after now
    EXPECT_EQ(s.next, 1320u);
    EXPECT_TRUE(ScheduleDue(&s, 1320));
    EXPECT_EQ(s.next, 1384u);
    CheckSchedule zero{0, 500, 0};
    EXPECT_TRUE(ScheduleDue(&zero, 500));
    EXPECT_TRUE(ScheduleDue(&zero, 501));
    EXPECT_FALSE(ScheduleDue(&zero, 501));
}

TEST_F(MotionTest, FragmentRingSpreadsRoundTheObject) {
    Row(5).motionKind = 2;
    Row(10).motionKind = 2;
    MovingObject* o = Launch(10, 0, 0, 0);
    o->SpawnFragmentRing(4, 5, 1.0f, 0.5f, 0.1f);
    int n = 0;
    for (MovingObject* f = ActiveObjects[kProjectilePool].head; f; f = f->next) {
        if (f == o) continue;
        ++n;
        EXPECT_GE(f->velocity[1], 0.5f);
        EXPECT_LE(f->velocity[1], 0.5f * 1.8f);
        EXPECT_FLOAT_EQ(f->gravity, 0.1f);
        EXPECT_LE(std::hypot(f->velocity[0], f->velocity[2]), 1.8f);
    }
    EXPECT_EQ(n, 4);
}

TEST_F(MotionTest, OrientedObjectsFollowTheirFlight) {
    Row(10).motionKind = 2;
    Row(10).kind = 8;
    MovingObject* o = Launch(10, 0, 0, 0, 0, 0, 1);  // level flight along +z
    o->Update();
    EXPECT_FLOAT_EQ(o->modelParameters[1], 0.25f);
    EXPECT_FLOAT_EQ(o->modelParameters[2], 0.5f);
    o->velocity[0] = 0, o->velocity[1] = 1, o->velocity[2] = 0;  // straight up
    o->Update();
    EXPECT_FLOAT_EQ(o->modelParameters[1], 0.0f);
}

}  // namespace
}  // namespace velmora
