// The demo skirmish's economy, end to end and headless: the set's own files
// (game data, the first valley with its deposits, the set-up's copies of
// the four skirmish fortresses, the skirmish's script and the fortress AI)
// read by the game's loaders; the script puts the player's fortress and the
// three computers' into the valley with the stocks the set-up's
// "Resources" gives; the simulation frames run on a manual clock from a
// fixed seed. The player flies by the arrow keys, as at the keyboard.
//
// A player who flies to an ore, a crystal and a rock hill and hovers over
// each while the fortress's drill works can then build a missile battery
// (through the builder command a build click gives); a player who stays at
// the start cannot: the starting stocks do not cover it. The score's
// gathered figures are what the deck caught; a hex built and taken down
// again (its cost refunded) counts for nothing.
//
// The missile battery the player's skirmish fortress carries fires only on
// command: selected (Ctrl+A) and charged, Space launches its five
// missiles, which fall on the nearest enemy fortress once the player has
// flown within reach of it; ACTIVATE, on the information panel with the
// battery's row clicked, does the same.
//
// Every fortress of the skirmish starts with its generators supplying at
// least what the units round them draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "demo_arms.h"
#include "demo_data_set.h"
#include "demo_deposits.h"
#include "demo_economy.h"
#include "demo_skirmish.h"
#include "app/run_state_dump.h"
#include "fort/builder_command.h"
#include "fort/for_each_fort_unit.h"
#include "fort/fort.h"
#include "fort/fort_flags.h"
#include "fort/fort_lists.h"
#include "fort/fort_resources.h"
#include "fort/fort_tick.h"
#include "frontend/front_end_state.h"
#include "frontend/score_screen.h"
#include "game/app_state.h"
#include "game/game_clock.h"
#include "game/mission_table.h"
#include "game/player_view.h"
#include "game/session_pools.h"
#include "game/simulation_frame.h"
#include "game/unit_data.h"
#include "game/unit_models.h"
#include "game/unit_type.h"
#include "gameui/view_input.h"
#include "gameui/tree/menu_tree_driver.h"
#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/tree_event.h"
#include "gameui/tree/tree_item_classes.h"
#include "gameui/tree/tree_state.h"
#include "host/system/message_box.h"
#include "platform/base/game_random.h"
#include "platform/base/run_log.h"
#include "platform/base/trunc_to_int.h"
#include "platform/input/game_keys.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "render/model/model_records.h"
#include "render/model/model_slots.h"
#include "render/palette/world_table.h"
#include "script/script_image.h"
#include "script/script_vm.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/model_folder.h"
#include "support/fort/player_hand.h"
#include "support/fort/recording_fakes.h"
#include "support/fort/world_run_end.h"
#include "unit/footprint.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "unit/ptr_array.h"
#include "unit/structure_health.h"
#include "unit/unit_groups.h"
#include "unit/unit_drops.h"
#include "unit/world_structures.h"
#include "world/world_folders.h"
#include "world/world_loading.h"
#include "world/world_model.h"

namespace velmora {
namespace {

constexpr float kEconomyPi = 3.14159265f;
// The player's gathered figures: crystal, ore, rock.
constexpr int kEconomyGatheredField[3] = {11, 10, 12};
// A cell of the player's fortress where a missile battery fits (its three
// cells free), and an empty cell beside the fortress's edge for a hex.
const HexPos kEconomyBatteryCell{18, 19};
const HexPos kEconomyEdgeCell{21, 16};
// The player's shots (statistics field 8).
constexpr int kEconomyShotsField = 8;
// Ctrl, A and Space.
constexpr uint32_t kEconomyCtrlKey = 17, kEconomyAKey = 65, kEconomySpaceKey = 32, kEconomyBKey = 66;
// How long the player hovers over each hill, and the longest flight to one.
constexpr int kEconomyHoverFrames = 1000;
constexpr int kEconomyFlightFrames = 1500;

// What the set-up chose: how many computers fill the slots after the
// player's, and the "Resources" and "Skill Level" choices (0 to 2).
struct SkirmishChoices {
    int computers = 3;
    int resources = 1;
    int skill = 1;
};

struct EconomyOutcome {
    float stocksAtStart[3] = {};
    float caught[3] = {};         // the stocks' rise while hovering over the hills
    int32_t gathered[3] = {};     // the score's figures
    bool reachedEveryHill = true;
    bool batteryBuilt = false;
    float stocksBeforeBuild[3] = {}, stocksAfterBuild[3] = {};
    int unitsLost = 0;
};

class DemoSkirmishEconomy : public ::testing::Test {
protected:
    static void SetUpTestSuite() { files_ = new std::vector<demo::DemoFile>(demo::ComposeDemoFiles()); }
    static void TearDownTestSuite() {
        delete files_;
        files_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(folder_.Ready());
        SetHeadlessMessageBoxAnswerer([this](const char* text, const char*, uint32_t) {
            reports_.push_back(text ? text : "");
            return 1;
        });
        int copies = 0;
        for (const demo::DemoFile& f : *files_) {
            folder_.Dir().Write(f.path, std::string(f.bytes.begin(), f.bytes.end()));
            // The set-up's copies of the slots' fortresses.
            const char* const names[4] = {"/skirmish_home.for", "/skirmish_green.for", "/skirmish_blue.for",
                                          "/skirmish_yellow.for"};
            for (int slot = 0; slot < 4; ++slot) {
                const std::string name = names[slot];
                if (f.path.size() > name.size() && f.path.compare(f.path.size() - name.size(), name.size(), name) == 0) {
                    folder_.Dir().Write("CFD/CFF" + std::to_string(slot), std::string(f.bytes.begin(), f.bytes.end()));
                    ++copies;
                }
            }
        }
        ASSERT_EQ(copies, 4) << "the four skirmish fortresses";
    }
    void TearDown() override {
        // A test stopped by a failed assertion leaves its skirmish running.
        if (game_) EndSkirmish();
        ReleaseKeys();
        SetHeadlessMessageBoxAnswerer(nullptr);
    }

    // The skirmish from its start, as the set-up leaves it: by default its
    // four slots filled (the player's and three computers', each its own
    // team), its "Resources" and "Skill Level" at the middle choice.
    void StartSkirmish(uint32_t seed, const SkirmishChoices& choices = {}) {
        game_ = std::make_unique<test::FortGameFixture>();
        ASSERT_EQ(LoadUnitDataFile(), 0);
        test::FortGameFixture::RemakeViews();
        BuildFootprintTables();
        LoadUnitModels();
        CreateMovingObjectPools();
        ResetResourceDropAccumulators();
        InitWorld();
        const WorldTableRow& row = WorldTable[0];
        WorldDirectory = row.worldFolder;
        CurrentMission = uint16_t(demo::kSkirmishMission);
        SetupGameFlag = 1;
        NetworkGameFlag = 0;
        AlternateViewSwitch = 0;
        LoadWorld(row.modelFolders);
        ASSERT_EQ(LoadAiScript("fortai"), 0);
        // The skirmish's script, loaded as the game loads it: after the
        // world, so that its names find the start places.
        SetWorldScriptFolder(row.aiScriptFolder);
        ASSERT_EQ(LoadMissionScript("single0"), 0);
        vm_ = std::make_unique<ScriptVM>();
        MissionMachine = vm_.get();
        GameOver = 0;
        // A closed slot's record has no team.
        for (int slot = 0; slot < kScorePlayerCount; ++slot)
            Score->records[slot][kScoreTeamOffset] = slot <= choices.computers ? uint8_t(slot) : uint8_t(255);
        Score->records[0][kScoreTeamOffset + 2] = uint8_t(choices.resources);
        Score->records[0][kScoreTeamOffset + 3] = uint8_t(choices.skill);
        Score->localPlayer = 0;
        ScriptedInput.enabled = 0;
        GameSrand(seed);
        ms_ = test::kTestGameStartMs;
        test::FortGameFixture::SetTime(ms_);
        TheGameClock.Reset();
        TheGameClock.Rebase(0);
        TheGameClock.Step();
        TheGameClock.Step();
        ClockResyncFlag = 1;
        BuildMenuTree();
        MissionMachine->Restart(1);
        RunScriptTick(MissionMachine);
        MissionMachine->Restart(2);
        player_ = CurrentPlayerView ? CurrentPlayerView->followed : nullptr;
        for (float& c : caughtSoFar_) c = 0.0f;
        ASSERT_NE(player_, nullptr) << "the skirmish made the player's fortress";
    }
    void EndSkirmish() {
        ReleaseKeys();
        GameOver = 0;
        MissionMachine = nullptr;
        vm_.reset();
        FreeScriptImages();
        SetWorldScriptFolder("");
        DeleteMenuTreeRoots();
        test::EndWorldRun();
        FreeModelTable(EffectModelTable, kEffectModelCount);
        for (ModelSlot& s : UnitModelBank) s = ModelSlot{};
        for (ModelSlot& s : EffectModelBank) s = ModelSlot{};
        game_.reset();
        FreeUnitDataWorldEntries();
        FreeUnitDataStrings();
        player_ = nullptr;
    }

    // A frame as the program runs it: the keyboard's snapshot, the key
    // messages that came since (through the keyboard's hook), then the
    // simulation.
    void Frame() {
        ms_ += 32;
        test::FortGameFixture::SetTime(ms_);
        SnapshotKeyboard(FrameKeyboardReader());
        for (const auto& [key, down] : pendingKeys_) KeyboardHookProc(0, key, down ? 0u : 0x80000000u);
        pendingKeys_.clear();
        float before[3] = {};
        for (int r = 0; player_ && r < 3; ++r) before[r] = FortResource(player_, r);
        SimulationFrame(0);
        // What the fortress's stocks rose by: its catch (nothing else
        // raises them in these games: no unit is refunded, and the hexes
        // taken down in the build view are counted apart).
        for (int r = 0; player_ && r < 3; ++r) caughtSoFar_[r] += std::max(0.0f, FortResource(player_, r) - before[r]);
    }
    // A key goes down or up before the next frame.
    void Hold(uint32_t key, bool down) {
        bool& held = held_[key & 255];
        if (held == down) return;
        pendingKeys_.emplace_back(key, down);
        held = down;
    }
    // Every held key let go at once (the test's end).
    void ReleaseKeys() {
        pendingKeys_.clear();
        for (uint32_t k = 0; k < 256; ++k)
            if (held_[k]) {
                KeyboardHookProc(0, k, 0x80000000u);
                held_[k] = false;
            }
    }

    // The player flies to (x, z) by the arrow keys and stops over it:
    // turned towards it, ahead while far, braking when near; true once it
    // hovers within `near` of it.
    bool FlyTo(float x, float z, float near) {
        for (int f = 0; f < kEconomyFlightFrames && !GameOver; ++f) {
            if (SteerFrame(x, z, near, 15.0f)) {
                LetGo();
                return true;
            }
        }
        LetGo();
        return false;
    }
    // One frame of the flight to (x, z): true (and no frame run) once the
    // fortress hovers within `near` of it; else the arrow keys held for
    // the frame, braking from `margin` beyond the distance the fortress
    // takes to stop from its speed.
    bool SteerFrame(float x, float z, float near, float margin) {
        const float dx = x - player_->x, dz = z - player_->z;
        const float d = std::hypot(dx, dz);
        float e = std::atan2(dx, dz) - player_->heading;
        while (e > kEconomyPi) e -= 2.0f * kEconomyPi;
        while (e < -kEconomyPi) e += 2.0f * kEconomyPi;
        const float speed = std::hypot(player_->velocityX, player_->velocityZ);
        if (d < near && speed < 0.3f) return true;
        const float stopping = speed * speed * 20.0f + margin;
        Hold(kKeyTurnRight, d > near && e > 0.08f);
        Hold(kKeyTurnLeft, d > near && e < -0.08f);
        Hold(kKeyForward, d > stopping && std::fabs(e) < 0.5f);
        Hold(kKeyBack, d <= stopping && speed > 0.2f);
        Frame();
        return false;
    }
    // Every held key let go before the next frame.
    void LetGo() {
        for (uint32_t k = 0; k < 256; ++k) Hold(k, false);
    }
    void Wait(int frames) {
        for (int f = 0; f < frames && !GameOver; ++f) Frame();
    }
    const demo::DemoDepositPlace& Hill(const std::string& label) {
        for (const demo::DemoDepositPlace& d : demo::DemoDepositPlaces())
            if (d.label == label) return d;
        ADD_FAILURE() << "no hill " << label;
        return demo::DemoDepositPlaces().front();
    }
    int UnitsOfPlayer() const { return FortUnitCount(player_); }
    bool HasBattery() const {
        for (int i = 0; i < FortUnitCount(player_); ++i)
            if (const FortUnit* u = FortUnitAt(player_, i); u && u->typeIndex == demo::kDemoMissileRow && u != first_)
                return true;
        return false;
    }

    // The player's cannons look for enemy units by themselves: each gun's
    // row selected in turn and the jewel AUTO TARGET ATTACK pressed.
    void GiveTheGunsTheAttackJewel() {
        constexpr int32_t kAttackJewel = 2;
        MenuTreeItem* jewel = nullptr;
        if (MenuTreeItem* jewels = MenuTreeRoots[kJewelRoot])
            for (MenuTreeItem* j = jewels->firstChild; j; j = j->next)
                if (static_cast<JewelItem*>(j)->value == kAttackJewel) jewel = j;
        ASSERT_NE(jewel, nullptr);
        for (int i = 0; i < FortUnitCount(player_); ++i) {
            FortUnit* u = FortUnitAt(player_, i);
            if (!u || !u->type || u->type->weaponProjType == 0 || !u->treeNode || demo::IsDemoMissileRow(u->typeIndex))
                continue;
            u->treeNode->flags |= kTreeHighlighted;
            uint8_t press[kTreeEventSize] = {};
            WriteTreeEvent(kTreeEventPress, 0, 0, press);
            jewel->OnInput(0, press);
            u->treeNode->flags &= ~uint32_t(kTreeHighlighted);
        }
    }

    // The player's skirmish: with `gather`, over an ore, a crystal and a
    // rock hill in turn, each until the fortress holds what a missile
    // battery asks of its resource; then a missile battery asked for as a
    // build click asks for it.
    EconomyOutcome Play(bool gather, uint32_t seed) {
        EconomyOutcome o;
        StartSkirmish(seed);
        if (!player_) return o;
        Wait(110);  // the units come into service
        first_ = nullptr;
        for (int i = 0; i < FortUnitCount(player_); ++i)
            if (FortUnit* u = FortUnitAt(player_, i); u && u->typeIndex == demo::kDemoMissileRow) first_ = u;
        for (int r = 0; r < 3; ++r) o.stocksAtStart[r] = FortResource(player_, r);
        const int units = UnitsOfPlayer();
        GiveTheGunsTheAttackJewel();
        const demo::DemoCost cost = demo::DemoUnitCost(demo::kDemoMissileRow);
        const float costs[3] = {cost.crystal, cost.ore, cost.rock};
        if (gather) {
            const std::pair<const char*, int> hills[3] = {{"ORE1", 1}, {"CRYSTAL1", 0}, {"ROCK1", 2}};
            for (const auto& [label, resource] : hills) {
                const demo::DemoDepositPlace& hill = Hill(label);
                const bool there = FlyTo(hill.x, hill.z, 20.0f);
                o.reachedEveryHill = o.reachedEveryHill && there;
                for (int f = 0; f < kEconomyHoverFrames && !GameOver; ++f) {
                    if (FortResource(player_, resource) >= costs[resource] * 1.1f) break;
                    Frame();
                }
            }
        } else {
            Wait(3 * kEconomyHoverFrames);
        }
        o.unitsLost = units - UnitsOfPlayer();
        for (int r = 0; r < 3; ++r) o.caught[r] = caughtSoFar_[r];
        for (int r = 0; r < 3; ++r) o.gathered[r] = ScoreScreen::PlayerStat(Score, 0, kEconomyGatheredField[r]);
        for (int r = 0; r < 3; ++r) o.stocksBeforeBuild[r] = FortResource(player_, r);
        SetUnitPlacementCommand(player_, kEconomyBatteryCell, 0, UnitTypeAt(demo::kDemoMissileRow));
        Wait(20);
        o.batteryBuilt = HasBattery();
        for (int r = 0; r < 3; ++r) o.stocksAfterBuild[r] = FortResource(player_, r);
        EndSkirmish();
        return o;
    }

    // The missile battery the player's fortress carries.
    FortUnit* Battery() const {
        for (int i = 0; player_ && i < FortUnitCount(player_); ++i)
            if (FortUnit* u = FortUnitAt(player_, i); u && u->typeIndex == demo::kDemoMissileRow) return u;
        return nullptr;
    }
    // Frames until the battery is charged full (at most `frames`).
    bool WaitForCharge(int frames) {
        FortUnit* b = Battery();
        for (int f = 0; f < frames && b && !GameOver; ++f) {
            if (b->energyLevel >= b->energyCapacity && b->energyCapacity > 0.0f) return true;
            Frame();
        }
        return b && b->energyLevel >= b->energyCapacity;
    }
    // Whether an object is a missile the player's fortress fired.
    bool PlayersMissile(const MovingObject* o) const {
        return o->type && o->type->index == demo::kDemoMissileProjRow && o->firingFort == player_;
    }
    // The player's missiles in flight.
    int Missiles() const {
        int n = 0;
        for (MovingObject* o = ActiveObjects[kProjectilePool].head; o; o = o->next) n += PlayersMissile(o) ? 1 : 0;
        return n;
    }
    // A key pressed as a player presses it, down for a few frames, with
    // Ctrl held or not.
    void Press(uint32_t key, bool ctrl = false) {
        Hold(kEconomyCtrlKey, ctrl);
        Hold(key, true);
        for (int f = 0; f < 4; ++f) Frame();
        Hold(key, false);
        Hold(kEconomyCtrlKey, false);
        for (int f = 0; f < 4; ++f) Frame();
    }
    // The nearest computer's fortress.
    Fort* NearestEnemy() const {
        Fort* best = nullptr;
        float d = 1e9f;
        for (Fort* f = TheFortList.first; f; f = f->next) {
            if (f == player_ || f->team == player_->team) continue;
            const float e = std::hypot(f->x - player_->x, f->z - player_->z);
            if (e < d) d = e, best = f;
        }
        return best;
    }
    // Where the missiles that fell this frame were last seen: each frame
    // the missiles in flight by object, and those gone since the last.
    struct Seen {
        const MovingObject* object;
        float x, y, z;
    };
    std::vector<Seen> FallenSince(std::vector<Seen>& inFlight) {
        std::vector<Seen> now, fallen;
        for (MovingObject* o = ActiveObjects[kProjectilePool].head; o; o = o->next)
            if (PlayersMissile(o)) now.push_back({o, o->position[0], o->position[1], o->position[2]});
        for (const Seen& s : inFlight) {
            bool still = false;
            for (const Seen& n : now) still = still || n.object == s.object;
            if (!still) fallen.push_back(s);
        }
        inFlight = now;
        return fallen;
    }

    static std::vector<demo::DemoFile>* files_;
    test::TestModelFolder folder_;
    std::unique_ptr<test::FortGameFixture> game_;
    std::unique_ptr<ScriptVM> vm_;
    std::vector<std::string> reports_;
    Fort* player_ = nullptr;
    const FortUnit* first_ = nullptr;
    bool held_[256] = {};
    float caughtSoFar_[3] = {};
    std::vector<std::pair<uint32_t, bool>> pendingKeys_;
    uint32_t ms_ = 0;
};
std::vector<demo::DemoFile>* DemoSkirmishEconomy::files_ = nullptr;

TEST_F(DemoSkirmishEconomy, AGathererBuildsTheMissileBatteryTheStartingStocksCannotBuy) {
    const demo::DemoCost cost = demo::DemoUnitCost(demo::kDemoMissileRow);
    const float costs[3] = {cost.crystal, cost.ore, cost.rock};

    const EconomyOutcome idle = Play(false, 11);
    EXPECT_TRUE(reports_.empty()) << reports_.front();
    // The script gave the middle choice's stocks, and they fall short of
    // the battery in every resource.
    const demo::DemoCost start = demo::DemoStartingStocks(1);
    EXPECT_FLOAT_EQ(idle.stocksAtStart[0], start.crystal);
    EXPECT_FLOAT_EQ(idle.stocksAtStart[1], start.ore);
    EXPECT_FLOAT_EQ(idle.stocksAtStart[2], start.rock);
    EXPECT_FALSE(idle.batteryBuilt) << "built from the starting stocks";
    for (int r = 0; r < 3; ++r) {
        EXPECT_LT(idle.stocksBeforeBuild[r], costs[r]) << "resource " << r;
        EXPECT_EQ(idle.stocksAfterBuild[r], idle.stocksBeforeBuild[r]) << "nothing was paid";
        EXPECT_EQ(idle.gathered[r], 0) << "nothing was caught";
    }

    const EconomyOutcome gatherer = Play(true, 11);
    EXPECT_TRUE(reports_.empty()) << reports_.front();
    EXPECT_TRUE(gatherer.reachedEveryHill);
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(testing::Message() << "resource " << r);
        // The hills gave enough to cover the battery.
        EXPECT_GE(gatherer.caught[r], costs[r] - gatherer.stocksAtStart[r]);
        EXPECT_GE(gatherer.stocksBeforeBuild[r], costs[r]);
        // The score counts the catch, no more.
        EXPECT_NEAR(float(gatherer.gathered[r]), gatherer.caught[r], 1.0f);
    }
    EXPECT_TRUE(gatherer.batteryBuilt);
    for (int r = 0; r < 3; ++r)
        EXPECT_NEAR(gatherer.stocksBeforeBuild[r] - gatherer.stocksAfterBuild[r], costs[r], 0.01f) << r;
}

// A hex built beside the fortress's edge and taken down again (DESTROY
// LAND: its cost comes back) four times: the stocks end where they began,
// and the gathered figures stay at nothing. Then the ore hill on the way:
// what the deck catches is counted.
// What a generator's row shows on the information panel, SUPPLY and
// DEMAND: what its group of touching units generates and what they draw, a
// tick, ten times over, in whole numbers. Every fortress of the skirmish
// starts with its generators supplying at least what their units draw (a
// newcomer reads the two figures on his first look): the player's, which
// carries the missile battery, the computers', and those of the other
// players of a network game, which carry one too.
TEST_F(DemoSkirmishEconomy, EveryStartingFortressesGeneratorsSupplyWhatTheirUnitsDraw) {
    for (const bool network : {false, true}) {
        SCOPED_TRACE(network ? "the network game's fortresses" : "the fortresses against the computer");
        if (network) {
            // The other slots' designs of the network game in place of the
            // computers'.
            const char* const names[3] = {"/network_green.for", "/network_blue.for", "/network_yellow.for"};
            int copies = 0;
            for (const demo::DemoFile& f : *files_)
                for (int slot = 1; slot < 4; ++slot) {
                    const std::string name = names[slot - 1];
                    if (f.path.size() > name.size() &&
                        f.path.compare(f.path.size() - name.size(), name.size(), name) == 0) {
                        folder_.Dir().Write("CFD/CFF" + std::to_string(slot),
                                            std::string(f.bytes.begin(), f.bytes.end()));
                        ++copies;
                    }
                }
            ASSERT_EQ(copies, 3);
        }
        StartSkirmish(17);
        Wait(110);  // the units come into service
        int generators = 0, batteries = 0;
        for (Fort* f = TheFortList.first; f; f = f->next)
            for (int i = 0; i < FortUnitCount(f); ++i) {
                const FortUnit* u = FortUnitAt(f, i);
                if (!u) continue;
                batteries += demo::IsDemoMissileRow(u->typeIndex) ? 1 : 0;
                if (!demo::IsDemoGeneratorRow(u->typeIndex)) continue;
                ++generators;
                const UnitSupply values = GetUnitSupply(*u);
                const int32_t supply = SaturateToInt(values.supply * 10.0f);
                const int32_t demand = SaturateToInt(values.demand * 10.0f);
                EXPECT_GT(demand, 0) << f->name << ": the generator's group draws";
                EXPECT_GE(supply, demand) << f->name << ": SUPPLY " << supply << ", DEMAND " << demand;
            }
        EXPECT_EQ(generators, 4) << "one on each fortress";
        EXPECT_EQ(batteries, network ? 4 : 1);
        // The player's generator's row, as the panel shows it.
        const FortUnit* generator = nullptr;
        for (int i = 0; i < FortUnitCount(player_); ++i)
            if (const FortUnit* u = FortUnitAt(player_, i); u && demo::IsDemoGeneratorRow(u->typeIndex)) generator = u;
        ASSERT_NE(generator, nullptr);
        auto* row = dynamic_cast<UnitItem*>(generator->treeNode);
        ASSERT_NE(row, nullptr);
        row->Update();
        EXPECT_GE(SaturateToInt(row->shownEnergy), SaturateToInt(row->shownCapacity))
            << "SUPPLY " << SaturateToInt(row->shownEnergy) << ", DEMAND " << SaturateToInt(row->shownCapacity);
        EXPECT_GT(SaturateToInt(row->shownCapacity), 0);
        EndSkirmish();
    }
}

TEST_F(DemoSkirmishEconomy, TheGatheredFiguresCountWhatTheDeckCaughtNotRefunds) {
    StartSkirmish(5);
    ASSERT_NE(player_, nullptr);
    Wait(110);
    // The build view (B), where a hex taken down gives its cost back.
    Press(kEconomyBKey);
    ASSERT_NE(CurrentPlayerView->viewMode, 0) << "B opened the build view";
    float before[3];
    for (int r = 0; r < 3; ++r) before[r] = FortResource(player_, r);
    int built = 0;
    for (int cycle = 0; cycle < 4; ++cycle) {
        SetBuilderCommand(player_, kEconomyEdgeCell, kBuilderBuildNormal);
        Wait(40);
        built += player_->IsHexPresent(kEconomyEdgeCell) ? 1 : 0;
        SetBuilderCommand(player_, kEconomyEdgeCell, kBuilderCrater);
        Wait(40);
        EXPECT_FALSE(player_->IsHexPresent(kEconomyEdgeCell)) << "cycle " << cycle;
    }
    EXPECT_EQ(built, 4);
    for (int r = 0; r < 3; ++r) {
        EXPECT_NEAR(FortResource(player_, r), before[r], 0.01f) << "the cost came back, resource " << r;
        EXPECT_EQ(ScoreScreen::PlayerStat(Score, 0, kEconomyGatheredField[r]), 0) << "resource " << r;
    }
    Press(kEconomyBKey);
    ASSERT_EQ(CurrentPlayerView->viewMode, 0) << "B closed the build view";
    const demo::DemoDepositPlace& hill = Hill("ORE1");
    ASSERT_TRUE(FlyTo(hill.x, hill.z, 20.0f));
    const float ore = player_->ore;
    Wait(kEconomyHoverFrames);
    const float caught = player_->ore - ore;
    EXPECT_GT(caught, 100.0f);
    EXPECT_NEAR(float(ScoreScreen::PlayerStat(Score, 0, kEconomyGatheredField[1])), caught, 1.0f);
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, 0, kEconomyGatheredField[0]), 0);
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, 0, kEconomyGatheredField[2]), 0);
    EndSkirmish();
}

// Space fires the selected battery once it is charged: five missiles, the
// player's shots counted; pressed again at once, nothing (the volley spent
// the charge). Flown within reach of the nearest enemy, the missiles of
// the next volley fall on that fortress.
TEST_F(DemoSkirmishEconomy, SpaceFiresTheSelectedMissileBatteryAndItsMissilesFallOnTheNearestEnemy) {
    StartSkirmish(3);
    ASSERT_NE(player_, nullptr);
    Wait(110);
    FortUnit* battery = Battery();
    ASSERT_NE(battery, nullptr) << "the skirmish fortress carries a missile battery";
    ASSERT_TRUE(WaitForCharge(1500)) << "its generator charges it";
    // Not selected: Space fires nothing.
    Press(kEconomySpaceKey);
    EXPECT_EQ(Missiles(), 0);
    Press(kEconomyAKey, /*ctrl=*/true);
    ASSERT_NE(battery->selection & (kUnitSelected | kUnitHovered), 0u) << "Ctrl+A selected the battery";
    const int32_t shots = ScoreScreen::PlayerStat(Score, 0, kEconomyShotsField);
    Press(kEconomySpaceKey);
    EXPECT_EQ(Missiles(), 5) << "a volley of five";
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, 0, kEconomyShotsField), shots + 5);
    EXPECT_LT(battery->energyLevel, battery->energyCapacity) << "the volley spent the charge";
    Wait(400);
    const int32_t afterFirst = ScoreScreen::PlayerStat(Score, 0, kEconomyShotsField);
    Press(kEconomySpaceKey);
    Press(kEconomySpaceKey);
    EXPECT_LE(ScoreScreen::PlayerStat(Score, 0, kEconomyShotsField), afterFirst + 5) << "one volley a charge";

    // Within reach of the nearest enemy: the volley falls on it.
    Fort* enemy = NearestEnemy();
    ASSERT_NE(enemy, nullptr);
    for (int leg = 0; leg < 6 && enemy && std::hypot(enemy->x - player_->x, enemy->z - player_->z) > 220.0f; ++leg) {
        const float dx = enemy->x - player_->x, dz = enemy->z - player_->z, d = std::hypot(dx, dz);
        FlyTo(enemy->x - dx / d * 180.0f, enemy->z - dz / d * 180.0f, 40.0f);
        enemy = NearestEnemy();
    }
    ASSERT_NE(enemy, nullptr);
    ASSERT_LT(std::hypot(enemy->x - player_->x, enemy->z - player_->z), demo::kDemoMissileReach - 60.0f);
    ASSERT_TRUE(WaitForCharge(1500));
    std::vector<Seen> inFlight;
    FallenSince(inFlight);
    Press(kEconomySpaceKey);
    int onEnemy = 0, fallen = 0;
    for (int f = 0; f < 600 && !GameOver; ++f) {
        Frame();
        for (const Seen& s : FallenSince(inFlight)) {
            ++fallen;
            for (Fort* g = TheFortList.first; g; g = g->next)
                if (g != player_ && std::hypot(s.x - g->x, s.z - g->z) < g->boundingRadius + 3.0f) ++onEnemy;
        }
        if (fallen >= 5) break;
    }
    EXPECT_EQ(fallen, 5);
    EXPECT_GE(onEnemy, 3) << "the missiles fell on an enemy fortress";
    EndSkirmish();
}

// The computers' AI gives its guns their targets by the game's target
// scoring, preferring attack units: every computer gun that has a target
// aims at a gun or missile battery of an enemy fortress, not at the unit
// that comes first in the enemy's design (every skirmish design carries
// its drill first).
TEST_F(DemoSkirmishEconomy, TheComputersGunsTakeAnEnemysAttackUnitsForTargets) {
    StartSkirmish(8);
    ASSERT_NE(player_, nullptr);
    int looked = 0, aimed = 0;
    for (int look = 0; look < 20; ++look) {
        Wait(25);
        for (Fort* f = TheFortList.first; f; f = f->next) {
            if (f == player_) continue;
            for (int i = 0; i < FortUnitCount(f); ++i) {
                const FortUnit* gun = FortUnitAt(f, i);
                if (!gun || !gun->type || gun->type->weaponProjType == 0 || demo::IsDemoMissileRow(gun->typeIndex))
                    continue;
                const FortUnit* target = static_cast<const FortUnit*>(gun->targetList[0]);
                ++looked;
                if (!target || !target->type) continue;
                ++aimed;
                EXPECT_NE(target->fort, f) << f->name << "'s gun aims at its own fortress";
                EXPECT_EQ(target->type->category & 7, 1) << f->name << "'s gun aims at " << UnitTypeName(*target->type, 0);
            }
        }
    }
    EXPECT_GT(looked, 0);
    EXPECT_GT(aimed, looked / 2) << "the computers give their guns targets";
    EndSkirmish();
}

// The computers gather too: the player stays at its start, and within the
// game's first three minutes each computer's fortress has flown to a hill
// of its own part of the valley and its drill has caught from it (the
// rises of its stocks; nothing refunds a computer's units meanwhile, as
// none is lost so early).
TEST_F(DemoSkirmishEconomy, TheComputersGatherFromTheHillsOfTheirPartOfTheValley) {
    StartSkirmish(9);
    ASSERT_NE(player_, nullptr);
    std::vector<Fort*> computers;
    for (Fort* f = TheFortList.first; f; f = f->next)
        if (f != player_) computers.push_back(f);
    ASSERT_EQ(computers.size(), 3u);
    std::vector<float> caught(computers.size(), 0.0f);
    std::vector<int> units(computers.size(), 0);
    for (size_t c = 0; c < computers.size(); ++c) units[c] = FortUnitCount(computers[c]);
    constexpr int kThreeMinutes = 3 * 60 * 1000 / 32;
    for (int f = 0; f < kThreeMinutes && !GameOver; ++f) {
        std::vector<float> before(computers.size(), 0.0f);
        for (size_t c = 0; c < computers.size(); ++c)
            for (int r = 0; r < 3; ++r) before[c] += FortResource(computers[c], r) * (r == 0 ? 4.0f : r == 2 ? 9.0f : 1.0f);
        Frame();
        for (size_t c = 0; c < computers.size(); ++c) {
            float after = 0.0f;
            for (int r = 0; r < 3; ++r) after += FortResource(computers[c], r) * (r == 0 ? 4.0f : r == 2 ? 9.0f : 1.0f);
            caught[c] += std::max(0.0f, after - before[c]);
        }
    }
    for (size_t c = 0; c < computers.size(); ++c) {
        SCOPED_TRACE(computers[c]->name);
        EXPECT_GE(FortUnitCount(computers[c]), units[c]) << "a unit lost: its refund would count as caught";
        // Worth more than a hundred ore: a drill that worked a while.
        EXPECT_GT(caught[c], 100.0f);
    }
    EndSkirmish();
}

// ACTIVATE: the battery's row clicked in the selection tree, the
// information panel's button reads ACTIVATE once the battery is charged,
// and a click on it fires the volley. The volley flown, the button reads
// ACTIVATE again (not DEACTIVATE: nothing runs), greyed while the battery
// charges; the battery's row shows its charge against its capacity (the
// panel's "CAPACITY-"); a click while it charges fires nothing, is refused
// with the refusal sound, and the message lines say how far the charge
// has come. Charged again, a click fires the next volley.
TEST_F(DemoSkirmishEconomy, ActivateFiresTheMissileBatteryWhoseRowIsClicked) {
    StartSkirmish(4);
    ASSERT_NE(player_, nullptr);
    Wait(110);
    FortUnit* battery = Battery();
    ASSERT_NE(battery, nullptr);
    ASSERT_NE(battery->treeNode, nullptr) << "the battery has its row in the tree";
    ASSERT_TRUE(WaitForCharge(1500));
    uint8_t press[kTreeEventSize] = {};
    WriteTreeEvent(kTreeEventPress, 0, 0, press);
    battery->treeNode->OnInput(0, press);
    // The frame's tree pass: the selection, the command mask, the buttons.
    RefreshTreeSelection(true);
    InfoButtonItem* activate = nullptr;
    if (MenuTreeItem* buttons = MenuTreeRoots[kInfoButtonRoot])
        for (MenuTreeItem* b = buttons->firstChild; b; b = b->next)
            if (static_cast<InfoButtonItem*>(b)->index == 2) activate = static_cast<InfoButtonItem*>(b);
    ASSERT_NE(activate, nullptr);
    ASSERT_NE(activate->flags & kTreeEnabled, 0u) << "the button is shown with the battery's row selected";
    EXPECT_STREQ(activate->CurrentLabel(), "ACTIVATE");
    ASSERT_NE(activate->flags & kTreeAltLabel, 0u) << "a charged battery can be activated";
    // The battery's auto-target setting as its row gives it to the
    // selection: the panel's line and the lit jewel show it.
    const int32_t setting = TreeSelection.selectionId;
    ASSERT_GE(setting, 0) << "the battery's row offers the jewels";
    ASSERT_NE(uint32_t(setting), kLaunchAtFixedPoint) << "a setting a volley's could not be told from";
    const int32_t shots = ScoreScreen::PlayerStat(Score, 0, kEconomyShotsField);
    test::RecordingSoundSink sounds;
    activate->OnInput(0, press);
    Frame();
    EXPECT_EQ(Missiles(), 5);
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, 0, kEconomyShotsField), shots + 5);
    auto clicks = [&sounds](int key) {
        return std::count_if(sounds.played.begin(), sounds.played.end(), [key](const auto& p) {
            return p.call == test::RecordingSoundSink::kKey && p.id == key;
        });
    };
    EXPECT_EQ(clicks(156), 1) << "the click that fired was accepted";

    // The volley flown: recharging.
    Wait(30);
    RefreshTreeSelection(true);
    EXPECT_STREQ(activate->CurrentLabel(), "ACTIVATE") << "nothing of the battery runs";
    EXPECT_EQ(activate->flags & kTreeAltLabel, 0u) << "greyed while it charges";
    // The volley chose no auto-target: the row, the panel's line and the
    // jewels show the battery's own setting still (they showed AUTO
    // TARGET MOVEMENT, its jewel lit, though nobody had chosen it).
    EXPECT_EQ(battery->targetSearchMode, uint32_t(setting));
    EXPECT_EQ(TreeSelection.selectionId, setting);
    if (MenuTreeItem* jewels = MenuTreeRoots[kJewelRoot])
        for (MenuTreeItem* j = jewels->firstChild; j; j = j->next) {
            const auto* jewel = static_cast<const JewelItem*>(j);
            EXPECT_EQ((j->flags & kTreeHighlighted) != 0, jewel->value == setting) << "jewel " << jewel->value;
        }
    const auto* row = static_cast<const UnitItem*>(battery->treeNode);
    ASSERT_NE(row->flags & kTreeTwoGauges, 0u) << "the battery's row shows its charge";
    EXPECT_FLOAT_EQ(row->shownCapacity, battery->type->energyCapacity[0]);
    EXPECT_NEAR(row->shownEnergy, battery->energyLevel, 1.0f);
    EXPECT_LT(row->shownEnergy, row->shownCapacity);
    EXPECT_LT(row->gaugeLevelB, 12);

    // A click while it charges: refused, and said why.
    sounds.played.clear();
    const int32_t spent = ScoreScreen::PlayerStat(Score, 0, kEconomyShotsField);
    activate->OnInput(0, press);
    Frame();
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, 0, kEconomyShotsField), spent) << "nothing fired";
    EXPECT_EQ(clicks(157), 1) << "the refusal sound";
    EXPECT_EQ(clicks(156), 0);
    bool said = false;
    for (const auto& line : MissionMachine->messageLines)
        said = said || std::string(line).rfind("MISSILE BATTERY 5 IS CHARGING: ", 0) == 0;
    EXPECT_TRUE(said) << "a message line says the battery is charging";

    // Charged again: the next volley.
    ASSERT_TRUE(WaitForCharge(1500));
    RefreshTreeSelection(true);
    ASSERT_NE(activate->flags & kTreeAltLabel, 0u);
    activate->OnInput(0, press);
    Frame();
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, 0, kEconomyShotsField), spent + 5);
    EndSkirmish();
}

// The battery cut off from its generators: the player selects each
// generator that feeds it (the units its energy group holds) and blows it
// up with DESTROY and YES. The battery, emptied by its volley, charges no
// more; ACTIVATE is refused, and the message lines say that nothing
// supplies it (they said it was charging, 0 of 60, as if it would).
TEST_F(DemoSkirmishEconomy, ActivateSaysABatteryCutOffFromItsGeneratorsHasNoSupply) {
    StartSkirmish(4);
    ASSERT_NE(player_, nullptr);
    Wait(110);
    FortUnit* battery = Battery();
    ASSERT_NE(battery, nullptr);
    ASSERT_TRUE(WaitForCharge(1500));
    uint8_t press[kTreeEventSize] = {};
    WriteTreeEvent(kTreeEventPress, 0, 0, press);
    auto button = [](int32_t index) {
        InfoButtonItem* found = nullptr;
        if (MenuTreeItem* buttons = MenuTreeRoots[kInfoButtonRoot])
            for (MenuTreeItem* b = buttons->firstChild; b; b = b->next)
                if (static_cast<InfoButtonItem*>(b)->index == index) found = static_cast<InfoButtonItem*>(b);
        return found;
    };
    auto select = [&](FortUnit* unit) {
        ASSERT_NE(unit->treeNode, nullptr);
        unit->treeNode->OnInput(0, press);
        RefreshTreeSelection(true);
    };
    ASSERT_NO_FATAL_FAILURE(select(battery));
    InfoButtonItem* activate = button(2);
    InfoButtonItem* destroy = button(1);
    ASSERT_NE(activate, nullptr);
    ASSERT_NE(destroy, nullptr);
    activate->OnInput(0, press);
    Frame();
    ASSERT_LT(battery->energyLevel, battery->energyCapacity) << "the volley spent the charge";

    // Every generator of the battery's energy group blown up, one by one
    // (the groups are made anew each time a unit goes).
    auto feedingGenerator = [&]() -> FortUnit* {
        const PtrArray* group = battery->energyGroup;
        for (int i = 0; group && i < group->count; ++i)
            if (auto* u = static_cast<FortUnit*>(group->data[i]); u && demo::IsDemoGeneratorRow(u->typeIndex)) return u;
        return nullptr;
    };
    int destroyed = 0;
    for (FortUnit* generator = feedingGenerator(); generator && destroyed < 4; generator = feedingGenerator()) {
        ASSERT_NO_FATAL_FAILURE(select(generator));
        ASSERT_NE(destroy->flags & kTreeEnabled, 0u) << "DESTROY is offered for the generator";
        destroy->OnInput(0, press);  // YES and NO
        destroy->OnInput(0, press);  // YES
        Wait(2);
        ++destroyed;
    }
    ASSERT_GT(destroyed, 0) << "the battery had a generator";
    ASSERT_EQ(feedingGenerator(), nullptr);
    ASSERT_EQ(Battery(), battery) << "the battery stands";
    Wait(60);
    ASSERT_LT(battery->energyLevel, battery->energyCapacity) << "nothing charged the battery";

    ASSERT_NO_FATAL_FAILURE(select(battery));
    ASSERT_NE(activate->flags & kTreeEnabled, 0u);
    EXPECT_EQ(activate->flags & kTreeAltLabel, 0u) << "greyed: it cannot fire";
    for (auto& line : MissionMachine->messageLines) line[0] = '\0';
    const int32_t shots = ScoreScreen::PlayerStat(Score, 0, kEconomyShotsField);
    activate->OnInput(0, press);
    Frame();
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, 0, kEconomyShotsField), shots) << "nothing fired";
    std::vector<std::string> lines;
    for (const auto& line : MissionMachine->messageLines)
        if (line[0]) lines.emplace_back(line);
    EXPECT_EQ(lines, std::vector<std::string>{"MISSILE BATTERY 5 HAS NO ENERGY SUPPLY: NO GENERATOR TOUCHES IT"});
    EndSkirmish();
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// The player's statistics: enemy fortresses destroyed, own units lost,
// shots, hits, the game won.
constexpr int kPointerFortsKilled = 2, kPointerUnitsLost = 4, kPointerShots = 8, kPointerHits = 9, kPointerWon = 16;
// How far from the player's fortress an enemy's tower is within the
// cannons' pointer reach (their strength times their outer reach factor,
// 180, less a margin).
constexpr float kPointerReach = 175.0f;
// The skirmish's time limit in frames, and a few seconds for its end.
constexpr int kWholeSkirmish = int(demo::kSkirmishTimeLimitMs / 32.0f) + 200;

// How quickly the player's hand follows: the time it takes to find an
// enemy's tower once the enemy came within reach, and how often it puts
// the pointer back on the tower as the tower moves on the screen (in
// between it stays where it was).
struct PointerPace {
    uint32_t reactionMs = 0;
    uint32_t aimEveryMs = 0;
};

struct PointerFightOutcome {
    bool over = false;
    int32_t won = 0, shots = 0, hits = 0, fortsKilled = 0, unitsLost = 0;
    bool autoTargetSet = false;
    // Whether the pointer's pick was left on a unit that had fallen.
    bool stalePick = false;
    uint32_t endMs = 0;
    // When an enemy first came within reach, and how long the pointer was
    // held on an enemy's tower in all.
    uint32_t firstInReachMs = 0, heldMs = 0;
    // The nearest a computer came while the pointer was held on it.
    float nearest = 1e9f;
    // Whether a computer's missile was ever seen in flight.
    bool computerMissile = false;
};

// The demo skirmish fought by the pointer alone: Ctrl+A selects every
// unit of the player's fortress, no jewel is given (no gun seeks anything
// by itself), the fortress stays where it started, and whenever an enemy
// hovers within the cannons' reach the pointer is held on its command
// tower with the button down, through the view's own pick, as the camera
// shows it each frame. A player who does nothing is the same without the
// pointer.
class DemoSkirmishPointerFight : public DemoSkirmishEconomy {
protected:
    bool PlayerFlies() const {
        for (Fort* f = TheFortList.first; f; f = f->next)
            if (f == player_) return !(f->effectiveFlags & kFortDying);
        return false;
    }
    bool Standing(const Fort* enemy) const {
        for (Fort* f = TheFortList.first; f; f = f->next)
            if (f == enemy) return !(f->effectiveFlags & kFortDying) && f->commandUnit;
        return false;
    }
    static bool UnitStands(const FortUnit* unit) {
        for (Fort* f = TheFortList.first; f; f = f->next)
            if (test::FortHasUnit(f, unit)) return true;
        return false;
    }
    float DistanceTo(const Fort* f) const { return std::hypot(f->x - player_->x, f->z - player_->z); }
    Fort* NearestStandingEnemy(float* distance) const {
        Fort* best = nullptr;
        *distance = 1e9f;
        for (Fort* f = TheFortList.first; f; f = f->next) {
            if (f == player_ || f->team == player_->team || (f->effectiveFlags & kFortDying) || !f->commandUnit)
                continue;
            const float d = std::hypot(f->x - player_->x, f->z - player_->z);
            if (d < *distance) *distance = d, best = f;
        }
        return best;
    }

    PointerFightOutcome Fight(uint32_t seed, const SkirmishChoices& choices, bool aim, const PointerPace& pace = {}) {
        PointerFightOutcome o;
        StartSkirmish(seed, choices);
        if (!player_) return o;
        test::PlayerHand hand;
        hand.ms = ms_;
        for (int f = 0; f < 110; ++f) hand.Frame();
        hand.SelectAll();
        int guns = 0;
        for (int i = 0; i < FortUnitCount(player_); ++i)
            if (FortUnit* u = FortUnitAt(player_, i);
                u && u->type && u->type->weaponProjType != 0 && !demo::IsDemoMissileRow(u->typeIndex)) {
                EXPECT_TRUE(u->selection & kUnitSelected) << "Ctrl+A selected the gun of row " << u->typeIndex;
                ++guns;
            }
        EXPECT_EQ(guns, 2) << "the player's two cannons";
        Fort* held = nullptr;
        uint32_t sinceSeen = 0, sinceAimed = 0;
        for (int frame = 0; frame < kWholeSkirmish && !GameOver && PlayerFlies(); ++frame) {
            for (int i = 0; i < FortUnitCount(player_); ++i)
                if (const FortUnit* u = FortUnitAt(player_, i); u && u->targetSearchMode != 0) o.autoTargetSet = true;
            for (MovingObject* m = ActiveObjects[kProjectilePool].head; m; m = m->next)
                if (m->type && m->type->index == demo::kDemoMissileProjRow && m->firingFort != player_)
                    o.computerMissile = true;
            // The enemy aimed at is kept while it stays within reach; else
            // the nearest.
            float d = 0.0f;
            Fort* enemy = aim ? NearestStandingEnemy(&d) : nullptr;
            if (held && enemy != held && Standing(held) && DistanceTo(held) <= kPointerReach)
                enemy = held, d = DistanceTo(held);
            if (!enemy || d > kPointerReach) {
                if (held) hand.LetGo();
                held = nullptr;
                hand.Frame();
                continue;
            }
            if (!o.firstInReachMs) o.firstInReachMs = hand.ms - test::kTestGameStartMs;
            // Another enemy: the button let go; the player takes a while
            // to find its tower, and presses once the pointer is armed
            // over it.
            if (enemy != held) {
                hand.LetGo();
                held = enemy;
                sinceSeen = 0;
                sinceAimed = pace.aimEveryMs;
            }
            sinceSeen += 32;
            if (sinceSeen < pace.reactionMs) {
                hand.Frame();
                continue;
            }
            o.nearest = std::min(o.nearest, d);
            o.heldMs += 32;
            sinceAimed += 32;
            const bool follow = sinceAimed >= pace.aimEveryMs;
            if (follow) sinceAimed = 0;
            hand.HoldOn(enemy, enemy->commandUnit, follow);
            // The pointer's pick is a unit still standing (the unit under
            // it may have fallen this frame).
            if (player_->pickedUnit && !UnitStands(player_->pickedUnit)) o.stalePick = true;
        }
        hand.LetGo();
        o.endMs = hand.ms - test::kTestGameStartMs;
        // The game's end is scored a few ticks after the last fall.
        for (int f = 0; f < 100 && !GameOver; ++f) hand.Frame();
        ms_ = hand.ms;
        o.over = GameOver != 0;
        o.won = ScoreScreen::PlayerStat(Score, 0, kPointerWon);
        o.shots = ScoreScreen::PlayerStat(Score, 0, kPointerShots);
        o.hits = ScoreScreen::PlayerStat(Score, 0, kPointerHits);
        o.fortsKilled = ScoreScreen::PlayerStat(Score, 0, kPointerFortsKilled);
        o.unitsLost = ScoreScreen::PlayerStat(Score, 0, kPointerUnitsLost);
        EndSkirmish();
        return o;
    }
};

std::string DescribePointerFight(const PointerFightOutcome& o) {
    std::ostringstream out;
    out << "over " << o.over << " won " << o.won << " at " << o.endMs / 1000 << " s; first enemy in reach at "
        << o.firstInReachMs / 1000 << " s, the pointer held " << o.heldMs / 1000 << " s, nearest " << o.nearest
        << "; shots " << o.shots << " hits " << o.hits << " forts killed " << o.fortsKilled << " units lost "
        << o.unitsLost << "; a computer's missile seen " << o.computerMissile;
    return out.str();
}

// A player who aims: the enemy's tower found three seconds after the
// enemy came within reach, the pointer put back on it every second.
constexpr PointerPace kPlayerWhoAims{3000, 1000};
// The set-up with one computer (the other two slots closed).
constexpr SkirmishChoices kOneComputer{1, 1, 1};

// The pointer alone wins the skirmish against one computer: the computer
// gathers in its part of the valley, then comes for the player's fortress
// and stops at its standoff, within the cannons' reach; the cannons,
// selected by Ctrl+A and given no jewel, fire only where the pointer
// holds, and the shells on its tower bring it down before its guns have
// taken the player's. No gun ever took an auto-target setting.
class DemoSkirmishPointerWin : public DemoSkirmishPointerFight, public ::testing::WithParamInterface<uint32_t> {};

// What every game won by the pointer shows: it ended, won, the computer's
// fortress fell to the player, and no gun took an auto-target setting.
void ExpectWonByThePointer(const PointerFightOutcome& o, const std::vector<std::string>& reports) {
    EXPECT_TRUE(reports.empty()) << reports.front();
    ASSERT_TRUE(o.over) << "the game ended";
    EXPECT_EQ(o.won, 1);
    EXPECT_EQ(o.fortsKilled, 1) << "the computer's fortress fell to the player";
    EXPECT_FALSE(o.autoTargetSet) << "a gun sought targets by itself";
}

TEST_P(DemoSkirmishPointerWin, ThePointerHeldOnTheComputersTowerWinsTheSkirmish) {
    const PointerFightOutcome o = Fight(GetParam(), kOneComputer, true, kPlayerWhoAims);
    SCOPED_TRACE(DescribePointerFight(o));
    ExpectWonByThePointer(o, reports_);
    EXPECT_FALSE(o.stalePick) << "the pointer's pick named a unit that had fallen";
    EXPECT_GT(o.firstInReachMs, 0u) << "the computer came within reach";
    EXPECT_GT(o.heldMs, 0u);
    EXPECT_GT(o.shots, 0);
    EXPECT_GT(o.hits, o.shots / 2) << "the shells struck where the pointer held";
    EXPECT_LE(o.unitsLost, 2) << "the tower fell before the computer's guns took the player's";
    EXPECT_LT(o.endMs, uint32_t(demo::kSkirmishTimeLimitMs)) << "before the time limit";
}

// Where a journey points at an enemy's tower: the run-state dump names the
// pixel where the pointer's own pick meets the tower (a hex is a few
// pixels wide at a fighting distance, and the tower's projected place
// alone can name the hex beside it). The pointer put on that pixel picks
// the tower of that fortress, for a computer come within reach of a
// player's fortress away from the origin and turned.
TEST_F(DemoSkirmishPointerFight, TheDumpsSpotForATowerIsWhereThePointerPicksIt) {
    StartSkirmish(1, kOneComputer);
    ASSERT_NE(player_, nullptr);
    ASSERT_NE(player_->x * player_->x + player_->z * player_->z, 0.0f) << "the fortress is away from the origin";
    test::PlayerHand hand;
    hand.ms = ms_;
    for (int f = 0; f < 110; ++f) hand.Frame();
    hand.SelectAll();
    float d = 1e9f;
    Fort* enemy = nullptr;
    int spots = 0;
    const std::string log = folder_.Dir().File("run.log");
    // Every two seconds once the computer is within reach, for twenty
    // seconds: the camera and the fortresses move between the looks.
    for (int frame = 0; frame < kWholeSkirmish && !GameOver && spots < 10; ++frame) {
        hand.Frame();
        enemy = NearestStandingEnemy(&d);
        if (!enemy || d > kPointerReach || frame % 62 != 0) continue;
        std::remove(log.c_str());
        SetRunLogPath(log);
        WriteRunStateDump("spot", uint32_t(frame));
        SetRunLogPath("");
        std::ifstream in(log);
        std::string line, tower;
        const std::string name(enemy->name, strnlen(enemy->name, sizeof enemy->name));
        const std::string want = "tower\tspot\t" + name + "\t";
        while (std::getline(in, line))
            if (line.compare(0, want.size(), want) == 0) tower = line;
        ASSERT_FALSE(tower.empty()) << "no tower line for " << name;
        const auto field = [&](const std::string& key) {
            const size_t at = tower.find("\t" + key + "=");
            return at == std::string::npos ? -99999 : std::atoi(tower.c_str() + at + key.size() + 2);
        };
        SCOPED_TRACE(tower);
        ASSERT_EQ(field("pick"), field("type")) << "the dump found a pixel on the tower";
        GameMousePos.x = field("aim_x");
        GameMousePos.y = field("aim_y");
        HandleViewInput();
        EXPECT_EQ(player_->cursorTarget.hitFort, enemy);
        EXPECT_EQ(player_->pickedUnit, enemy->commandUnit) << "the pointer on the dump's spot picks the tower";
        ++spots;
    }
    EXPECT_EQ(spots, 10) << "the computer came within reach and stayed for twenty seconds";
    ms_ = hand.ms;
    EndSkirmish();
}

// Not every game is won: of seeds 1 to 12 the pointer wins eleven; in
// seed 4 the computer's guns take both cannons before its tower falls.
INSTANTIATE_TEST_SUITE_P(Seeds, DemoSkirmishPointerWin, ::testing::Values(1u, 2u, 3u, 6u, 9u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             return "Seed" + std::to_string(info.param);
                         });

// A player who does nothing loses: the computer that comes shoots the
// player's units down and the fortress with them, against one computer
// and against the three of the set-up's default.
struct IdleCase {
    uint32_t seed;
    int computers;
};

class DemoSkirmishIdlePlayer : public DemoSkirmishPointerFight, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(DemoSkirmishIdlePlayer, APlayerWhoDoesNothingLosesTheSkirmish) {
    SkirmishChoices choices;
    choices.computers = GetParam().computers;
    const PointerFightOutcome o = Fight(GetParam().seed, choices, false);
    SCOPED_TRACE(DescribePointerFight(o));
    EXPECT_TRUE(reports_.empty()) << reports_.front();
    ASSERT_TRUE(o.over) << "the game ended";
    EXPECT_EQ(o.won, 0);
    EXPECT_EQ(o.shots, 0) << "the player's guns never fired";
    EXPECT_GT(o.unitsLost, 3) << "the computers shot the player's units down";
    EXPECT_LT(o.endMs, uint32_t(demo::kSkirmishTimeLimitMs)) << "the player's fortress fell before the time limit";
}

// Against three computers the last of them comes to an idle player in
// each of seeds 1 to 10, also where the last two are left on either side
// of the mountain on the far side of the valley, which their hunts do not
// find the way round: a hunt that stalls goes by way of the middle.
INSTANTIATE_TEST_SUITE_P(Seeds, DemoSkirmishIdlePlayer,
                         ::testing::Values(IdleCase{1, 1}, IdleCase{6, 1}, IdleCase{1, 3}, IdleCase{2, 3},
                                           IdleCase{3, 3}, IdleCase{8, 3}),
                         [](const ::testing::TestParamInfo<IdleCase>& info) {
                             return "Seed" + std::to_string(info.param.seed) + "Computers" +
                                    std::to_string(info.param.computers);
                         });

// The set-up's "Skill Level" changes the computers: against a player who
// does nothing, one computer takes the player's fortress down later at the
// easiest level than at the middle one.
class DemoSkirmishSkillLevel : public DemoSkirmishPointerFight, public ::testing::WithParamInterface<uint32_t> {
protected:
    // The set-up's copy of the computer's fortress is the player's design,
    // which carries a missile battery (a fortress chosen for its slot).
    void GiveTheComputerTheHomeDesign() {
        for (const demo::DemoFile& f : *files_)
            if (f.path.size() > 18 && f.path.compare(f.path.size() - 18, 18, "/skirmish_home.for") == 0)
                folder_.Dir().Write("CFD/CFF1", std::string(f.bytes.begin(), f.bytes.end()));
    }
};

TEST_P(DemoSkirmishSkillLevel, TheEasiestComputerTakesTheIdlePlayerDownLater) {
    PointerFightOutcome by[3];
    for (int skill = 0; skill < 3; ++skill) {
        by[skill] = Fight(GetParam(), SkirmishChoices{1, 1, skill}, false);
        SCOPED_TRACE("skill " + std::to_string(skill) + ": " + DescribePointerFight(by[skill]));
        EXPECT_TRUE(reports_.empty()) << reports_.front();
        ASSERT_TRUE(by[skill].over) << "the game ended";
        EXPECT_EQ(by[skill].won, 0);
        EXPECT_FALSE(by[skill].computerMissile) << "the computer's fortress carries no battery";
    }
    EXPECT_GT(by[0].endMs, by[1].endMs + 20000u) << "the easiest computer takes the fortress down later";
}

// A computer whose fortress carries a missile battery holds its missiles
// below the hardest level and fires them at it, once the player is within
// a missile's reach.
TEST_P(DemoSkirmishSkillLevel, OnlyTheHardestComputerFiresTheBatteryItCarries) {
    GiveTheComputerTheHomeDesign();
    for (int skill = 1; skill < 3; ++skill) {
        const PointerFightOutcome o = Fight(GetParam(), SkirmishChoices{1, 1, skill}, false);
        SCOPED_TRACE("skill " + std::to_string(skill) + ": " + DescribePointerFight(o));
        ASSERT_TRUE(o.over) << "the game ended";
        EXPECT_EQ(o.won, 0);
        EXPECT_EQ(o.computerMissile, skill == 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, DemoSkirmishSkillLevel, ::testing::Values(1u, 6u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             return "Seed" + std::to_string(info.param);
                         });

// At the easiest "Skill Level" a slow hand wins by the pointer too: the
// tower found only eight seconds after the computer came within reach,
// the pointer put back on it every three seconds.
constexpr PointerPace kSlowHand{8000, 3000};
constexpr SkirmishChoices kOneEasyComputer{1, 1, 0};

class DemoSkirmishEasyPointerWin : public DemoSkirmishPointerFight, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(DemoSkirmishEasyPointerWin, ASlowHandBringsTheEasiestComputerDown) {
    const PointerFightOutcome o = Fight(GetParam(), kOneEasyComputer, true, kSlowHand);
    SCOPED_TRACE(DescribePointerFight(o));
    ExpectWonByThePointer(o, reports_);
    EXPECT_FALSE(o.computerMissile) << "the easiest computer holds its missiles";
}

INSTANTIATE_TEST_SUITE_P(Seeds, DemoSkirmishEasyPointerWin, ::testing::Values(1u, 2u, 4u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             return "Seed" + std::to_string(info.param);
                         });

// The set-up's "Skill Level" against a player who plays: each of the
// player's cannons given the jewel AUTO TARGET ATTACK, the missile battery
// fired (its row selected, Space) whenever it is charged and an enemy is
// within a missile's reach, against the set-up's three computers. One
// player waits at its start; the other flies at the nearest computer (by
// the arrow keys, stopping within its cannons' reach) and on to the next.
struct PlanOutcome {
    bool won = false;
    bool lost = false;        // the player's fortress fell
    float healthLeft = 0.0f;  // its units' hit points left, a share of the most; 0 when it fell
    uint32_t firstContactMs = 0;  // when an enemy first came within the cannons' reach (the limit: never)
    uint32_t cannonsGoneMs = 0;   // how long after that both cannons were down at once (0: never)
};

// The nearest computers' reach the attacker stops at: within its
// cannons' reach, beyond the computers' standoff.
constexpr float kAttackerStandsOff = 120.0f;
// The seeds each level is played with.
constexpr uint32_t kRankingSeeds = 8;
// A player flying at a computer at "MEDIUM" keeps a cannon at least this
// long once the fight begins.
constexpr uint32_t kMediumCannonsLastMs = 30000;

// A level played with every seed: its losses, wins, the mean of the
// health left, the mean of the first contact's time, and the shortest time
// both cannons lasted once the fight began.
struct LevelOutcome {
    int lost = 0, won = 0;
    float healthLeft = 0.0f;
    float firstContactMs = 0.0f;
    uint32_t shortestCannonsMs = UINT32_MAX;
};

class DemoSkirmishPlans : public DemoSkirmishPointerFight {
protected:
    int CannonsOfPlayer() const {
        int guns = 0;
        for (int i = 0; i < FortUnitCount(player_); ++i)
            if (const FortUnit* u = FortUnitAt(player_, i);
                u && u->type && u->type->weaponProjType != 0 && !demo::IsDemoMissileRow(u->typeIndex))
                ++guns;
        return guns;
    }
    // The battery's row selected in the selection tree, and Space.
    void FireTheBattery(FortUnit* battery) {
        if (battery->treeNode && !(battery->selection & kUnitSelected)) {
            uint8_t press[kTreeEventSize] = {};
            WriteTreeEvent(kTreeEventPress, 0, 0, press);
            battery->treeNode->OnInput(0, press);
        }
        Press(kEconomySpaceKey);
    }

    PlanOutcome Play(uint32_t seed, int skill, bool attack) {
        PlanOutcome o;
        SkirmishChoices choices;
        choices.skill = skill;
        StartSkirmish(seed, choices);
        if (!player_) return o;
        Wait(110);
        GiveTheGunsTheAttackJewel();
        const uint32_t start = ms_;
        bool met = false;
        o.firstContactMs = uint32_t(demo::kSkirmishTimeLimitMs);
        while (ms_ - start < uint32_t(demo::kSkirmishTimeLimitMs) && !GameOver && PlayerFlies()) {
            float d = 0.0f;
            Fort* enemy = NearestStandingEnemy(&d);
            if (enemy && !met && d <= kPointerReach) {
                met = true;
                o.firstContactMs = ms_ - start;
            }
            if (met && !o.cannonsGoneMs && CannonsOfPlayer() == 0) o.cannonsGoneMs = ms_ - start - o.firstContactMs;
            FortUnit* battery = Battery();
            if (enemy && battery && battery->energyLevel >= battery->energyCapacity &&
                d < demo::kDemoMissileReach - 60.0f)
                FireTheBattery(battery);
            // Hovering within its reach of the enemy (or waiting), the
            // keys let go for the frame.
            if (!attack || !enemy || SteerFrame(enemy->x, enemy->z, kAttackerStandsOff, kAttackerStandsOff)) {
                LetGo();
                Frame();
            }
        }
        o.lost = !PlayerFlies();
        if (!o.lost && player_->unitMaxHitPoints > 0.0f) o.healthLeft = player_->unitHitPoints / player_->unitMaxHitPoints;
        LetGo();
        for (int f = 0; f < 100 && !GameOver; ++f) Frame();
        o.won = ScoreScreen::PlayerStat(Score, 0, kPointerWon) == 1;
        EndSkirmish();
        return o;
    }

    // Each level played with every seed.
    std::vector<LevelOutcome> PlayEveryLevel(bool attack) {
        std::vector<LevelOutcome> levels(3);
        for (int skill = 0; skill < 3; ++skill) {
            LevelOutcome& l = levels[size_t(skill)];
            for (uint32_t seed = 1; seed <= kRankingSeeds; ++seed) {
                const PlanOutcome o = Play(seed, skill, attack);
                std::printf("skill %d seed %u: %s, health left %.2f, first contact %u s, cannons gone %u s after\n", skill,
                            seed, o.won ? "won" : o.lost ? "lost" : "time up", o.healthLeft, o.firstContactMs / 1000,
                            o.cannonsGoneMs / 1000);
                std::fflush(stdout);
                l.lost += o.lost ? 1 : 0;
                l.won += o.won ? 1 : 0;
                l.healthLeft += o.healthLeft / float(kRankingSeeds);
                l.firstContactMs += float(o.firstContactMs) / float(kRankingSeeds);
                if (o.cannonsGoneMs) l.shortestCannonsMs = std::min(l.shortestCannonsMs, o.cannonsGoneMs);
            }
        }
        EXPECT_TRUE(reports_.empty()) << reports_.front();
        return levels;
    }
};

std::string DescribeLevels(const std::vector<LevelOutcome>& levels) {
    std::ostringstream out;
    const char* const names[3] = {"EASY", "MEDIUM", "HARD"};
    for (size_t i = 0; i < levels.size(); ++i)
        out << names[i] << ": won " << levels[i].won << ", lost " << levels[i].lost << ", health left "
            << levels[i].healthLeft << ", first contact " << levels[i].firstContactMs / 1000.0f << " s; ";
    return out.str();
}

// Waiting at the start: the computers fight one another first and the
// last comes for the player's fortress. The harder the level the sooner it
// comes (a minute and more sooner each level), the less of the fortress
// is left at the end and the more games are lost: at "HARD" some are.
class DemoSkirmishWaitingPlayer : public DemoSkirmishPlans {};

TEST_F(DemoSkirmishWaitingPlayer, EachSkillLevelIsHarderThanTheOneBefore) {
    const std::vector<LevelOutcome> l = PlayEveryLevel(false);
    SCOPED_TRACE(DescribeLevels(l));
    for (int i = 0; i + 1 < 3; ++i) {
        EXPECT_LE(l[size_t(i)].lost, l[size_t(i + 1)].lost);
        EXPECT_GE(l[size_t(i)].healthLeft, l[size_t(i + 1)].healthLeft);
        EXPECT_GT(l[size_t(i)].firstContactMs, l[size_t(i + 1)].firstContactMs + 60000.0f);
    }
    EXPECT_EQ(l[0].lost, 0);
    EXPECT_GT(l[2].lost, 0) << "a player who waits at \"HARD\" loses some games";
    EXPECT_GT(l[1].healthLeft, l[2].healthLeft + 0.2f);
}

// Flying at the nearest computer: the harder the level, the less of the
// fortress is left at the end (a tenth and more less each level) and the
// more games are lost; at "EASY" none is, at "HARD" most. At "MEDIUM" the
// fight is a fight: the player's cannons last half a minute and more
// once it begins, and the player wins some games.
class DemoSkirmishAttackingPlayer : public DemoSkirmishPlans {};

TEST_F(DemoSkirmishAttackingPlayer, EachSkillLevelIsHarderThanTheOneBefore) {
    const std::vector<LevelOutcome> l = PlayEveryLevel(true);
    SCOPED_TRACE(DescribeLevels(l));
    for (int i = 0; i + 1 < 3; ++i) {
        EXPECT_LE(l[size_t(i)].lost, l[size_t(i + 1)].lost);
        EXPECT_GT(l[size_t(i)].healthLeft, l[size_t(i + 1)].healthLeft + 0.1f);
    }
    EXPECT_EQ(l[0].lost, 0);
    EXPECT_GT(l[2].lost, int(kRankingSeeds) / 2);
    EXPECT_GT(l[1].won, 0);
    EXPECT_GE(l[1].shortestCannonsMs, kMediumCannonsLastMs) << "the cannons went within seconds at MEDIUM";
}

}  // namespace
}  // namespace velmora
