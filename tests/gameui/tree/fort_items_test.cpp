#include <gtest/gtest.h>

#include "fort/fort.h"
#include "fort/fort_flags.h"
#include "game/unit_data.h"
#include "gameui/menu_tree.h"
#include "gameui/tree/menu_tree_driver.h"
#include "game/unit_type.h"
#include "game/unit_type_offer.h"
#include "gameui/tree/tree_state.h"
#include "gameui/tree/tree_event.h"
#include "render/math/projection_values.h"
#include "scene/render_scene.h"
#include "tree_entry_fixture.h"
#include "unit/moving_object.h"

namespace velmora::test {
namespace {

class FortItemsTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        savedFar_ = ProjectionFar;
        ProjectionFar = 300.0f;  // closer than the radar's 800
        player_ = MakeFort("Home", 1);
        view_.followed = player_;
        AddFortItemToTree(player_);
    }
    void TearDown() override {
        ProjectionFar = savedFar_;
        EntryTest::TearDown();
    }
    // A fortress row made far out of range, then moved to x.
    FortItem* Row(const char* name, uint32_t team, float x) {
        Fort* fort = MakeFort(name, team, 5000.0f, 0.0f);
        auto* row = static_cast<FortItem*>(AddFortItemToTree(fort));
        fort->x = x;
        return row;
    }
    float savedFar_ = 0.0f;
    Fort* player_ = nullptr;
};

TEST_F(FortItemsTest, TheConstructorSetsTheRowByGroup) {
    struct Case {
        const char* what;
        Fort* fort;
        int type;
        const char* label;
        uint8_t multiSelect, variant;
        int8_t side;
    };
    Fort* friendFort = MakeFort("Ally", 1, 5000.0f);
    Fort* enemy = MakeFort("Raider", 3, 5000.0f);
    Fort* loner = MakeFort("Loner", 0xFFFFFFFFu, 5000.0f);
    const Case cases[] = {
        {"player", player_, 1, "PLAYER'S FORT", 1, 1, 9},
        {"friend", friendFort, 4, "FRIENDLY FORT", 0, 1, 9},
        {"enemy", enemy, 2, "ENEMY FORT", 0, 0, 11},
        {"no team", loner, 2, "ENEMY FORT", 0, 0, 6},
    };
    for (const Case& c : cases) {
        MenuTreeItem* row = c.fort == player_ ? player_->attachments[0] : AddFortItemToTree(c.fort);
        ASSERT_NE(row, nullptr) << c.what;
        EXPECT_EQ(row->GetType(), c.type) << c.what;
        EXPECT_STREQ(row->label, c.label) << c.what;
        EXPECT_EQ(row->multiSelect, c.multiSelect) << c.what;
        EXPECT_EQ(row->variant, c.variant) << c.what;
        EXPECT_EQ(row->side, c.side) << c.what;
        EXPECT_EQ(c.fort->attachments[0], row) << c.what;
    }
    // A 32-character fortress name is cut to the row's 19.
    Fort* longName = MakeFort("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 1, 5000.0f);
    EXPECT_STREQ(AddFortItemToTree(longName)->name, "ABCDEFGHIJKLMNOPQRS");
}

TEST_F(FortItemsTest, FirstSightingsAlertAndSoundOnce) {
    SetType(5, 0, 1.0f, "Tower");
    struct Case {
        const char* what;
        uint32_t team;
        bool commandUnit;
        float x;
        int32_t frame;
        std::vector<int> sounds;
        bool alerted;
    };
    const Case cases[] = {
        {"far enemy with a command unit", 2, true, 500.0f, 1, {177 + 5}, true},
        {"far enemy without one", 2, false, 500.0f, 1, {213}, true},
        {"far friend without one", 1, false, 500.0f, 1, {}, true},
        {"close enemy", 2, false, 100.0f, 1, {194}, true},
        {"close friend", 1, true, 100.0f, 1, {}, true},
        {"first frame of a game", 2, true, 500.0f, 0, {}, false},
        {"out of radar range", 2, true, 900.0f, 1, {}, false},
    };
    for (const Case& c : cases) {
        FortItem* row = Row(c.what, c.team, c.x);
        if (c.commandUnit) row->fort->commandUnit = AddUnit(row->fort, 5);
        SceneFrameCount = c.frame;
        sound_.Clear();
        row->Update();
        EXPECT_EQ(sound_.defaults, c.sounds) << c.what;
        EXPECT_EQ(row->alertFlags != 0 || (row->flags & (kTreeLabelAlertA | kTreeLabelAlertB)), c.alerted) << c.what;
        EXPECT_EQ(row->fort->detected, c.x < 800.0f ? 1 : 0) << c.what;
        if (c.alerted && row->GetType() == 2) {
            EXPECT_EQ(TreeSelection.moodByte, c.x <= 300.0f ? 1 : 0) << c.what;
        }
        ResetTreeSelection();
        SceneFrameCount = 1;
    }
}

TEST_F(FortItemsTest, TheCloseRangeSoundComesOnceAndTheAlertFlashesSixTimes) {
    FortItem* row = Row("Raider", 2, 100.0f);
    sound_.Clear();
    std::vector<uint32_t> alertBits;
    for (int i = 0; i < 8; ++i) {
        row->Update();
        alertBits.push_back(row->flags & (kTreeLabelAlertA | kTreeLabelAlertB));
    }
    EXPECT_EQ(sound_.defaults, std::vector<int>{194});
    const std::vector<uint32_t> expected = {kTreeLabelAlertB, kTreeLabelAlertA, kTreeLabelAlertB, kTreeLabelAlertA,
                                            kTreeLabelAlertB, kTreeLabelAlertA, 0, 0};
    EXPECT_EQ(alertBits, expected);
    EXPECT_NE(player_->attachments[0]->alertFlags + MenuTreeRoots[kFortsRoot]->alertFlags, 0)
        << "the alert went up to the root";
    // Leaving and coming back plays nothing more.
    row->fort->x = 500.0f;
    row->Update();
    row->fort->x = 100.0f;
    row->Update();
    EXPECT_EQ(sound_.defaults, std::vector<int>{194});
    EXPECT_TRUE(row->flags & kTreeEnabled) << "a fortress once seen stays listed";
    row->fort->x = 5000.0f;
    row->Update();
    EXPECT_TRUE(row->flags & kTreeEnabled);
}

TEST_F(FortItemsTest, AHiddenFortressIsSeenByItsLaunchedObjectOnly) {
    FortItem* row = Row("Shadow", 2, 100.0f);
    row->fort->kindFlags = kFortKindCloaked;  // hidden: cloaked, and no alert has revealed it
    row->fort->lastSeenX = 100.0f;  // where it was last seen
    MovingObjectList active, freeList;
    MovingObject object(&active, &freeList);
    object.position[0] = 50.0f;
    object.position[2] = 40.0f;
    row->fort->attachedObjects[0] = &object;
    row->fort->attachedObjectCount = 1;
    row->Update();
    EXPECT_EQ(row->fort->detected, 0);
    EXPECT_EQ(row->fort->objectDetected[0], 1);
    EXPECT_EQ(row->fort->nearestX, 50.0f) << "the object is nearer than any point of the fortress";
    EXPECT_EQ(row->fort->nearestZ, 40.0f);
    // A player who sees all sees the fortress too.
    player_->kindFlags = 0x200000;
    row->Update();
    EXPECT_EQ(row->fort->detected, 1);
    row->fort->attachedObjectCount = 0;
    row->fort->attachedObjects[0] = nullptr;
}

// Only a cloak that no alert has revealed hides a fortress from the
// radar: one whose alert runs (it was hit, or its guns found a target)
// stays in sight, cloak or none, with or without its shield.
TEST_F(FortItemsTest, AFortressOnAlertStaysOnTheRadar) {
    struct Case {
        const char* what;
        uint32_t kind;
        uint8_t detected;
    };
    const Case cases[] = {
        {"no kind flag", 0, 1},
        {"on alert", kFortKindRevealed, 1},
        {"on alert behind its shield", kFortKindRevealed | kFortKindWideShield, 1},
        {"cloaked and on alert", kFortKindCloaked | kFortKindRevealed, 1},
        {"cloaked", kFortKindCloaked, 0},
        {"cloaked behind its shield", kFortKindCloaked | kFortKindWideShield, 0},
    };
    FortItem* row = Row("Raider", 2, 100.0f);
    for (const Case& c : cases) {
        row->fort->kindFlags = c.kind;
        row->Update();
        EXPECT_EQ(row->fort->detected, c.detected) << c.what;
        EXPECT_EQ((row->flags & kTreeOnRadar) != 0, c.detected == 1) << c.what;
    }
    row->fort->kindFlags = 0;
}

TEST_F(FortItemsTest, TheFilterHidesRowsThatStayDetected) {
    FortItem* enemy = Row("Raider", 2, 100.0f);
    FortItem* friendRow = Row("Ally", 1, 100.0f);
    for (int32_t filter : {0, 1, 2, 3}) {
        TreeFilter = filter;
        enemy->Update();
        friendRow->Update();
        EXPECT_EQ((enemy->flags & kTreeShown) != 0, filter == 0 || filter == 3) << filter;
        EXPECT_EQ((friendRow->flags & kTreeShown) != 0, filter == 0 || filter == 2) << filter;
        EXPECT_EQ(friendRow->flags & 0x30000u, 0x30000u) << filter;
    }
    TreeFilter = 0;
}

TEST_F(FortItemsTest, TheHealthGaugeCountsTheCommandUnitOrAllUnits) {
    SetType(1, 1, 1.0f, "Gun", 1000.0f);
    SetType(5, 0, 1.0f, "Tower", 500.0f);
    FortItem* row = Row("Raider", 2, 100.0f);
    FortUnit* a = AddUnit(row->fort, 1);
    FortUnit* b = AddUnit(row->fort, 1);
    row->Update();
    EXPECT_EQ(row->gaugeLevelA, 12);
    a->hitPoints = 1.0f;
    b->hitPoints = 0.0f;
    row->Update();
    EXPECT_EQ(row->gaugeLevelA, 1) << "1 of 2000 shows 1, never 0";
    EXPECT_EQ(row->gaugeColourA, 2);
    FortUnit* tower = AddUnit(row->fort, 5);
    row->fort->commandUnit = tower;
    tower->hitPoints = 250.0f;
    row->Update();
    EXPECT_EQ(row->gaugeLevelA, 6) << "the command unit alone";
    EXPECT_EQ(row->gaugeColourA, 1);
    EXPECT_EQ(row->hitPointsMax, 500.0f);
}

TEST_F(FortItemsTest, TheBuildingListOffersTypesByCategoryThenTheLandTools) {
    SetType(1, 1, 1.0f, "Gun");
    SetType(2, 3, 1.0f, "Engine");
    SetType(3, 1, 1.0f, "Cannon");
    SetType(4, 0, 1.0f, "Tower");
    SetType(5, 2, 1.0f, "Dynamo");
    UnitTypeAt(5)->sideBits = 0x4;  // not for side 0 (mask 12)
    SetType(6, 2, 9.0f, "Titan");   // above the tech limit
    SetType(7, 2, 1.0f, "Hidden");
    UnitTypeAt(7)->buildable = 0;
    player_->techLevel = 5.0f;
    struct Case {
        uint8_t side;
        const char* listing;
    } cases[] = {
        {0, "11:Tower 10:ATTACK UNITS 10:MOVEMENT UNITS 12:REMOVE UNIT 12:BUILD LAND 12:FORTIFY LAND 12:DESTROY LAND"},
        {7, "11:Tower 10:ATTACK UNITS 10:ENERGY UNITS 10:MOVEMENT UNITS 12:REMOVE UNIT 12:BUILD LAND 12:FORTIFY LAND "
            "12:DESTROY LAND"},
    };
    for (const auto& c : cases) {
        player_->sideByte = c.side;
        RebuildFortBuildingList(player_, 0);
        MenuTreeItem* list = MenuTreeRoots[kBuildingListRoot]->firstChild;
        ASSERT_NE(list, nullptr);
        EXPECT_STREQ(list->name, "FORT BUILDING LIST");
        EXPECT_EQ(player_->attachments[1], list);
        EXPECT_EQ(Listing(list), c.listing) << int(c.side);
        EXPECT_EQ(Listing(list->firstChild->next), "11:Cannon 11:Gun");
    }
    for (int row = 1; row <= 7; ++row) *UnitTypeAt(row) = UnitType{};
    RebuildFortBuildingList(player_, 0);
    EXPECT_EQ(Listing(MenuTreeRoots[kBuildingListRoot]->firstChild),
              "12:REMOVE UNIT 12:BUILD LAND 12:FORTIFY LAND 12:DESTROY LAND")
        << "without buildable types the tools are the first children";
    EXPECT_EQ(SideExclusionMask(7), 0);
    EXPECT_EQ(SideExclusionMask(1), 6);
}

// The list never offers a command type (a fortress has one, at its core,
// set by its command level), a structure kind (120..125) or a build class
// no list shows (6, 7), however the data mark them: in the game and in
// the builder, where every tech level's types are listed.
TEST_F(FortItemsTest, TheBuildingListNeverOffersCommandOrStructureKinds) {
    struct Row {
        int row, category, kind;
        const char* name;
    };
    const Row rows[] = {{1, 1, 0, "Gun"},       {8, 1, 8, "Alpha"},      {10, 2, 10, "Delta"},
                        {12, 0, 12, "Gamma"},   {20, 1, 120, "Depot"},  {23, 3, 123, "Wall"},
                        {25, 2, 125, "Silo"},   {30, 6, 30, "Debris"},  {31, 7, 31, "Hulk"},
                        {33, 3, 33, "Engine"}};
    for (const Row& r : rows) {
        SetType(r.row, r.category, 1.0f, r.name);
        UnitTypeAt(r.row)->unitClass = int16_t(r.kind);
        ASSERT_EQ(UnitTypeAt(r.row)->buildable, 1) << r.name;
    }
    player_->techLevel = 5.0f;
    player_->sideByte = 7;
    for (const uint8_t builder : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(builder ? "the builder's list" : "the game's list");
        TreeBuilderRunning = builder;
        RebuildFortBuildingList(player_, 0);
        TreeBuilderRunning = 0;
        MenuTreeItem* list = MenuTreeRoots[kBuildingListRoot]->firstChild;
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(Listing(list), "10:ATTACK UNITS 10:MOVEMENT UNITS 12:REMOVE UNIT 12:BUILD LAND 12:FORTIFY LAND "
                                 "12:DESTROY LAND");
        EXPECT_EQ(Listing(list->firstChild), "11:Gun");
        EXPECT_EQ(Listing(list->firstChild->next), "11:Engine");
    }
}

// The building list takes a type from the level equal to its tech value,
// the view only from the level above: on a fortress of that level the list
// shows the type, but the view's own stepping passes it by and the panel
// names the next level as the type's.
TEST_F(FortItemsTest, ATypeOfTheFortressOwnLevelIsListedButTheViewTakesItFromTheLevelAbove) {
    SetType(1, 1, 2.0f, "Gun");
    SetType(3, 1, 3.0f, "Cannon");
    SetType(4, 1, 4.0f, "Mortar");
    player_->sideByte = 7;
    struct Case {
        float level;
        const char* listed;
        bool gun, cannon, mortar;
    } cases[] = {
        {2.0f, "11:Gun", false, false, false},
        {3.0f, "11:Gun 11:Cannon", true, false, false},
        {3.5f, "11:Gun 11:Cannon", true, true, false},
        {4.0f, "11:Gun 11:Cannon 11:Mortar", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        player_->techLevel = c.level;
        RebuildFortBuildingList(player_, 0);
        MenuTreeItem* list = MenuTreeRoots[kBuildingListRoot]->firstChild;
        ASSERT_NE(list, nullptr);
        ASSERT_NE(list->firstChild, nullptr);
        EXPECT_EQ(Listing(list->firstChild), c.listed);
        EXPECT_EQ(view_.TypeAvailable(1, 1), c.gun);
        EXPECT_EQ(view_.TypeAvailable(3, 1), c.cannon);
        EXPECT_EQ(view_.TypeAvailable(4, 1), c.mortar);
    }
    EXPECT_EQ(UnitTypeBuildLevel(*UnitTypeAt(3)), 4);
}

TEST_F(FortItemsTest, TheLandToolsChooseTheViewsCommand) {
    RebuildFortBuildingList(player_, 0);
    const uint8_t press[kTreeEventSize] = {17, 0, 0, 0, 0};
    struct Case {
        const char* name;
        uint32_t mode, fortify;
    } cases[] = {{"BUILD LAND", 1, 0}, {"FORTIFY LAND", 1, 1}, {"DESTROY LAND", 2, 0}, {"REMOVE UNIT", 4, 0}};
    for (const auto& c : cases) {
        MenuTreeItem* tool = MenuTreeRoots[kBuildingListRoot]->firstChild->firstChild;
        while (tool && std::string(tool->name) != c.name) tool = tool->next;
        ASSERT_NE(tool, nullptr) << c.name;
        view_.viewMode = 0;
        view_.fortify = 0;
        tool->OnInput(0, press);
        EXPECT_EQ(view_.viewMode, c.mode) << c.name;
        EXPECT_EQ(view_.fortify, c.fortify) << c.name;
        tool->Update();
        EXPECT_TRUE(tool->flags & kTreeHighlighted) << c.name;
    }
}

}  // namespace
}  // namespace velmora::test
