// F5 in a career mission starts the mission again from its start: the
// player's fortress as it came in (its units and their hit points), the
// enemies there from the start where they started, the ones still to come
// coming as long after the restart as after the first start, and the
// script's mission time counted from the restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "career/career_game.h"
#include "demo_career_table.h"
#include "demo_mission_time.h"
#include "fort/fort.h"
#include "fort/for_each_fort_unit.h"
#include "fort/fort_lists.h"
#include "game/app_state.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "gameui/game_hotkeys.h"
#include "platform/input/game_keys.h"
#include "script/script_vm.h"
#include "unit/fort_unit.h"

namespace velmora::test {
namespace {

constexpr uint8_t kKeyF5 = 116;

struct FortLook {
    std::string name;
    float x = 0.0f, z = 0.0f;
    int units = 0;
    float hitPoints = 0.0f;
};

// Every fortress in play, the player's first.
std::vector<FortLook> LookAtForts() {
    std::vector<FortLook> all;
    const Fort* me = CurrentPlayerView ? CurrentPlayerView->followed : nullptr;
    for (Fort* f = TheFortList.first; f; f = f->next) {
        FortLook l;
        l.name = f->name;
        l.x = f->x, l.z = f->z;
        l.units = FortUnitCount(f);
        for (int i = 0; i < l.units; ++i)
            if (const FortUnit* u = FortUnitAt(f, i)) l.hitPoints += u->hitPoints;
        if (f == me) all.insert(all.begin(), l);
        else all.push_back(l);
    }
    return all;
}

std::string DescribeForts(const std::vector<FortLook>& forts) {
    std::string s;
    for (const FortLook& f : forts)
        s += f.name + " at " + std::to_string(int(f.x)) + "," + std::to_string(int(f.z)) + " " +
             std::to_string(f.units) + " units " + std::to_string(int(f.hitPoints)) + " hp; ";
    return s;
}

// How long the script has counted the mission running, in ms.
float MissionElapsedMs() {
    return float(TheGameClock.Now()) - MissionMachine->variables[size_t(demo::kMissionStartVariable)];
}

}  // namespace

class CareerRestart : public CareerGameTest {
protected:
    Fort* Me() const { return CurrentPlayerView ? CurrentPlayerView->followed : nullptr; }
    int Enemies() const {
        int n = 0;
        for (Fort* f = TheFortList.first; f; f = f->next)
            if (Me() && f->team != Me()->team) ++n;
        return n;
    }
    // F5 for a frame (as the game's scripted keys give it), and the
    // restart the game's frame makes of it.
    void PressF5() {
        ScriptedInput.enabled = 1;
        ScriptedInput.keys = {};
        ScriptedInput.keys[0] = kKeyF5;
        Frame();
        ScriptedInput.keys = {};
        ScriptedInput.enabled = 0;
        ASSERT_EQ(RestartPending, 1) << "F5 asked for the restart";
        RestartPending = 0;
        RestartMission();
    }
};

// Mission 3 (a raider at once, the second half a minute later): the start
// looked at, the fight played for a minute (the keeper flying at the
// raiders, its cannons given the jewel), F5; the game after the restart
// looks as it did at the start, the second raider comes half a minute
// after the restart, not before, and the mission's time runs from the
// restart.
TEST_F(CareerRestart, F5StartsTheMissionAgainFromItsStart) {
    constexpr int kMission = 3;
    const demo::CareerMission& row = demo::CareerMissionOf(kMission);
    ASSERT_EQ(row.enemies.size(), 2u);
    ASSERT_EQ(row.enemies[1].arrivesAfterSeconds, 30);
    PlayedMission m;
    ASSERT_TRUE(StartMission(kMission, &m));
    for (int f = 0; f < 10; ++f) Frame();
    ASSERT_NE(Me(), nullptr);
    const std::vector<FortLook> start = LookAtForts();
    ASSERT_EQ(Enemies(), 1) << DescribeForts(start);
    // A minute of the fight.
    for (int f = 0; f < 60 * 1000 / 32 && !GameOver && Me(); ++f) {
        if (f % 30 == 0) pilot_.JewelEveryGun(*Me());
        if (Fort* enemy = NearestEnemy(*Me(), Me()->team)) pilot_.FlyTowards(*Me(), enemy->x, enemy->z, 130.0f);
        Frame();
    }
    ASSERT_FALSE(GameOver);
    ASSERT_NE(Me(), nullptr);
    pilot_.LetGo();
    EXPECT_EQ(Enemies(), 2) << "both raiders came before the restart";
    EXPECT_NE(DescribeForts(LookAtForts()), DescribeForts(start)) << "the fight changed the game";
    PressF5();
    for (int f = 0; f < 10; ++f) Frame();
    ASSERT_NE(Me(), nullptr);
    const std::vector<FortLook> restarted = LookAtForts();
    // As at the start: the same fortresses with the same units and hit
    // points, where they started (a restart's first frame runs the five
    // ticks the new clock owes: the raider has come a few steps further).
    ASSERT_EQ(restarted.size(), start.size()) << DescribeForts(restarted);
    for (size_t i = 0; i < start.size(); ++i) {
        SCOPED_TRACE(start[i].name);
        EXPECT_EQ(restarted[i].name, start[i].name);
        EXPECT_EQ(restarted[i].units, start[i].units);
        EXPECT_EQ(restarted[i].hitPoints, start[i].hitPoints);
        EXPECT_LT(std::hypot(restarted[i].x - start[i].x, restarted[i].z - start[i].z), 10.0f)
            << DescribeForts(restarted) << " / " << DescribeForts(start);
    }
    EXPECT_LT(MissionElapsedMs(), 1000.0f) << "the mission's time runs from the restart";
    // The second raider: not yet after 25 s, there after 35 s.
    for (int f = 0; f < 25 * 1000 / 32 && !GameOver; ++f) Frame();
    EXPECT_EQ(Enemies(), 1) << "25 s after the restart: " << DescribeForts(LookAtForts());
    for (int f = 0; f < 10 * 1000 / 32 && !GameOver; ++f) Frame();
    EXPECT_EQ(Enemies(), 2) << "35 s after the restart: " << DescribeForts(LookAtForts());
    EXPECT_FALSE(GameOver);
    EndMission(&m);
}

}  // namespace velmora::test
