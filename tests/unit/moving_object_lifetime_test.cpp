/*
 * Checks how a moving object ages out and how its animated model parameter steps, by calling
 * UpdateLifetime, AnimateParameter and StepParameter directly on launched objects. Each test sets
 * age, flags or animation fields by hand, so no motion or collision takes part. Outcomes are read
 * from the object's dead mark, the effect pool and the global LastHexHit.
 */
#include <gtest/gtest.h>

#include "fort/last_hex_hit.h"
#include "moving_object_fixture.h"
#include "unit/moving_object.h"

namespace velmora {
namespace {

using test::MovingObjectGame;

class LifetimeTest : public MovingObjectGame {};

TEST_F(LifetimeTest, DetonationLaunchesItsTwoEffectsAndKills) {
    // Far beyond the ages used here, so the death at age 4 can only come from the detonation.
    Row(10).lifetime = 100;
    MovingObject* o = Launch(10, 1, 2, 3, 0.5f, -0.5f, 0);
    o->detonationAge = 4.0f;
    o->previousPosition[0] = 0.5f;
    // Set on the object while its row has gravity 0, so the 0.2 found on the blast must have come
    // from the object.
    o->gravity = 0.2f;
    o->age = 3;
    o->UpdateLifetime();
    EXPECT_EQ(o->dead, 0u);
    o->age = 4;
    o->UpdateLifetime();
    EXPECT_EQ(o->dead, 1u);
    ASSERT_EQ(CountActive(kEffectPool), 2);
    MovingObject* flash = ActiveObjects[kEffectPool].head;  // launched last, at the front
    MovingObject* blast = flash->next;
    EXPECT_EQ(flash->type, ProjTypeAt(77));
    EXPECT_EQ(blast->type, ProjTypeAt(76));
    EXPECT_FLOAT_EQ(blast->previousPosition[0], 0.5f);
    EXPECT_FLOAT_EQ(blast->velocity[1], -0.5f);
    EXPECT_FLOAT_EQ(blast->gravity, 0.2f);
}

// With no free effect object, neither effect can be launched, yet the object must still die.
TEST_F(LifetimeTest, DetonationWithAFullEffectPoolStillKills) {
    Drain(kEffectPool);
    const int before = CountActive(kEffectPool);
    MovingObject* o = Launch(10, 0, 0, 0);
    o->detonationAge = 1.0f;
    o->age = 1;
    o->UpdateLifetime();
    EXPECT_EQ(o->dead, 1u);
    EXPECT_EQ(CountActive(kEffectPool), before);
}

TEST_F(LifetimeTest, TheEndOfLife) {
    const struct {
        const char* name;
        int16_t lifetime;
        int32_t age;
        uint32_t flags;
        bool dead;
        int effects;
    } cases[] = {
        {"lifetime 0 never ends", 0, 100000, kObjectDiesAtLifetime | kObjectExpiryEffect, false, 0},
        {"within its lifetime", 10, 10, kObjectDiesAtLifetime | kObjectExpiryEffect, false, 0},
        {"past it: effect and death", 10, 11, kObjectDiesAtLifetime | kObjectExpiryEffect, true, 1},
        {"past it without the death bit", 10, 11, kObjectExpiryEffect, false, 1},
        {"past it without the effect bit", 10, 11, kObjectDiesAtLifetime, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Row(10).lifetime = c.lifetime;
        Row(10).impactEffect[0] = 20;
        MovingObject* o = Launch(10, 0, 0, 0);
        o->flags = c.flags;
        o->age = c.age;
        // The record is global and would otherwise still hold the previous case's kind.
        LastHexHit.kind = kHitNothing;
        o->UpdateLifetime();
        EXPECT_EQ(o->dead != 0, c.dead);
        EXPECT_EQ(CountActive(kEffectPool), c.effects);
        EXPECT_EQ(LastHexHit.kind, c.age > c.lifetime && c.lifetime ? kHitLifetimeEnd : kHitNothing);
        // Release hands back the next object, so the loop never reads a link from a released one.
        // Emptying the pool lets each case count from zero.
        for (MovingObject* e = ActiveObjects[kEffectPool].head; e;) e = e->Release(0);
        o->Release(0);
    }
}

TEST_F(LifetimeTest, ModeThreeWrapsItsRepeatsThenRunsToTheEnd) {
    Row(10).animMode = 3;
    Row(10).animSlot = 4;
    MovingObject* o = Launch(10, 0, 0, 0);
    o->modelParameters[4] = 0.0f;
    o->animationRate = 0.25f;
    o->animationLow = 0.0f;
    o->animationHigh = 1.0f;
    o->animationEnd = 0.5f;
    o->animationRepeats = 2;
    // From 0.75 the next step reaches 1.0, which already counts as the bound and wraps to 0. Each
    // wrap uses up one repeat, so 0.5 is passed freely twice; with no repeats left it becomes the
    // end.
    const float expected[] = {0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 0.0f, 0.25f};
    for (float value : expected) {
        o->AnimateParameter();
        EXPECT_FLOAT_EQ(o->modelParameters[4], value);
        EXPECT_EQ(o->dead, 0u);
    }
    EXPECT_EQ(o->animationRepeats, 0u);
    o->AnimateParameter();  // 0.5: the end bound
    EXPECT_FLOAT_EQ(o->modelParameters[4], 0.5f);
    EXPECT_EQ(o->dead, 1u);
    EXPECT_EQ(o->animationRate, 0.0f);
}

TEST_F(LifetimeTest, StepModesAtTheBound) {
    const struct {
        const char* name;
        float value, rate;
        int wrap;
        int passed;
        float expectedValue, expectedRate;
    } cases[] = {
        {"not yet", 0.5f, 0.25f, 0, 0, 0.75f, 0.25f},
        {"clamp", 0.9f, 0.25f, 0, 1, 1.0f, 0.0f},
        {"wrap up", 0.9f, 0.25f, 1, 1, 0.15f, 0.25f},
        {"wrap down", 0.1f, -0.25f, 1, 1, 0.85f, -0.25f},
        {"a negative rate passes only below low", 0.25f, -0.25f, 1, 0, 0.0f, -0.25f},
        {"bounce", 0.9f, 0.25f, 2, 1, 0.9f, -0.25f},
        {"reflect", 0.9f, 0.25f, 3, 1, 0.65f, -0.25f},
        {"zero rate", 0.5f, 0.0f, 1, 0, 0.5f, 0.0f},
    };
    // One object serves all the cases, as each sets both the value and the rate that the step may
    // change.
    MovingObject* o = Launch(10, 0, 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        o->modelParameters[2] = c.value;
        o->animationRate = c.rate;
        EXPECT_EQ(o->StepParameter(2, 0.0f, 1.0f, c.wrap), c.passed);
        // Sums such as 0.9 + 0.25 - 1 are not exact in float, hence the tolerance.
        EXPECT_NEAR(o->modelParameters[2], c.expectedValue, 1e-6f);
        EXPECT_FLOAT_EQ(o->animationRate, c.expectedRate);
    }
}

}  // namespace
}  // namespace velmora
