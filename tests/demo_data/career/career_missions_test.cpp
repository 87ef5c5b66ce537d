// Every mission of the demo career played and won through the real
// scripts, headless, as a player plays it (career_game.h): each world's
// missions in a row, the player's fortress carried from one to the next
// through the career's files; the first mission of a world starts from the
// mission's own fortress, as a mission chosen by number does. Each mission
// is won inside its time, with every goal done.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "career/career_game.h"
#include "demo_career_table.h"
#include "game/mission_table.h"

namespace velmora::test {
namespace {

// The longest a mission may take a player who does what it asks.
constexpr int kMostMinutes = 9;


}  // namespace

class CareerMissions : public CareerGameTest {
protected:
    std::vector<PlayedMission> PlayWorld(int first, int last) {
        std::vector<PlayedMission> played;
        for (int mission = first; mission <= last; ++mission) {
            SCOPED_TRACE("mission " + std::to_string(mission));
            const demo::CareerMission& row = demo::CareerMissionOf(mission);
            const int minutes = row.timeLimitMinutes > 0 ? row.timeLimitMinutes + 1 : kMostMinutes;
            const PlayedMission m = PlayMission(mission, minutes);
            played.push_back(m);
            std::printf("%s\n", m.Describe().c_str());
            if (!m.started) {
                ADD_FAILURE() << "the game did not start";
                break;
            }
            EXPECT_TRUE(m.over) << m.Describe();
            EXPECT_TRUE(m.won) << m.Describe();
            EXPECT_EQ(m.goalsDone, m.goals) << m.Describe();
            if (row.timeLimitMinutes > 0) {
                EXPECT_LE(m.missionMs, uint32_t(row.timeLimitMinutes) * 60000u + 1000u);
            }
            // After the first of the row the last mission left its file for
            // the fortress (its design may not pass the design check after a
            // fight: the mission then brings its own).
            EXPECT_EQ(m.carried, mission > first) << m.Describe();
            if (mission == first) {
                EXPECT_FALSE(m.carriedIn) << m.Describe();
            }
            if (!m.won) break;
        }
        return played;
    }
};

// One suite per world's missions in a row, the longer worlds in two
// (each runs as a test of its own, side by side, well inside a test's
// time even on a loaded machine).
class CareerQueens : public CareerMissions {};
class CareerMeadow : public CareerMissions {};
class CareerMeadowLater : public CareerMissions {};
class CareerSawtooth : public CareerMissions {};
class CareerLizard : public CareerMissions {};
class CareerLizardLater : public CareerMissions {};
class CareerMirror : public CareerMissions {};
class CareerLavaLake : public CareerMissions {};
class CareerLavaLakeLater : public CareerMissions {};
class CareerTwilight : public CareerMissions {};

// The first three in a row: the keeper won the first and comes in to
// the second and the third as it stood.
TEST_F(CareerQueens, MissionsOneToThreeAreWonInARow) {
    const std::vector<PlayedMission> played = PlayWorld(1, 3);
    ASSERT_EQ(played.size(), 3u);
    EXPECT_TRUE(played[1].carriedIn) << played[1].Describe();
    EXPECT_TRUE(played[2].carriedIn) << played[2].Describe();
}
// The two cannons the fourth mission asks for come with the fortress into
// the fifth.
TEST_F(CareerMeadow, MissionsFourAndFiveAreWonInARow) {
    const std::vector<PlayedMission> played = PlayWorld(4, 5);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_TRUE(played[1].carriedIn) << played[1].Describe();
    EXPECT_GE(played[1].unitsAtStart, played[0].unitsAtStart + 2) << played[1].Describe();
}
TEST_F(CareerMeadowLater, MissionsSixAndSevenAreWonInARow) { PlayWorld(6, 7); }
TEST_F(CareerSawtooth, MissionsEightToElevenAreWonInARow) { PlayWorld(8, 11); }
TEST_F(CareerLizard, MissionsTwelveAndThirteenAreWonInARow) { PlayWorld(12, 13); }
TEST_F(CareerLizardLater, MissionsFourteenAndFifteenAreWonInARow) { PlayWorld(14, 15); }
TEST_F(CareerMirror, MissionsSixteenToNineteenAreWonInARow) { PlayWorld(16, 19); }
TEST_F(CareerLavaLake, MissionsTwentyAndTwentyOneAreWonInARow) { PlayWorld(20, 21); }
TEST_F(CareerLavaLakeLater, MissionsTwentyTwoAndTwentyThreeAreWonInARow) { PlayWorld(22, 23); }
TEST_F(CareerTwilight, MissionTwentyFourIsWonAndEndsTheCareer) { PlayWorld(24, 24); }

}  // namespace velmora::test
