// The unit library of the demo set tells its units apart: every entry it
// lists, read from the set's game data through the game's loader, shows
// the figures of its role (hit points, reach, damage, energy), each the one
// the game plays the unit by; no two roles show the same kinds of figure;
// and every kind is drawn as what it is, in the library's picture and in
// its model, not one shape recoloured; and a text that names the Space key
// says that it fires the selected unit.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "demo_arms.h"
#include "demo_data/demo_game_data_fixture.h"
#include "demo_data_set.h"
#include "demo_fort_tuning.h"
#include "demo_library_pictures.h"
#include "demo_unit_figures.h"
#include "demo_unit_texts.h"
#include "fort/fort.h"
#include "fort/fort_lists.h"
#include "frontend/library/unit_library_lists.h"
#include "game/proj_type.h"
#include "game/unit_data.h"
#include "game/unit_model_rows.h"
#include "game/unit_type.h"
#include "unit/fort_unit.h"
#include "unit/weapon_turret.h"

namespace velmora {
namespace {

using Lines = std::map<std::string, std::string>;

Lines LinesOf(const UnitType& t) {
    Lines lines;
    for (const auto& [name, value] : LibraryStatLines(t)) lines[name] = value;
    return lines;
}

std::string Int(float v) { return std::to_string(long(v)); }

class DemoUnitLibrary : public test::DemoGameDataTest {
protected:
    static int RowOf(const UnitType* t) { return int(t - UnitTypeAt(0)); }
    // Every type the library lists from the main menu.
    static std::vector<const UnitType*> Listed() {
        LibraryLists lists;
        BuildLibraryLists(UnitTypeAt(0), kUnitTypeCount, 0, 0, &lists);
        return std::vector<const UnitType*>(lists.entries[kLibraryAll], lists.entries[kLibraryAll] + lists.count[kLibraryAll]);
    }
};

// Each listed entry shows its hit points and the figures of its role, as
// the game's records hold them: a cannon its shell's damage, its turret's
// reach, the degrees it covers, its reload and the energy it holds and
// draws (a tick, ten times over as the information panel counts it); the
// missile battery a volley's damage, its missile's reach, its charge and
// the energy it fires at; a generator what it supplies; the drive engine
// and the repair aid the power they add; the drill its energy; armour,
// which only takes hits, its hit points, more than any other unit the
// library lists.
TEST_F(DemoUnitLibrary, EveryEntryShowsTheFiguresOfItsRoleAsTheGamePlaysIt) {
    const std::vector<const UnitType*> listed = Listed();
    ASSERT_FALSE(listed.empty());
    std::map<demo::DemoRole, std::set<std::string>> labelsOfRole;
    float mostHitPoints = 0.0f, armourHitPoints = 0.0f;
    for (const UnitType* t : listed) {
        const int row = RowOf(t);
        const demo::DemoRole role = demo::DemoUnitRole(row);
        SCOPED_TRACE(testing::Message() << "row " << row << " " << UnitTypeName(*t, 0));
        const Lines lines = LinesOf(*t);
        EXPECT_EQ(lines.at("HIT POINTS"), Int(t->maxHitPoints));
        std::set<std::string> labels;
        for (const auto& [name, value] : lines) labels.insert(name);
        std::set<std::string>& seen = labelsOfRole[role];
        if (!seen.empty()) {
            EXPECT_EQ(labels, seen) << "two entries of one role show different figures";
        }
        seen = labels;
        const std::string demand = Int((t->chargeRate[0] + t->demandRate[0]) * demo::kDemoShownEnergyRate);
        switch (role) {
            case demo::DemoRole::kCannon: {
                const ProjType* shell = ProjTypeAt(t->weaponProjType);
                ASSERT_NE(shell, nullptr);
                EXPECT_EQ(lines.at("ATTACK DAMAGE"), Int(shell->damage));
                EXPECT_EQ(lines.at("ATTACK ANGLE"), "360");
                EXPECT_EQ(lines.at("ACTION DELAY"), Int(t->reloadTime[0]));
                EXPECT_EQ(lines.at("ENERGY CAPACITY"), Int(t->energyCapacity[0]));
                EXPECT_EQ(lines.at("ACTION ENERGY"), Int(t->energyCapacity[0])) << "a shot spends all it holds";
                EXPECT_EQ(lines.at("ENERGY DEMAND"), demand);
                break;
            }
            case demo::DemoRole::kMissileBattery: {
                const ProjType* missile = ProjTypeAt(t->weaponProjType);
                ASSERT_NE(missile, nullptr);
                // A volley is five missiles (the skirmish's test counts
                // them in flight).
                EXPECT_EQ(lines.at("ATTACK DAMAGE"), Int(missile->damage * float(demo::kDemoMissileVolley)));
                EXPECT_EQ(lines.at("ATTACK RANGE"), "1-" + Int(missile->targetHexReach));
                EXPECT_EQ(lines.at("ENERGY CAPACITY"), Int(t->energyCapacity[0]));
                EXPECT_EQ(lines.at("ENERGY THRESHOLD"), Int(t->energyCapacity[0])) << "it fires charged full";
                EXPECT_EQ(lines.at("ACTION DELAY"), Int(std::round(t->energyCapacity[0] / t->chargeRate[0])));
                EXPECT_EQ(lines.at("ENERGY DEMAND"), demand);
                break;
            }
            case demo::DemoRole::kGenerator:
                EXPECT_EQ(lines.at("ENERGY SUPPLY"), Int(t->generation[0] * demo::kDemoShownEnergyRate));
                break;
            case demo::DemoRole::kDriveEngine: EXPECT_EQ(lines.at("THRUST STRENGTH"), Int(t->strength[0])); break;
            case demo::DemoRole::kRepairAid: EXPECT_EQ(lines.at("REPAIR STRENGTH"), Int(t->strength[0])); break;
            case demo::DemoRole::kDrill:
                EXPECT_EQ(lines.at("ENERGY CAPACITY"), Int(t->energyCapacity[0]));
                EXPECT_EQ(lines.at("ENERGY DEMAND"), demand);
                break;
            case demo::DemoRole::kArmour:
                EXPECT_EQ(lines.size(), 5u) << "armour only takes hits";
                armourHitPoints = t->maxHitPoints;
                break;
            case demo::DemoRole::kCommandTower: ADD_FAILURE() << "a command tower is no unit a player builds"; break;
        }
        if (role != demo::DemoRole::kArmour) mostHitPoints = std::max(mostHitPoints, t->maxHitPoints);
    }
    EXPECT_GT(armourHitPoints, mostHitPoints);
    // The roles show different kinds of figure: the library tells them
    // apart by more than their names.
    std::set<std::set<std::string>> kinds;
    for (const auto& [role, labels] : labelsOfRole) EXPECT_TRUE(kinds.insert(labels).second) << int(role);
    EXPECT_GE(labelsOfRole.size(), 7u) << "every role of the set is listed";
}

// The cannon's reach is the one its turret takes aim by: a unit of a
// fortress at the flying height just inside the farthest reach shown is in
// its ring, one just beyond is not, whichever way the fortress is turned.
TEST_F(DemoUnitLibrary, TheCannonsReachIsTheOneItsTurretAimsBy) {
    FortList active, free;
    Fort fort(&active, &free);
    fort.x = 310.0f, fort.z = -140.0f, fort.heading = 0.8f, fort.height = demo::kDemoFlightHeight;
    for (const UnitType* t : Listed()) {
        if (demo::DemoUnitRole(RowOf(t)) != demo::DemoRole::kCannon) continue;
        SCOPED_TRACE(UnitTypeName(*t, 0));
        const std::string range = LinesOf(*t).at("ATTACK RANGE");
        const float farthest = std::stof(range.substr(range.find('-') + 1));
        EXPECT_EQ(range.substr(0, range.find('-')), "1");
        FortUnit gun;
        gun.fort = gun.owner = &fort;
        gun.type = t;
        gun.rampedValues[kRampStrength] = t->strength[0];
        gun.rampedValues[kRampFiringRange] = t->firingRange[0];
        const float origin[3] = {fort.x, fort.height, fort.z};
        for (float bearing : {0.3f, 2.1f, -2.6f}) {
            auto at = [&](float d) {
                const float target[3] = {fort.x + d * std::sin(bearing), fort.height, fort.z + d * std::cos(bearing)};
                return gun.TurnTowards(target, origin, t->reachFactorOuter);
            };
            EXPECT_NE(at(farthest - 0.5f), kOutOfRing) << bearing;
            EXPECT_EQ(at(farthest + 0.5f), kOutOfRing) << bearing;
            EXPECT_NE(at(1.0f), kOutOfRing) << "a target a hex's width away";
        }
    }
}

// A text that names the Space key says what it acts on: Space fires the
// units selected (or under the pointer), so the sentence that names it
// tells the player to select the unit. The texts: each listed entry's
// library text and its unit record's description, as the loader reads it
// from the game data. The missile battery's, which fires on command, name
// Space and ACTIVATE.
TEST_F(DemoUnitLibrary, EveryTextThatNamesTheSpaceKeySaysItFiresTheSelectedUnit) {
    auto sentences = [](const std::string& text) {
        std::vector<std::string> out(1);
        for (char c : text) {
            if (c == '.') out.emplace_back();
            else out.back() += c;
        }
        return out;
    };
    int naming = 0;
    for (const UnitType* t : Listed()) {
        const char* description = UnitTypeName(*t, 1);
        const std::string texts[2] = {demo::DemoLibraryDescription(t->unitClass), description ? description : ""};
        for (const std::string& text : texts) {
            SCOPED_TRACE(text);
            for (const std::string& s : sentences(text)) {
                if (s.find("SPACE") == std::string::npos) continue;
                ++naming;
                EXPECT_NE(s.find("SELECT"), std::string::npos) << "Space named without the selection: " << s;
            }
        }
        if (t->unitClass == demo::kDemoMissileModelKind)
            for (const std::string& text : texts) {
                EXPECT_NE(text.find("SPACE"), std::string::npos) << text;
                EXPECT_NE(text.find("ACTIVATE"), std::string::npos) << text;
            }
    }
    EXPECT_GE(naming, 2) << "the missile battery's two texts";
}

// Each kind is drawn as what it is: the pictures of two kinds of one role
// are the same, those of two roles differ by far more than a colour would
// (two kinds of one build class, drawn in the same colour, still differ
// in many pixels); likewise the models the game draws them with.
TEST_F(DemoUnitLibrary, EveryKindIsDrawnAsWhatItIs) {
    std::map<demo::DemoRole, int> kindOfRole;
    std::map<std::string, std::vector<uint8_t>> models;
    for (const demo::DemoFile& f : demo::ComposeDemoFiles())
        if (f.path.rfind("models/units/", 0) == 0) models[f.path] = f.bytes;
    auto model = [&](int kind) { return models.at("models/units/" + std::string(UnitModelRows[kind].fileName)); };
    for (const UnitType* t : Listed()) {
        const int kind = t->unitClass;
        const demo::DemoRole role = demo::DemoKindRole(kind);
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        auto [it, first] = kindOfRole.emplace(role, kind);
        if (!first) {
            EXPECT_EQ(demo::DemoLibraryPicture(kind), demo::DemoLibraryPicture(it->second)) << "one role, one picture";
            if ((UnitTypeAt(it->second == demo::kDemoMissileModelKind ? demo::kDemoMissileRow : it->second)->category &
                 7) == (t->category & 7)) {
                EXPECT_EQ(model(kind), model(it->second)) << "one role, one model";
            }
        }
    }
    for (auto a = kindOfRole.begin(); a != kindOfRole.end(); ++a)
        for (auto b = std::next(a); b != kindOfRole.end(); ++b) {
            const std::vector<uint16_t> pa = demo::DemoLibraryPicture(a->second), pb = demo::DemoLibraryPicture(b->second);
            ASSERT_EQ(pa.size(), pb.size());
            size_t differ = 0;
            for (size_t i = 0; i < pa.size(); ++i) differ += pa[i] != pb[i];
            EXPECT_GT(differ, pa.size() / 20) << "kinds " << a->second << " and " << b->second;
            EXPECT_NE(model(a->second), model(b->second)) << "kinds " << a->second << " and " << b->second;
        }
    // The cannon and the missile battery share a build class, so a colour:
    // their pictures differ in their shapes.
    const std::vector<uint16_t> cannon = demo::DemoLibraryPicture(kindOfRole.at(demo::DemoRole::kCannon));
    const std::vector<uint16_t> battery = demo::DemoLibraryPicture(demo::kDemoMissileModelKind);
    size_t differ = 0;
    for (size_t i = 0; i < cannon.size(); ++i) differ += cannon[i] != battery[i];
    EXPECT_GT(differ, cannon.size() / 20);
}

}  // namespace
}  // namespace velmora
