/*
 * These tests step a fortress's builder and unit placement one tick at a time and check its cells,
 * resources, cooldowns and states between the ticks. Setting a command or a placement only records
 * it on the fortress; ExecuteBuilderCommand carries it out. A placement that lacks a hex hands the
 * builder a command of its own and waits for it, and both end by settling for a cooldown before
 * they are idle. Fortresses are drawn as rows of text whose first character stands at the column
 * and row given with them. The view, the open builder and the menu tree are global, so a test that
 * changes them puts them back.
 */
#include <gtest/gtest.h>

#include "fort/builder_command.h"
#include "fort/fort_build_queue.h"
#include "fort/fort.h"
#include "fort/hex_placement.h"
#include "fort/fort_builder.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "gameui/menu_tree.h"
#include "gameui/tree/menu_tree_driver.h"
#include "placement_test_util.h"
#include "support/fort/ascii_fort.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "support/fort/recording_fakes.h"
#include "unit/fort_unit.h"

namespace velmora {
namespace {

using test::AsciiRows;
using test::FortGameFixture;
using test::FortToAscii;
using test::JoinRows;
using test::kBuildingFortFlags;
using test::RecordingSoundSink;
using test::SetResources;

// Normal build delay 4 ticks, fortified 8 (round-number tuning).
constexpr int kNormalDelay = 4;
// Must match the tuning the fixture loads, as kNormalDelay must; the tick counts in the tests are
// worked out from these two.
constexpr int kFortifiedDelay = 8;

// One call is one tick for the builder and the placement together, since both cooldowns run down
// in it.
void Ticks(Fort* fort, int n) {
    for (int i = 0; i < n; ++i) ExecuteBuilderCommand(fort);
}

// A one-cell gap at (17, 15); the target (18, 15) would leave it with five
// neighbours.
const AsciiRows kGapHull = {
    ". . . o o . .",
    " . . o . . . .",
    ". . o o . . .",
};

// The hull's drawing starts at (14, 14), so its second row is row 15 with only (16, 15) filled.
// One command builds two hexes here, each charged and each followed by its own cooldown.
TEST(ExecuteBuilderCommand, BuildsTheGapFirstThenTheTargetAfterTheCooldown) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay(kGapHull, 14, 14, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    SetResources(fort, 10, 10, 10);
    SetBuilderCommand(fort, {18, 15}, kBuilderBuildNormal);

    Ticks(fort, 1);
    EXPECT_TRUE(fort->IsHexPresent({17, 15})) << "the gap, as a normal hex";
    EXPECT_FALSE(fort->IsHexPresent({18, 15}));
    EXPECT_EQ(fort->Cell({17, 15}) & kHexFortified, 0u);
    EXPECT_EQ(fort->builderCommand, kBuilderBuildNormal) << "the command stays for the target";
    EXPECT_EQ(fort->builderCooldown, kNormalDelay);
    EXPECT_FLOAT_EQ(fort->crystal, 9.0f);

    // The first build left the cooldown at 4. Three ticks bring it to 1, and the fourth brings it
    // to 0 and builds the target in that same tick.
    Ticks(fort, kNormalDelay - 1);
    EXPECT_FALSE(fort->IsHexPresent({18, 15})) << "waits for the cooldown";
    Ticks(fort, 1);
    EXPECT_TRUE(fort->IsHexPresent({18, 15}));
    EXPECT_EQ(fort->builderCommand, kBuilderSettling);
    EXPECT_FLOAT_EQ(fort->ore, 8.0f);
    // The 7 is the hex count: five in the hull at the start and the two built.
    EXPECT_FLOAT_EQ(fort->mass, 10.0f + 7.0f);

    // The target's own cooldown must run out before the builder is idle, again three ticks of
    // settling and a fourth that ends it.
    Ticks(fort, kNormalDelay - 1);
    EXPECT_EQ(fort->builderCommand, kBuilderSettling);
    Ticks(fort, 1);
    EXPECT_EQ(fort->builderCommand, kBuilderIdle);
}

// The pocket (19, 15), (20, 15) is closed by the target (21, 16): its cells
// are found as links one by one, the target comes last.
TEST(ExecuteBuilderCommand, FillsAnEnclosedPocketLinkByLink) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . . o o o .", " . . o . . o .", "o o o o . . ."}, 16, 14, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    SetResources(fort, 10, 10, 10);
    // The links are built as normal hexes although the command is for a fortified one. That is why
    // the waits between the steps are the normal delay, and only the target sets the fortified
    // one.
    SetBuilderCommand(fort, {21, 16}, kBuilderBuildFortified);
    Ticks(fort, 1);
    EXPECT_EQ(JoinRows(FortToAscii(*fort, 16, 14, 7, 3)), JoinRows({". . . o o o .", " . . o o . o .", "o o o o . . ."}));
    Ticks(fort, kNormalDelay);
    EXPECT_EQ(JoinRows(FortToAscii(*fort, 16, 14, 7, 3)), JoinRows({". . . o o o .", " . . o o o o .", "o o o o . . ."}));
    Ticks(fort, kNormalDelay);
    EXPECT_EQ(JoinRows(FortToAscii(*fort, 16, 14, 7, 3)), JoinRows({". . . o o o .", " . . o o o o .", "o o o o . # ."}));
    EXPECT_EQ(fort->builderCooldown, kFortifiedDelay);
    // Two normal links at 1 each and the fortified target at 2 leave 6.
    EXPECT_FLOAT_EQ(fort->rock, 10.0f - 1 - 1 - 2);
}

TEST(ExecuteBuilderCommand, AnImpossibleTargetEndsTheCommand) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({"o o o o o o o", " o o o o o o .", "o o o . . . .", " o o o o o o .", "o o o o o o o"},
                                    15, 14, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    SetResources(fort, 10, 10, 10);
    // This answer is no promise that the builder can do it: the same target is given up in the
    // first tick below, with no link built.
    ASSERT_EQ(CanPlaceHex(fort, {21, 16}, 1, 0, 1, 0, 1), kPlaceAfterLinks) << "the bay (18..20, 16) is closed by it";
    SetBuilderCommand(fort, {21, 16}, kBuilderBuildNormal);
    Ticks(fort, 1);
    EXPECT_EQ(fort->builderCommand, kBuilderSettling);
    EXPECT_FALSE(fort->IsHexPresent({21, 16}));
    EXPECT_FLOAT_EQ(fort->crystal, 10.0f) << "nothing charged";
    // A new command may replace one that is still settling, and this one too is turned down in a
    // single tick.
    SetBuilderCommand(fort, {25, 25}, kBuilderBuildNormal);  // no neighbour
    Ticks(fort, 1);
    EXPECT_EQ(fort->builderCommand, kBuilderSettling);
}

TEST(ExecuteBuilderCommand, HealsAndUpgrades) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o o o ."}, 14, 16, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    SetResources(fort, 10, 10, 10);
    // The hit points share the cell's word with its flags, so the field is cleared before 30 goes
    // in. A bare OR over 100 would give 126.
    fort->Cell({17, 16}) = (fort->Cell({17, 16}) & ~kHexHitPointsMask) | 30;
    SetBuilderCommand(fort, {17, 16}, kBuilderBuildNormal);
    Ticks(fort, 1);
    EXPECT_EQ(HexHitPoints(fort->Cell({17, 16})), 100u);
    EXPECT_FLOAT_EQ(fort->crystal, 10.0f) << "healing a normal hex is free";
    EXPECT_EQ(fort->builderCooldown, kNormalDelay);

    // Four ticks run the cooldown out and one is spare, so the next command starts from an idle
    // builder.
    Ticks(fort, kNormalDelay + 1);
    ASSERT_EQ(fort->builderCommand, kBuilderIdle);
    // The cell already holds a normal hex, so the command strengthens it in place and charges only
    // for the hit points it gains.
    SetBuilderCommand(fort, {18, 16}, kBuilderBuildFortified);
    Ticks(fort, 1);
    EXPECT_NE(fort->Cell({18, 16}) & kHexFortified, 0u);
    EXPECT_EQ(HexHitPoints(fort->Cell({18, 16})), 200u);
    EXPECT_FLOAT_EQ(fort->crystal, 9.0f) << "the upgrade: 2 x (1 - 100/200)";
    EXPECT_EQ(fort->builderCooldown, kFortifiedDelay);
}

// Each case starts from the row \". . o # o .\" with 5 of each resource. The field after is that
// same row, from column 14, once the command is done.
struct RemovalCase {
    const char* name;
    uint32_t command;
    bool builderOpen;
    bool buildView;
    HexPos target;
    const char* after;
    float crystalAfter;
};

// Outside the builder and the build view a removal is as by an attack (no
// refund); inside either it refunds.
const RemovalCase kRemovalCases[] = {
    {"crater in play", kBuilderCrater, false, false, {18, 16}, ". . o # . .", 5.0f},
    {"crater in the build view", kBuilderCrater, false, true, {18, 16}, ". . o # . .", 6.0f},
    {"crater in the builder", kBuilderCrater, true, false, {18, 16}, ". . o # . .", 6.0f},
    {"scrap in play", kBuilderScrap, false, false, {17, 16}, ". . o o o .", 5.0f},
    {"scrap in the build view", kBuilderScrap, false, true, {17, 16}, ". . o o o .", 7.0f},
};

// The crater cases take away the normal hex at (18, 16), worth 1 when refunded. The scrap cases
// turn the fortified hex at (17, 16) into a normal one, worth 2, so 5 becomes 7.
class BuilderRemoval : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(BuilderRemoval, RefundsOnlyInsideTheBuilderOrBuildView) {
    const RemovalCase& c = GetParam();
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o # o ."}, 14, 16, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    SetResources(fort, 5, 5, 5);
    FortBuilder builder;
    builder.mode = 1;  // not designing: the account does not pay here
    // The global points at a local object, so it must be null again before the builder goes out of
    // scope. Nothing between here and the reset may leave the test early, which is why the checks
    // are EXPECT and not ASSERT.
    if (c.builderOpen) TheFortBuilder = &builder;
    CurrentPlayerView->viewMode = c.buildView ? 1 : 0;
    SetBuilderCommand(fort, c.target, c.command);
    Ticks(fort, 1);
    EXPECT_EQ(JoinRows(FortToAscii(*fort, 14, 16, 6, 1)), JoinRows({c.after})) << c.name;
    EXPECT_FLOAT_EQ(fort->crystal, c.crystalAfter) << c.name;
    EXPECT_EQ(fort->builderCommand, kBuilderSettling);
    EXPECT_EQ(fort->builderCooldown, kNormalDelay);
    TheFortBuilder = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Cases, BuilderRemoval, ::testing::ValuesIn(kRemovalCases));

// The same kind of build is done twice, first with no fortress followed and then with this one, so
// the following alone makes the difference.
TEST(ExecuteBuilderCommand, PlaysTheBuildSoundOnlyForTheFollowedFortress) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o o . ."}, 14, 16, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    SetResources(fort, 10, 10, 10);
    // Nothing takes the sink as an argument; it only has to be alive during the ticks whose sounds
    // it records.
    RecordingSoundSink sounds;
    SetBuilderCommand(fort, {18, 16}, kBuilderBuildNormal);
    Ticks(fort, 1);
    EXPECT_TRUE(fort->IsHexPresent({18, 16}));
    EXPECT_TRUE(sounds.played.empty());

    CurrentPlayerView->followed = fort;
    // The first build settles while the fortress is already followed, so the single sound expected
    // below also shows that settling is silent.
    Ticks(fort, kNormalDelay + 1);
    SetBuilderCommand(fort, {19, 16}, kBuilderBuildNormal);
    Ticks(fort, 1);
    ASSERT_EQ(sounds.played.size(), 1u);
    EXPECT_EQ(sounds.played[0].call, RecordingSoundSink::kKey);
    EXPECT_EQ(sounds.played[0].id, kBuildSoundKey);
    CurrentPlayerView->followed = nullptr;
}

// One count starts below zero and must come up to 0. The other starts at 2 and gets three ticks,
// so the last one must not take it to -1.
TEST(ExecuteBuilderCommand, CooldownsNeverGoBelowZero) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o . . ."}, 14, 16, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    fort->builderCooldown = -3;
    fort->placementCooldown = 2;
    Ticks(fort, 3);
    EXPECT_EQ(fort->builderCooldown, 0);
    EXPECT_EQ(fort->placementCooldown, 0);
}

// No tick is run here, so every change seen comes from setting the command, before anything is
// built.
TEST(SetBuilderCommand, ClearsTheRebuildMarkOfItsKindAndCountsItDown) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o . . ."}, 14, 16, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    fort->lostHexes = 2;
    fort->lostFortifiedHexes = 1;
    // One cell carries the marks of both kinds, to show that a command clears only its own: the
    // normal one takes lostHexes from 2 to 1 and leaves the fortified mark and count alone.
    fort->Cell({17, 16}) |= kHexLost | kHexBuildQueueMark | kHexLostFortified;
    SetBuilderCommand(fort, {17, 16}, kBuilderBuildNormal);
    EXPECT_EQ(fort->lostHexes, 1);
    EXPECT_EQ(fort->lostFortifiedHexes, 1);
    EXPECT_EQ(fort->Cell({17, 16}) & (kHexLost | kHexBuildQueueMark), 0u);
    EXPECT_NE(fort->Cell({17, 16}) & kHexLostFortified, 0u);
    SetBuilderCommand(fort, {17, 16}, kBuilderBuildNormal);
    EXPECT_EQ(fort->lostHexes, 1) << "no mark, no count";
    SetBuilderCommand(fort, {17, 16}, kBuilderBuildFortified);
    EXPECT_EQ(fort->lostFortifiedHexes, 0);
    EXPECT_EQ(fort->Cell({17, 16}) & kHexLostFortified, 0u);
    EXPECT_EQ(fort->builderCommand, kBuilderBuildFortified);
    EXPECT_EQ(fort->builderTarget, (HexPos{17, 16}));
    // The count and the mark are made to disagree on purpose: the cell is marked lost while the
    // count is already 0, and taking the mark away must not make it negative.
    fort->lostHexes = 0;
    fort->Cell({18, 16}) |= kHexLost;
    SetBuilderCommand(fort, {18, 16}, kBuilderBuildNormal);
    EXPECT_EQ(fort->lostHexes, 0) << "a count of 0 stays 0";
}

// ---- unit placement ----

const UnitType* SmallUnit() { return UnitTypeAt(test::kTestUnitSmall); }

// The hull ends at (17, 16), so the unit's cell (18, 16) has no hex yet.
TEST(UnitPlacement, BuildsMissingHexesFirstThenPlacesTheUnit) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o o . ."}, 14, 16, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    SetResources(fort, 10, 10, 10);
    SetUnitPlacementCommand(fort, {18, 16}, 0, SmallUnit());
    EXPECT_EQ(fort->placementState, kPlacementPending);

    // The builder's turn in a tick comes before the placement's. The placement queues the hex in
    // this tick, but the builder only sees it in the next one.
    Ticks(fort, 1);
    EXPECT_EQ(fort->builderCommand, kBuilderBuildNormal) << "its hex is queued";
    EXPECT_EQ(fort->builderTarget, (HexPos{18, 16}));
    EXPECT_EQ(fort->UnitAt({18, 16}), nullptr);
    Ticks(fort, 1);
    EXPECT_TRUE(fort->IsHexPresent({18, 16}));
    EXPECT_EQ(fort->UnitAt({18, 16}), nullptr) << "waits while the builder works";
    // The fourth tick ends the builder's cooldown, and the placement, coming after it in the same
    // tick, finds the builder idle and puts the unit down.
    Ticks(fort, kNormalDelay);
    ASSERT_NE(fort->UnitAt({18, 16}), nullptr);
    EXPECT_EQ(fort->UnitAt({18, 16})->type, SmallUnit());
    EXPECT_EQ(fort->placementState, kPlacementSettling);
    EXPECT_EQ(fort->placementCooldown, kPlacementCooldownTicks);
    EXPECT_FLOAT_EQ(fort->crystal, 10.0f - 1 - 1) << "the hex and the unit";
    Ticks(fort, kPlacementCooldownTicks);
    EXPECT_EQ(fort->placementState, kPlacementIdle);
}

// The u marks a hex that already holds a unit. The unit count stays at 1 and nothing is paid, yet
// the placement still settles instead of staying pending.
TEST(UnitPlacement, AFootprintThatDoesNotFitEndsThePlacement) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o u . ."}, 14, 16, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    SetResources(fort, 10, 10, 10);
    SetUnitPlacementCommand(fort, {17, 16}, 0, SmallUnit());
    Ticks(fort, 1);
    EXPECT_EQ(fort->placementState, kPlacementSettling);
    EXPECT_EQ(fort->units->count, 1);
    EXPECT_FLOAT_EQ(fort->crystal, 10.0f);
}

// Rebuild-order entries in a subtree.
int MaintainedEntriesUnder(MenuTreeItem* item) {
    // The item itself is not counted, only what lies below it at any depth; a null item gives 0.
    int count = 0;
    for (MenuTreeItem* c = item ? item->firstChild : nullptr; c; c = c->next)
        count += (c->GetType() == 9 ? 1 : 0) + MaintainedEntriesUnder(c);
    return count;
}

// Three orders, each with a tree entry under the fortress's row; the
// middle one is placed.
struct OrderQueue {
    // The roots must exist before the fortress's row, and the row before the entries that hang
    // under it. The values tell order and slot apart: order 1 has settings 101, 201 and 301, and
    // its extras run from 10.
    explicit OrderQueue(Fort* fort) {
        BuildMenuTreeRoots(0);
        AddFortItemToTree(fort);
        for (int i = 0; i < 3; ++i) {
            FortBuildOrder& o = fort->buildOrders[i];
            o.type = SmallUnit();
            o.x = 17 + i;
            o.y = 16;
            o.facing = i;
            o.settings[0] = 100 + uint32_t(i);
            o.settings[1] = 200 + uint32_t(i);
            o.settings[2] = 300 + uint32_t(i);
            // Each target is the address of its own slot, used here only as a distinct value to
            // compare. After an order moves down, its targets still name the slots they came from,
            // which shows that they moved with it.
            for (int t = 0; t < kBuildOrderTargetCount; ++t) o.targets[t] = &o.targets[t];
            for (int e = 0; e < kBuildOrderExtraCount; ++e) o.extras[e] = uint32_t(10 * i + e);
            // The count goes up first, so order i is already part of the queue when its tree entry
            // is made.
            fort->buildOrderCount = i + 1;
            o.marker = AddMaintainedUnitEntry(fort, i);
        }
    }
    // The tests delete the markers still in the queue before this runs. As the queue is declared
    // after the fixture, the roots go while the fortress still exists.
    ~OrderQueue() { DestroyMenuTreeRoots(); }
    // A copy would tear down the same global roots a second time.
    OrderQueue(const OrderQueue&) = delete;
    OrderQueue& operator=(const OrderQueue&) = delete;
};

// The hexes under all three orders are already there, so one tick is enough to place the unit.
// Order 1 is used because it has a neighbour on each side: order 0 must stay where it is and order
// 2 must move down into its place.
TEST(UnitPlacement, FromAnOrderTakesItsSettingsAndReindexesTheQueue) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o o o o ."}, 14, 16, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    SetResources(fort, 10, 10, 10);
    UnitTypeAt(test::kTestUnitSmall)->buildTime = 9.0f;
    OrderQueue queue(fort);
    // These are read before the tick, because closing the gap overwrites the slots they come from.
    MenuTreeItem* lastMarker = fort->buildOrders[2].marker;
    const void* lastTargets0 = fort->buildOrders[2].targets[0];
    const void* placedTargets3 = fort->buildOrders[1].targets[3];
    // Set to the order about to be placed, so that the 0 expected at the end can only come from a
    // new choice.
    fort->chosenBuildOrder = 1;

    // The row lists its units (flag 2, as the player's fortress row has it).
    fort->attachments[0]->flags |= kTreeDerived2;
    SetUnitPlacementFromOrder(fort, 1);
    EXPECT_EQ(fort->placementPos, (HexPos{18, 16}));
    EXPECT_EQ(fort->placementFacing, 1);
    Ticks(fort, 1);

    FortUnit* unit = fort->UnitAt({18, 16});
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->facingIndex, 1u);
    // The three settings of order 1 arrive in three separate fields of the unit, in the order they
    // were stored.
    EXPECT_EQ(unit->targetSearchMode, 101u);
    EXPECT_EQ(unit->unitFlags, 201u);
    EXPECT_EQ(unit->orderWord, 301u);
    EXPECT_EQ(static_cast<const void*>(unit->targetList[3]), placedTargets3);
    // Order 1, slot 2: 10 x 1 + 2.
    EXPECT_EQ(unit->orderExtras[2], 12u);
    EXPECT_EQ(unit->fromMaintainedOrder, 1u);

    EXPECT_EQ(fort->buildOrderCount, 2);
    EXPECT_EQ(MaintainedEntriesUnder(fort->attachments[0]), 2) << "the placed order's entry is deleted";
    EXPECT_NE(unit->treeNode, nullptr) << "the built unit has its row";
    EXPECT_EQ(fort->buildOrders[1].marker, lastMarker) << "the later order moved down";
    EXPECT_EQ(MaintainedUnitEntryIndex(lastMarker), 1);
    EXPECT_EQ(fort->buildOrders[1].targets[0], lastTargets0);
    EXPECT_EQ(MaintainedUnitEntryIndex(fort->buildOrders[0].marker), 0);
    // The slot left over at the end lets go of its marker; otherwise two slots would hold the same
    // entry and it could be deleted twice.
    EXPECT_EQ(fort->buildOrders[2].marker, nullptr);
    EXPECT_EQ(fort->placementCooldown, 4) << "half the build time of 9, truncated";
    EXPECT_EQ(fort->chosenBuildOrder, 0) << "the queue was rescored";
    EXPECT_FLOAT_EQ(fort->crystal, 9.0f);
    // Only the orders still in the queue have entries left to delete, and this must happen before
    // the queue's destructor takes down the roots.
    for (int i = 0; i < fort->buildOrderCount; ++i) delete fort->buildOrders[i].marker;
}

// The build time is 9 as in the test above, where it gave a cooldown of 4, so the different result
// comes from the queue being switched off.
TEST(UnitPlacement, FromAnOrderWithTheQueueDisabledHasNoWait) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o o o o ."}, 14, 16, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    SetResources(fort, 10, 10, 10);
    UnitTypeAt(test::kTestUnitSmall)->buildTime = 9.0f;
    OrderQueue queue(fort);
    fort->buildQueueEnabled = 0;
    SetUnitPlacementFromOrder(fort, 0);
    Ticks(fort, 1);
    ASSERT_NE(fort->UnitAt({17, 16}), nullptr);
    // The build time plays no part now; the placement gets the same fixed cooldown as one that
    // came from no order.
    EXPECT_EQ(fort->placementCooldown, kPlacementCooldownTicks);
    EXPECT_EQ(fort->chosenBuildOrder, -1);
    for (int i = 0; i < fort->buildOrderCount; ++i) delete fort->buildOrders[i].marker;
}

// The change is made after the placement is set and before its first tick, the moment at which its
// order can go stale.
struct StaleOrderCase {
    const char* name;
    void (*change)(Fort*);
};

// The markers are deleted while the count still covers them. Once it is 0 a second call does
// nothing, so the test can also use this to clean up after any case.
void ClearQueue(Fort* fort) {
    for (int i = 0; i < fort->buildOrderCount; ++i) delete fort->buildOrders[i].marker;
    fort->buildOrderCount = 0;
}
// The placement is for index 2. With one of three orders gone only 0 and 1 remain, so the index
// now lies past the end.
void DropFirstOrder(Fort* fort) { RemoveBuildOrder(fort, 0); }
// The queue is left whole here, so the view alone has to cancel the placement.
void EnterBuildView(Fort*) { CurrentPlayerView->viewMode = 1; }

// A placement whose order is gone (the queue cleared or shortened since)
// or that meets the build view is cancelled, and builds nothing.
const StaleOrderCase kStaleOrderCases[] = {
    {"the queue was cleared", ClearQueue},
    {"an earlier order was taken out", DropFirstOrder},
    {"the view is in build view", EnterBuildView},
};

class StaleOrderPlacement : public ::testing::TestWithParam<StaleOrderCase> {};

// A cancelled placement goes straight to idle, without the settling that follows one that did not
// fit.
TEST_P(StaleOrderPlacement, IsCancelled) {
    const StaleOrderCase& c = GetParam();
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o o o o ."}, 14, 16, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    SetResources(fort, 10, 10, 10);
    OrderQueue queue(fort);
    SetUnitPlacementFromOrder(fort, 2);
    c.change(fort);
    Ticks(fort, 1);
    EXPECT_EQ(fort->placementState, kPlacementIdle) << c.name;
    EXPECT_EQ(fort->units->count, 0) << c.name;
    EXPECT_FLOAT_EQ(fort->crystal, 10.0f) << c.name;
    // Needed for the cases that leave orders behind: their entries must go before the queue's
    // destructor destroys the tree.
    ClearQueue(fort);
    CurrentPlayerView->viewMode = 0;
}

INSTANTIATE_TEST_SUITE_P(Cases, StaleOrderPlacement, ::testing::ValuesIn(kStaleOrderCases));

// The queue is empty, so even index 0 is past its end; -1 covers the other side.
TEST(UnitPlacement, AnOrderIndexOutsideTheQueueSetsNothing) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o o . ."}, 14, 16, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    SetUnitPlacementFromOrder(fort, 0);
    SetUnitPlacementFromOrder(fort, -1);
    EXPECT_EQ(fort->placementState, kPlacementIdle);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// A lost unit's order keeps what its rebuilt unit takes over; placing it
// hands the same values to the new unit.
TEST(RebuildOrder, CarriesTheLostUnitsSettingsToItsReplacement) {
    // The order is written from a unit that is then destroyed, so whatever reaches the replacement
    // was kept by the order itself.
    test::FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o o o ."}, 14, 16, test::kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    test::SetResources(fort, 10, 10, 10);
    FortUnit lost;
    const HexPos at{18, 16};
    ASSERT_TRUE(BuildFortUnit(&lost, fort, fort, &at, 2, SmallUnit(), 1, nullptr));
    lost.targetSearchMode = 3;
    lost.unitFlags = 0x40;
    lost.orderWord = 9;
    // The order carries the lost unit's targets, less the lost unit itself
    // (a destroyed unit leaves every build order's list; later entries move
    // down).
    FortUnit keeper;
    lost.targetList[4] = &lost;
    lost.targetList[5] = &keeper;
    lost.orderExtras[1] = 77;
    // The order has to be made while the unit still holds its settings and targets. Destroying the
    // unit afterwards takes it out of the order's list, so keeper moves from slot 4 + 1 to slot 4
    // and slot 5 becomes null.
    ASSERT_EQ(AppendRebuildOrder(fort, &lost, 123456u), 1);
    lost.lossFlag = 0;
    DestroyFortUnit(&lost);

    const FortBuildOrder& order = fort->buildOrders[0];
    EXPECT_EQ(order.type, SmallUnit());
    EXPECT_EQ(order.facing, 2);
    EXPECT_EQ(order.x, 18);
    EXPECT_EQ(order.lastAttemptTime, 123456u);
    SetUnitPlacementFromOrder(fort, 0);
    // The hex at (18, 16) outlived its unit, so nothing has to be built first and one tick is
    // enough.
    Ticks(fort, 1);
    FortUnit* rebuilt = fort->UnitAt(at);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->facingIndex, 2u);
    EXPECT_EQ(rebuilt->targetSearchMode, 3u);
    EXPECT_EQ(rebuilt->unitFlags, 0x40u);
    EXPECT_EQ(rebuilt->orderWord, 9u);
    EXPECT_EQ(rebuilt->targetList[4], &keeper);
    EXPECT_EQ(rebuilt->targetList[5], nullptr);
    EXPECT_EQ(rebuilt->orderExtras[1], 77u);
    EXPECT_EQ(rebuilt->fromMaintainedOrder, 0u) << "the order had no tree entry";
    EXPECT_EQ(fort->buildOrderCount, 0);

    // Only the count is raised; the entries behind it stay unfilled. It goes back to 0 below so
    // that nothing later takes them for real orders.
    fort->buildOrderCount = kFortBuildOrderCapacity;
    EXPECT_EQ(AppendRebuildOrder(fort, rebuilt, 1u), 0) << "a full table records nothing";
    fort->buildOrderCount = 0;
}

}  // namespace
}  // namespace velmora
