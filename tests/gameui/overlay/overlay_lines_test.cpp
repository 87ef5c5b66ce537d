/*
 * Checks two global stores of lines: the list QueuedOverlayLines, which the queueing functions
 * fill, and the table LineEffects, whose entries live for a number of ticks. Both outlast a single
 * test, so the fixture empties them first and sets the tuning value that gives lines with two-part
 * points their height. Nothing is drawn; the tests read the stored entries and counts directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/unit_data.h"
#include "gameui/overlay/overlay_lines.h"
#include "platform/trig/fast_trig.h"

namespace velmora {
namespace {

class OverlayLines : public ::testing::Test {
protected:
    void SetUp() override {
        QueuedOverlayLines.count = 0;
        ClearLineEffects();
        TheFortTuning().At(412) = 7.5f;  // the fortresses' flying height
    }
    void TearDown() override { QueuedOverlayLines.count = 0; }
};

TEST_F(OverlayLines, TheListKeepsTheFirst256LinesOfAFrame) {
    for (int i = 0; i < 300; ++i) {
        const float a[3] = {float(i), 0, 0}, b[3] = {float(i), 1, 0};
        // The result tells whether the line was stored: calls 0 to 255 give 1, the other 44 give
        // 0.
        EXPECT_EQ(QueueOverlayLine(a, b, uint8_t(i)), i < 256 ? 1 : 0) << i;
    }
    ASSERT_EQ(QueuedOverlayLines.count, 256);
    EXPECT_EQ(QueuedOverlayLines.lines[255].from[0], 255.0f);
    EXPECT_EQ(QueuedOverlayLines.lines[255].colour, 255);
}

TEST_F(OverlayLines, LevelAndPolarLinesLieAtTheFlyingHeight) {
    // Two-part points are x and z; the height goes between them as y, so to[1] ends up in l.to[2].
    const float from[2] = {1, 2}, to[2] = {3, 4};
    ASSERT_EQ(QueueOverlayLineAtLevel(from, to, 9), 1);
    const OverlayLine& l = QueuedOverlayLines.lines[0];
    EXPECT_EQ(l.from[1], 7.5f);
    EXPECT_EQ(l.to[1], 7.5f);
    EXPECT_EQ(l.to[2], 4.0f);

    // Angle 0 lies at -x (sin(-pi/2) = -1), angle pi/2 at +z.
    const float centre[2] = {10, 20};
    // Each end is an angle and a radius about the centre: radius 5 at angle 0 gives x = 10 - 5 =
    // 5, radius 2 at pi/2 gives z = 20 + 2 = 22.
    ASSERT_EQ(QueueOverlayPolarLine(centre, 3, 0.0f, 5.0f, kHalfPi, 2.0f), 1);
    const OverlayLine& p = QueuedOverlayLines.lines[1];
    EXPECT_NEAR(p.from[0], 5.0f, 1e-5);
    EXPECT_NEAR(p.from[2], 20.0f, 1e-5);
    EXPECT_NEAR(p.to[0], 10.0f, 1e-5);
    EXPECT_NEAR(p.to[2], 22.0f, 1e-5);
    EXPECT_EQ(p.from[1], 7.5f);
}

TEST_F(OverlayLines, SectorOutlinesAreRadialEdgesAndFifteenDegreeChords) {
    const float c[2] = {0, 0};
    // The count is 2 edges plus 2 chords per step. Steps are the absolute angle difference over
    // pi/12, fraction dropped, held between 1 and 24.
    struct Case {
        float a0, a1;
        int lines;
    } cases[] = {
        {0.5f, 0.5f, 4},                 // two coinciding edges, one chord at each radius
        {0.0f, kPi / 12.0f * 0.9f, 4},   // under one step: one chord each
        {0.0f, 1.0f, 2 + 2 * 3},         // 1 rad / 15 degrees = 3.8: three steps
        {3.0f, -3.0f, 2 + 2 * 22},       // either direction: 22.9 gives 22 steps
        {0.0f, 100.0f, 2 + 2 * 24},      // many turns: capped at one circle's chords
    };
    for (const Case& k : cases) {
        QueuedOverlayLines.count = 0;
        QueueSectorOutline(c, 1, k.a0, k.a1, 10.0f, 20.0f);
        EXPECT_EQ(QueuedOverlayLines.count, k.lines) << k.a0 << " " << k.a1;
    }
}

TEST_F(OverlayLines, ASectorFromNonFiniteValuesQueuesNothing) {
    const float c[2] = {0, 0};
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    QueueSectorOutline(c, 1, 0.0f, inf, 1, 2);
    QueueSectorOutline(c, 1, nan, 1.0f, 1, 2);
    QueueSectorOutline(c, 1, 0.0f, 1.0f, 1, inf);
    const float bad[2] = {nan, 0};
    QueueSectorOutline(bad, 1, 0.0f, 1.0f, 1, 2);
    // One check serves all four calls: the count is not reset between them, so a line from any one
    // would show.
    EXPECT_EQ(QueuedOverlayLines.count, 0);
    const float a[3] = {inf, 0, 0}, b[3] = {0, 0, 0};
    EXPECT_EQ(QueueOverlayLine(a, b, 1), 0);
}

TEST_F(OverlayLines, QueuingStopsWhenTheListIsFull) {
    const float c[2] = {0, 0};
    // A full turn takes up to 2 + 2 * 24 = 50 lines, so the list fills partway through the sixth
    // outline and the rest must add nothing.
    for (int i = 0; i < 20; ++i) QueueSectorOutline(c, 1, -kPi, kPi, 10.0f, 20.0f);
    EXPECT_EQ(QueuedOverlayLines.count, 256);
}

TEST_F(OverlayLines, EffectsAgeInTicksAndFreeTheirSlot) {
    const float a[3] = {0, 0, 0}, b[3] = {1, 1, 1};
    AddLineEffect(a, b, 10);
    AddLineEffect(a, b, 4);
    AddLineEffect(a, b, 0);  // no lifetime: nothing stored
    // Lifetime 0 marks a free slot, which is why expiry is checked by lifetime and not by age.
    EXPECT_EQ(LineEffects[0].lifetime, 10);
    EXPECT_EQ(LineEffects[1].lifetime, 4);
    EXPECT_EQ(LineEffects[2].lifetime, 0);
    AgeLineEffects(3);
    EXPECT_EQ(LineEffects[0].age, 3);
    EXPECT_EQ(LineEffects[1].age, 3);
    AgeLineEffects(1);  // the second reaches its lifetime
    EXPECT_EQ(LineEffects[1].lifetime, 0);
    EXPECT_EQ(LineEffects[0].age, 4);
    // Age 4 + 6 = 10 equals the lifetime, which is enough to free the slot.
    AgeLineEffects(6);
    EXPECT_EQ(LineEffects[0].lifetime, 0);
}

TEST_F(OverlayLines, AFullTableReplacesTheOldestEffectFirstOfEquals) {
    const float a[3] = {0, 0, 0};
    for (int i = 0; i < kLineEffectCapacity; ++i) {
        // The end's x carries the slot number, so an original entry (40) can be told from a
        // replacement (99).
        const float b[3] = {float(i), 0, 0};
        // The lifetime must exceed the capacity: slot 0 ages once per pass, and if it expired, its
        // free slot would be used and nothing replaced.
        AddLineEffect(a, b, 1000);
        AgeLineEffects(1);  // earlier slots are older
    }
    LineEffects[40].age = LineEffects[0].age;  // two equally old: the first goes
    const float b[3] = {99, 0, 0};
    AddLineEffect(a, b, 5);
    EXPECT_EQ(LineEffects[0].to[0], 99.0f);
    EXPECT_EQ(LineEffects[0].age, 0);
    EXPECT_EQ(LineEffects[40].to[0], 40.0f);
    AddLineEffect(a, b, 5);  // now slot 40 is the oldest
    EXPECT_EQ(LineEffects[40].to[0], 99.0f);
    ClearLineEffects();
    for (const LineEffect& e : LineEffects) EXPECT_EQ(e.lifetime, 0);
}

}  // namespace
}  // namespace velmora
