// The builder on a real fortress: the edges of its panel actions, design
// files saved, reset and loaded back equal, the test drive and its return,
// and saves that fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/frontend/builder_session.h"
#include "support/fort/fort_tuning_fixture.h"
#include "fort/builder_command.h"
#include "fort/fort_budget.h"
#include "fort/fort_resources.h"
#include "fort/fort_tick.h"
#include "frontend/builder/builder_actions.h"
#include "frontend/builder/builder_design.h"
#include "frontend/builder/builder_shares.h"
#include "frontend/builder/builder_tables.h"
#include "fort/fort_file.h"
#include "fort/fort_flags.h"
#include "frontend/builder_screen_mode.h"
#include "game/player_view.h"
#include "game/unit_type.h"
#include "gameui/cheat/cheat_words.h"
#include "gui/dialog/modal_box.h"
#include "network/chat_input.h"
#include "unit/fort_unit.h"

namespace velmora {
namespace {

using test::BuilderSession;

constexpr uint8_t kYes = 2;
constexpr uint8_t kNo = 1;
constexpr const char* kUnsaved = "This fortress has not been saved. Do you still wish to continue?";

// Runs the builder to its first update frame (the seventh).
void RunIn(BuilderSession& s) {
    for (int i = 0; i < 7; ++i) s.Frame(300, 200);
}

TEST(BuilderSession, TheFirstFrameMakesTheProtoFort) {
    BuilderSession s;
    ASSERT_NE(s.fort, nullptr);
    s.fort->techLevel = 3.0f;
    s.fort->rock = 55.0f;
    s.Frame(300, 200);
    EXPECT_STREQ(s.fort->name, "Proto Fort");
    EXPECT_FLOAT_EQ(s.fort->techLevel, 1.0f);
    EXPECT_FLOAT_EQ(s.fort->rock, 0.0f);
    EXPECT_FLOAT_EQ(s.fort->nearestFortDistance, 10000.0f);
    EXPECT_EQ(s.builder.state, kBuilderRunning);
    EXPECT_EQ(s.builder.budget, 200000);
    ASSERT_NE(s.fort->commandUnit, nullptr) << "the design's command unit";
    EXPECT_EQ(s.builder.commandIndex, 0);
}

TEST(BuilderSession, TechStepsCostTheirTableAndRefundWhatTheLevelCost) {
    BuilderSession s;
    RunIn(s);
    s.builder.budget = 5999;
    s.ClearSounds();
    EXPECT_FALSE(RaiseTech(s.builder, s.fort));
    EXPECT_EQ(s.Count(157), 1);
    EXPECT_EQ(s.builder.techIndex, 0);
    EXPECT_EQ(s.builder.budget, 5999);

    s.builder.budget = 6000 + 9000 + 500;
    EXPECT_TRUE(RaiseTech(s.builder, s.fort));
    EXPECT_TRUE(RaiseTech(s.builder, s.fort));
    EXPECT_EQ(s.builder.techIndex, 2);
    EXPECT_FLOAT_EQ(s.fort->techLevel, 3.0f);
    EXPECT_EQ(s.builder.budget, 500);
    EXPECT_TRUE(LowerTech(s.builder, s.fort));
    EXPECT_EQ(s.builder.budget, 500 + 9000) << "the refund is what level 3 cost";
    EXPECT_FLOAT_EQ(s.fort->techLevel, 2.0f);
    EXPECT_TRUE(LowerTech(s.builder, s.fort));
    EXPECT_FALSE(LowerTech(s.builder, s.fort)) << "level 1 is the minimum";
    EXPECT_EQ(s.builder.budget, 15500);
}

// TECH UP keeps the player's chosen type, even one the new level does not
// build yet (the lists only gain types); TECH DOWN steps a type the
// fortress can no longer build back to one it can.
TEST(BuilderSession, TechUpKeepsTheChosenTypeAndTechDownStepsItBack) {
    BuilderSession s;
    RunIn(s);
    ASSERT_NE(CurrentPlayerView, nullptr);
    PlayerView& view = *CurrentPlayerView;
    ASSERT_EQ(view.followed, s.fort);
    constexpr int kCategory = 1;
    s.builder.budget = 6000 + 9000 + 10000 + 20000 + 35000;
    view.currentCategory = kCategory;
    view.selectedTypes[kCategory] = test::kTestUnitLarge;  // tech 5: placed from level 6
    ASSERT_FALSE(view.TypeAvailable(test::kTestUnitLarge, kCategory));
    for (int level = 2; level <= 6; ++level) {
        ASSERT_TRUE(RaiseTech(s.builder, s.fort));
        EXPECT_EQ(view.selectedTypes[kCategory], uint32_t(test::kTestUnitLarge))
            << "the chosen type stays chosen at level " << level;
        EXPECT_EQ(view.currentCategory, uint32_t(kCategory));
    }
    ASSERT_TRUE(view.TypeAvailable(test::kTestUnitLarge, kCategory));
    ASSERT_TRUE(LowerTech(s.builder, s.fort));
    EXPECT_EQ(view.selectedTypes[kCategory], uint32_t(test::kTestUnitShield))
        << "on to the next type level 5 builds (tech 4)";
    EXPECT_TRUE(view.TypeAvailable(int(view.selectedTypes[kCategory]), kCategory));
    EXPECT_EQ(view.currentCategory, uint32_t(kCategory)) << "the category still has a type";
}

TEST(BuilderSession, AClassUpgradeArrivesTenThousandAFrame) {
    BuilderSession s;
    RunIn(s);
    const int32_t before = s.builder.budget;
    s.ClearSounds();
    EXPECT_TRUE(RaiseClass(s.builder, s.fort));
    EXPECT_EQ(s.builder.pending, 50000);
    EXPECT_EQ(s.fort->style, 1);
    for (int frame = 1; frame <= 5; ++frame) {
        s.Frame(300, 200);
        EXPECT_EQ(s.builder.budget, before + 10000 * frame) << "frame " << frame;
    }
    EXPECT_EQ(s.builder.pending, 0);
    EXPECT_EQ(s.Count(158), 1) << "the first step up sounds once";
    EXPECT_EQ(s.builder.modified, 1);
    // Four steps up at most: Hurricane is the button's top.
    for (int i = 0; i < 3; ++i) {
        s.builder.pending = 0;
        EXPECT_TRUE(RaiseClass(s.builder, s.fort));
    }
    s.builder.pending = 0;
    EXPECT_FALSE(RaiseClass(s.builder, s.fort));
    EXPECT_EQ(s.builder.classIndex, 4);
}

TEST(BuilderSession, LoweringTheClassBeyondThePointsAsksAndNoChangesNothing) {
    BuilderSession s;
    RunIn(s);
    s.builder.classIndex = 1;
    s.fort->style = 1;
    s.builder.budget = 10000;  // less than the 50000 the class is worth
    EXPECT_FALSE(LowerClass(s.builder, s.fort));
    ASSERT_NE(CurrentModalBox, nullptr);
    EXPECT_EQ(BuilderSession::BoxText(), "Current allocation of Build Points will change. Do you wish to continue?");
    BuilderSession::Answer(kNo);
    EXPECT_EQ(s.builder.classIndex, 1);
    EXPECT_EQ(s.builder.budget, 10000);
    EXPECT_EQ(s.builder.pending, 0);
    EXPECT_EQ(s.fort->style, 1);

    // Yes: the class drops and the account is what the smaller budget leaves.
    EXPECT_FALSE(LowerClass(s.builder, s.fort));
    s.ClearSounds();
    BuilderSession::Answer(kYes);
    EXPECT_EQ(s.builder.classIndex, 0);
    EXPECT_EQ(s.Count(30), 1);
    for (int i = 0; i < 40 && s.builder.pending != 0; ++i) s.Frame(300, 200);
    EXPECT_EQ(s.builder.budget, std::max<int32_t>(0, 200000 - int32_t(ComputeFortValue(s.fort))));
}

TEST(BuilderSession, CommandStepsUpAndDown) {
    BuilderSession s;
    RunIn(s);
    s.builder.budget = 29999;
    EXPECT_FALSE(RaiseCommand(s.builder, s.fort)) << "30000 needed";
    s.builder.budget = 100000;
    ASSERT_TRUE(RaiseCommand(s.builder, s.fort));
    EXPECT_EQ(s.builder.commandIndex, 1);
    EXPECT_EQ(s.builder.budget, 70000);
    ASSERT_NE(s.fort->commandUnit, nullptr);
    EXPECT_EQ(s.fort->commandUnit->type->unitClass, 9);
    // Nothing stands beyond the smaller radius: down at once, refunded.
    EXPECT_TRUE(LowerCommand(s.builder, s.fort));
    EXPECT_EQ(s.builder.commandIndex, 0);
    EXPECT_EQ(s.builder.budget, 100000);
    EXPECT_EQ(CurrentModalBox, nullptr);
    EXPECT_FALSE(LowerCommand(s.builder, s.fort)) << "Alpha is the smallest";
}

TEST(BuilderSession, ADesignSpentToItsBudgetReloadsWithItsValues) {
    BuilderSession s;
    RunIn(s);
    RaiseClass(s.builder, s.fort);
    for (int i = 0; i < 5; ++i) s.Frame(300, 200);
    ASSERT_TRUE(RaiseTech(s.builder, s.fort));
    MoveShare(s.builder, Share::Crystal, 0.2f);
    MoveShare(s.builder, Share::Rock, -0.1f);
    struct Kept {
        int32_t budget;
        int8_t cls, tech, command;
        float rock, crystal, ore;
    };
    auto keep = [&] {
        return Kept{s.builder.budget, s.builder.classIndex, s.builder.techIndex, s.builder.commandIndex,
                    s.builder.rockShare, s.builder.crystalShare, s.builder.oreShare};
    };
    auto expectEqual = [&](const Kept& k, const char* what) {
        EXPECT_EQ(s.builder.budget, k.budget) << what;
        EXPECT_EQ(s.builder.classIndex, k.cls) << what;
        EXPECT_EQ(s.builder.techIndex, k.tech) << what;
        EXPECT_EQ(s.builder.commandIndex, k.command) << what;
        EXPECT_NEAR(s.builder.rockShare, k.rock, 1e-4f) << what;
        EXPECT_NEAR(s.builder.crystalShare, k.crystal, 1e-4f) << what;
        EXPECT_NEAR(s.builder.oreShare, k.ore, 1e-4f) << what;
    };
    const std::string path = s.Folder() + "/mine.for";
    const Kept withPoints = keep();
    ASSERT_TRUE(SaveBuilderDesign(s.builder, s.fort, "Mine", path.c_str()));
    EXPECT_EQ(s.builder.modified, 0);
    EXPECT_FLOAT_EQ(s.fort->rock, 0.0f) << "the amounts go again after the write";
    ResetToDefaultDesign(s.builder, s.fort);
    EXPECT_EQ(s.builder.classIndex, 0);
    ASSERT_TRUE(LoadBuilderDesign(s.builder, s.fort, path.c_str()));
    expectEqual(withPoints, "points left");
    EXPECT_STREQ(s.fort->name, "Mine");

    // Spent to the last point: 0 available, the same shares.
    s.builder.budget = 0;
    const Kept spent = keep();
    ASSERT_TRUE(SaveBuilderDesign(s.builder, s.fort, "Mine", path.c_str()));
    s.builder.budget = 1234;  // anything: loading sets it
    ASSERT_TRUE(LoadBuilderDesign(s.builder, s.fort, path.c_str()));
    expectEqual(spent, "spent");
}

// A cheat toggle typed in the chat line in the builder stays on through a
// design loaded (the same fortress to the player, not a new game): the
// cloak's kind flag comes back with the next unit pass.
TEST(BuilderSession, ACheatToggleStaysOnThroughADesignLoaded) {
    constexpr int kCloakWord = 23;
    BuilderSession s;
    RunIn(s);
    const std::string path = s.Folder() + "/mine.for";
    ASSERT_TRUE(SaveBuilderDesign(s.builder, s.fort, "Mine", path.c_str()));
    char word[kCheatWordBufferSize];
    ASSERT_TRUE(UnscrambleCheatWord(kCloakWord, word));
    ChatInput chat;
    ASSERT_EQ(chat.OnKey(kChatKeyEnter), 1);
    for (const char* c = word; *c; ++c) chat.OnChar(uint8_t(*c));
    ASSERT_EQ(chat.OnKey(kChatKeyEnter), 1);
    UpdateFortUnits(s.fort);
    ASSERT_TRUE(FortKindCloaked(s.fort->kindFlags)) << "the cloak typed";
    ASSERT_TRUE(LoadBuilderDesign(s.builder, s.fort, path.c_str()));
    UpdateFortUnits(s.fort);
    EXPECT_TRUE(FortKindCloaked(s.fort->kindFlags)) << "the cloak after the design loaded";
}

// The default design is worth something from the start (fortified hexes
// count in a fortress's value): the points offered are what its class's
// budget leaves beside it, so that a design saved with points left over
// (turned into amounts on saving) stays in its class, and loads back with
// the class, tech, command, shares, points, hexes and units it was saved
// with.
TEST(BuilderSession, ADesignWorthSomethingFromTheStartReloadsAsItWasSaved) {
    BuilderSession s;
    RunIn(s);
    test::FortDesign fortified = test::kHumanDesign;
    int fortifiedHexes = 0;
    for (int i = 0; i < 1024; ++i)
        if (fortified.cellKinds[i] == 2 && i != 16 * 32 + 16) fortified.cellKinds[i] = 3, ++fortifiedHexes;
    ASSERT_GT(fortifiedHexes, 0);
    ASSERT_TRUE(test::RegisterFortDesign(&fortified));
    ClickBuilderControl(s.builder, s.fort, kControlDelete);  // not modified: reset at once
    ASSERT_EQ(CurrentModalBox, nullptr);
    int kept = 0;
    for (const HexCell cell : s.fort->hexGrid) kept += (cell & kHexPresent) && (cell & kHexFortified);
    ASSERT_EQ(kept, fortifiedHexes) << "the default design keeps its fortified hexes";
    const int32_t worth = int32_t(ComputeFortValue(s.fort));
    ASSERT_GT(worth, 0);
    EXPECT_EQ(s.builder.budget, ClassBudget(0) - worth) << "the points are what the design leaves";
    EXPECT_EQ(s.builder.modified, 0);

    // Atmus class at tech 2 with points left over, shares moved.
    RaiseClass(s.builder, s.fort);
    for (int i = 0; i < 6; ++i) s.Frame(300, 200);
    ASSERT_EQ(s.builder.pending, 0);
    ASSERT_TRUE(RaiseTech(s.builder, s.fort));
    MoveShare(s.builder, Share::Rock, 0.15f);
    ASSERT_EQ(s.builder.classIndex, 1);
    EXPECT_EQ(s.builder.budget, ClassBudget(1) - 6000 - worth);
    const int32_t budget = s.builder.budget;
    const int8_t tech = s.builder.techIndex, command = s.builder.commandIndex;
    const float rock = s.builder.rockShare, crystal = s.builder.crystalShare, ore = s.builder.oreShare;
    std::vector<HexCell> grid(std::begin(s.fort->hexGrid), std::end(s.fort->hexGrid));
    auto unitsOf = [](const Fort* f) {
        std::vector<int> types;
        for (int i = 0; f->units && i < f->units->count; ++i)
            if (auto* u = static_cast<const FortUnit*>(f->units->data[i]))
                types.push_back(u->typeIndex * 1024 + int(u->at.x) * 32 + int(u->at.y));
        return types;
    };
    const std::vector<int> units = unitsOf(s.fort);
    ASSERT_FALSE(units.empty()) << "the command unit";

    const std::string path = s.Folder() + "/atmus.for";
    ASSERT_TRUE(SaveBuilderDesign(s.builder, s.fort, "Atmus", path.c_str()));
    ResetToDefaultDesign(s.builder, s.fort);
    ASSERT_EQ(s.builder.classIndex, 0);
    ASSERT_TRUE(LoadBuilderDesign(s.builder, s.fort, path.c_str()));
    EXPECT_EQ(s.builder.classIndex, 1) << "ATMUS CLASS, not a class above";
    EXPECT_EQ(s.fort->style, 1);
    EXPECT_EQ(s.builder.budget, budget);
    EXPECT_EQ(s.builder.techIndex, tech);
    EXPECT_EQ(s.builder.commandIndex, command);
    EXPECT_NEAR(s.builder.rockShare, rock, 1e-4f);
    EXPECT_NEAR(s.builder.crystalShare, crystal, 1e-4f);
    EXPECT_NEAR(s.builder.oreShare, ore, 1e-4f);
    for (int i = 0; i < 1024; ++i)
        EXPECT_EQ(s.fort->hexGrid[i] & (kHexPresent | kHexFortified), grid[size_t(i)] & (kHexPresent | kHexFortified))
            << "cell " << i;
    EXPECT_EQ(unitsOf(s.fort), units);
    EXPECT_EQ(s.builder.modified, 0);
}

// Grows a plain hex as a click in the view orders it, ticking the
// fortress's builder until the hex stands. False when it never does.
bool GrowPlainHex(BuilderSession& s, HexPos at) {
    SetBuilderCommand(s.fort, at, kBuilderBuildNormal);
    uint32_t now = test::kTestGameStartMs;
    for (int tick = 0; tick < 50 && !s.fort->IsHexPresent(at); ++tick) {
        ExecuteBuilderCommand(s.fort);
        test::FortGameFixture::SetTime(now += 32);
    }
    for (int tick = 0; tick < 50 && s.fort->builderCommand != kBuilderIdle; ++tick) {
        ExecuteBuilderCommand(s.fort);
        test::FortGameFixture::SetTime(now += 32);
    }
    return s.fort->IsHexPresent(at);
}

int PresentHexes(const Fort* f) {
    int n = 0;
    for (const HexCell cell : f->hexGrid) n += (cell & kHexPresent) != 0;
    return n;
}

// Plain hexes cost points to grow but add nothing to a fortress's value:
// a design that grew some loads back (from its file, and from the test
// drive's) with the points it was saved with, not with the points the
// hexes cost handed back.
TEST(BuilderSession, GrownPlainHexesStayPaidForAfterSaveLoadAndTestDrive) {
    BuilderSession s;
    RunIn(s);
    const int32_t fresh = s.builder.budget;
    const int hexes = PresentHexes(s.fort);
    ASSERT_TRUE(GrowPlainHex(s, HexPos{18, 15}));
    ASSERT_TRUE(GrowPlainHex(s, HexPos{18, 16}));
    ASSERT_EQ(PresentHexes(s.fort), hexes + 2);
    const int32_t points = s.builder.budget;
    ASSERT_LT(points, fresh) << "the hexes were paid from the points";
    ASSERT_EQ(ComputeFortValue(s.fort), 0u) << "and add nothing to the value";

    const std::string path = s.Folder() + "/grown.for";
    ASSERT_TRUE(SaveBuilderDesign(s.builder, s.fort, "Grown", path.c_str()));
    ResetToDefaultDesign(s.builder, s.fort);
    ASSERT_EQ(PresentHexes(s.fort), hexes);
    ASSERT_TRUE(LoadBuilderDesign(s.builder, s.fort, path.c_str()));
    EXPECT_EQ(PresentHexes(s.fort), hexes + 2);
    EXPECT_EQ(s.builder.budget, points) << "loaded from its file";
    EXPECT_EQ(s.builder.previousBudget, points);

    for (int i = 0; i < 7; ++i) s.Frame(300, 200);
    ASSERT_TRUE(StartTestDrive(s.builder, s.fort));
    ReturnFromTestDrive(s.builder, s.fort);
    EXPECT_EQ(s.builder.budget, points) << "back from the test drive";
    EXPECT_EQ(PresentHexes(s.fort), hexes + 2);
}

// The points a file carries are what the design left of its class when it
// was saved; a file offering more than its class leaves beside the
// design's value is held to that, and a 1.0 file (which stores none) gets
// what the class leaves.
TEST(BuilderSession, ALoadedDesignsPointsAreHeldToWhatItsClassLeaves) {
    BuilderSession s;
    RunIn(s);
    const struct {
        const char* name;
        test::DesignVersion version;
        uint32_t stored;
        int32_t expected;
    } cases[] = {
        {"stored", test::DesignVersion::k12, 123456, 123456},
        {"spent", test::DesignVersion::k12, 0, 0},
        {"too_many", test::DesignVersion::k12, 5000000, 250000 - 6000},
        {"old_format", test::DesignVersion::k10, 0, 200000 - 6000},
    };
    for (const auto& c : cases) {
        test::DesignFileDesc d = test::DesignFileOf(test::kHumanDesign);
        d.version = c.version;
        d.style = c.version == test::DesignVersion::k10 ? 0 : 1;
        d.techLevel = 2.0f;
        d.designValue = c.stored;
        ASSERT_TRUE(test::WriteDesignFileBytes(".\\forts\\general", c.name, ".for", test::WriteDesignFile(d)));
        ASSERT_TRUE(LoadBuilderDesign(s.builder, s.fort, c.name)) << c.name;
        EXPECT_EQ(s.builder.budget, c.expected) << c.name;
    }
}

// A design whose core would stand alone once checked (no hexes at all, at
// tech 1 or 8, or hexes only apart from the core) would lose its command
// unit at the fortress's first unit pass, and the builder its fortress: it
// is refused as damaged before anything is taken apart, and the builder
// keeps its own design, which the unit pass keeps too. A good design loads
// after it.
TEST(BuilderSession, ADesignWhoseCoreWouldStandAloneIsRefusedAndTheBuilderKeepsItsOwn) {
    BuilderSession s;
    RunIn(s);
    struct Case {
        const char* name;
        float tech;
        std::vector<test::DesignCellDesc> cells;
    } cases[] = {
        {"bare_tech1", 1.0f, {}},
        {"bare_tech8", 8.0f, {}},
        {"apart", 1.0f, {{5, 5, false, false}, {6, 5, false, false}}},
    };
    const int hexes = PresentHexes(s.fort);
    FortUnit* command = s.fort->commandUnit;
    ASSERT_NE(command, nullptr);
    const int32_t budget = s.builder.budget;
    for (const Case& c : cases) {
        test::DesignFileDesc d;
        d.techLevel = c.tech;
        d.cells = c.cells;
        ASSERT_TRUE(test::WriteDesignFileBytes(".\\forts\\general", c.name, ".for", test::WriteDesignFile(d)));
        EXPECT_EQ(LoadFortFileImage(c.name), 0) << c.name;
        EXPECT_FALSE(LoadBuilderDesign(s.builder, s.fort, c.name)) << c.name;
        EXPECT_EQ(PresentHexes(s.fort), hexes) << c.name;
        EXPECT_EQ(s.fort->commandUnit, command) << c.name;
        EXPECT_EQ(FollowedFort(), s.fort) << c.name;
        EXPECT_EQ(s.builder.budget, budget) << c.name;
        UpdateFortUnits(s.fort);
        ASSERT_EQ(s.fort->commandUnit, command) << c.name << ": the unit pass keeps the command unit";
        EXPECT_EQ(command->removalRequested, 0u) << c.name;
    }
    // A design with hexes about its core loads.
    test::DesignFileDesc good;
    good.cells = {{16, 16, false, false}, {17, 16, false, false}, {15, 16, false, false}};
    ASSERT_TRUE(test::WriteDesignFileBytes(".\\forts\\general", "small", ".for", test::WriteDesignFile(good)));
    EXPECT_EQ(LoadFortFileImage("small"), 2) << "its missing command unit is put in";
    ASSERT_TRUE(LoadBuilderDesign(s.builder, s.fort, "small"));
    EXPECT_EQ(PresentHexes(s.fort), 3);
    EXPECT_NE(s.fort->commandUnit, nullptr);
    UpdateFortUnits(s.fort);
    EXPECT_NE(s.fort->commandUnit, nullptr);
}

// Places a unit as a click in the view orders it, ticking the fortress's
// builder until the placement is done. The unit placed, or null.
FortUnit* PlaceUnit(BuilderSession& s, HexPos at, int type) {
    SetUnitPlacementCommand(s.fort, at, 0, UnitTypeAt(type));
    uint32_t now = test::kTestGameStartMs + 10000;
    for (int tick = 0; tick < 60 && (tick < 2 || s.fort->placementState != kPlacementIdle); ++tick) {
        ExecuteBuilderCommand(s.fort);
        test::FortGameFixture::SetTime(now += 32);
    }
    return s.fort->occupancy[at.Index()];
}

// REMOVE UNIT on a unit the designer placed: the click's scrap command
// takes it off and its points come back (they are not part of the
// design's value any more).
TEST(BuilderSession, ARemovedUnitGivesBackThePointsItCost) {
    BuilderSession s;
    RunIn(s);
    ASSERT_TRUE(RaiseTech(s.builder, s.fort));
    const int32_t before = s.builder.budget;
    const HexPos at{14, 15};
    FortUnit* unit = PlaceUnit(s, at, test::kTestUnitSmall);
    ASSERT_NE(unit, nullptr);
    ASSERT_LT(s.builder.budget, before);
    const int units = s.fort->units->count;

    SetBuilderCommand(s.fort, at, kBuilderScrap);
    uint32_t now = test::kTestGameStartMs + 20000;
    for (int tick = 0; tick < 60 && s.fort->occupancy[at.Index()]; ++tick) {
        ExecuteBuilderCommand(s.fort);
        UpdateFortUnits(s.fort);
        test::FortGameFixture::SetTime(now += 32);
    }
    EXPECT_EQ(s.fort->occupancy[at.Index()], nullptr);
    EXPECT_EQ(s.fort->units->count, units - 1);
    EXPECT_EQ(s.builder.budget, before) << "the unit's points are back";
}

// Lowering the tech level below a unit's asks first; No keeps everything,
// Yes destroys the unit (sound 30) and the points take back the level's
// cost and what the unit cost; the design saved so loads back the same.
TEST(BuilderSession, ATechDropAsksThenDestroysTheUnitsAboveItAndRefundsThem) {
    BuilderSession s;
    RunIn(s);
    ASSERT_TRUE(RaiseTech(s.builder, s.fort));
    ASSERT_TRUE(RaiseTech(s.builder, s.fort));  // level 3
    const int32_t beforeUnit = s.builder.budget;
    const HexPos at{14, 15};
    ASSERT_EQ(s.fort->occupancy[at.Index()], nullptr);
    FortUnit* unit = PlaceUnit(s, at, test::kTestUnitSmall);  // tech level 2
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(unit->type, UnitTypeAt(test::kTestUnitSmall));
    const int32_t unitCost = beforeUnit - s.builder.budget;
    ASSERT_GT(unitCost, 0) << "the unit was paid from the points";
    const int units = s.fort->units->count;

    // Down to level 2, which does not build the unit's type (its level is
    // 3, as the panel and the library show it): asked; No changes nothing.
    const int32_t atLevel3 = s.builder.budget;
    s.ClearSounds();
    LowerTech(s.builder, s.fort);
    ASSERT_EQ(BuilderSession::BoxText(), "Units will be lost from your fortress. Do you still wish to continue?");
    BuilderSession::Answer(kNo);
    EXPECT_EQ(s.builder.techIndex, 2);
    EXPECT_EQ(s.fort->units->count, units);
    EXPECT_EQ(s.builder.budget, atLevel3);

    LowerTech(s.builder, s.fort);
    ASSERT_NE(CurrentModalBox, nullptr);
    BuilderSession::Answer(kYes);
    EXPECT_EQ(s.builder.techIndex, 1);
    EXPECT_FLOAT_EQ(s.fort->techLevel, 2.0f);
    EXPECT_EQ(s.fort->units->count, units - 1);
    EXPECT_EQ(s.fort->occupancy[at.Index()], nullptr);
    EXPECT_EQ(s.Count(30), 1);
    EXPECT_EQ(s.builder.budget, atLevel3 + TechStepCost(1) + unitCost)
        << "the level's cost and the destroyed unit's come back";
    // Down to level 1: nothing above it any more, no question.
    ASSERT_TRUE(LowerTech(s.builder, s.fort));
    EXPECT_EQ(CurrentModalBox, nullptr);
    EXPECT_EQ(s.builder.budget, atLevel3 + TechStepCost(1) + TechStepCost(0) + unitCost);

    const int32_t points = s.builder.budget;
    const std::string path = s.Folder() + "/dropped.for";
    ASSERT_TRUE(SaveBuilderDesign(s.builder, s.fort, "Dropped", path.c_str()));
    ResetToDefaultDesign(s.builder, s.fort);
    ASSERT_TRUE(LoadBuilderDesign(s.builder, s.fort, path.c_str()));
    EXPECT_EQ(s.builder.budget, points);
    EXPECT_EQ(s.fort->units->count, units - 1);
}

// A unit of a command type that some path builds off the core (the data
// mark the command rows buildable here) is an ordinary unit: the
// fortress's command unit stays the one at the core, COMMAND UP replaces
// that one and charges its step, the unit counts in the design's value at
// its cost (a class drop would otherwise hand its points out again), and
// the saved design loads back with the command level of its core.
TEST(BuilderSession, ACommandTypeOffTheCoreNeverBecomesTheCommandUnit) {
    BuilderSession s;
    RunIn(s);
    ASSERT_TRUE(RaiseTech(s.builder, s.fort));  // level 2 builds the command rows' tech 1
    ASSERT_NE(s.fort->commandUnit, nullptr);
    const FortUnit* core = s.fort->commandUnit;
    ASSERT_TRUE(core->at.IsCore());
    const int32_t pointsBefore = s.builder.budget;
    const int kDelta = test::kTestUnitCommand8 + 2;
    const HexPos at{14, 15};
    FortUnit* placed = PlaceUnit(s, at, kDelta);
    ASSERT_NE(placed, nullptr);
    ASSERT_EQ(placed->type, UnitTypeAt(kDelta));
    const int32_t cost = CostInPoints(UnitTypeAt(kDelta)->cost);
    ASSERT_GT(cost, 0);
    EXPECT_EQ(s.fort->commandUnit, core) << "the command unit is still the core's";
    EXPECT_LE(s.builder.budget, pointsBefore - cost) << "paid (with the hexes its body needed)";
    const uint32_t withUnit = ComputeFortValue(s.fort);
    placed->removed = 1;
    const uint32_t withoutUnit = ComputeFortValue(s.fort);
    placed->removed = 0;
    EXPECT_EQ(withUnit - withoutUnit, uint32_t(cost)) << "the unit counts in the value at its cost";

    s.builder.budget = 100000;
    ASSERT_TRUE(RaiseCommand(s.builder, s.fort));
    EXPECT_EQ(s.builder.budget, 70000) << "Beta's step is paid";
    ASSERT_NE(s.fort->commandUnit, nullptr);
    EXPECT_TRUE(s.fort->commandUnit->at.IsCore());
    EXPECT_EQ(s.fort->commandUnit->type->unitClass, 9);
    EXPECT_EQ(s.fort->occupancy[at.Index()], placed) << "the placed unit is still there";
    EXPECT_EQ(s.builder.commandIndex, 1);

    const std::string path = s.Folder() + "/tower.for";
    ASSERT_TRUE(SaveBuilderDesign(s.builder, s.fort, "Tower", path.c_str()));
    ResetToDefaultDesign(s.builder, s.fort);
    ASSERT_TRUE(LoadBuilderDesign(s.builder, s.fort, path.c_str()));
    EXPECT_EQ(s.builder.commandIndex, 1) << "Beta, the core's, not the placed Delta's";
    ASSERT_NE(s.fort->commandUnit, nullptr);
    EXPECT_EQ(s.fort->commandUnit->type->unitClass, 9);
    EXPECT_TRUE(s.fort->commandUnit->at.IsCore());
}

TEST(BuilderSession, AFailedSaveStillAsksOnLeaving) {
    BuilderSession s;
    RunIn(s);
    MoveShare(s.builder, Share::Ore, 0.1f);
    ASSERT_EQ(s.builder.modified, 1);
    const std::string path = s.Folder() + "/no such folder/x.for";
    EXPECT_FALSE(SaveBuilderDesign(s.builder, s.fort, "X", path.c_str()));
    EXPECT_EQ(s.builder.modified, 1);
    ClickBuilderControl(s.builder, s.fort, kControlReturn);
    EXPECT_EQ(BuilderSession::BoxText(), kUnsaved);
    BuilderSession::Answer(kYes);
    EXPECT_EQ(s.builder.state, kBuilderLeaveRequested);
    s.Frame(300, 200);
    EXPECT_EQ(s.builder.state, kBuilderLeaving);
}

TEST(BuilderSession, NamesAreCutToTheFortressField) {
    BuilderSession s;
    RunIn(s);
    const std::string longName(200, 'n');
    const std::string path = s.Folder() + "/long.for";
    ASSERT_TRUE(SaveBuilderDesign(s.builder, s.fort, longName.c_str(), path.c_str()));
    EXPECT_EQ(std::string(s.fort->name), std::string(32, 'n'));
}

TEST(BuilderSession, ATestDriveFliesAndComesBackToTheSameDesign) {
    BuilderSession s;
    RunIn(s);
    ASSERT_TRUE(RaiseTech(s.builder, s.fort));
    s.builder.modified = 1;
    RecomputeStartingAmounts(s.builder);
    const float rock = s.builder.rock;
    // The tool chosen before the drive: placing the small unit type.
    PlayerView& view = *CurrentPlayerView;
    view.viewMode = 3;
    view.currentCategory = 1;
    view.selectedTypes[1] = test::kTestUnitSmall;
    ClickBuilderControl(s.builder, s.fort, kControlTestDrive);
    ASSERT_EQ(s.builder.liveTest[0], 1);
    EXPECT_EQ(s.builder.mode, 1);
    EXPECT_EQ(BuilderTestDrive, 1);
    EXPECT_FLOAT_EQ(s.fort->rock, rock) << "the starting amounts go to the fortress";
    EXPECT_TRUE(std::filesystem::exists(s.Folder() + "/winss"));
    for (int i = 0; i < 3; ++i) s.Frame(300, 200);
    EXPECT_EQ(s.builder.liveTest[0], 1);
    s.fort->rock = 1.0f;  // spent in flight
    view.viewMode = 0;    // flown in selection mode
    view.currentCategory = 2;
    s.builder.returnRequest = 1;  // the tree's command button
    s.Frame(300, 200);
    EXPECT_EQ(s.builder.liveTest[0], 0);
    EXPECT_EQ(BuilderTestDrive, 0);
    EXPECT_EQ(s.builder.frames, 3);
    EXPECT_EQ(s.builder.budget, 200000 - 6000);
    EXPECT_EQ(s.builder.techIndex, 1);
    EXPECT_EQ(s.builder.modified, 1) << "a drive does not save the design";
    EXPECT_FALSE(std::filesystem::exists(s.Folder() + "/winss"));
    EXPECT_FLOAT_EQ(s.fort->rock, 0.0f);
    EXPECT_EQ(CurrentPlayerView->followed, s.fort);
    EXPECT_EQ(view.viewMode, 3u) << "back with the tool chosen before the drive";
    EXPECT_EQ(view.currentCategory, 1u);
    EXPECT_EQ(view.selectedTypes[1], uint32_t(test::kTestUnitSmall));
}

TEST(BuilderSession, ADriveIsRefusedWhenItsFileCannotBeWritten) {
    BuilderSession s;
    RunIn(s);
    std::filesystem::create_directory(s.Folder() + "/winss");  // nothing can be renamed over it
    s.ClearSounds();
    EXPECT_FALSE(StartTestDrive(s.builder, s.fort));
    EXPECT_EQ(s.builder.liveTest[0], 0);
    EXPECT_EQ(s.Count(157), 1);
    EXPECT_EQ(BuilderSession::BoxText(), "winss cannot be written.");
}

TEST(BuilderSession, DeleteAsksWhenModifiedAndResetsToHuman) {
    BuilderSession s;
    RunIn(s);
    s.builder.budget = 1234;
    s.builder.modified = 1;
    ClickBuilderControl(s.builder, s.fort, kControlDelete);
    EXPECT_EQ(BuilderSession::BoxText(), kUnsaved);
    BuilderSession::Answer(kYes);
    EXPECT_EQ(s.builder.budget, 200000);
    EXPECT_EQ(s.builder.modified, 0);
    EXPECT_STREQ(s.fort->name, "Proto Fort");
    EXPECT_FLOAT_EQ(s.builder.rockShare, 0.34f);
    EXPECT_TRUE(s.fort->IsHexPresent(HexPos{15, 15})) << "the design \"human\"";
}

}  // namespace
}  // namespace velmora
