// The missile battery in the career: from the mission that brings it on,
// the player's fortress starts with one, and Space fires it as it fires
// the skirmish's (the battery selected by its row in the tree); its
// missiles' shots and hits are the player's statistics. A fortress carried
// into that mission without a battery is fitted with one; one that carries
// a battery comes in as it stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "career/career_game.h"
#include "demo_arms.h"
#include "demo_career_designs.h"
#include "demo_career_script.h"
#include "fort/fort.h"
#include "fort/fort_file.h"
#include "fort/for_each_fort_unit.h"
#include "fort/fort_lists.h"
#include "frontend/score_screen.h"
#include "game/app_state.h"
#include "game/proj_type.h"
#include "game/player_view.h"
#include "platform/file/file_system.h"
#include "script/script_vm.h"
#include "support/design_file_writer.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"

namespace velmora::test {
namespace {

// The player's record: shots, hits.
constexpr int kBatteryShotsField = 8, kBatteryHitsField = 9;
// The file the career's eighth mission takes its fortress from (the
// seventh's win writes it).
constexpr const char* kEighthMissionsCarriedFile = "savegame\\crv0001.a";

int32_t PlayerStat(int field) { return ScoreScreen::PlayerStat(Score, Score->localPlayer, field); }

}  // namespace

class CareerBattery : public CareerGameTest {
protected:
    Fort* Me() const { return CurrentPlayerView ? CurrentPlayerView->followed : nullptr; }
};

// The missions before the battery's bring none; from it on the mission's
// own fortress (a mission chosen by number) carries one.
TEST_F(CareerBattery, TheKeeperCarriesTheBatteryFromItsMissionOn) {
    for (const int mission : {demo::kCareerBatteryMission - 1, demo::kCareerBatteryMission, 20}) {
        SCOPED_TRACE("mission " + std::to_string(mission));
        PlayedMission m;
        ASSERT_TRUE(StartMission(mission, &m));
        for (int f = 0; f < 10; ++f) Frame();
        ASSERT_NE(Me(), nullptr);
        EXPECT_EQ(MissileBatteriesOf(*Me()), mission >= demo::kCareerBatteryMission ? 1 : 0);
        EndMission(&m);
    }
}

// The mission after the battery's, chosen by number: the keeper starts
// with the battery, its generator charges it, and with the battery's row
// pressed Space fires five missiles at the hunter that came within reach
// (the cannons, given no jewel, stay silent): the shots rise by five and
// the missiles' hits show in the statistics.
TEST_F(CareerBattery, SpaceFiresTheKeepersBatteryAndItsMissilesHitTheEnemy) {
    PlayedMission m;
    ASSERT_TRUE(StartMission(demo::kCareerBatteryMission + 1, &m));
    for (int f = 0; f < 10; ++f) Frame();
    Fort* me = Me();
    ASSERT_NE(me, nullptr);
    FortUnit* battery = MissileBatteryOf(*me);
    ASSERT_NE(battery, nullptr) << "the keeper came with its missile battery";
    // Towards the enemy until it is well within a missile's reach.
    Fort* enemy = nullptr;
    int frame = 0;
    for (; frame < 6000 && !GameOver; ++frame) {
        enemy = NearestEnemy(*me, me->team);
        ASSERT_NE(enemy, nullptr);
        const bool charged = battery->energyCapacity > 0.0f && battery->energyLevel >= battery->energyCapacity;
        if (charged && std::hypot(enemy->x - me->x, enemy->z - me->z) < demo::kDemoMissileReach - 80.0f) break;
        pilot_.FlyTowards(*me, enemy->x, enemy->z, 150.0f);
        Frame();
    }
    ASSERT_LT(frame, 6000) << "the battery was charged with the enemy in reach";
    pilot_.LetGo();
    EXPECT_EQ(PlayerStat(kBatteryShotsField), 0) << "no shot before the battery's";
    const int32_t hitsBefore = PlayerStat(kBatteryHitsField);
    // The battery's row pressed (a frame), then Space (a frame).
    EXPECT_EQ(battery->selection & kUnitSelected, 0u);
    EXPECT_FALSE(pilot_.FireBattery(*me, *battery));
    Frame();
    EXPECT_EQ(PlayerStat(kBatteryShotsField), 0) << "pressing the row fires nothing";
    ASSERT_TRUE(pilot_.FireBattery(*me, *battery));
    Frame();
    pilot_.LetGo();
    EXPECT_NE(battery->selection & kUnitSelected, 0u) << "its row selected the battery";
    EXPECT_EQ(PlayerStat(kBatteryShotsField), 5) << "a volley of five";
    EXPECT_LT(battery->energyLevel, battery->energyCapacity) << "the volley spent the charge";
    for (int f = 0; f < 600 && !GameOver; ++f) Frame();
    EXPECT_GE(PlayerStat(kBatteryHitsField) - hitsBefore, 3) << "most of the volley fell on the enemy's units";
    EXPECT_EQ(PlayerStat(kBatteryShotsField), 5) << "nothing else fired";
    EndMission(&m);
}

namespace {

// A keeper's units by type: as its design lists them, as it flies.
std::map<uint16_t, int> UnitsByType(const DesignFileDesc& d) {
    std::map<uint16_t, int> n;
    for (const DesignUnitDesc& u : d.units) ++n[u.typeIndex];
    return n;
}
std::map<uint16_t, int> UnitsByType(const Fort& f) {
    std::map<uint16_t, int> n;
    for (int i = 0; i < FortUnitCount(&f); ++i)
        if (const FortUnit* u = FortUnitAt(&f, i)) ++n[uint16_t(u->typeIndex)];
    return n;
}

// Where the battery's mission's own keeper has its battery.
DesignUnitDesc BatteryOfTheMissionsOwnKeeper() {
    for (const DesignUnitDesc& u : demo::CareerPlayerDesign(demo::kCareerBatteryMission).units)
        if (u.typeIndex == demo::kDemoMissileRow) return u;
    return {};
}

}  // namespace

// A fortress carried into the battery's mission: one without a battery
// (the keeper of the mission before, or one whose battery's place is free
// or built over) is kept with every unit it carried and fitted with one,
// where the mission's own keeper has it when that place is free, beside
// its units where a unit of the player's stands there; its generator
// charges it. One with a battery (a player who built
// it earlier) comes in as it stands. One the design check cannot pass (a
// unit off its hexes) gives way to the mission's own keeper.
TEST_F(CareerBattery, ACarriedKeeperWithoutABatteryIsFittedWithOne) {
    const DesignUnitDesc ownBattery = BatteryOfTheMissionsOwnKeeper();
    ASSERT_EQ(ownBattery.typeIndex, demo::kDemoMissileRow);
    // The mission's own keeper without its battery: the battery's place
    // is free. The same with an armour unit of the player's built there.
    const DesignFileDesc own = demo::CareerPlayerDesign(demo::kCareerBatteryMission);
    DesignFileDesc placeFree = own, placeTaken = own;
    std::erase_if(placeFree.units, [](const DesignUnitDesc& u) { return u.typeIndex == demo::kDemoMissileRow; });
    for (DesignUnitDesc& u : placeTaken.units)
        if (u.typeIndex == demo::kDemoMissileRow) u.typeIndex = 0, u.shortName = "UNIT0";
    // A unit far off the keeper's hexes: the design check changes it.
    DesignFileDesc unfit = demo::CareerPlayerDesign(demo::kCareerBatteryMission - 1);
    unfit.units.push_back({0, 28, 28, 0, "UNIT0"});
    enum class Outcome { kFitted, kAsItStands, kGaveWay };
    enum class Place { kOwn, kElsewhere, kAny };
    struct Case {
        const char* what;
        DesignFileDesc carried;
        Outcome outcome;
        Place battery;
    };
    const Case cases[] = {
        {"the keeper of the mission before", demo::CareerPlayerDesign(demo::kCareerBatteryMission - 1),
         Outcome::kFitted, Place::kAny},
        {"the battery's place free", placeFree, Outcome::kFitted, Place::kOwn},
        {"a unit of the player's on the battery's place", placeTaken, Outcome::kFitted, Place::kElsewhere},
        {"a keeper that carries a battery", demo::CareerPlayerDesign(demo::kCareerBatteryMission + 1),
         Outcome::kAsItStands, Place::kAny},
        {"a keeper the design check changes", unfit, Outcome::kGaveWay, Place::kOwn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir_.Write("SaveGame/crv0001.a", WriteDesignFile(c.carried));
        GameFile* file = GameFileSystem()->OpenFile(kEighthMissionsCarriedFile, "rb", __FILE__, __LINE__);
        ASSERT_NE(file, nullptr);
        GameFileSystem()->CloseFile(&file);
        PlayedMission m;
        ASSERT_TRUE(StartMission(demo::kCareerBatteryMission, &m));
        EXPECT_TRUE(m.carried);
        for (int f = 0; f < 10; ++f) Frame();
        ASSERT_NE(Me(), nullptr);
        ASSERT_NE(MissionMachine, nullptr);
        EXPECT_EQ(MissionMachine->variables[size_t(demo::kCareerCarriedIn)],
                  c.outcome == Outcome::kGaveWay ? 0.0f : 1.0f);
        EXPECT_EQ(MissileBatteriesOf(*Me()), 1);
        std::map<uint16_t, int> expected = UnitsByType(
            c.outcome == Outcome::kGaveWay ? demo::CareerPlayerDesign(demo::kCareerBatteryMission) : c.carried);
        if (c.outcome == Outcome::kFitted) ++expected[uint16_t(demo::kDemoMissileRow)];
        EXPECT_EQ(UnitsByType(*Me()), expected) << "every unit carried in, and one battery";
        FortUnit* battery = MissileBatteryOf(*Me());
        ASSERT_NE(battery, nullptr);
        const bool atOwnPlace = battery->at.x == ownBattery.x && battery->at.y == ownBattery.y;
        if (c.battery != Place::kAny) {
            EXPECT_EQ(atOwnPlace, c.battery == Place::kOwn) << "the battery at " << battery->at.x << ", " << battery->at.y;
        }
        // The generators of the units it touches charge it.
        int frame = 0;
        for (; frame < 800 && !(battery->energyCapacity > 0.0f && battery->energyLevel >= battery->energyCapacity);
             ++frame)
            Frame();
        EXPECT_LT(frame, 800) << "the battery was charged (" << battery->energyLevel << " of "
                              << battery->energyCapacity << ")";
        EndMission(&m);
    }
}

// The career played into the battery's mission: the mission before won
// with an armour unit built beyond what its goals asked for (its win
// writes the keeper's file, without a battery), the battery's mission
// finds the file, and its keeper is the one the player flew, with that
// unit and every other, and a battery; that mission is won too.
TEST_F(CareerBattery, TheKeeperWonIntoTheBatterysMissionKeepsItsUnitsAndGetsTheBattery) {
    constexpr int kArmourClass = 4;
    const PlayedMission before = PlayMission(demo::kCareerBatteryMission - 1, 7, kArmourClass);
    std::printf("%s\n", before.Describe().c_str());
    ASSERT_TRUE(before.won) << before.Describe();
    FortFileImage saved;
    GameFile* file = GameFileSystem()->OpenFile(kEighthMissionsCarriedFile, "rb", __FILE__, __LINE__);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(ReadFortFile(&saved, file));
    GameFileSystem()->CloseFile(&file);
    int savedBatteries = 0;
    for (const FortFileUnit& u : saved.units) savedBatteries += u.typeIndex == demo::kDemoMissileRow;
    EXPECT_EQ(saved.units.size(), demo::CareerPlayerDesign(demo::kCareerBatteryMission - 1).units.size() + 1)
        << "the unit built beyond the orders went on with the keeper";
    EXPECT_EQ(savedBatteries, 0);
    const PlayedMission m = PlayMission(demo::kCareerBatteryMission, 9);
    std::printf("%s\n", m.Describe().c_str());
    EXPECT_TRUE(m.carried) << "the win before left the keeper's file";
    EXPECT_TRUE(m.carriedIn) << "the keeper flown before came in";
    EXPECT_EQ(m.unitsAtStart, int(saved.units.size()) + 1) << "every unit it was saved with, and the battery";
    EXPECT_EQ(m.batteriesAtStart, 1);
    EXPECT_TRUE(m.won) << m.Describe();
}

// The battleship's AI fires its battery only with the keeper within a
// missile's reach, a volley of five at a time, and again only once the
// battery is charged anew; the volleys fall on the keeper. (The keeper
// flies at the battleship; its cannons, given no jewel, stay silent.)
TEST_F(CareerBattery, TheBattleshipFiresItsBatteryAtTheKeeperInReachOnceACharge) {
    constexpr int kMission = 20;
    ASSERT_EQ(demo::CareerMissionOf(kMission).enemies.front().design, demo::CareerDesign::kBattleship);
    PlayedMission m;
    ASSERT_TRUE(StartMission(kMission, &m));
    for (int f = 0; f < 10; ++f) Frame();
    Fort* me = Me();
    ASSERT_NE(me, nullptr);
    Fort* ship = NearestEnemy(*me, me->team);
    ASSERT_NE(ship, nullptr);
    ASSERT_NE(MissileBatteryOf(*ship), nullptr) << "the battleship carries a missile battery";
    struct Volley {
        int frame;
        int missiles;
        float distance;
    };
    std::vector<Volley> volleys;
    std::vector<const MovingObject*> inFlight;
    struct Fall {
        float x, z;
    };
    std::vector<Fall> last;
    int onKeeper = 0, fallen = 0;
    for (int frame = 0; frame < 4500 && !GameOver && Me() && volleys.size() < 3; ++frame) {
        pilot_.FlyTowards(*me, ship->x, ship->z, 150.0f);
        Frame();
        if (!Me()) break;
        std::vector<const MovingObject*> now;
        std::vector<Fall> where;
        int launched = 0;
        for (MovingObject* o = ActiveObjects[kProjectilePool].head; o; o = o->next) {
            if (!o->type || o->type->index != demo::kDemoMissileProjRow || o->firingFort != ship) continue;
            now.push_back(o);
            where.push_back({o->position[0], o->position[2]});
            if (std::find(inFlight.begin(), inFlight.end(), o) == inFlight.end()) ++launched;
        }
        // The missiles gone since the last frame fell where they were last.
        for (size_t i = 0; i < inFlight.size(); ++i)
            if (std::find(now.begin(), now.end(), inFlight[i]) == now.end()) {
                ++fallen;
                if (std::hypot(last[i].x - me->x, last[i].z - me->z) < me->boundingRadius + 3.0f) ++onKeeper;
            }
        if (launched > 0) volleys.push_back({frame, launched, std::hypot(ship->x - me->x, ship->z - me->z)});
        inFlight = now;
        last = where;
    }
    for (const Volley& v : volleys)
        std::printf("battleship volley at frame %d: %d missiles, the keeper %.0f away\n", v.frame, v.missiles, v.distance);
    std::printf("%d of %d missiles fell on the keeper\n", onKeeper, fallen);
    ASSERT_GE(volleys.size(), 2u) << "the battleship fired twice while the keeper was near";
    for (size_t i = 0; i < volleys.size(); ++i) {
        SCOPED_TRACE("volley " + std::to_string(i + 1));
        EXPECT_EQ(volleys[i].missiles, 5);
        EXPECT_LT(volleys[i].distance, demo::kDemoMissileReach) << "fired with the keeper within reach";
        // A full charge takes twelve seconds: 375 frames of 32 ms.
        if (i > 0) {
            EXPECT_GE(volleys[i].frame - volleys[i - 1].frame, 340) << "a volley a charge";
        }
    }
    EXPECT_GE(onKeeper, 3) << "of " << fallen << " missiles fallen";
    EndMission(&m);
}

}  // namespace velmora::test
