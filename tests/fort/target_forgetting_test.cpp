// Dropping a fortress's references to a unit, a moving object or another
// fortress that goes: the lists close up behind the entry.
#include "fort/target_forgetting.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace velmora
