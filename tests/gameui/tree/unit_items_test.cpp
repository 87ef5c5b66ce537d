/*
 * Checks the rows that stand for units, unit types and maintained build orders: where they are
 * inserted, which flags they start with, what their two gauges show, how they answer input and
 * what they save. The tests mostly set up a fortress and its type rows, add a row through the
 * tree's own functions, change the unit or order behind it, and call Update before reading the
 * row, since gauges and struck flags are compared after that refresh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fort/fort.h"
#include "game/game_clock.h"
#include "game/unit_data.h"
#include "gameui/menu_tree.h"
#include "gameui/tree/menu_tree_driver.h"
#include "platform/base/byte_io.h"
#include "gameui/tree/tree_item_common.h"
#include "gameui/tree/tree_state.h"
#include "gameui/tree/tree_event.h"
#include "tree_entry_fixture.h"
#include "support/fake_save_refs.h"
#include "unit/unit_groups.h"

namespace velmora::test {
namespace {

using UnitItemsTest = EntryTest;

// Counts from zero and returns null when the item has too few children; the item itself must not
// be null.
MenuTreeItem* Child(MenuTreeItem* item, int n) {
    MenuTreeItem* c = item->firstChild;
    while (c && n-- > 0) c = c->next;
    return c;
}

TEST_F(UnitItemsTest, UnitsSortIntoCategoriesByTechThenByteWiseName) {
    SetType(1, 1, 2.0f, "beta");
    SetType(2, 1, 2.0f, "Zeta");   // upper case sorts before lower case
    SetType(3, 1, 1.0f, "omega");  // lower tech first
    SetType(4, 3, 1.0f, "Engine");
    SetType(5, 0, 1.0f, "Tower");  // category 0: no row
    Fort* player = MakeFort("Home", 1);
    view_.followed = player;
    MenuTreeItem* row = AddFortItemToTree(player);
    ASSERT_NE(row, nullptr);
    // Added in an order that differs from the expected one, so the listing proves sorting and not
    // insertion. Type 4 comes first, yet its category is listed second. Among the attack units
    // omega leads with tech 1, then Zeta precedes beta at tech 2 because 'Z' (0x5A) is a smaller
    // byte than 'b' (0x62).
    for (int type : {4, 1, 2, 3}) EXPECT_NE(AddUnitToMenuTree(row, AddUnit(player, type)), nullptr);
    EXPECT_EQ(AddUnitToMenuTree(row, AddUnit(player, 5)), nullptr);
    EXPECT_EQ(Listing(row), "10:ATTACK UNITS 10:MOVEMENT UNITS");
    EXPECT_EQ(Listing(row->firstChild), "8:omega 8:Zeta 8:beta");
    EXPECT_EQ(row->firstChild->flags, 0x3Fu) << "the player's own category is open";
    // A unit row links its unit both ways and leaves with it.
    FortUnit* engine = static_cast<UnitItem*>(Child(row, 1)->firstChild)->unit;
    EXPECT_EQ(engine->treeNode, Child(row, 1)->firstChild);
    // Removing the row clears the unit's back link at once, but the category it leaves empty stays
    // until the fortress row's next Update.
    RemoveFromMenuTree(engine->treeNode);
    EXPECT_EQ(engine->treeNode, nullptr);
    row->Update();  // the empty category goes
    EXPECT_EQ(Listing(row), "10:ATTACK UNITS");
}

TEST_F(UnitItemsTest, ConstructorFlagsByOwnerAndCategory) {
    SetType(1, 1, 1.0f, "Gun", 100.0f, 0x2);
    SetType(2, 2, 1.0f, "Dynamo");  // no energy or supply gauge
    Fort* player = MakeFort("Home", 1);
    Fort* friendFort = MakeFort("Ally", 1);
    Fort* enemy = MakeFort("Raider", 2);
    view_.followed = player;
    FortUnit* gun = AddUnit(player, 1);
    gun->targetSearchMode = 4;
    // The friendly and enemy units share one type and the same flags, so the variant alone tells
    // them apart. The own rows carry 0x400 more and allow multiple selection. The derived byte of
    // the gun is the targetSearchMode of 4 set above.
    struct Case {
        const char* what;
        FortUnit* unit;
        uint32_t flags;
        uint8_t multiSelect, variant, derived;
    } cases[] = {
        {"own attack unit", gun, 0x40F23, 1, 1, 4},
        {"own unit without a second gauge", AddUnit(player, 2), 0x40523, 1, 1, 0},
        {"friendly unit", AddUnit(friendFort, 1), 0x40123, 0, 1, 0},
        {"enemy unit", AddUnit(enemy, 1), 0x40123, 0, 0, 0},
    };
    MenuTreeItem parent{MenuTreeRootTag{}};
    for (const Case& c : cases) {
        UnitItem item(c.unit, &parent, nullptr);
        // The highlight bit is masked out, so the comparison does not depend on it.
        EXPECT_EQ(item.flags & ~uint32_t(kTreeHighlighted), c.flags) << c.what;
        EXPECT_EQ(item.multiSelect, c.multiSelect) << c.what;
        EXPECT_EQ(item.variant, c.variant) << c.what;
        EXPECT_EQ(item.derivedByte, c.derived) << c.what;
        // The item is a local that dies at the end of this pass while the parent lives on, so it
        // is unlinked before the next one is made.
        item.Detach();
    }
}

TEST_F(UnitItemsTest, GaugeLevelsAndTheirMendedCases) {
    // The finite levels fit 1 + floor(11 * value / maximum): 999 of 1000 gives 1 + 10 = 11, 500
    // gives 1 + 5 = 6, and 1 still shows 1. So 12 is kept for a full gauge, and larger values are
    // held there. Zero, negative, infinite and NaN values give 0, as does a maximum of 0.
    struct Case {
        float value, maximum;
        int32_t level;
    } cases[] = {
        {1000, 1000, 12}, {1, 1000, 1},  {1500, 1000, 12}, {999, 1000, 11}, {0, 1000, 0},
        {500, 1000, 6},   {5, 0, 0},     {-20, 100, 0},    {std::numeric_limits<float>::infinity(), 10, 0},
        {std::nanf(""), 10, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HealthGaugeLevel(c.value, c.maximum), c.level) << c.value << "/" << c.maximum;
    EXPECT_EQ(GaugeColourForLevel(2), 2);
    EXPECT_EQ(GaugeColourForLevel(3), 1);
    EXPECT_EQ(GaugeColourForLevel(7), 0);
    EXPECT_EQ(GaugeColourForLevel(-4), 2) << "a level below 0 reads the first colour";
    EXPECT_EQ(GaugeColourForLevel(40), 0);
}

TEST_F(UnitItemsTest, UnitGaugesFollowHitPointsAndDisplayFlags) {
    SetType(1, 1, 1.0f, "Plain", 1000.0f, 0);
    SetType(2, 2, 1.0f, "Battery", 1000.0f, 0x2);
    SetType(3, 2, 1.0f, "Bonus", 1000.0f, 0x2 | 0x40);
    SetType(4, 2, 1.0f, "Depot", 1000.0f, 0x8);
    UnitType& battery = *UnitTypeAt(2);
    battery.energyCapacity[0] = 200.0f;
    Fort* player = MakeFort("Home", 1);
    view_.followed = player;
    MenuTreeItem* row = AddFortItemToTree(player);
    // The second gauge depends on the type's display flags; without any it stays at level 0,
    // colour 3. Energy of 199.5 out of 200 would be level 11 by proportion but counts as full. For
    // the bonus type, 10 is measured against the type's 1000 and gives level 1, while 60 passes
    // the unit's own full mark of 50 and gives 12.
    struct Case {
        const char* what;
        int type;
        float hitPoints, energy, unitFull;
        uint8_t levelA, colourA, levelB, colourB;
    } cases[] = {
        {"1 of 1000 shows 1", 1, 1.0f, 0, 0, 1, 2, 0, 3},
        {"above the maximum shows 12", 1, 1500.0f, 0, 0, 12, 0, 0, 3},
        {"no hit points, a zero reciprocal", 1, 0.0f, 0, 0, 0, 2, 0, 3},
        {"energy half full", 2, 1000.0f, 100.0f, 0, 12, 0, 6, 1},
        {"energy near full shows the capacity", 2, 1000.0f, 199.5f, 0, 12, 0, 12, 0},
        {"energy empty", 2, 1000.0f, 0.0f, 0, 12, 0, 0, 2},
        {"bonus unit short of its full energy", 3, 1000.0f, 10.0f, 50.0f, 12, 0, 1, 3},
        {"bonus unit full", 3, 1000.0f, 60.0f, 50.0f, 12, 0, 12, 0},
        {"supply without demand", 4, 1000.0f, 0, 0, 12, 0, 12, 0},
    };
    for (const Case& c : cases) {
        FortUnit* unit = AddUnit(player, c.type);
        unit->hitPoints = c.hitPoints;
        // Zero times infinity is NaN, so this case checks that the level still comes out as 0.
        if (c.hitPoints == 0.0f) unit->inverseMaxHitPoints = std::numeric_limits<float>::infinity();
        unit->energyLevel = c.energy;
        unit->energyCapacity = c.unitFull;
        if (c.type == 3) UnitTypeAt(3)->energyCapacity[0] = 1000.0f;
        auto* item = static_cast<UnitItem*>(AddUnitToMenuTree(row, unit));
        ASSERT_NE(item, nullptr) << c.what;
        item->Update();
        EXPECT_EQ(item->gaugeLevelA, c.levelA) << c.what;
        EXPECT_EQ(item->gaugeColourA, c.colourA) << c.what;
        EXPECT_EQ(item->gaugeLevelB, c.levelB) << c.what;
        EXPECT_EQ(item->gaugeColourB, c.colourB) << c.what;
        RemoveFromMenuTree(item);
    }
}

TEST_F(UnitItemsTest, MaintainedEntriesStrikeAndTakeTheOrderEvent) {
    SetType(1, 1, 1.0f, "Gun");
    UnitType& gun = *UnitTypeAt(1);
    gun.cost[0] = gun.cost[1] = gun.cost[2] = 1.0f;
    Fort* player = MakeFort("Home", 1);
    // Enough for the cost of 1 each, so the waiting time alone decides whether the entry is
    // struck.
    player->crystal = player->ore = player->rock = 100.0f;
    player->buildQueueEnabled = 0;
    view_.followed = player;
    MenuTreeItem* row = AddFortItemToTree(player);
    player->buildOrderCount = 1;
    player->buildOrders[0].type = &gun;
    player->buildOrders[0].flags = 0x1;  // waiting
    TheGameClock.Reset();
    // A frozen clock makes the elapsed time exact, so one millisecond on either side of the 12,000
    // limit can be told apart.
    TheGameClock.freezeCount = 1;
    TheGameClock.frozenTime = 50000;
    player->buildOrders[0].lastAttemptTime = 50000 - 11999;
    auto* entry = static_cast<MaintainedUnitItem*>(AddMaintainedUnitEntry(player, 0));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->parent->parent, row);
    EXPECT_TRUE(entry->flags & kTreeStruck) << "11,999 ms after the loss";
    const uint8_t order[kTreeEventSize] = {20, 0, 0, 0, 0};
    player->chosenBuildOrder = -1;
    // A struck entry refuses the order: it plays key 12 and leaves chosenBuildOrder at -1. Once
    // the wait is over, the same event stores the entry's index, 0.
    entry->OnInput(0, order);
    EXPECT_EQ(sound_.keys, std::vector<int>{12});
    EXPECT_EQ(player->chosenBuildOrder, -1);
    player->buildOrders[0].lastAttemptTime = 50000 - 12000;
    entry->Update();
    EXPECT_FALSE(entry->flags & kTreeStruck) << "12,000 ms after the loss";
    entry->OnInput(0, order);
    EXPECT_EQ(player->chosenBuildOrder, 0);
    player->buildQueueEnabled = 1;
    player->buildOrders[0].lastAttemptTime = 50000;
    entry->Update();
    EXPECT_FALSE(entry->flags & kTreeStruck) << "the automatic rebuild never strikes";
    // The record goes from under the entry: it leaves instead of reading it.
    player->buildOrderCount = 0;
    // Drops the refusal sound recorded earlier, so an empty list proves that this event made none.
    sound_.Clear();
    entry->OnInput(0, order);
    EXPECT_TRUE(sound_.keys.empty());
    EXPECT_EQ(entry->GetLinkedId(), -1);
    const int32_t alive = MenuTreeItemsAlive();
    row->Update();
    // Exactly one item fewer: this Update deletes the entry, and the pointer must not be used
    // afterwards.
    EXPECT_EQ(MenuTreeItemsAlive(), alive - 1);
    TheGameClock.Reset();
}

TEST_F(UnitItemsTest, ATypeRowChoosesPlacementAndKeepsCategoriesSixAndSeven) {
    SetType(10, 2, 1.0f, "Dynamo");
    SetType(11, 6, 1.0f, "Odd");
    SetType(12, 7, 1.0f, "Digger");
    MenuTreeItem parent{MenuTreeRootTag{}};
    const uint8_t press[kTreeEventSize] = {17, 0, 0, 0, 0};
    struct Case {
        int row;
        uint32_t category;
    } cases[] = {{10, 2}, {11, 4}, {12, 4}};
    // The view is reset for each case, with category 4 as a marker. Type 10 moves it to its own
    // category 2; types 11 and 12, of categories 6 and 7, leave it at 4, and their row number is
    // stored in selectedTypes[4].
    for (const Case& c : cases) {
        view_.viewMode = 0;
        view_.currentCategory = 4;
        UnitTypeItem item(c.row, &parent, nullptr);
        item.OnInput(0, press);
        EXPECT_EQ(view_.viewMode, 3u) << c.row;
        EXPECT_EQ(view_.currentCategory, c.category) << c.row;
        EXPECT_EQ(view_.selectedTypes[c.category], uint32_t(c.row)) << c.row;
    }
    // A linked id outside the type table sorts last.
    struct Foreign final : MenuTreeItem {
        Foreign() : MenuTreeItem(MenuTreeRootTag{}) {}
        int32_t GetLinkedId() override { return 900; }
    } foreign;
    // Rows are ordered by rising tech level, so a level this large falls behind real types with
    // levels such as 1 or 2.
    EXPECT_GT(LinkedTechLevel(&foreign), 1e20f);
}

}  // namespace
}  // namespace velmora::test

namespace velmora::test {
namespace {

TEST_F(UnitItemsTest, SavingWritesTheClassTagOfTheRowsType) {
    SetType(1, 1, 1.0f, "Gun");
    Fort* player = MakeFort("Home", 1);
    view_.followed = player;
    MenuTreeItem* row = AddFortItemToTree(player);
    MenuTreeItem* unitRow = AddUnitToMenuTree(row, AddUnit(player, 1));
    int32_t counter = 0;
    // Ids are given out here and must exist before they are registered as save references below.
    MenuTreeRoots[kFortsRoot]->NumberSubtree(&counter);
    struct Case {
        MenuTreeItem* item;
        uint8_t tag;
    } cases[] = {{row, kTagFortItem}, {row->firstChild, kTagCategoryItem}, {unitRow, kTagUnitItem},
                 {MenuTreeRoots[kFortsRoot], kTagMenuTreeItem}};
    FakeSaveRefs refs;
    // All four rows are registered before the first Save, so a record that refers to another row
    // can find its number.
    for (const Case& c : cases) refs.Assign(SaveRefKind::TreeItem, c.item, uint16_t(c.item->id));
    for (const Case& c : cases) {
        ByteWriter out;
        c.item->Save(out, refs);
        ASSERT_EQ(out.Size(), 237u);
        EXPECT_EQ(out.Data()[0], c.tag);
        // The id follows the tag byte, low byte first: 258 would be stored as 2, 1.
        EXPECT_EQ(out.Data()[1] | (out.Data()[2] << 8), c.item->id);
    }
}

}  // namespace
}  // namespace velmora::test

namespace velmora::test {
namespace {

TEST_F(UnitItemsTest, SecondGaugeReadsBonusEnergyPendingWorkSupplyAndBusy) {
    SetType(2, 2, 1.0f, "Bonus", 1000.0f, 0x2 | 0x40);
    SetType(3, 2, 1.0f, "Charger", 1000.0f, 0x2 | 0x4);
    SetType(4, 2, 1.0f, "Depot", 1000.0f, 0x8);
    UnitTypeAt(2)->energyCapacity[0] = 1000.0f;
    UnitTypeAt(3)->energyCapacity[0] = 400.0f;
    UnitTypeAt(3)->energyPerShot[0] = 5.0f;  // a charge factor: waits for its threshold
    Fort* player = MakeFort("Home", 1);
    view_.followed = player;
    // Two energy groups: slot 0 produces 2 and takes 4 a tick, slot 1
    // produces 3 and takes 3.
    player->unitGroups = UnitGroupSet::Create();
    ASSERT_NE(player->unitGroups, nullptr);
    player->unitGroups->count = 2;
    // The first index is the kind of sum, the second the slot. Slot 0 produces 2 + 0 and takes 3 +
    // 1; slot 1 produces 3 + 0 and takes 1 + 2.
    const float sums[4][2] = {{2.0f, 3.0f}, {0.0f, 0.0f}, {3.0f, 1.0f}, {1.0f, 2.0f}};
    for (int k = 0; k < 4; ++k)
        for (int g = 0; g < 2; ++g) player->unitGroups->groupValues[k][g] = sums[k][g];
    MenuTreeItem* row = AddFortItemToTree(player);
    // Supply is shown at ten times the sums, so slot 0 reads 20 of 40, level 6. Bonus energy is
    // added to the stored energy: 10 + 989.5 = 999.5 is shown as the full 1000, and 10 + 40 as 50.
    // The charger's 150 is past its threshold of 100 in both cases, so pending work alone changes
    // its colour, from 2 to 1. Slot 7 lies beyond the count of 2 and reads as full with nothing
    // supplied or demanded.
    struct Case {
        const char* what;
        int type;
        float energy, bonus;
        uint16_t work;
        uint32_t slot, busy;
        uint8_t levelB, colourB;
        float shownValue, shownCapacity;
    } cases[] = {
        {"bonus energy fills the store", 2, 10.0f, 989.5f, 0, 0, 0, 12, 0, 1000.0f, 1000.0f},
        {"bonus energy short of full", 2, 10.0f, 40.0f, 0, 0, 0, 1, 3, 50.0f, 1000.0f},
        {"charged, no pending work: waits", 3, 150.0f, 0, 0, 0, 0, 5, 2, 150.0f, 400.0f},
        {"charged with pending work", 3, 150.0f, 0, 1, 0, 0, 5, 1, 150.0f, 400.0f},
        {"supply below demand", 4, 0, 0, 0, 0, 0, 6, 1, 20.0f, 40.0f},
        {"supply meets demand", 4, 0, 0, 0, 1, 0, 12, 0, 30.0f, 30.0f},
        {"busy growing", 4, 0, 0, 0, 1, 1, 12, 3, 30.0f, 30.0f},
        {"a slot outside the set: no demand", 4, 0, 0, 0, 7, 0, 12, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        FortUnit* unit = AddUnit(player, c.type);
        unit->energyLevel = c.energy;
        unit->energyCapacity = c.type == 3 ? 400.0f : 1000.0f;
        unit->absorbedDamage = c.bonus;
        unit->fireLatch = c.work;
        unit->energyGroupIndex = c.slot;
        unit->complete = c.busy;
        unit->shotEnergyThreshold = 100.0f;
        unit->stateFlags |= kUnitStateBuilt;
        auto* item = static_cast<UnitItem*>(AddUnitToMenuTree(row, unit));
        ASSERT_NE(item, nullptr) << c.what;
        item->Update();
        EXPECT_EQ(item->gaugeLevelB, c.levelB) << c.what;
        EXPECT_EQ(item->gaugeColourB, c.colourB) << c.what;
        EXPECT_FLOAT_EQ(item->shownEnergy, c.shownValue) << c.what;
        EXPECT_FLOAT_EQ(item->shownCapacity, c.shownCapacity) << c.what;
        RemoveFromMenuTree(item);
    }
    UnitGroupSet::Destroy(player->unitGroups);
    // The fortress lives on until the fixture goes, so it must not keep a pointer to the destroyed
    // set.
    player->unitGroups = nullptr;
}

}  // namespace
}  // namespace velmora::test
