// Dropping a fortress's references to a unit, a moving object or another
// fortress that goes: the lists close up behind the entry.
#include "fort/target_forgetting.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_targets.h"
#include "fort/fort_tick.h"
#include "support/fort/fort_game_fixture.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"

namespace velmora {
namespace {

using test::FortGameFixture;

class TargetForgettingTest : public ::testing::Test {
protected:
    void SetUp() override {
        fort_ = game_.BringIntoPlay({"o o o", "o o o"}, 15, 15);
        other_ = game_.BringIntoPlay({"o"}, 16, 16, kFortPresent, 1);
        ASSERT_TRUE(fort_ && other_);
    }
    FortGameFixture game_;
    Fort* fort_ = nullptr;
    Fort* other_ = nullptr;
};

TEST_F(TargetForgettingTest, AGoneUnitLeavesEveryBuildOrdersTargetList) {
    FortUnit gone, a, b;
    fort_->buildOrderCount = 2;
    FortBuildOrder& first = fort_->buildOrders[0];
    FortBuildOrder& second = fort_->buildOrders[1];
    void* firstBefore[kBuildOrderTargetCount] = {&a, &gone, &b, &gone, nullptr, nullptr, nullptr, &a};
    for (int i = 0; i < kBuildOrderTargetCount; ++i) first.targets[i] = firstBefore[i];
    second.targets[kBuildOrderTargetCount - 1] = &gone;
    // Beyond the count: left alone.
    fort_->buildOrders[2].targets[0] = &gone;
    ForgetTargetUnit(fort_, &gone);
    const void* firstAfter[kBuildOrderTargetCount] = {&a, &b, nullptr, nullptr, nullptr, &a, nullptr, nullptr};
    for (int i = 0; i < kBuildOrderTargetCount; ++i) EXPECT_EQ(first.targets[i], firstAfter[i]) << i;
    for (void* t : second.targets) EXPECT_EQ(t, nullptr);
    EXPECT_EQ(fort_->buildOrders[2].targets[0], &gone);
    fort_->buildOrderCount = 0;
}

TEST_F(TargetForgettingTest, AGoneObjectLeavesTheTrackedListAndTheBlast) {
    MovingObjectList active, free;
    MovingObject o1(&active, &free), o2(&active, &free), o3(&active, &free);
    fort_->attachedObjectCount = 3;
    MovingObject* tracked[3] = {&o1, &o2, &o3};
    for (int i = 0; i < 3; ++i) {
        fort_->attachedObjects[i] = tracked[i];
        fort_->objectDetected[i] = uint8_t(10 + i);
    }
    fort_->death.blast = &o2;
    ForgetTargetObject(fort_, &o2);
    EXPECT_EQ(fort_->attachedObjectCount, 2);
    EXPECT_EQ(fort_->attachedObjects[0], &o1);
    EXPECT_EQ(fort_->attachedObjects[1], &o3);
    EXPECT_EQ(fort_->attachedObjects[2], nullptr);
    // What the radar and the tree noted moves with its object.
    EXPECT_EQ(fort_->objectDetected[1], 12);
    EXPECT_EQ(fort_->objectDetected[2], 0);
    EXPECT_EQ(fort_->death.blast, nullptr);
    // Another object leaves both alone.
    fort_->death.blast = &o1;
    ForgetTargetObject(fort_, &o2);
    EXPECT_EQ(fort_->attachedObjectCount, 2);
    EXPECT_EQ(fort_->death.blast, &o1);
    fort_->death.blast = nullptr;
    fort_->attachedObjectCount = 0;
}

TEST_F(TargetForgettingTest, AGoneFortressIsNoneInTheScanListsAndTheCursorFallsBackToTheFortressItself) {
    Fort* third = game_.BringIntoPlay({"o"}, 16, 16, kFortPresent, 2);
    ASSERT_NE(third, nullptr);
    FortScanResults& scan = fort_->tick.scan;
    scan.counts[kScanEnemyForts] = 3;
    Fort* enemies[3] = {other_, third, other_};
    for (int i = 0; i < 3; ++i) {
        scan.forts[kScanEnemyForts][i] = enemies[i];
        scan.distances[kScanEnemyForts][i] = float(100 + i);
    }
    scan.counts[kScanFriendlyForts] = 1;
    scan.forts[kScanFriendlyForts][0] = third;
    fort_->cursorTarget.hitFort = other_;
    ForgetFort(fort_, other_);
    // Its entries become none in place; the counts wait for the next scan.
    EXPECT_EQ(scan.counts[kScanEnemyForts], 3);
    EXPECT_EQ(scan.forts[kScanEnemyForts][0], nullptr);
    EXPECT_EQ(scan.forts[kScanEnemyForts][1], third);
    EXPECT_EQ(scan.distances[kScanEnemyForts][1], 101.0f);
    EXPECT_EQ(scan.forts[kScanEnemyForts][2], nullptr);
    EXPECT_EQ(scan.counts[kScanFriendlyForts], 1);
    EXPECT_EQ(scan.forts[kScanFriendlyForts][0], third);
    // The friendly path test skips the empty entries.
    scan.forts[kScanFriendlyForts][0] = nullptr;
    EXPECT_EQ(IsPathClearOfFriends(fort_, 0.0f, 0.0f, 100.0f, 0.0f, 1, 1.0f, 1.0f), 1);
    EXPECT_EQ(fort_->cursorTarget.hitFort, fort_);
    // A cursor on a third fortress stays.
    fort_->cursorTarget.hitFort = third;
    ForgetFort(fort_, other_);
    EXPECT_EQ(fort_->cursorTarget.hitFort, third);
}

// The index a whole teardown builds changes the same units in the same way
// as offering the gone unit to every unit of the fortress: the target
// lists close up, a unit target becomes a point on the gone unit's
// fortress, the current target is dropped.
TEST_F(TargetForgettingTest, TheTeardownsIndexForgetsAUnitAsTheFullOfferDoes) {
    // What each unit names afterwards, by name: 0 none, 1 the gone unit, 2
    // unit b, 3 the gone unit's fortress.
    using Seen = std::vector<int>;
    const auto run = [&](bool indexed) {
        FortUnit gone, a, b, c, d;
        const auto name = [&](const void* p) { return p == nullptr ? 0 : p == &gone ? 1 : p == &b ? 2 : p == other_ ? 3 : 9; };
        gone.fort = other_;
        for (FortUnit* u : {&a, &b, &c, &d}) {
            u->fort = fort_;
            fort_->units->AddUnique(u);
        }
        a.targetList[0] = &gone, a.targetList[1] = &b, a.targetList[2] = &gone;
        b.primaryTarget = TargetRef{kTargetUnit, &gone, 0.0f, 0.0f, 0.0f};
        c.currentTargetUnit = &gone;
        d.currentTargetUnit = &b;
        {
            std::optional<ScopedUnitTargetIndex> index;
            if (indexed) index.emplace();
            ForgetTargetUnit(fort_, &gone);
        }
        Seen seen;
        for (FortUnit* u : {&a, &b, &c, &d}) {
            for (int k = 0; k < 3; ++k) seen.push_back(name(u->targetList[k]));
            seen.push_back(u->primaryTarget.kind);
            seen.push_back(name(u->primaryTarget.reference));
            seen.push_back(name(u->currentTargetUnit));
        }
        for (FortUnit* u : {&a, &b, &c, &d}) fort_->units->Remove(u);
        return seen;
    };
    const Seen offered = run(false);
    const int kNone = kTargetNone;
    const Seen expected = {
        2, 0, 0, kNone, 0, 0,                // a: b kept, the gone unit out of its list
        0, 0, 0, kTargetFortPoint, 3, 0,     // b: a point on the gone unit's fortress
        0, 0, 0, kNone, 0, 0,                // c: its current target dropped
        0, 0, 0, kNone, 0, 2,                // d: names b still
    };
    EXPECT_EQ(offered, expected);
    EXPECT_EQ(run(true), offered);
}

}  // namespace
}  // namespace velmora
