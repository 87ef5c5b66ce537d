// Avoidance steering: the free-arc table, the sweep quad and the chooser.
#include "fort/fort_avoidance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_tick.h"
#include "game/unit_data.h"
#include "support/fort/fort_game_fixture.h"
#include "platform/trig/fast_trig.h"

namespace velmora {
namespace {


std::vector<std::pair<float, float>> Arcs(const FreeArcTable& t) {
    std::vector<std::pair<float, float>> out;
    for (const FreeArc& a : t.arcs)
        if (a.inUse) out.push_back({a.start, a.width});
    return out;
}

// The free arcs in order of their start (table slots are reused).
void ExpectArcs(const FreeArcTable& t, const std::vector<std::pair<float, float>>& expected) {
    auto arcs = Arcs(t);
    std::sort(arcs.begin(), arcs.end());
    ASSERT_EQ(arcs.size(), expected.size());
    for (size_t i = 0; i < arcs.size(); ++i) {
        EXPECT_NEAR(arcs[i].first, expected[i].first, 1e-5f) << i;
        EXPECT_NEAR(arcs[i].second, expected[i].second, 1e-5f) << i;
    }
}

TEST(FreeArcTableTest, BlockingCutsTrimsSplitsAndDrops) {
    FreeArcTable t;
    BlockArc(0.0f, 1.0f, &t);  // an empty table: one free arc from the end
    ExpectArcs(t, {{1.0f, kTwoPi - 1.0f}});
    BlockArc(2.0f, 0.5f, &t);  // strictly inside: split
    ExpectArcs(t, {{1.0f, 1.0f}, {2.5f, kTwoPi - 2.5f}});
    BlockArc(0.5f, 1.0f, &t);  // over the first arc's start: trimmed
    ExpectArcs(t, {{1.5f, 0.5f}, {2.5f, kTwoPi - 2.5f}});
    BlockArc(1.4f, 0.8f, &t);  // over a whole arc: dropped
    ExpectArcs(t, {{2.5f, kTwoPi - 2.5f}});
    BlockArc(3.0f, 0.1f, &t);  // from inside to the end's side
    ExpectArcs(t, {{2.5f, 0.5f}, {3.1f, kTwoPi - 3.1f}});
    // A free arc that runs on past pi is cut where the block falls, also
    // beyond pi.
    FreeArcTable across;
    BlockArc(0.0f, 1.0f, &across);  // free from 1 round to -1
    BlockArc(-2.0f, 0.5f, &across);
    ExpectArcs(across, {{-1.5f, 1.5f}, {1.0f, kTwoPi - 2.0f - 1.0f}});
    BlockArc(-2.5f, 1.0f, &across);  // over the wrapped arc's end: trimmed
    ExpectArcs(across, {{-1.5f, 1.5f}, {1.0f, kTwoPi - 3.5f}});
    // A block that runs past pi is cut in two.
    FreeArcTable wrapped;
    BlockArcWrapped(3.0f, 0.5f, &wrapped);
    ExpectArcs(wrapped, {{3.5f - kTwoPi, kTwoPi - 0.5f}});
    BlockArcWrapped(-1.0f, 0.0f, &wrapped);  // nothing to block
    ExpectArcs(wrapped, {{3.5f - kTwoPi, kTwoPi - 0.5f}});
    // A full table cannot split any more: the call ends, the arcs stay.
    FreeArcTable full;
    for (int i = 0; i < FreeArcTable::kSize; ++i) full.arcs[i] = FreeArc{-3.0f + 0.18f * float(i), 0.1f, 1};
    BlockArc(-2.99f, 0.01f, &full);
    EXPECT_EQ(full.InUse(), FreeArcTable::kSize);
}

TEST(SweepQuadTest, TheQuadRunsAlongTheVelocityWidenedByTheRadius) {
    test::FortGameFixture game;
    Fort* f = game.BringIntoPlay({"o"}, 16, 16);
    ASSERT_NE(f, nullptr);
    f->x = 10, f->z = 20, f->velocityX = 1, f->velocityZ = 0, f->boundingRadius = 5;
    const SweepQuad q = BuildSweepQuad(*f, 10, 2);
    // From x 10 - 10 to 20 + 10, z 20 +- 10.
    EXPECT_FLOAT_EQ(q.box[0], 0);
    EXPECT_FLOAT_EQ(q.box[2], 30);
    EXPECT_FLOAT_EQ(q.box[1], 10);
    EXPECT_FLOAT_EQ(q.box[3], 30);
    EXPECT_FLOAT_EQ(q.centre[0], 15);
    EXPECT_FLOAT_EQ(q.centre[1], 20);
}

class ChooseAvoidHeadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        fort = game.BringIntoPlay({"o"}, 16, 16);
        ASSERT_NE(fort, nullptr);
        fort->heading = 0;
        fort->speed = 1;
        fort->travelHeading = 0;
        fort->controlBits[0] = 0;
        fort->controlBits[1] = kControlForward;
        TheFortTuning().At(0x1f0) = 0.2f;
        TheFortTuning().At(0x1f8) = 0.2f;
    }
    test::FortGameFixture game;
    Fort* fort = nullptr;
};

TEST_F(ChooseAvoidHeadingTest, NothingBlockedLeavesTheControls) {
    FreeArcTable none;
    ChooseAvoidHeading(fort, none, true);
    EXPECT_EQ(fort->controlBits[0], 0);
    EXPECT_EQ(fort->controlBits[1], kControlForward);
    EXPECT_EQ(fort->avoidance.holdCounter, 0);
}

TEST_F(ChooseAvoidHeadingTest, ABlockedTravelTurnsTowardsTheNearerFreeEdgeAndHolds) {
    const struct {
        float start, width, tolerance;
        uint8_t turn, thrust;
    } rows[] = {
        {0.5f, 1.0f, 0.2f, 2, kControlBack},      // free arc ahead on the right, far: reverse
        {0.1f, 1.0f, 0.2f, 2, kControlForward},   // near: keep going
        {-1.5f, 1.0f, 0.2f, 1, kControlBack},     // on the left
        {-1.5f, 1.0f, 1.0f, 1, kControlForward},  // within a wide tolerance
    };
    for (const auto& r : rows) {
        SetUp();
        TheFortTuning().At(0x1f0) = r.tolerance;
        FreeArcTable t;
        t.arcs[0] = FreeArc{r.start, r.width, 1};
        ChooseAvoidHeading(fort, t, true);
        EXPECT_EQ(fort->controlBits[0], r.turn) << r.start;
        EXPECT_EQ(fort->controlBits[1], r.thrust) << r.start;
        EXPECT_EQ(fort->avoidance.holdCounter, 1);
        // The threat gone, the held controls come back once.
        FreeArcTable none;
        ChooseAvoidHeading(fort, none, false);
        EXPECT_EQ(fort->controlBits[0], 0);
        EXPECT_EQ(fort->controlBits[1], kControlForward);
        EXPECT_EQ(fort->avoidance.holdCounter, 0);
    }
}

TEST_F(ChooseAvoidHeadingTest, AFreeTravelKeepsGoing) {
    FreeArcTable t;
    t.arcs[0] = FreeArc{-1.0f, 2.0f, 1};
    fort->travelHeading = 2.5f;  // outside: the hold starts
    ChooseAvoidHeading(fort, t, true);
    EXPECT_EQ(fort->controlBits[0], 0);
    EXPECT_EQ(fort->controlBits[1], kControlForward);
    EXPECT_EQ(fort->avoidance.holdCounter, 1);
    // Moving backwards: the travel is the heading turned round.
    fort->speed = -1;
    fort->heading = 3.1f;
    ChooseAvoidHeading(fort, t, true);
    EXPECT_EQ(fort->controlBits[1], kControlBack);
}

}  // namespace
}  // namespace velmora
