// The ramped performance values and repairs.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fort/fort.h"
#include "game/unit_type.h"
#include "platform/base/game_random.h"
#include "unit/fort_unit.h"
#include "unit/unit_value_ramp.h"

namespace velmora {
namespace {

// A ramp over n values with healthy 10 + i and damaged 2 + i (or the
// reverse for odd i), for a unit of 100 hit points.
struct RampFixture {
    // The ramp keeps the addresses of these elements and Apply writes through them later, so both
    // vectors get their final size in the constructor and must not grow afterwards.
    std::vector<float> values, inverses;
    UnitValueRamp ramp;
    explicit RampFixture(int n) : values(size_t(n)), inverses(size_t(n)) {
        // The scale is 1 / 50, so values begin to fall only below half health: 25 hit points give
        // 25 / 50 = 0.5, and anything from 50 up counts as 1.
        ramp.scale = 1.0f / (100.0f * 0.5f);
        for (int i = 0; i < n; ++i) {
            const float healthy = (i % 2) ? 2.0f + float(i) : 10.0f + float(i);
            const float damaged = (i % 2) ? 10.0f + float(i) : 2.0f + float(i);
            UnitValueRamp::Add(&ramp, healthy, damaged, &values[size_t(i)], &inverses[size_t(i)]);
        }
    }
    // Adds up the goodness of the recorded entries, where 1 is healthy and 0 damaged. Apply
    // spreads the damage unevenly, so this total is what the hit points fix, not the single
    // values.
    float Sum() const {
        float s = 0.0f;
        for (uint32_t i = 0; i < ramp.count; ++i) s += ramp.Goodness(i);
        return s;
    }
    // The small tolerance lets an entry that reached 1 through float steps still count as healthy.
    int Healthy() const {
        int n = 0;
        for (uint32_t i = 0; i < ramp.count; ++i) n += ramp.Goodness(i) >= 1.0f - 1e-5f;
        return n;
    }
};

TEST(UnitValueRamp, AddSetsHealthyValuesAndRecordsOnlyMovingOnes) {
    UnitValueRamp ramp;
    float a = 0, ia = 0, b = 0, ib = 7, c = 0;
    UnitValueRamp::Add(&ramp, 4.0f, 2.0f, &a, &ia);
    UnitValueRamp::Add(&ramp, 0.0f, 0.0f, &b, &ib);  // equal: not recorded
    UnitValueRamp::Add(&ramp, 5.0f, 1.0f, &c, nullptr);
    EXPECT_EQ(ramp.count, 2u);
    EXPECT_FLOAT_EQ(a, 4.0f);
    EXPECT_FLOAT_EQ(ia, 0.25f);
    EXPECT_FLOAT_EQ(ib, 0.0f);  // the inverse of 0 is 0
    // The range from 4 down to 2 is 2, and its inverse is 0.5.
    EXPECT_FLOAT_EQ(ramp.entries[0].inverseRange, 0.5f);
    // A twentieth entry is not recorded.
    RampFixture full(19);
    // The table is full at 19 entries, but Add must still write the healthy value, or the caller's
    // variable would stay at 0.
    float extra = 0;
    UnitValueRamp::Add(&full.ramp, 3.0f, 1.0f, &extra, nullptr);
    EXPECT_EQ(full.ramp.count, 19u);
    EXPECT_FLOAT_EQ(extra, 3.0f);
}

TEST(UnitValueRamp, InvariantsOverRandomHitPoints) {
    GameSrand(20);
    for (int round = 0; round < 200; ++round) {
        const int n = 1 + GameRand() % 19;
        RampFixture f(n);
        // The same ramp is taken up and down ten times, so the invariants have to hold whatever
        // hit points came before, not just from a fresh ramp.
        for (int step = 0; step < 10; ++step) {
            const float hp = float(GameRand() % 1001) / 10.0f;  // 0..100
            UnitValueRamp::Apply(&f.ramp, hp);
            const float d = std::min(1.0f, hp * f.ramp.scale);
            // The total goodness depends on the hit points alone: with 5 values and 20 hit points,
            // 20 / 50 = 0.4 and the sum must be 2.
            ASSERT_NEAR(f.Sum(), float(n) * d, 1e-3f) << "hp " << hp;
            if (hp >= 50.0f) {
                ASSERT_EQ(f.Healthy(), n);
            }
            for (int i = 0; i < n; ++i) {
                const float v = f.values[size_t(i)];
                const UnitValueRamp::Entry& e = f.ramp.entries[i];
                // The odd entries have a damaged value above the healthy one, so the bounds are
                // ordered with min and max first.
                ASSERT_GE(v, std::min(e.healthy, e.damaged) - 1e-4f);
                ASSERT_LE(v, std::max(e.healthy, e.damaged) + 1e-4f);
                if (v != 0.0f) {
                    ASSERT_NEAR(f.inverses[size_t(i)], 1.0f / v, 1e-5f);
                }
            }
        }
    }
}

TEST(UnitValueRamp, LossIsConcentratedAndRepairRestoresOneValueAtATime) {
    GameSrand(3);
    RampFixture f(8);
    // 25 hit points are half of the 50 at which the loss starts, so 8 values keep a total of 4.
    UnitValueRamp::Apply(&f.ramp, 25.0f);  // half of the goodness goes
    EXPECT_NEAR(f.Sum(), 4.0f, 1e-3f);
    // Concentrated: at most one value lies between damaged and healthy.
    int partial = 0;
    for (uint32_t i = 0; i < f.ramp.count; ++i) {
        const float t = f.ramp.Goodness(i);
        partial += t > 1e-4f && t < 1.0f - 1e-4f;
    }
    EXPECT_LE(partial, 1);
    // Healing in steps below half health moves one value per step (the
    // least healthy); the step to full health tops up the rest.
    float hp = 25.0f;
    // Health runs 27, 29 and so on to 49, then 51. Each step below 50 adds 8 x 2 / 50 = 0.32 to
    // the total; the last one crosses the threshold and may change several values, so it is left
    // out of the one-change check.
    while (hp < 50.0f) {
        std::vector<float> before;
        for (uint32_t i = 0; i < f.ramp.count; ++i) before.push_back(f.ramp.Goodness(i));
        hp += 2.0f;
        UnitValueRamp::Apply(&f.ramp, hp);
        int changed = 0;
        for (uint32_t i = 0; i < f.ramp.count; ++i) changed += std::fabs(f.ramp.Goodness(i) - before[i]) > 1e-4f;
        if (hp < 50.0f) {
            EXPECT_EQ(changed, 1) << hp;
        }
    }
    EXPECT_EQ(f.Healthy(), 8);
}

struct RepairUnit {
    FortList active, free;
    // The lists are declared before the fortress that takes their addresses; members are destroyed
    // in reverse order, so they also outlive it.
    Fort fort{&active, &free};
    UnitType type{};
    FortUnit unit;
    RepairUnit() {
        type.maxHitPoints = 100.0f;
        type.repairRate = 2.0f;
        type.repairCostFactor = 1.0f;
        type.cost[0] = 10.0f;
        type.cost[1] = 20.0f;
        type.cost[2] = 30.0f;
        unit.type = &type;
        unit.fort = unit.owner = &fort;
        unit.hitPoints = 40.0f;
        // A hit time and a repair mark are set from the start, so the tests can tell a repair that
        // keeps them from one that clears them.
        unit.firstHitTime = 5;
        unit.stateFlags = kUnitStateNeedsRepair;
        fort.crystal = fort.ore = fort.rock = 100.0f;
    }
};

TEST(Repair, PaysTheWeightedShareOfTheCost) {
    RepairUnit r;
    // Weights (a, b, c) = (1, 2, 1): (1 + 1 + 0.25) / 4 = 0.5625.
    r.fort.repairWeights[0] = 1.0f;
    r.fort.repairWeights[1] = 2.0f;
    r.fort.repairWeights[2] = 1.0f;
    EXPECT_FLOAT_EQ(r.unit.Repair(5.0f, 1), 50.0f);  // 2 x 5 hit points
    // Cost weight 0.5625 x 1 x 10 / 100 of each cost.
    EXPECT_NEAR(r.fort.crystal, 100.0f - 0.5625f, 1e-4f);
    EXPECT_NEAR(r.fort.ore, 100.0f - 1.125f, 1e-4f);
    EXPECT_NEAR(r.fort.rock, 100.0f - 1.6875f, 1e-4f);
    // 50 of 100 hit points is still damaged, so the first hit time stays.
    EXPECT_EQ(r.unit.firstHitTime, 5u);
}

TEST(Repair, WithoutWeightsItIsFreeAndAtTheMaximumTheMarksClear) {
    RepairUnit r;
    // 40 + 2 x 100 would be 240; the result is held at the maximum of 100, and reaching it clears
    // both marks.
    EXPECT_FLOAT_EQ(r.unit.Repair(100.0f, 1), 100.0f);
    EXPECT_FLOAT_EQ(r.fort.crystal, 100.0f);
    EXPECT_EQ(r.unit.firstHitTime, 0u);
    EXPECT_EQ(r.unit.stateFlags & kUnitStateNeedsRepair, 0u);
}

TEST(Repair, RefusedWhenItCannotBePaid) {
    RepairUnit r;
    r.fort.repairWeights[0] = 1.0f;
    r.fort.crystal = 0.0f;
    // The refusal is all or nothing: the hit points stay at 40 and the ore, though plentiful, is
    // not touched.
    EXPECT_FLOAT_EQ(r.unit.Repair(5.0f, 1), 40.0f);
    EXPECT_FLOAT_EQ(r.fort.ore, 100.0f);
    // Not paying, it goes ahead.
    EXPECT_FLOAT_EQ(r.unit.Repair(5.0f, 0), 50.0f);
}

TEST(Repair, ATypeWithoutHitPointsIsNeitherRepairedNorCharged) {
    RepairUnit r;
    // The cost share divides the healed points by the maximum, which has no meaning at 0, so such
    // a type must leave before any healing or payment.
    r.type.maxHitPoints = 0.0f;
    r.unit.hitPoints = 0.0f;
    r.fort.repairWeights[0] = 1.0f;
    EXPECT_EQ(r.unit.Repair(5.0f, 1), 0.0f);
    EXPECT_FLOAT_EQ(r.fort.crystal, 100.0f);
    EXPECT_EQ(r.unit.hitPoints, 0.0f);
}

}  // namespace
}  // namespace velmora
