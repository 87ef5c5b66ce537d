// The information panel: its mode by command mode and selection, the
// value groups that redraw single rows, and the rows' texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_builder.h"
#include "fort/fort_flags.h"
#include "fort/fort_resources.h"
#include "fort/fort_tuning_values.h"
#include "frontend/builder_screen_mode.h"
#include "game/app_state.h"
#include "fort/hex_geometry.h"
#include "game/camera_requests.h"
#include "game/mission_table.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "gameui/view_input.h"
#include "gameui/gui_layout.h"
#include "gameui/hud/game_screen_gui.h"
#include "gameui/hud/hud_panels.h"
#include "gameui/hud/hud_recorders.h"
#include "gameui/hud/hud_state.h"
#include "gameui/hud/info_panel.h"
#include "gameui/hud/unit_type_fields.h"
#include "gameui/tree/menu_tree_views.h"
#include "gameui/tree/tree_event.h"
#include "gameui/tree/tree_item_classes.h"
#include "gameui/tree/tree_state.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/fort_unit.h"
#include "unit/unit_groups.h"
#include "unit/unit_update.h"
#include "unit/ptr_array.h"

namespace velmora {
namespace {

// The cell the view input found under the cursor.
void PointAt(HexPos cell) {
    TheViewInput.cell = cell;
    TheViewInput.cellInGrid = 1;
}

class InfoPanel : public ::testing::Test {
protected:
    void SetUp() override {
        test::ResetHudWorld();
        CurrentPlayerView = PlayerViews;  // the game's first view
        SelectGuiLayout(640);
        fort_ = game_.BringIntoPlay({"o o", " o "}, 15, 15);
        ASSERT_NE(fort_, nullptr);
        CurrentPlayerView->followed = fort_;
        savedUnits_ = fort_->units;
        units_.capacity = 64;
        fort_->units = &units_;
        gui_.fullRedraw = 0;
        TheGameScreenGui = &gui_;
        command_.type = UnitTypeAt(test::kTestUnitCommand8);
        command_.fort = fort_;
    }
    void TearDown() override {
        fort_->units = savedUnits_;
        fort_->commandUnit = nullptr;
        for (FortUnit*& cell : fort_->occupancy)
            if (cell == &command_ || cell == &other_) cell = nullptr;
        CurrentPlayerView->followed = nullptr;
        CurrentPlayerView->viewMode = 0, CurrentPlayerView->fortify = 0;
        ResetTreeSelection();
        TreeStatsFlag = 0;
        MoreFieldsPage = MoreFieldsState{};
        TheViewInput = ViewInputState{};
        test::ResetHudWorld();
    }
    // One frame of the panel without a full redraw: the decision, then the
    // drawing; the texts.
    std::vector<std::string> Frame() {
        // Tree items made by a test ask for a full redraw; the panel's own
        // redraws are the point here.
        gui_.fullRedraw = 0;
        UpdateInfoPanelMode(gui_);
        rec_.Clear();
        DrawInfoPanel(gui_);
        return rec_.Texts();
    }
    bool Shows(const std::string& text) const { return rec_.Find(text) != nullptr; }

public:
    test::FortGameFixture game_;
    Fort* fort_ = nullptr;
    PtrArray* savedUnits_ = nullptr;
    PtrArray units_;
    FortUnit command_;
    FortUnit other_;
    GameScreenGui gui_;
    test::HudRecorders rec_;
};

TEST_F(InfoPanel, TheModeFollowsTheCommandModeAndTheSelection) {
    FortItem fortItem(fort_, nullptr, nullptr);
    MenuTreeItem unitItem(nullptr, nullptr), entryItem(nullptr, nullptr), objectItem(nullptr, nullptr);
    struct Case {
        const char* name;
        int32_t command;
        void (*set)(InfoPanel&, MenuTreeItem*, MenuTreeItem*, MenuTreeItem*, MenuTreeItem*);
        int32_t mode;
    };
    using Items = MenuTreeItem*;
    const Case cases[] = {
        {"nothing, no command unit", 0, [](InfoPanel&, Items, Items, Items, Items) {}, kInfoEmpty},
        {"own fort", 0, [](InfoPanel& t, Items, Items, Items, Items) { t.fort_->commandUnit = &t.command_; }, kInfoOwnFort},
        {"a fort item", 0, [](InfoPanel&, Items f, Items, Items, Items) { TreeSelection.selectedFort = f; }, kInfoFort},
        {"one unit", 0,
         [](InfoPanel&, Items, Items u, Items, Items) { TreeSelection.selectedUnit = u, TreeSelection.selectedCount = 1; },
         kInfoUnit},
        {"two units", 0,
         [](InfoPanel&, Items, Items u, Items, Items) { TreeSelection.selectedUnit = u, TreeSelection.selectedCount = 2; },
         kInfoUnits},
        {"one entry", 0,
         [](InfoPanel&, Items, Items, Items e, Items) { TreeSelection.selectedEntry = e, TreeSelection.selectedCount = 1; },
         kInfoMaintained},
        {"one object", 0,
         [](InfoPanel&, Items, Items, Items, Items o) { TreeSelection.selectedObject = o, TreeSelection.selectedCount = 1; },
         kInfoWorldObject},
        {"build hex", 1, [](InfoPanel&, Items, Items, Items, Items) {}, kInfoBuildHex},
        {"build fortified hex", 1, [](InfoPanel&, Items, Items, Items, Items) { CurrentPlayerView->fortify = 1; }, kInfoBuildFortified},
        {"destroy hex", 2, [](InfoPanel&, Items, Items, Items, Items) {}, kInfoDestroyHex},
        {"build unit, costs", 3, [](InfoPanel&, Items, Items, Items, Items) {}, kInfoBuildCosts},
        {"build unit, fields", 3, [](InfoPanel&, Items, Items, Items, Items) { MoreFieldsPage.active = 1; },
         kInfoBuildFields},
        {"build unit, placing", 3,
         [](InfoPanel&, Items, Items, Items, Items) {
             TheViewInput.code = kContextUnitPlaceValid;
             TheViewInput.previewFlag = 1;
         },
         kInfoBuildPlacing},
        {"build unit, a cell it cannot go on", 3,
         [](InfoPanel&, Items, Items, Items, Items) { TheViewInput.code = kContextUnitPlaceInvalid; }, kInfoBuildCosts},
        {"remove, outside", 4, [](InfoPanel&, Items, Items, Items, Items) {}, kInfoRemoveNothing},
        {"remove, empty cell", 4,
         [](InfoPanel& t, Items, Items, Items, Items) {
             PointAt(HexPos{3, 4});
             t.fort_->hexGrid[HexPos{3, 4}.Index()] &= ~kHexFortified;
         },
         kInfoRemoveNothing},
        {"remove, fortified cell", 4,
         [](InfoPanel& t, Items, Items, Items, Items) {
             PointAt(HexPos{3, 4});
             t.fort_->hexGrid[HexPos{3, 4}.Index()] |= kHexFortified;
         },
         kInfoRemoveFortified},
        {"remove, a unit", 4,
         [](InfoPanel& t, Items, Items, Items, Items) {
             PointAt(HexPos{3, 4});
             t.fort_->occupancy[HexPos{3, 4}.Index()] = &t.other_;
         },
         kInfoRemoveUnit},
    };
    for (const Case& c : cases) {
        ResetTreeSelection();
        TheMenuTreeViews = MenuTreeViewState{};
        MoreFieldsPage = MoreFieldsState{};
        TheViewInput = ViewInputState{};
        CurrentPlayerView->fortify = 0;
        fort_->commandUnit = nullptr;
        CurrentPlayerView->viewMode = c.command;
        c.set(*this, &fortItem, &unitItem, &entryItem, &objectItem);
        gui_.infoPanelMode = -1;
        UpdateInfoPanelMode(gui_);
        EXPECT_EQ(gui_.infoPanelMode, c.mode) << c.name;
        EXPECT_TRUE(gui_.panelMask & kMaskInfoMode) << c.name;
    }
}

TEST_F(InfoPanel, AChangedCountRedrawsOnlyItsRow) {
    // The row of a fortress the view does not follow.
    Fort* const followed = CurrentPlayerView->followed;
    CurrentPlayerView->followed = nullptr;
    FortItem item(fort_, nullptr, nullptr);
    CurrentPlayerView->followed = followed;
    TreeSelection.selectedFort = &item;
    units_.count = 3;
    fort_->unitHitPoints = 70000.0f, fort_->unitMaxHitPoints = 90000.0f;
    const std::vector<std::string> first = Frame();
    EXPECT_TRUE(Shows("UNITS-") && Shows("3") && Shows("HIT POINTS-") && Shows("70000/90000") && Shows("HEADING-"));
    EXPECT_TRUE(Frame().empty());
    units_.count = 4;
    EXPECT_EQ(Frame(), (std::vector<std::string>{"UNITS-", "4"}));
    EXPECT_EQ(gui_.panelMask & 0x7C00u, uint32_t(kMaskInfoGroup1));
    // Hit-point sums past 16 bits: a change of either is seen.
    fort_->unitMaxHitPoints = 90000.0f + 65536.0f;
    EXPECT_EQ(Frame(), (std::vector<std::string>{"HIT POINTS-", "70000/155536"}));
    // The row is cleared with its band of the background and added.
    const GuiSprite& bg = CurrentGuiSprites.main[kSpriteInfoRows];
    ASSERT_EQ(rec_.sprites.size(), 1u);
    EXPECT_EQ(rec_.sprites[0].sprite.sheetY, bg.sheetY + (CurrentGuiLayout->hud.info[0].top + 4 * 9 - bg.y));
}

TEST_F(InfoPanel, AMaintainedUnitWaitsTwelveSeconds) {
    MenuTreeItem entry(nullptr, nullptr);
    TreeSelection.selectedEntry = &entry;
    TreeSelection.selectedCount = 1;
    TheMenuTreeViews.firstEntryTypeIndex = test::kTestUnitSmall;
    const uint32_t now = TheGameClock.Now();
    TheMenuTreeViews.firstEntryTime = now - 11999;
    Frame();
    EXPECT_TRUE(Shows("WAITING-"));
    EXPECT_TRUE(Shows("0"));
    TheMenuTreeViews.firstEntryTime = now - 12000;
    EXPECT_EQ(Frame(), std::vector<std::string>{});  // the row is cleared, nothing in it
    EXPECT_EQ(gui_.panelMask & 0x7C00u, uint32_t(kMaskInfoGroup3));
    TheMenuTreeViews.firstEntryTime = now - 2000;
    Frame();
    EXPECT_TRUE(Shows("10"));
}

TEST_F(InfoPanel, AFortOfSixtyFourUnitsShowsMaxUnitsWhenBuilding) {
    CurrentPlayerView->viewMode = 3;
    units_.count = 64;
    for (int which = 0; which < 3; ++which) {
        MoreFieldsPage.active = which == 1;
        TheViewInput.code = which == 2 ? kContextUnitPlaceValid : 0;
        TheViewInput.previewFlag = which == 2 ? 1 : 0;
        gui_.infoPanelMode = -1;
        const std::vector<std::string> texts = Frame();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts[0], "MAX UNITS REACHED") << which;
        EXPECT_FALSE(Shows("COST ROCK-")) << which;
    }
    units_.count = 63;
    MoreFieldsPage.active = 0;
    TheViewInput.code = 0;
    TheViewInput.previewFlag = 0;
    Frame();
    EXPECT_EQ(rec_.texts[0].text.rfind("BUILD ", 0), 0u);
    EXPECT_TRUE(Shows("COST ROCK-") && Shows("COST ORE-") && Shows("COST CRYSTAL-"));
}

// The value drawn right after a label, "" when the label is not drawn.
std::string ValueOf(const std::vector<std::string>& texts, const std::string& label) {
    for (size_t i = 0; i + 1 < texts.size(); ++i)
        if (texts[i] == label) return texts[i + 1];
    return "";
}

// A type's tech level is shown as the level from which a fortress builds
// it (the unit library's figure): a type of value 2 is placed from level 3.
TEST_F(InfoPanel, ATypeShowsTheTechLevelItIsPlacedFrom) {
    CurrentPlayerView->viewMode = 3;
    CurrentPlayerView->currentCategory = 1;
    CurrentPlayerView->selectedTypes[1] = test::kTestUnitSmall;
    ASSERT_FLOAT_EQ(UnitTypeAt(test::kTestUnitSmall)->techLevel, 2.0f);
    gui_.infoPanelMode = -1;
    const std::vector<std::string> texts = Frame();
    ASSERT_EQ(gui_.infoPanelMode, kInfoBuildCosts);
    EXPECT_EQ(ValueOf(texts, "TECH LEVEL-"), "3");
    char field[32];
    ASSERT_EQ(FormatUnitTypeField(*UnitTypeAt(test::kTestUnitSmall), 0, field, sizeof field), 1);
    EXPECT_EQ(ValueOf(texts, "TECH LEVEL-"), field) << "the library's figure";
}

// While the builder's account pays, BUILD NORMAL HEX, BUILD FORTIFIED HEX
// and a unit type show their costs and the points the account is charged
// for them; in a game (no account) no points row.
TEST_F(InfoPanel, TheBuildersPanelShowsThePointsEachBuildIsCharged) {
    FortBuilder builder;
    fort_->authoritative = 1;
    fort_->effectiveFlags |= kFortLocalPlayer;
    const float normal[3] = {HexCost(false, 0), HexCost(false, 1), HexCost(false, 2)};
    const float fortified[3] = {HexCost(true, 0), HexCost(true, 1), HexCost(true, 2)};
    ASSERT_GT(CostInPoints(normal), 0) << "a normal hex costs something";
    struct Case {
        const char* title;
        uint32_t mode, fortify;
        const float* cost;
    };
    const Case cases[] = {{"BUILD NORMAL HEX", 1, 0, normal},
                          {"BUILD FORTIFIED HEX", 1, 1, fortified},
                          {"BUILD ", 3, 0, UnitTypeAt(test::kTestUnitSmall)->cost}};
    CurrentPlayerView->currentCategory = 1;
    CurrentPlayerView->selectedTypes[1] = test::kTestUnitSmall;
    for (const bool designing : {true, false}) {
        TheFortBuilder = designing ? &builder : nullptr;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.title << (designing ? " in the builder" : " in a game"));
            CurrentPlayerView->viewMode = c.mode;
            CurrentPlayerView->fortify = c.fortify;
            gui_.infoPanelMode = -1;
            const std::vector<std::string> texts = Frame();
            ASSERT_FALSE(texts.empty());
            EXPECT_EQ(texts[0].rfind(c.title, 0), 0u) << texts[0];
            EXPECT_EQ(ValueOf(texts, "COST ROCK-"), std::to_string(int(c.cost[2])));
            EXPECT_EQ(ValueOf(texts, "COST ORE-"), std::to_string(int(c.cost[1])));
            EXPECT_EQ(ValueOf(texts, "COST CRYSTAL-"), std::to_string(int(c.cost[0])));
            EXPECT_EQ(ValueOf(texts, "COST POINTS-"), designing ? std::to_string(CostInPoints(c.cost)) : "");
        }
    }
    TheFortBuilder = nullptr;
}

// The title row stays inside the panel: a design's name of 30 characters
// is cut to what fits both ways from the title point, in the builder's
// panel at the screen's left edge as in the game's.
TEST_F(InfoPanel, ALongNameIsCutToThePanelsWidth) {
    fort_->commandUnit = &command_;
    const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
    std::snprintf(fort_->name, sizeof fort_->name, "%s", name.c_str());
    for (int f = 0; f < kGuiFontCount; ++f)
        for (int c = 32; c < 128; ++c) GuiFonts[f].glyphs[c].width = 9;
    for (const uint8_t builder : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(builder ? "the builder's panel" : "the game's panel");
        BuilderFlag = builder;
        gui_.infoPanelMode = -1;
        Frame();
        BuilderFlag = 0;
        ASSERT_FALSE(rec_.texts.empty());
        const test::DrawnText& title = rec_.texts[0];
        EXPECT_EQ(name.rfind(title.text, 0), 0u) << "the name's beginning: " << title.text;
        EXPECT_LT(title.text.size(), name.size());
        EXPECT_GT(title.text.size(), 0u);
        const GuiSprite& band = CurrentGuiSprites.main[builder ? kSpriteBuilderInfoRows : kSpriteInfoRows];
        const int32_t left = band.x - band.hotX;
        EXPECT_GE(title.x, left);
        EXPECT_LE(title.x + GetTextWidth(title.font, title.text.c_str()), left + band.width);
    }
}

TEST_F(InfoPanel, TheCommandUnitCannotBeRemoved) {
    CurrentPlayerView->viewMode = 4;
    fort_->commandUnit = &command_;
    PointAt(HexPos{5, 6});
    fort_->occupancy[HexPos{5, 6}.Index()] = &command_;
    const std::vector<std::string> texts = Frame();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "CAN'T REMOVE");
    EXPECT_EQ(gui_.affordability, 0);
    other_.type = UnitTypeAt(test::kTestUnitSmall);
    other_.index = 7;
    fort_->occupancy[HexPos{5, 6}.Index()] = &other_;
    EXPECT_EQ(Frame()[0].rfind("REMOVE ", 0), 0u);
    EXPECT_EQ(gui_.affordability, 1);
}

TEST_F(InfoPanel, ASelfDestructCountsDownToZero) {
    fort_->commandUnit = &command_;
    Frame();
    EXPECT_FALSE(Shows("DESTRUCT-"));
    fort_->kindFlags |= kFortKindSelfDestruct;
    fort_->alarmTimes[0] = int32_t(TheGameClock.Now() - 10500);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"DESTRUCT-", "0"}));
    fort_->alarmTimes[0] = int32_t(TheGameClock.Now() - 2500);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"DESTRUCT-", "8"}));
    fort_->kindFlags &= ~uint32_t(kFortKindSelfDestruct);
}

TEST_F(InfoPanel, AnUnknownUnitShowsItsClassAndAClassPastTheTableItsName) {
    MenuTreeItem item(nullptr, nullptr);
    item.SetName("Lancer");
    item.variant = 0;
    UnitType type{};
    type.techLevel = 9.0f;
    fort_->techLevel = 3.0f;
    other_.type = &type;
    TheMenuTreeViews.firstSelectedUnit = &other_;
    TreeSelection.selectedUnit = &item;
    TreeSelection.selectedCount = 1;
    struct Case {
        uint8_t category;
        const char* title;
    };
    for (const Case& c : {Case{1, "ATTACK UNIT"}, Case{6, "OTHER UNIT"}, Case{7, "Lancer"}}) {
        type.category = c.category;
        gui_.infoPanelMode = -1;
        EXPECT_EQ(Frame()[0], c.title) << int(c.category);
    }
    TheMenuTreeViews.firstSelectedUnit = nullptr;
}

// The selection moved from one unit's row to another's, and from one
// fortress's row to another's, with nothing selected between: the title
// follows each time (the rows are told apart as the tree makes them).
TEST_F(InfoPanel, TheTitleFollowsTheSelectionFromOneRowToAnother) {
    MenuTreeItem first(nullptr, nullptr), second(nullptr, nullptr);
    first.SetName("UNIT 1");
    second.SetName("UNIT 2");
    first.variant = second.variant = 1;
    TheMenuTreeViews.firstSelectedUnit = nullptr;
    TreeSelection.selectedCount = 1;
    for (MenuTreeItem* item : {&first, &second, &first}) {
        TreeSelection.selectedUnit = item;
        const std::vector<std::string> texts = Frame();
        ASSERT_FALSE(texts.empty()) << item->name;
        EXPECT_EQ(texts[0], item->name);
        EXPECT_EQ(gui_.infoPanelMode, kInfoUnit);
    }
    ResetTreeSelection();
    Fort* other = game_.BringIntoPlay({"o o"}, 5, 22);
    ASSERT_NE(other, nullptr);
    std::snprintf(fort_->name, sizeof fort_->name, "%s", "NORTH KEEP");
    std::snprintf(other->name, sizeof other->name, "%s", "SOUTH KEEP");
    FortItem firstFort(fort_, nullptr, nullptr), secondFort(other, nullptr, nullptr);
    for (FortItem* item : {&firstFort, &secondFort}) {
        TreeSelection.selectedFort = item;
        const std::vector<std::string> texts = Frame();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts[0], info::FortOf(item)->name);
    }
}

// A fortress shows the whole tech level it stands at: a career mission's
// level (the mission table's value, a fraction of a level past the last
// whole one) counts as the next level, as its design is checked at; a
// whole level shows as it is.
TEST_F(InfoPanel, AFortShowsTheWholeTechLevelItStandsAt) {
    fort_->commandUnit = &command_;
    MissionTableRow first, ninth;
    ASSERT_TRUE(GetMissionTableRow(1, &first));
    ASSERT_TRUE(GetMissionTableRow(9, &ninth));
    struct Case {
        float level;
        const char* shown;
    } cases[] = {{first.careerValue, "1"}, {ninth.careerValue, "3"}, {1.0f, "1"}, {4.0f, "4"}};
    for (const Case& c : cases) {
        fort_->techLevel = c.level;
        gui_.infoPanelMode = -1;
        const std::vector<std::string> texts = Frame();
        ASSERT_EQ(gui_.infoPanelMode, kInfoOwnFort);
        EXPECT_EQ(ValueOf(texts, "TECH LEVEL-"), c.shown) << "level " << c.level;
        // The same for another fortress's row.
        FortItem item(fort_, nullptr, nullptr);
        item.multiSelect = 0;
        TreeSelection.selectedFort = &item;
        const std::vector<std::string> row = Frame();
        EXPECT_EQ(ValueOf(row, "TECH LEVEL-"), c.shown) << "level " << c.level << ", its row";
        TreeSelection.selectedFort = nullptr;
    }
    fort_->techLevel = 1.0f;
}

// One unit selected, the rows under its hit points say what its row's
// second gauge shows: a generator's group's supply and demand (ten times
// a tick's, as the gauge counts them), a charged unit's energy against its
// capacity.
TEST_F(InfoPanel, AUnitsSecondGaugeRowsSayWhatItsGaugeShows) {
    constexpr uint32_t kEnergyGauge = 0x2, kSupplyGauge = 0x8;
    UnitType generator = *UnitTypeAt(test::kTestUnitSmall);
    generator.weaponFlags = kSupplyGauge;
    generator.generation[0] = generator.generation[1] = 30.0f;
    UnitType battery = *UnitTypeAt(test::kTestUnitSmall);
    battery.weaponFlags = kEnergyGauge;
    battery.energyCapacity[0] = battery.energyCapacity[1] = 60.0f;
    struct Case {
        const UnitType* type;
        const char* labels[2];
        const char* values[2];
    } cases[] = {{&generator, {"SUPPLY-", "DEMAND-"}, {"300", "0"}}, {&battery, {"CAPACITY-", nullptr}, {"45/60", nullptr}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labels[0]);
        other_.type = c.type;
        other_.fort = other_.owner = fort_;
        other_.hitPoints = c.type->maxHitPoints;
        other_.inverseMaxHitPoints = 1.0f / c.type->maxHitPoints;
        other_.rampedValues[kRampGeneration] = c.type->generation[0];
        other_.energyCapacity = c.type->energyCapacity[0];
        other_.energyLevel = 45.0f;
        void* slot[1] = {&other_};
        units_.data = slot;
        units_.count = 1;
        // The fortress's energy groups and a tick's distribution, as its
        // tick makes them.
        RebuildUnitGroups(fort_);
        DistributeEnergy(fort_->unitGroups);
        other_.energyLevel = 45.0f;
        UnitItem row(&other_, nullptr, nullptr);
        ASSERT_NE(row.flags & kTreeTwoGauges, 0u);
        TreeSelection.selectedUnit = &row;
        TreeSelection.selectedCount = 1;
        TheMenuTreeViews.firstSelectedUnit = &other_;
        row.Update();
        gui_.infoPanelMode = -1;
        const std::vector<std::string> texts = Frame();
        ASSERT_EQ(gui_.infoPanelMode, kInfoUnit);
        for (int i = 0; i < 2; ++i) {
            if (!c.labels[i]) continue;
            EXPECT_EQ(ValueOf(texts, c.labels[i]), c.values[i]);
        }
        ResetTreeSelection();
        TheMenuTreeViews.firstSelectedUnit = nullptr;
        other_.treeNode = nullptr;
        FreeUnitGroups(fort_);
        units_.count = 0;
        units_.data = nullptr;
    }
}

// The player's fort reads "UNITS -" when its row is selected and "UNITS-"
// when the panel shows it for want of a selection.
TEST_F(InfoPanel, TheOwnFortsUnitsLabelFollowsWhyItIsShown) {
    fort_->commandUnit = &command_;
    units_.count = 3;
    gui_.infoPanelMode = -1;
    Frame();
    ASSERT_EQ(gui_.infoPanelMode, kInfoOwnFort);
    EXPECT_TRUE(Shows("UNITS-") && Shows("3"));
    EXPECT_FALSE(Shows("UNITS -"));
    units_.count = 0;  // the row is made before the units are counted
    FortItem item(fort_, nullptr, nullptr);
    ASSERT_NE(item.multiSelect, 0) << "the followed fort's own row";
    TreeSelection.selectedFort = &item;
    units_.count = 4;
    Frame();
    EXPECT_TRUE(Shows("UNITS -") && Shows("4"));
    EXPECT_FALSE(Shows("UNITS-"));
}

// The info button pages the chosen type's fields as the panel shows them
// (six rows a page at 640), and its word tells whether the page shown is
// the last: "MORE" before it, "RETURN" on it. A type chosen while the
// pages are open is counted again by the panel.
TEST_F(InfoPanel, TheMoreButtonPagesTheFieldsAsThePanelShowsThem) {
    UnitType* six = UnitTypeAt(test::kTestUnitSmall);
    UnitType* seven = UnitTypeAt(test::kTestUnitLarge);
    const UnitType savedSix = *six, savedSeven = *seven;
    for (UnitType* t : {six, seven}) {
        std::fill(std::begin(t->statBlock), std::end(t->statBlock), 0);
        t->weaponProjType = 0;
    }
    // Hit points always, then one field for each stat word 1-5 (or 1-6).
    for (int w = 1; w <= 5; ++w) six->statBlock[w] = 1;
    for (int w = 1; w <= 6; ++w) seven->statBlock[w] = 1;
    ASSERT_EQ(info::PageFieldCount(*six), 6);
    ASSERT_EQ(info::PageFieldCount(*seven), 7);
    CurrentPlayerView->viewMode = 3;
    CurrentPlayerView->currentCategory = 0;
    CurrentPlayerView->selectedTypes[0] = test::kTestUnitSmall;
    InfoButtonItem more(0, nullptr);
    const uint8_t press[kTreeEventSize] = {kTreeEventPress};
    auto fieldRows = [&] {
        int rows = 0;
        for (const std::string& t : Frame())
            if (!t.empty() && t.back() == '-') ++rows;
        return rows;
    };
    EXPECT_STREQ(more.CurrentLabel(), "STATS");
    more.OnInput(0, press);
    gui_.infoPanelMode = -1;
    EXPECT_EQ(fieldRows(), 6);
    EXPECT_EQ(gui_.infoPanelMode, kInfoBuildFields);
    EXPECT_STREQ(more.CurrentLabel(), "RETURN") << "six fields fill one page";
    CurrentPlayerView->selectedTypes[0] = test::kTestUnitLarge;
    Frame();
    EXPECT_STREQ(more.CurrentLabel(), "MORE") << "the seventh field needs a second page";
    more.OnInput(0, press);
    gui_.infoPanelMode = -1;
    EXPECT_EQ(fieldRows(), 1);
    EXPECT_STREQ(more.CurrentLabel(), "RETURN");
    more.OnInput(0, press);
    EXPECT_STREQ(more.CurrentLabel(), "STATS");
    *six = savedSix;
    *seven = savedSeven;
}

}  // namespace
}  // namespace velmora
