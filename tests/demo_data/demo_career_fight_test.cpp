// The demo career's first mission fought out, end to end and headless:
// the set's own files (game data, the two designs, the mission script and
// the fortresses' AI script) read by the game's loaders; the mission's
// script puts the keeper and the raider into the valley; the simulation
// frames run the script, the raider's AI, the units, their guns and their
// shells on a manual clock from a fixed seed. A player who gives the
// keeper's guns their targets, as a jewel click does, at once or once the
// raider is near, wins before the time is up whatever the random draws
// (which of the raider's units each gun picks); a player who leaves them
// idle loses to the raider, whose gun fires and takes the keeper's units
// down.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "demo_career.h"
#include "demo_career_script.h"
#include "demo_data_set.h"
#include "fort/fort.h"
#include "fort/fort_file.h"
#include "fort/fort_tick.h"
#include "fort/for_each_fort_unit.h"
#include "fort/fort_lists.h"
#include "game/player_view.h"
#include "frontend/score_screen.h"
#include "fort/fort_flags.h"
#include "fort/hex_geometry.h"
#include "gameui/view_input.h"
#include "gameui/view_size_state.h"
#include "platform/input/game_keys.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "unit/weapon_turret.h"
#include "game/app_state.h"
#include "game/game_clock.h"
#include "game/mission_table.h"
#include "game/session_pools.h"
#include "game/simulation_frame.h"
#include "game/unit_data.h"
#include "render/model/model_records.h"
#include "render/model/model_slots.h"
#include "game/unit_type.h"
#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/menu_tree_driver.h"
#include "gameui/tree/tree_event.h"
#include "gameui/tree/tree_item_classes.h"
#include "gameui/tree/tree_state.h"
#include "platform/base/game_random.h"
#include "platform/file/file_system.h"
#include "render/palette/world_table.h"
#include "script/script_image.h"
#include "script/script_vm.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/player_hand.h"
#include "support/temp_dir.h"
#include "unit/fort_unit.h"
#include "unit/footprint.h"
#include "unit/moving_object.h"
#include "unit/ptr_array.h"
#include "world/world_folders.h"

namespace velmora {
namespace {

// The auto-target setting of the jewel "AUTO TARGET ATTACK", and the tree
// row's flag of a unit that takes one.
constexpr int32_t kAttackJewel = 2;
constexpr uint32_t kRowTakesAutoTarget = 0x800;
// Statistics fields of the player's record: enemy units destroyed, shots,
// hits, own units lost, mission won.
constexpr int kUnitsKilled = 0, kShots = 8, kHits = 9, kUnitsLost = 4, kWon = 16;

struct FightOutcome {
    bool over = false;
    int32_t won = 0, shots = 0, hits = 0, killed = 0, lost = 0;
    uint32_t endMs = 0;
    std::vector<std::string> lines;
};

class DemoCareerFight : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new test::TempDir();
        for (const demo::DemoFile& f : demo::ComposeDemoFiles()) dir_->Write(f.path, f.bytes);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(FileSystem::Create(dir_->Path()));
        game_ = std::make_unique<test::FortGameFixture>();
        GameFile* file = GameFileSystem()->OpenFile(kUnitDataFileName, "rb", __FILE__, __LINE__);
        ASSERT_NE(file, nullptr);
        char message[256] = {};
        const int read = ReadUnitDataFile(*file, kUnitDataFileName, message, sizeof message);
        GameFileSystem()->CloseFile(&file);
        ASSERT_EQ(read, 0) << message;
        // The views made after the data, as the game's start makes them:
        // the camera looks down on the keeper from the set's preset.
        test::FortGameFixture::RemakeViews();
        BuildFootprintTables();
        // Designs place only units whose model is there: headless, every
        // unit class of the set gets an empty model (the fixture frees the
        // model table).
        for (int row = 0; row < kUnitTypeCount; ++row) {
            const int16_t model = UnitTypeAt(row)->unitClass;
            if (model >= 0 && model < kUnitModelCount && !UnitModelTable[model]) UnitModelTable[model] = new Model;
        }
        CreateMovingObjectPools();
        ASSERT_EQ(LoadAiScript("fortai"), 0);
        // The mission's script from its valley's script folder, loaded as
        // the game loads it.
        const MissionTableRow& row = MissionTable[demo::kDemoCareerMission];
        SetWorldScriptFolder(WorldTable[row.world].aiScriptFolder);
        ASSERT_EQ(LoadMissionScript(("mission" + std::to_string(row.scriptNumber)).c_str()), 0);
        vm_ = std::make_unique<ScriptVM>();
        MissionMachine = vm_.get();
        GameOver = 0;
    }
    void TearDown() override {
        GameOver = 0;
        MissionMachine = nullptr;
        vm_.reset();
        FreeScriptImages();
        SetWorldScriptFolder("");
        DeleteMenuTreeRoots();
        for (Fort* fort = TheFortList.first; fort;) fort = fort->ResetFort();
        for (int n = 0; n < kMovingObjectListCount; ++n) {
            FreeMovingObjectPool(MovingObjectRegistries[n]);
            DestroyGrowArrayHolder(&MovingObjectRegistries[n]);
            ActiveObjects[n] = FreeObjects[n] = MovingObjectList{};
        }
        game_.reset();
        FreeUnitDataWorldEntries();
        FreeUnitDataStrings();
        FileSystem::Destroy();
    }

    // The mission from its start to its end (or `frames` frames of 32 ms)
    // from the random seed; with `aim` the player gives every gun of the
    // keeper its target as the jewel does, on frame `aimFrame` (once its
    // units are in service).
    // The game's clock started as a game starts (two ticks in), from a
    // fixed seed; then the selection tree and the script's start entry (the
    // fortresses it makes take their rows in the tree).
    void StartMission(uint32_t seed) {
        GameSrand(seed);
        test::FortGameFixture::SetTime(test::kTestGameStartMs);
        TheGameClock.Reset();
        TheGameClock.Rebase(0);
        TheGameClock.Step();
        TheGameClock.Step();
        BuildMenuTree();
        MissionMachine->Restart(1);
        RunScriptTick(MissionMachine);
    }
    // The mission started and its first frames run by the player's hand:
    // the keeper, the player's fortress.
    Fort* StartAtTheKeeper(uint32_t seed, test::PlayerHand& hand) {
        StartMission(seed);
        MissionMachine->Restart(2);
        for (int i = 0; i < 10; ++i) hand.Frame();
        return CurrentPlayerView->followed;
    }
    FightOutcome Play(bool aim, int frames, uint32_t seed = 7, int aimFrame = 10) {
        FightOutcome o;
        StartMission(seed);
        Fort* keeper = nullptr;
        for (Fort* f = TheFortList.first; f; f = f->next)
            if (f->team == 0) keeper = f;
        EXPECT_NE(keeper, nullptr);
        if (!keeper) return o;
        EXPECT_EQ(CurrentPlayerView->followed, keeper) << "the keeper is the player's";
        MissionMachine->Restart(2);
        uint32_t ms = test::kTestGameStartMs;
        bool aimed = false;
        for (int frame = 0; frame < frames && !GameOver; ++frame) {
            ms += 32;
            test::FortGameFixture::SetTime(ms);
            SimulationFrame(0);
            if (aim && !aimed && frame == aimFrame) {
                aimed = true;
                // The player's selection tree: each gun's row selected in
                // turn, and the jewel AUTO TARGET ATTACK pressed.
                MenuTreeItem* jewel = nullptr;
                if (MenuTreeItem* jewels = MenuTreeRoots[kJewelRoot])
                    for (MenuTreeItem* j = jewels->firstChild; j; j = j->next)
                        if (static_cast<JewelItem*>(j)->value == kAttackJewel) jewel = j;
                EXPECT_NE(jewel, nullptr);
                int guns = 0;
                for (int i = 0; jewel && i < FortUnitCount(keeper); ++i) {
                    FortUnit* u = FortUnitAt(keeper, i);
                    if (!u || !u->type || u->type->weaponProjType == 0 || !u->treeNode) continue;
                    MenuTreeItem* row = u->treeNode;
                    EXPECT_NE(row->flags & kRowTakesAutoTarget, 0u) << "gun of row " << u->typeIndex;
                    row->flags |= kTreeHighlighted;
                    uint8_t press[kTreeEventSize] = {};
                    WriteTreeEvent(kTreeEventPress, 0, 0, press);
                    jewel->OnInput(0, press);
                    row->flags &= ~uint32_t(kTreeHighlighted);
                    EXPECT_EQ(u->targetSearchMode, uint32_t(kAttackJewel));
                    ++guns;
                }
                EXPECT_EQ(guns, 2) << "the keeper's two guns";
            }
            o.endMs = ms - test::kTestGameStartMs;
        }
        o.over = GameOver != 0;
        const int p = Score->localPlayer;
        o.won = ScoreScreen::PlayerStat(Score, p, kWon);
        o.shots = ScoreScreen::PlayerStat(Score, p, kShots);
        o.hits = ScoreScreen::PlayerStat(Score, p, kHits);
        o.killed = ScoreScreen::PlayerStat(Score, p, kUnitsKilled);
        o.lost = ScoreScreen::PlayerStat(Score, p, kUnitsLost);
        for (const auto& line : MissionMachine->messageLines) o.lines.push_back(line);
        return o;
    }
    static bool Told(const FightOutcome& o, const std::string& words) {
        for (const std::string& l : o.lines)
            if (l == words) return true;
        return false;
    }

    static test::TempDir* dir_;
    std::unique_ptr<test::FortGameFixture> game_;
    std::unique_ptr<ScriptVM> vm_;
};

test::TempDir* DemoCareerFight::dir_ = nullptr;

// Five minutes of game time and the few seconds the last word stays.
constexpr int kWholeMission = 9600;

// A seed and the frame the player aims on.
struct AimedFight {
    uint32_t seed;
    int aimFrame;
};

class DemoCareerFightAimed : public DemoCareerFight, public ::testing::WithParamInterface<AimedFight> {};

TEST_P(DemoCareerFightAimed, TheKeepersGunsGivenTheirTargetsShootTheRaiderDownInTime) {
    const FightOutcome o = Play(true, kWholeMission, GetParam().seed, GetParam().aimFrame);
    ASSERT_TRUE(o.over) << "the mission ended";
    EXPECT_TRUE(Told(o, demo::kCareerWonWords));
    EXPECT_EQ(o.won, 1) << "the mission won";
    EXPECT_GT(o.shots, 0);
    EXPECT_GT(o.hits, 0);
    EXPECT_LE(o.hits, o.shots);
    EXPECT_GE(o.killed, 1) << "the raider's units shot down by the player";
    EXPECT_LT(o.endMs, 300000u) << "before the time limit";
}

// Aimed at once (frame 10) and once the raider has come and the fight has
// begun (frame 900, about half a minute in, as a player who first looks
// round does), over seeds that draw the guns' picks differently: before
// the keeper's armour stood in front of its guns (and its ring was
// fortified), more than half of these fights were lost.
INSTANTIATE_TEST_SUITE_P(Seeds, DemoCareerFightAimed,
                         ::testing::Values(AimedFight{1, 10}, AimedFight{2, 10}, AimedFight{3, 10}, AimedFight{4, 10},
                                           AimedFight{5, 10}, AimedFight{6, 10}, AimedFight{7, 10}, AimedFight{8, 10},
                                           AimedFight{16, 10}, AimedFight{18, 10}, AimedFight{1, 900},
                                           AimedFight{2, 900}, AimedFight{3, 900}, AimedFight{4, 900},
                                           AimedFight{5, 900}, AimedFight{6, 900}, AimedFight{16, 900},
                                           AimedFight{18, 900}, AimedFight{21, 900}, AimedFight{24, 900}),
                         [](const ::testing::TestParamInfo<AimedFight>& info) {
                             return "Seed" + std::to_string(info.param.seed) + "AimFrame" +
                                    std::to_string(info.param.aimFrame);
                         });

TEST_F(DemoCareerFight, IdleGunsLoseTheKeeperToTheRaidersGun) {
    const FightOutcome o = Play(false, kWholeMission);
    ASSERT_TRUE(o.over) << "the mission ended";
    EXPECT_EQ(o.won, 0);
    EXPECT_EQ(o.shots, 0) << "the player's guns never fired";
    EXPECT_GT(o.lost, 0) << "the raider's gun took the keeper's units";
    EXPECT_TRUE(Told(o, demo::kCareerFortressLostWords) || Told(o, demo::kCareerTimeUpWords));
}

using test::PlayerHand;

bool HasUnit(const Fort* fort, const FortUnit* unit) { return test::FortHasUnit(fort, unit); }

FortUnit* FirstGun(const Fort* fort) {
    for (int i = 0; i < FortUnitCount(fort); ++i)
        if (FortUnit* u = FortUnitAt(fort, i); u && u->type && u->type->weaponProjType != 0) return u;
    return nullptr;
}

// The raider's hit points: its units' and its hexes'.
float HitPointsOf(const Fort* f) {
    float sum = 0.0f;
    for (int i = 0; i < FortUnitCount(f); ++i)
        if (const FortUnit* u = FortUnitAt(f, i)) sum += u->hitPoints;
    for (const uint32_t cell : f->hexGrid)
        if (cell & kHexPresent) sum += float(HexHitPoints(cell));
    return sum;
}

// The player fires by the pointer: the keeper's gun clicked in the 3D
// view, the pointer then put on the raider's command unit as the camera
// the frames move shows it, the left button pressed there and held. The
// view input's pick of each frame arms the gun (the armed crosshair), the
// turret fires at the point under the pointer on the raider, and the shells
// hit the raider's fortress. Its guns left idle (no jewel), the keeper
// fires only by the pointer.
TEST_F(DemoCareerFight, TheKeepersGunFiresByThePointerAtTheRaider) {
    StartMission(3);
    MissionMachine->Restart(2);
    Fort* keeper = nullptr;
    Fort* raider = nullptr;
    for (Fort* f = TheFortList.first; f; f = f->next) (f->team == 0 ? keeper : raider) = f;
    ASSERT_NE(keeper, nullptr);
    ASSERT_NE(raider, nullptr);
    ASSERT_EQ(CurrentPlayerView->followed, keeper);
    PlayerHand hand;
    for (int i = 0; i < 10; ++i) hand.Frame();
    ASSERT_TRUE(keeper->effectiveFlags & kFortViewInput) << "the player's fortress takes the view's input";
    EXPECT_TRUE(keeper->x != 0.0f || keeper->z != 0.0f);
    EXPECT_TRUE(raider->x != 0.0f || raider->z != 0.0f);
    // The keeper's first gun, clicked where it stands on screen.
    FortUnit* gun = FirstGun(keeper);
    ASSERT_NE(gun, nullptr);
    hand.PointAt(keeper, gun);
    ASSERT_EQ(TheViewInput.code, kContextOwnUnit) << "the pointer is on the gun";
    hand.Click();
    ASSERT_TRUE(gun->selection & kUnitSelected) << "the click selected the gun";
    const float raiderHitPoints = HitPointsOf(raider);
    // The pointer follows the raider's command unit each frame; once the
    // pointer shows the armed crosshair the button goes down and stays.
    const int p = Score->localPlayer;
    int32_t shotKind = -1;
    int frames = 0;
    for (; frames < 4000 && !GameOver && ScoreScreen::PlayerStat(Score, p, kHits) == 0; ++frames) {
        if (!raider->commandUnit || !hand.HoldOn(raider, raider->commandUnit)) break;
        ASSERT_TRUE(HasUnit(keeper, gun)) << "the gun was shot down after " << frames << " frames, pressed: "
                                          << hand.pressed;
        if (PlayerAimedShot(*gun)) shotKind = gun->shotKind;
    }
    ASSERT_TRUE(hand.pressed) << "the pointer over the raider never showed the armed crosshair";
    EXPECT_EQ(gun->statusWords[0], 1);
    EXPECT_TRUE(keeper->effectiveFlags & kFortGroundButton) << "the button is held";
    EXPECT_EQ(shotKind, kShotPlayerFort) << "the gun fired at the point on the raider";
    EXPECT_GT(ScoreScreen::PlayerStat(Score, p, kShots), 0);
    EXPECT_GT(ScoreScreen::PlayerStat(Score, p, kHits), 0) << "after " << frames << " frames";
    EXPECT_LT(HitPointsOf(raider), raiderHitPoints) << "the raider took the hits";
}

// Ctrl+A on the keyboard selects every unit of the keeper, and their rows
// in the tree with them: the jewels are offered (AUTO TARGET NONE, the
// setting the guns share, lit) with the buttons of a multiple selection,
// and the jewel AUTO TARGET ATTACK gives both guns their targets. Before,
// the rows stayed plain, the jewels grey, and a click gave nobody a
// setting.
TEST_F(DemoCareerFight, CtrlASelectsTheKeepersUnitsAndAJewelGivesTheGunsTheirTargets) {
    PlayerHand hand;
    Fort* keeper = StartAtTheKeeper(3, hand);
    ASSERT_NE(keeper, nullptr);
    // The nine jewels by value: "-" grey, "o" offered, "*" lit.
    auto jewels = [] {
        std::string out(kJewelCount, '?');
        for (const MenuTreeItem* j = MenuTreeRoots[kJewelRoot]->firstChild; j; j = j->next)
            if (const auto* jewel = dynamic_cast<const JewelItem*>(j))
                out[size_t(jewel->value)] = !(j->flags & kTreeAltLabel) ? '-' : (j->flags & kTreeHighlighted) ? '*' : 'o';
        return out;
    };
    UpdateMenuTree();
    EXPECT_EQ(jewels(), "---------") << "nothing selected";
    // Ctrl held, A pressed, as the keyboard's hook takes them; let go in
    // the next frame.
    hand.SelectAll();
    UpdateMenuTree();
    int rows = 0, guns = 0;
    for (int i = 0; i < FortUnitCount(keeper); ++i) {
        const FortUnit* u = FortUnitAt(keeper, i);
        ASSERT_NE(u, nullptr);
        EXPECT_TRUE(u->selection & kUnitSelected) << "unit of row " << u->typeIndex;
        if (u->treeNode) {
            ++rows;
            EXPECT_TRUE(u->treeNode->flags & kTreeHighlighted) << "the row of unit " << u->typeIndex;
        }
        if (u->type && u->type->weaponProjType != 0) ++guns;
    }
    EXPECT_EQ(guns, 2);
    EXPECT_EQ(TreeSelection.selectedCount, rows);
    EXPECT_GT(rows, 1);
    EXPECT_EQ(TreeSelection.commandMask, 2u) << "the buttons of a multiple selection";
    EXPECT_EQ(jewels(), "*oooooooo");
    MenuTreeItem* attack = nullptr;
    for (MenuTreeItem* j = MenuTreeRoots[kJewelRoot]->firstChild; j; j = j->next)
        if (static_cast<JewelItem*>(j)->value == kAttackJewel) attack = j;
    ASSERT_NE(attack, nullptr);
    uint8_t press[kTreeEventSize] = {};
    WriteTreeEvent(kTreeEventPress, 0, 0, press);
    attack->OnInput(0, press);
    for (int i = 0; i < FortUnitCount(keeper); ++i) {
        const FortUnit* u = FortUnitAt(keeper, i);
        if (u->type && u->type->weaponProjType != 0) {
            EXPECT_EQ(u->targetSearchMode, uint32_t(kAttackJewel)) << "gun of row " << u->typeIndex;
        }
    }
    UpdateMenuTree();
    EXPECT_EQ(jewels(), "oo*oooooo");
}

// DESTROY on the information panel, as the player gives it: the keeper's
// armour clicked in the selection tree, DESTROY, then its YES. The
// fortress's next tick blows the armour up and takes it off as it takes
// off a unit shot down: gone from the fortress (its hex free), its row gone
// from the tree in the same frame, counted among the player's units lost
// (the score's "Units Lost"), and the fortress the mission's win carries
// to the next mission (written by the writer the mission's script saves
// the career's fortress with) holds no armour. No rebuild order brings it
// back: seconds later its place is still empty. Before, the armour stood
// at 0 hit points for good, its row with it, "Units Lost 0", and the
// carried file listed it.
TEST_F(DemoCareerFight, DestroyWithYesTakesTheSelectedUnitOffAsAUnitShotDown) {
    PlayerHand hand;
    Fort* keeper = StartAtTheKeeper(3, hand);
    ASSERT_NE(keeper, nullptr);
    // The keeper where the mission puts it, away from the world's origin,
    // and turned off the world's axes by the right arrow key.
    hand.Frame([] { KeyboardHookProc(0, kKeyTurnRight, 0); });
    for (int i = 0; i < 20; ++i) hand.Frame();
    hand.Frame([] { KeyboardHookProc(0, kKeyTurnRight, 0x80000000u); });
    for (int i = 0; i < 30; ++i) hand.Frame();
    EXPECT_GT(std::hypot(keeper->x, keeper->z), 100.0f);
    EXPECT_GT(std::fabs(std::sin(2.0f * keeper->heading)), 0.1f) << "heading " << keeper->heading;
    UpdateMenuTree();
    auto isArmour = [](const UnitType* type) { return type && std::strncmp(UnitTypeName(*type, 0), "ARMOUR", 6) == 0; };
    FortUnit* armour = nullptr;
    for (int i = 0; i < FortUnitCount(keeper); ++i)
        if (FortUnit* u = FortUnitAt(keeper, i); u && isArmour(u->type)) armour = u;
    ASSERT_NE(armour, nullptr) << "the keeper carries its armour";
    ASSERT_NE(armour->treeNode, nullptr) << "the armour has its row in the tree";
    const MenuTreeItem* armourRow = armour->treeNode;
    const HexPos cell = armour->at;
    const int unitsBefore = FortUnitCount(keeper);
    const int p = Score->localPlayer;
    const int32_t lostBefore = ScoreScreen::PlayerStat(Score, p, kUnitsLost);
    // The rows of the keeper's units, as the tree lists them.
    auto rowOf = [](const FortUnit* unit) {
        bool found = false;
        std::function<void(MenuTreeItem*)> walk = [&](MenuTreeItem* item) {
            for (MenuTreeItem* c = item ? item->firstChild : nullptr; c; c = c->next) {
                if (const auto* row = dynamic_cast<const UnitItem*>(c); row && row->unit == unit) found = true;
                walk(c);
            }
        };
        walk(MenuTreeRoots[kFortsRoot]);
        return found;
    };
    ASSERT_TRUE(rowOf(armour));

    // The armour's row clicked, then the frame's tree pass.
    uint8_t press[kTreeEventSize] = {};
    WriteTreeEvent(kTreeEventPress, 0, 0, press);
    armour->treeNode->OnInput(0, press);
    UpdateMenuTree();
    ASSERT_EQ(TreeSelection.selectedUnit, armourRow) << "the armour's row is the selection";
    InfoButtonItem* destroy = nullptr;
    for (MenuTreeItem* b = MenuTreeRoots[kInfoButtonRoot]->firstChild; b; b = b->next)
        if (static_cast<InfoButtonItem*>(b)->index == 1) destroy = static_cast<InfoButtonItem*>(b);
    ASSERT_NE(destroy, nullptr);
    ASSERT_NE(destroy->flags & kTreeEnabled, 0u) << "DESTROY is offered for the armour";
    destroy->OnInput(0, press);
    EXPECT_EQ(destroy->open, 1) << "DESTROY asks first";
    hand.Frame();
    UpdateMenuTree();
    EXPECT_TRUE(HasUnit(keeper, armour)) << "asking destroys nothing";
    destroy->OnInput(0, press);  // YES
    EXPECT_EQ(destroy->open, 0);

    // The next frame: the fortress's tick takes the armour off.
    hand.Frame();
    UpdateMenuTree();
    EXPECT_FALSE(HasUnit(keeper, armour)) << "the armour is still on the keeper";
    EXPECT_EQ(FortUnitCount(keeper), unitsBefore - 1);
    EXPECT_EQ(keeper->UnitAt(cell), nullptr) << "its hex still holds it";
    EXPECT_FALSE(rowOf(armour)) << "its row is still in the tree";
    EXPECT_NE(TreeSelection.selectedUnit, armourRow) << "the selection still holds its row";
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, p, kUnitsLost), lostBefore + 1) << "counted among the units lost";

    // Seconds on, nothing has put it back.
    for (int i = 0; i < 300 && !GameOver; ++i) hand.Frame();
    EXPECT_EQ(keeper->UnitAt(cell), nullptr) << "a unit was built again where the armour stood";
    EXPECT_EQ(FortUnitCount(keeper), unitsBefore - 1);

    // The fortress the win carries on, by the writer the mission's script
    // saves it with: no armour in it.
    ASSERT_TRUE(SaveFortFile(keeper, "crv0001.a"));
    FortFileImage carried;
    ASSERT_TRUE(ReadFortDesign("crv0001.a", &carried));
    EXPECT_EQ(int(carried.units.size()), unitsBefore - 1);
    for (const FortFileUnit& u : carried.units) {
        EXPECT_FALSE(isArmour(UnitTypeAt(u.typeIndex))) << "the carried fortress lists the armour";
    }
}

// The pointer alone brings the raider down: Ctrl+A selects the keeper's
// units, both its guns with them, the pointer is held on the raider's
// command tower with the button down, and no jewel is pressed (the guns
// seek nothing by themselves). The raider comes within reach and holds its
// place there, and the shells of both guns strike the tower where the
// pointer is until it falls, and the raider with it, while a gun of the
// keeper still stands to fire them. The raider's guns take the keeper's
// guns first, so one gun alone does not outlast them. Before, the shells
// were led by the raider's commanded speed, which swings back and forth
// while it holds its place, and scattered as a gun's left to itself: one
// in eight struck the tower, the rest bare hexes around it, and the
// raider's guns took the keeper's before the tower fell.
class DemoCareerPointerFight : public DemoCareerFight, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(DemoCareerPointerFight, ThePointerHeldOnTheRaidersTowerBringsTheRaiderDown) {
    StartMission(GetParam());
    MissionMachine->Restart(2);
    Fort* keeper = nullptr;
    Fort* raider = nullptr;
    for (Fort* f = TheFortList.first; f; f = f->next) (f->team == 0 ? keeper : raider) = f;
    ASSERT_NE(keeper, nullptr);
    ASSERT_NE(raider, nullptr);
    PlayerHand hand;
    for (int i = 0; i < 10; ++i) hand.Frame();
    // Ctrl held, A pressed, as the keyboard's hook takes them.
    hand.SelectAll();
    std::vector<FortUnit*> guns;
    for (int i = 0; i < FortUnitCount(keeper); ++i)
        if (FortUnit* u = FortUnitAt(keeper, i); u && u->type && u->type->weaponProjType != 0) {
            ASSERT_TRUE(u->selection & kUnitSelected) << "Ctrl+A selected the gun of row " << u->typeIndex;
            ASSERT_EQ(u->targetSearchMode, 0u) << "no jewel: the gun seeks nothing by itself";
            guns.push_back(u);
        }
    ASSERT_EQ(guns.size(), 2u) << "the keeper's two guns";
    auto standing = [&] {
        std::vector<FortUnit*> out;
        for (FortUnit* g : guns)
            if (HasUnit(keeper, g)) out.push_back(g);
        return out;
    };
    const FortUnit* tower = raider->commandUnit;
    ASSERT_NE(tower, nullptr);
    const int p = Score->localPlayer;
    float towerHitPoints = tower->hitPoints;
    bool raiderDown = false;
    int frames = 0;
    for (; frames < kWholeMission && !GameOver; ++frames) {
        raiderDown = raider->commandUnit != tower || !HasUnit(raider, tower) || (raider->effectiveFlags & kFortDying);
        if (raiderDown) break;
        towerHitPoints = tower->hitPoints;
        if (!hand.HoldOn(raider, raider->commandUnit)) continue;
        ASSERT_FALSE(standing().empty()) << "the keeper's guns were shot down after " << frames
                                         << " frames; the raider's tower at " << towerHitPoints << ", shots "
                                         << ScoreScreen::PlayerStat(Score, p, kShots) << ", hits "
                                         << ScoreScreen::PlayerStat(Score, p, kHits);
    }
    EXPECT_TRUE(hand.pressed) << "the pointer showed the armed crosshair";
    EXPECT_TRUE(raiderDown) << "after " << frames << " frames; the raider's tower at " << towerHitPoints;
    EXPECT_LT(frames, kWholeMission) << "before the time limit";
    bool pointerShot = false;
    for (FortUnit* g : standing()) {
        EXPECT_EQ(g->targetSearchMode, 0u) << "the gun was aimed by the pointer only";
        if (PlayerAimedShot(*g)) pointerShot = true;
    }
    EXPECT_TRUE(pointerShot) << "the last shot of a standing gun was the pointer's";
    // Most shells struck the tower: at 20 a shell its 400 hit points take 20.
    EXPECT_LE(ScoreScreen::PlayerStat(Score, p, kShots), 40);
}

INSTANTIATE_TEST_SUITE_P(Seeds, DemoCareerPointerFight, ::testing::Values(3u, 5u, 8u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             return "Seed" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace velmora
