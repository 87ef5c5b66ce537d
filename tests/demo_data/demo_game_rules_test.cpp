// The demo's game data, read back through the game's own loader, keeps the
// rules the game lives by: every fortress can fly, turn and stop whatever
// its mass, hexes and units have hit points, guns have a shell to fire, a
// reach beyond the AI's standoff and a generator to charge them, and
// command units are linked to their fortresses.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "demo_arms.h"
#include "demo_deposits.h"
#include "demo_economy.h"
#include "demo_data/demo_game_data_fixture.h"
#include "demo_data_set.h"
#include "demo_fort_tuning.h"
#include "demo_gathering.h"
#include "demo_skirmish.h"
#include "fort/fort.h"
#include "fort/fort_file.h"
#include "fort/fort_tick.h"
#include "fort/hex_geometry.h"
#include "game/cursor_target.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "gameui/tree/tree_item_classes.h"
#include "platform/file/file_system.h"
#include "support/temp_dir.h"
#include "unit/footprint.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "unit/world_structures.h"
#include "game/unit_model_rows.h"
#include "game/proj_type.h"

namespace velmora {
namespace {

constexpr float kPi = 3.14159265f;
// The weapon flags of a type that fires on command (Space, ACTIVATE).
constexpr uint32_t kRulesFireOnCommand = 0x400000 | 0x800000;

// The game data of the set, read once through the unit data loader.
class DemoGameRulesTest : public test::DemoGameDataTest {
protected:
    static void SetUpTestSuite() {
        designs_ = new std::vector<std::string>();
        LoadGameData([](const std::string& path) {
            const bool design = path.size() > 4 && path.compare(path.size() - 4, 4, ".for") == 0;
            if (design) designs_->push_back(path);
            return design;
        });
    }
    static void TearDownTestSuite() {
        DemoGameDataTest::TearDownTestSuite();
        delete designs_;
        designs_ = nullptr;
    }

    static float Word(size_t offset) { return TheFortTuning().At(offset); }

    static std::vector<std::string>* designs_;  // the set's fortress designs, as written into dir_
};
std::vector<std::string>* DemoGameRulesTest::designs_ = nullptr;

// The smoke the game's structures and worn deposits puff is a puff of
// smoke: the row they launch rises straight (without gravity), harms and
// meets nothing, ends after its lifetime, and draws the set's smoke model,
// which the game draws half see-through and has loaded from the start. A
// deposit at its most worn puffs every 500 ms: its puffs in flight take
// few of the effects' 100 objects.
TEST_F(DemoGameRulesTest, TheSmokePuffRisesAndEndsSoon) {
    ASSERT_EQ(demo::kDemoSmokeRow, kStructureSmokeEffect);
    const ProjType* puff = ProjTypeAt(kStructureSmokeEffect);
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(puff->index, kStructureSmokeEffect);
    EXPECT_EQ(puff->aimMode, 2);
    EXPECT_GT(puff->pull, 0.0f);
    EXPECT_EQ(puff->gravity, 0.0f);
    EXPECT_EQ(puff->motionKind, 0);
    EXPECT_EQ(puff->damage, 0.0f);
    EXPECT_EQ(puff->objectFlags, uint32_t(kObjectDiesAtLifetime));
    EXPECT_GT(puff->lifetime, 0);
    EXPECT_LT(puff->lifetime * 32 / (kSmokePuffInterval / 3), 10);
    ASSERT_GE(puff->kind, 0);
    ASSERT_LT(puff->kind, kEffectModelRowCount);
    const UnitModelRow& model = EffectModelRows[puff->kind];
    EXPECT_STREQ(model.fileName, "smoke.unt");
    EXPECT_EQ(model.loadAtStart, 1u);
    EXPECT_LT(model.alpha, 1.0f);
}

TEST_F(DemoGameRulesTest, EveryTuningWordTheSetWritesIsReadBackAtItsOffset) {
    size_t count = 0;
    const demo::DemoTuningWord* words = demo::DemoTuningWords(&count);
    ASSERT_GT(count, 0u);
    for (size_t i = 0; i < count; ++i) EXPECT_EQ(Word(words[i].offset), words[i].value) << words[i].offset;
}

// A fortress flies, turns and comes to rest on every mass and power: the
// flight values the flight code divides by and multiplies with are
// positive, and its dampings stay below one (a damping of one or more
// would stop it dead or throw it backwards every tick).
TEST_F(DemoGameRulesTest, AFortressOfAnyMassWithOrWithoutEnginesCanFlyTurnAndStop) {
    struct Case {
        float massFactor;
        float forward, turn;
        int thrustUnits;
    } cases[] = {{0.0f, 0, 0, 0}, {0.5f, 0, 0, 0}, {1.0f, 0, 0, 0}, {0.0f, 40, 40, 2}, {1.0f, 40, 40, 2},
                 {1.0f, 500, 500, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mass factor " << c.massFactor << ", forward power " << c.forward);
        FortList active, free;
        auto fort = std::make_unique<Fort>(&active, &free);
        fort->massFactor = c.massFactor;
        fort->tick.power.forward = c.forward;
        fort->tick.power.turn = c.turn;
        fort->tick.power.thrustUnits = c.thrustUnits;
        ComputeFlightValues(fort.get());
        const FortFlightValues& v = fort->tick.flight;
        EXPECT_GT(v.forwardThrust, 0.0f);
        EXPECT_GT(v.reverseThrust, 0.0f);
        EXPECT_GT(v.speedLimit, 0.0f);
        EXPECT_GT(v.forwardDamping, 0.0f);
        EXPECT_LT(v.forwardDamping, 1.0f);
        EXPECT_GT(v.lateralDamping, 0.0f);
        EXPECT_LT(v.lateralDamping, 1.0f);
        EXPECT_GT(fort->turnAcceleration, 0.0f);
        EXPECT_GT(fort->maxTurnRate, 0.0f);
        EXPECT_GT(fort->turnDamping, 0.0f);
        EXPECT_LT(fort->turnDamping, 1.0f);
        // Motion below the dead band and turns below the threshold are
        // cut to nothing: both lie well below what a fortress reaches.
        EXPECT_LT(Word(0x90) * 0.25f, v.speedLimit * 0.1f);
        EXPECT_LT(Word(0xB8), fort->maxTurnRate * 0.1f);
        // The speed it settles at under full thrust is its speed limit
        // times the forward damping divisor: at most a few lengths of the
        // valley a minute, not a standstill.
        const float settled = v.forwardThrust / v.forwardDamping;
        EXPECT_GT(settled, 0.1f);
        EXPECT_LT(settled, 20.0f);
    }
}

TEST_F(DemoGameRulesTest, TheTuningWordsKeepTheirRules) {
    // Hexes: mass, whole hit points that fit their 16 bits, the fortified
    // kind the stronger, build delays of whole ticks.
    EXPECT_GT(Word(0x00), 0.0f);
    EXPECT_GE(Word(0x04), Word(0x00));
    for (size_t hp : {size_t(0x68), size_t(0x6C)}) {
        EXPECT_GE(Word(hp), 1.0f);
        EXPECT_LE(Word(hp), 65535.0f);
        EXPECT_EQ(Word(hp), std::trunc(Word(hp)));
    }
    EXPECT_GE(Word(0x6C), Word(0x68));
    EXPECT_GE(Word(0x70), 1.0f);
    EXPECT_GE(Word(0x74), Word(0x70));
    for (int resource = 0; resource < 3; ++resource) {
        EXPECT_GE(Word(8 + 4 * size_t(resource)), 0.0f);
        EXPECT_GE(Word(20 + 4 * size_t(resource)), Word(8 + 4 * size_t(resource)));
        for (int level = 1; level < 4; ++level)
            EXPECT_GT(TheFortTuning().LevelThreshold(resource, level), TheFortTuning().LevelThreshold(resource, level - 1))
                << resource << " " << level;
    }
    // The mass terms take at most a share of thrust, speed and turning:
    // a fortress of the greatest mass factor (1) keeps some of each.
    for (size_t massTerm : {size_t(0x80), size_t(0x84), size_t(0xA8), size_t(0xAC)}) {
        EXPECT_GE(Word(massTerm), 0.0f) << massTerm;
        EXPECT_LT(Word(massTerm), 1.0f) << massTerm;
    }
    // Tilt: the spring inside the limit, the dampings below one.
    for (size_t base : {size_t(0xC8), size_t(0xD8)}) {
        EXPECT_GT(Word(base), 0.0f);
        EXPECT_GT(Word(base + 4), 0.0f);
        EXPECT_LT(Word(base + 4), 1.0f);
        EXPECT_GT(Word(base + 12), 2.0f * Word(base + 8));
    }
    // Bumps give back no more than they took.
    for (size_t restitution : {size_t(0xE8), size_t(0x100)}) {
        EXPECT_GE(Word(restitution), 0.0f);
        EXPECT_LE(Word(restitution), 1.0f);
    }
    // Fortresses fly above the ground; the AI keeps clear of fortresses and
    // shells from a distance, and a dodge is narrower than a half turn.
    EXPECT_GT(TheFortTuning().FlightHeight(), TheFortTuning().GroundLevel());
    EXPECT_EQ(TheFortTuning().FlightHeight(), demo::kDemoFlightHeight);
    EXPECT_GT(TheFortTuning().FortAvoidReachSq(), 0.0f);
    EXPECT_GT(TheFortTuning().ProjAvoidReachSq(), 0.0f);
    EXPECT_GT(TheFortTuning().TerrainBraking(), 0.0f);
    EXPECT_GT(TheFortTuning().DodgeHalfWidthNarrow(), 0.0f);
    EXPECT_LE(TheFortTuning().DodgeHalfWidthNarrow(), TheFortTuning().DodgeHalfWidthWide());
    EXPECT_LT(TheFortTuning().DodgeHalfWidthWide(), kPi / 2.0f);
}

TEST_F(DemoGameRulesTest, EveryUnitRowKeepsTheRulesOfItsRole) {
    int guns = 0, generators = 0;
    float mostCharge = 0.0f, leastGeneration = 1e9f;
    // The command units outlast every other unit.
    float leastCommandHitPoints = 1e9f, mostOtherHitPoints = 0.0f;
    for (int row = 0; row < kUnitTypeCount; ++row) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        const UnitType& t = *UnitTypeAt(row);
        EXPECT_GT(t.maxHitPoints, 0.0f);
        for (float a : t.armour) EXPECT_GT(a, 0.0f);
        for (float c : t.cost) EXPECT_GE(c, 0.0f);
        EXPECT_GT(t.scaleRangeFactor, 0.0f);
        const bool command = row >= kCommandTypeFirst && row <= kCommandTypeLast;
        if (command) {
            // Linked to its fortress when built, unlinked when lost; its
            // range takes in a design of radius four.
            EXPECT_EQ(t.buildHook, 2);
            EXPECT_EQ(t.removalHook, 1);
            EXPECT_GT(t.typeParams[0], 4.0f);
            leastCommandHitPoints = std::min(leastCommandHitPoints, t.maxHitPoints);
        } else {
            mostOtherHitPoints = std::max(mostOtherHitPoints, t.maxHitPoints);
        }
        if (demo::IsDemoMissileRow(row)) {
            // The missile battery fires on command only (no automatic
            // fire of its own), a volley a full charge, and its missile
            // finds a unit of an enemy fortress held at the computers'
            // standoff.
            EXPECT_EQ(t.weaponFlags & kRulesFireOnCommand, kRulesFireOnCommand);
            for (const UnitType::FamilyBEntry& b : t.familyB) EXPECT_EQ(b.action, 0);
            EXPECT_NE(t.familyAAction, 0);
            EXPECT_GT(t.energyCapacity[0], 0.0f);
            EXPECT_GT(t.chargeRate[0], 0.0f);
            EXPECT_GE(t.energyCapacity[0] / t.chargeRate[0], 100.0f) << "a volley every few seconds at most";
            const ProjType* missile = ProjTypeAt(t.weaponProjType);
            ASSERT_NE(missile, nullptr);
            EXPECT_EQ(missile->index, t.weaponProjType);
            EXPECT_GT(missile->damage, 0.0f);
            EXPECT_GT(missile->lifetime, 0);
            EXPECT_GT(missile->seekSpeed, 0.0f);
            EXPECT_GT(missile->targetHexChoice, 0);
            EXPECT_GT(missile->targetHexReach, demo::kFortAiStandoff + 2.0f * 5.0f * HexSize);
            const uint32_t needed = kObjectCollides | kObjectFortChecks | kObjectDamagesOtherUnits;
            EXPECT_EQ(missile->objectFlags & needed, needed);
            continue;
        }
        EXPECT_NE(t.weaponFlags & kRulesFireOnCommand, kRulesFireOnCommand) << "only the missile battery waits for a command";
        if (t.weaponProjType != 0) {
            ++guns;
            EXPECT_TRUE(demo::IsDemoGunRow(row));
            const ProjType* shell = ProjTypeAt(t.weaponProjType);
            ASSERT_NE(shell, nullptr);
            EXPECT_EQ(shell->index, t.weaponProjType);
            EXPECT_GT(shell->damage, 0.0f);
            EXPECT_GT(shell->lifetime, 0);
            EXPECT_GT(shell->seekSpeed, 0.0f);
            const uint32_t needed = kObjectCollides | kObjectFortChecks | kObjectDamagesOtherUnits;
            EXPECT_EQ(shell->objectFlags & needed, needed);
            // Its own actions start when it is built: automatic fire and
            // the weapon cycle.
            EXPECT_EQ(t.buildHook, 1);
            EXPECT_NE(t.familyB[0].action, 0);
            EXPECT_NE(t.familyAAction, 0);
            EXPECT_GT(t.reloadTime[0], 0.0f);
            EXPECT_GT(t.energyCapacity[0], 0.0f);
            EXPECT_GT(t.chargeRate[0], 0.0f);
            mostCharge = std::max(mostCharge, t.chargeRate[0]);
            // It reaches a unit of a fortress held at the AI's standoff,
            // even against a high target, and its nearest reach lies
            // inside it.
            const float far = t.strength[0] * t.reachFactorOuter * t.scaleRangeFactor;
            const float near = t.firingRange[0] * t.scaleRangeFactor / (t.reachFactorOuter * 4.0f);
            EXPECT_GT(far, demo::kFortAiStandoff + 2.0f * 5.0f * HexSize);
            EXPECT_LT(2.0f * near, demo::kFortAiStandoff - 2.0f * 5.0f * HexSize);
        } else {
            EXPECT_FALSE(demo::IsDemoGunRow(row));
        }
        if (t.generation[0] > 0.0f) {
            ++generators;
            EXPECT_TRUE(demo::IsDemoGeneratorRow(row));
            leastGeneration = std::min(leastGeneration, t.generation[0]);
        }
    }
    EXPECT_GT(guns, 0);
    EXPECT_GT(generators, 0);
    EXPECT_GT(leastCommandHitPoints, mostOtherHitPoints);
    // One generator charges the two guns of a skirmish fortress.
    EXPECT_GE(leastGeneration, 2.0f * mostCharge);
}

// Every row says what it is: its build class fits what it does (the guns
// and the missile battery attack, the generators give energy, the drive
// engine moves, the command
// rows are no unit a player builds, and every class a library page shows
// offers a type), and its name tells it from the others. Every weapon a
// player can place takes its target the game's ways: its row on the
// player's own tree carries the auto-target jewels, the jewels' value
// reaches the unit, and the pointer over an enemy fortress at the
// computers' standoff lies in its reach and arc.
TEST_F(DemoGameRulesTest, EveryRowsClassFitsWhatItDoesAndEveryPlacedWeaponTakesTheJewels) {
    constexpr uint32_t kAutoTargetFlag = 0x800;  // the unit row's auto-target jewels
    constexpr uint8_t kAttack = 1, kEnergy = 2, kMovement = 3, kSpecial = 5;
    constexpr uint8_t kDriveEngineAction = 8;
    // Classes 1 to 5 each have a page of the unit library and a group of
    // the building list: each offers some type.
    constexpr int kClassTabs = 6;
    int offeredOfClass[kClassTabs] = {};
    std::set<std::string> names;
    int weapons = 0;
    FortList active, free;
    auto fort = std::make_unique<Fort>(&active, &free);
    // Away from the origin and turned, at the flying height.
    fort->x = 420.0f;
    fort->z = -260.0f;
    fort->heading = 0.7f;
    fort->height = demo::kDemoFlightHeight;
    PlayerView view;
    PlayerView* const saved = CurrentPlayerView;
    CurrentPlayerView = &view;
    view.followed = fort.get();
    for (int row = 0; row < kUnitTypeCount; ++row) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        const UnitType& t = *UnitTypeAt(row);
        const std::string name = UnitTypeName(t, 0);
        EXPECT_TRUE(names.insert(name).second) << name << " names two rows";
        EXPECT_EQ(name.rfind("UNIT", 0), std::string::npos) << name;
        const uint8_t category = t.category & 7;
        const bool command = row >= kCommandTypeFirst && row <= kCommandTypeLast;
        const bool weapon = t.familyAAction != 0 || t.weaponProjType != 0;
        if (command) {
            EXPECT_EQ(t.buildable, 0) << "a command row is offered as a unit";
            EXPECT_NE(category, kAttack);
        }
        EXPECT_NE(category, 0) << "a design may not carry build class 0";
        EXPECT_EQ(weapon, category == kAttack) << name;
        if (t.generation[0] > 0.0f) {
            EXPECT_EQ(category, kEnergy) << name;
        }
        // A drive engine moves the fortress; the special units do
        // something of their own, started when they are built.
        const uint8_t ownAction = t.familyB[0].action;
        EXPECT_EQ(ownAction == kDriveEngineAction, category == kMovement) << name;
        if (category == kSpecial) {
            EXPECT_NE(ownAction, 0) << name << " does nothing of its own";
            EXPECT_EQ(t.buildHook, 1) << name << " never starts its action";
        }
        if (t.buildable && category < kClassTabs) ++offeredOfClass[category];
        // A weapon that fires on command takes no target: Space or
        // ACTIVATE fire it.
        if (!weapon || !t.buildable || (t.weaponFlags & kRulesFireOnCommand) == kRulesFireOnCommand) continue;
        ++weapons;
        FortUnit unit;
        unit.fort = unit.owner = fort.get();
        unit.type = &t;
        unit.typeIndex = row;
        {
            UnitItem item(&unit, nullptr, nullptr);
            EXPECT_NE(item.flags & kAutoTargetFlag, 0u) << name << " has no auto-target jewels";
            item.flags |= kTreeHighlighted;
            item.PassValueDown(3);
        }
        EXPECT_EQ(unit.targetSearchMode, 3u) << "the jewels' value does not reach " << name;
        // The pointer over a fortress held at the computers' standoff, on
        // the flying height, all but behind the selected unit: it can fire
        // there.
        unit.rampedValues[kRampStrength] = t.strength[0];
        unit.selection = kUnitSelected;
        // Behind the unit: a cannon fires whatever its bearing.
        const float facing = fort->heading + t.modelAngleOffset + t.aimAngleOffset + 3.0f;
        fort->hasCursorPoint = 1;
        fort->cursorPoint[0] = fort->x + demo::kFortAiStandoff * std::sin(facing);
        fort->cursorPoint[1] = fort->height;
        fort->cursorPoint[2] = fort->z + demo::kFortAiStandoff * std::cos(facing);
        EXPECT_EQ(UnitCanReachPoint(*fort, unit), 1) << name;
        EXPECT_NE(unit.flags & kUnitInArc, 0u) << "the pointer cannot aim " << name;
    }
    CurrentPlayerView = saved;
    EXPECT_GT(weapons, 0);
    for (int c = 1; c < kClassTabs; ++c) EXPECT_GT(offeredOfClass[c], 0) << "no type offered of build class " << c;
}

// A fortress's tech level runs from 1 to 8, and a unit type is built only
// by a fortress whose level exceeds the type's: every offered row can be
// built at some level, and some ask for more than the level a design
// starts at, so that the builder's refusal of a unit above the level and a
// drop of the level under a unit (which takes the units above the new
// level) can be played. The rows held back stand at the level the design
// check lets pass.
TEST_F(DemoGameRulesTest, EveryOfferedUnitIsBuiltAtSomeTechLevelAndSomeAskForMoreThanTheFirst) {
    constexpr float kHighestFortTechLevel = 8.0f;
    constexpr float kExemptTechLevel = 11.0f;
    int aboveFirst = 0;
    for (int row = 0; row < kUnitTypeCount; ++row) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        const UnitType& t = *UnitTypeAt(row);
        if (!t.buildable) {
            EXPECT_EQ(t.techLevel, kExemptTechLevel);
            continue;
        }
        EXPECT_GE(t.techLevel, 0.0f);
        EXPECT_LT(t.techLevel, kHighestFortTechLevel);
        if (t.techLevel > 1.0f) ++aboveFirst;
    }
    EXPECT_GT(aboveFirst, 0);
}

// The design file at the path, read as the game reads a fortress file.
bool ReadDesignFile(const std::string& path, FortFileImage* image) {
    GameFile* file = GameFileSystem()->OpenFile(path.c_str(), "rb", __FILE__, __LINE__);
    if (!file) return false;
    const bool read = ReadFortFile(image, file);
    GameFileSystem()->CloseFile(&file);
    return read;
}

// Every design the set ships (the builder's default, the random and the
// skirmish and career fortresses) carries only units its own tech level
// keeps: the design check would otherwise drop them and the fortress
// would fly short of its units.
TEST_F(DemoGameRulesTest, EveryDesignOfTheSetCarriesOnlyUnitsItsTechLevelKeeps) {
    ASSERT_FALSE(designs_->empty());
    ASSERT_TRUE(FileSystem::Create(dir_->Path()));
    for (const std::string& path : *designs_) {
        SCOPED_TRACE(path);
        FortFileImage image;
        ASSERT_TRUE(ReadDesignFile(path, &image));
        ASSERT_FALSE(image.units.empty());
        for (const FortFileUnit& u : image.units) {
            ASSERT_NE(u.typeIndex, kNoUnitType) << u.shortName;
            // The design check keeps the command unit whatever its level.
            if (u.typeIndex >= kCommandTypeFirst && u.typeIndex <= kCommandTypeLast) continue;
            const UnitType& t = *UnitTypeAt(u.typeIndex);
            EXPECT_LE(t.techLevel, image.techLevel) << u.shortName;
        }
    }
    FileSystem::Destroy();
}

// A unit a skirmish fortress loses goes on its build queue and is built
// again where it stood once the fortress can pay for it: every unit of
// every skirmish fortress (the computers' and the players') stands on
// plain hexes of its design (the placement refuses a fortified hex), so
// that a computer whose generator fell does not fight on with guns it can
// never charge again.
TEST_F(DemoGameRulesTest, EverySkirmishFortressCanBuildEachOfItsUnitsAgainWhereItStood) {
    BuildFootprintTables();
    int designs = 0;
    std::set<std::string> skirmishForts(std::begin(demo::kSkirmishForts), std::end(demo::kSkirmishForts));
    skirmishForts.insert(std::begin(demo::kNetworkForts), std::end(demo::kNetworkForts));
    ASSERT_TRUE(FileSystem::Create(dir_->Path()));
    for (const std::string& path : *designs_) {
        const size_t slash = path.find_last_of('/');
        const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
        if (!skirmishForts.count(name)) continue;
        ++designs;
        SCOPED_TRACE(name);
        FortFileImage image;
        ASSERT_TRUE(ReadDesignFile(path, &image));
        for (const FortFileUnit& u : image.units) {
            if (u.typeIndex >= kCommandTypeFirst && u.typeIndex <= kCommandTypeLast) continue;
            const UnitType& t = *UnitTypeAt(u.typeIndex);
            FootprintCell cells[kFootprintMaxCells];
            const int n = WalkFootprint(t.bodyFootprint, u.facing, HexPos{u.x, u.y}, cells, kFootprintMaxCells);
            ASSERT_GT(n, 0);
            for (int i = 0; i < n; ++i) {
                if (cells[i].flags & kFootprintOutline) continue;
                const HexPos c = cells[i].pos;
                ASSERT_TRUE(c.InGrid());
                const HexCell cell = image.grid[c.x * 32 + c.y];
                EXPECT_NE(cell & kHexPresent, 0u) << u.shortName << " over a missing hex at " << c.x << ", " << c.y;
                EXPECT_EQ(cell & kHexFortified, 0u) << u.shortName << " on a fortified hex at " << c.x << ", " << c.y;
            }
        }
    }
    FileSystem::Destroy();
    EXPECT_EQ(designs, 7) << "the skirmish's four and the network game's three";
}

// What things cost and what a skirmish fortress starts with: every
// resource is asked for by some offered type, the starting stocks of every
// "Resources" choice fall short of the missile battery in each resource
// (and rise with the choice), while the deposits of each resource hold
// more than the shortfall even when the deck catches only half of what
// they shed. The battery is offered from the first tech level.
TEST_F(DemoGameRulesTest, GatheringBuysWhatNoStartingStocksCover) {
    float asked[3] = {};
    for (int row = 0; row < kUnitTypeCount; ++row) {
        const UnitType& t = *UnitTypeAt(row);
        if (!t.buildable) continue;
        for (int r = 0; r < 3; ++r) asked[r] += t.cost[r];
    }
    for (int r = 0; r < 3; ++r) EXPECT_GT(asked[r], 0.0f) << "no offered type asks for resource " << r;
    const UnitType& battery = *UnitTypeAt(demo::kDemoMissileRow);
    EXPECT_EQ(battery.buildable, 1);
    EXPECT_LT(battery.techLevel, 1.0f);
    float held[3] = {};
    for (const demo::DemoDepositPlace& d : demo::DemoDepositPlaces())
        held[int(d.resource)] += demo::DemoDepositKindOf(d.resource).salvage;
    float previous[3] = {-1.0f, -1.0f, -1.0f};
    for (int choice = 0; choice < demo::kDemoResourceChoices; ++choice) {
        const demo::DemoCost c = demo::DemoStartingStocks(choice);
        const float stocks[3] = {c.crystal, c.ore, c.rock};
        for (int r = 0; r < 3; ++r) {
            SCOPED_TRACE(testing::Message() << "choice " << choice << ", resource " << r);
            EXPECT_GT(stocks[r], previous[r]);
            EXPECT_LT(stocks[r], battery.cost[r]);
            EXPECT_GT(0.5f * held[r], battery.cost[r] - stocks[r]);
            previous[r] = stocks[r];
        }
    }
    // A hex costs what the economy says, and a fortified one more.
    const demo::DemoCost hex = demo::kDemoHexCost, fortified = demo::kDemoFortifiedHexCost;
    EXPECT_EQ(Word(0x08), hex.crystal);
    EXPECT_EQ(Word(0x0C), hex.ore);
    EXPECT_EQ(Word(0x10), hex.rock);
    EXPECT_GT(Word(0x14) + Word(0x18) + Word(0x1C), Word(0x08) + Word(0x0C) + Word(0x10));
    EXPECT_EQ(Word(0x18), fortified.ore);
}

// The three resources matter alike: what a skirmish player arms with (the
// economy's list: the battery, cannons, a generator, armour, hexes), priced
// from the game data as the builder charges it, takes about as long to
// gather in each resource at what a drill working a hill of it gathers a
// second (its take each tick, 31.25 ticks a second, of a hill's hit
// points, which shed its salvage), and more of each than the middle
// "Resources" gives. The list's rows are what it names.
TEST_F(DemoGameRulesTest, TheThreeResourcesMatterAlikeInWhatAPlayerArmsWith) {
    const float take = float(UnitTypeAt(demo::kDemoDrillRow)->TypeParamBits(3)) * (1000.0f / 32.0f);
    float cost[3] = {};
    for (const demo::DemoPurchase& p : demo::kDemoArming) {
        float each[3];
        if (p.row == demo::kDemoHexPurchase || p.row == demo::kDemoFortifiedHexPurchase) {
            const size_t first = p.row == demo::kDemoHexPurchase ? 0x08 : 0x14;
            for (int r = 0; r < 3; ++r) each[r] = Word(first + 4 * size_t(r));
        } else {
            const UnitType& t = *UnitTypeAt(p.row);
            EXPECT_EQ(t.buildable, 1) << p.row;
            for (int r = 0; r < 3; ++r) each[r] = t.cost[r];
        }
        for (int r = 0; r < 3; ++r) cost[r] += each[r] * float(p.count);
    }
    EXPECT_TRUE(demo::IsDemoMissileRow(demo::kDemoArming[0].row));
    EXPECT_TRUE(demo::IsDemoGunRow(demo::kDemoArming[1].row));
    EXPECT_TRUE(demo::IsDemoGeneratorRow(demo::kDemoArming[2].row));
    EXPECT_EQ(demo::DemoUnitName(demo::kDemoArming[3].row).rfind("ARMOUR", 0), 0u);
    const demo::DemoCost listed = demo::DemoArmingCost();
    EXPECT_FLOAT_EQ(listed.crystal, cost[0]);
    EXPECT_FLOAT_EQ(listed.ore, cost[1]);
    EXPECT_FLOAT_EQ(listed.rock, cost[2]);
    const demo::DemoCost start = demo::DemoStartingStocks(1);
    const float stocks[3] = {start.crystal, start.ore, start.rock};
    float seconds[3] = {}, mean = 0.0f;
    for (const demo::DemoDepositKind& k : demo::DemoDepositKinds()) {
        const int r = int(k.resource);
        const float perSecond = take * k.salvage / k.hitPoints;
        seconds[r] = cost[r] / perSecond;
        mean += seconds[r] / 3.0f;
        EXPECT_GT(cost[r], stocks[r]) << "the start covers resource " << r;
    }
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(testing::Message() << "resource " << r << ": " << seconds[r] << " s at a hill, the mean " << mean);
        EXPECT_GT(seconds[r], 0.8f * mean);
        EXPECT_LT(seconds[r], 1.25f * mean);
    }
}

}  // namespace
}  // namespace velmora
