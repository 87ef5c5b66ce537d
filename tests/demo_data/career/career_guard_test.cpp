// The guard missions played through the career's own script and the
// enemies' own AI, as two players play them: one who gives every cannon
// its red jewel and waits at his start without moving a hex, and one who
// does what the orders on the mission's pages say (career_game.h): holds
// his fortress on the side of the depot they name, no farther from it
// than he starts, anywhere in that sector of the compass, and, as a
// player at the screen does, may turn his fortress there to meet each
// attacker as it comes. The keeper starts on that side, every enemy comes
// from it, and from anywhere there the keeper's cannons reach the depot's
// attackers (the enemies close in to their standoff from the fortress
// they hunt, well inside the cannons' reach): they all win.
//
// And both see every attacker come: while an enemy has a shot of its own
// in flight, and before, its fortress shows on the radar (the radar's own
// rules: its tree row marks it, it is detected, its place falls on the
// round face) or in the 3D view (the view queues it for drawing).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "career/career_game.h"
#include "demo_career_table.h"
#include "fort/for_each_fort_unit.h"
#include "fort/fort.h"
#include "fort/fort_flags.h"
#include "game/app_state.h"
#include "game/player_view.h"
#include "scene/footprint/view_footprint.h"
#include "unit/moving_object.h"

namespace velmora::test {
namespace {

// The longest the first attack may take to be beaten, and the whole
// mission.
constexpr int kGuardFrames = 4 * 60 * 1000 / 32;
constexpr int kGuardMinutes = 9;
// The frame of the player's first look (a second in), and how often he
// looks again for a cannon without its jewel.
constexpr int kGuardFirstLook = 31, kGuardLookFrames = 31;

bool InPlay(const Fort* fort) {
    for (const Fort* f = TheFortList.first; f; f = f->next)
        if (f == fort) return (f->effectiveFlags & kFortPresent) != 0;
    return false;
}

Fort* FortCalled(const char* name) {
    for (Fort* f = TheFortList.first; f; f = f->next)
        if (std::string(f->name) == name) return f;
    return nullptr;
}

// Whether a shot the fortress fired (a shell or a missile: an object of
// its that does damage) is in flight.
bool ShotInFlight(const Fort* fort) {
    auto fired = [fort](const MovingObjectList& list) {
        for (const MovingObject* o = list.head; o; o = o->next)
            if (o->firingFort == fort && o->damage > 0.0f) return true;
        return false;
    };
    for (const MovingObjectList& list : ActiveObjects)
        if (fired(list)) return true;
    for (const Fort* f = TheFortList.first; f; f = f->next)
        if (fired(f->activeObjects)) return true;
    return false;
}

// Whether the 3D view shows the fortress: the view queues it for drawing.
bool InTheView(const Fort* fort) {
    TheViewFootprint.ComputeViewFootprint();
    const ViewFootprint& view = TheViewFootprint;
    for (int32_t cell = 0; cell < view.visibleCount; ++cell)
        for (const FootprintNode* n = view.heads[cell]; n; n = n->next)
            if (n->kind == kNodeFort && n->object == fort) return true;
    return false;
}

// What the player saw of each enemy that came: when it first showed on the
// radar or in the view, when a shot of its was first in flight, and the
// frames it had one in flight while he did not see it.
struct Sightings {
    struct Attacker {
        const Fort* fort = nullptr;
        std::string name;
        int firstSeen = -1, firstShot = -1, unseenShooting = 0;
    };
    std::vector<Attacker> attackers;
    // The entry of each enemy in play (a fortress record that left play
    // may come back as a later enemy: a new entry).
    std::map<const Fort*, size_t> current;

    void Look(const Fort& keeper, int frame) {
        std::map<const Fort*, size_t> now;
        for (const Fort* f = TheFortList.first; f; f = f->next) {
            if (f->team == keeper.team || !(f->effectiveFlags & kFortPresent)) continue;
            auto it = current.find(f);
            size_t i = 0;
            if (it == current.end()) {
                attackers.push_back({f, f->name});
                i = attackers.size() - 1;
            } else {
                i = it->second;
            }
            now[f] = i;
            Attacker& a = attackers[i];
            const bool seen = OnTheRadar(*f) || InTheView(f);
            if (seen && a.firstSeen < 0) a.firstSeen = frame;
            if (ShotInFlight(f)) {
                if (a.firstShot < 0) a.firstShot = frame;
                if (!seen) ++a.unseenShooting;
            }
        }
        current = std::move(now);
    }

    // Every enemy that fired was seen before its first shot, and all the
    // while it had one in flight.
    void Expect(int mission) const {
        int shooters = 0;
        for (const Attacker& a : attackers) {
            std::printf("mission %d: %s first seen at %.1f s, first shot at %.1f s, %d frames shooting unseen\n", mission,
                        a.name.c_str(), a.firstSeen * 0.032, a.firstShot * 0.032, a.unseenShooting);
            if (a.firstShot < 0) continue;
            ++shooters;
            EXPECT_GE(a.firstSeen, 0) << a.name << " fired and never showed";
            EXPECT_LE(a.firstSeen, a.firstShot) << a.name << " fired before it showed";
            EXPECT_EQ(a.unseenShooting, 0) << a.name << " fired while neither the radar nor the view showed it";
        }
        EXPECT_GT(shooters, 0) << "no enemy fired";
    }
};

// Where the keeper's bow points while an enemy is within its cannons'
// reach: the frames one was, and of those the frames its bow pointed at
// the nearest (within kFacing either side).
constexpr float kFacingWithin = 180.0f, kFacing = 0.35f;
struct Facing {
    int enemyNear = 0, facingIt = 0;
    void Look(const Fort& keeper) {
        const Fort* nearest = nullptr;
        float best = kFacingWithin;
        for (const Fort* f = TheFortList.first; f; f = f->next) {
            if (f->team == keeper.team || !(f->effectiveFlags & kFortPresent)) continue;
            const float d = std::hypot(f->x - keeper.x, f->z - keeper.z);
            if (d < best) best = d, nearest = f;
        }
        if (!nearest) return;
        ++enemyNear;
        const float off = std::remainder(std::atan2(nearest->x - keeper.x, nearest->z - keeper.z) - keeper.heading,
                                         6.28318531f);
        if (std::fabs(off) < kFacing) ++facingIt;
    }
};

std::vector<int> GuardMissions() {
    std::vector<int> out;
    for (const demo::CareerMission& row : demo::CareerMissions())
        if (row.ally) out.push_back(row.mission);
    return out;
}

std::string MissionName(int mission) { return "Mission" + std::to_string(mission); }

// The player who waits at his start: the first attack is beaten there
// before the depot falls, and the mission is won.
class CareerGuard : public CareerGameTest, public ::testing::WithParamInterface<int> {};

TEST_P(CareerGuard, TheKeeperWaitingAtItsStartHoldsTheDepotAndWins) {
    const int mission = GetParam();
    const demo::CareerMission& row = demo::CareerMissionOf(mission);
    ASSERT_TRUE(row.ally) << "mission " << mission << " has no depot to guard";
    PlayedMission played;
    ASSERT_TRUE(StartMission(mission, &played));
    Fort* keeper = nullptr;
    Fort* depot = nullptr;
    // The enemies there from the start (the script brings them on its
    // first run), and whether each is down.
    std::vector<Fort*> first;
    std::vector<bool> down;
    int beatenAt = -1, depotLostAt = -1;
    float startX = 0.0f, startZ = 0.0f, farthest = 0.0f;
    Sightings sightings;
    int frame = 0;
    for (; frame < kGuardMinutes * 60 * 1000 / 32 && !GameOver; ++frame) {
        if (frame == kGuardFirstLook) {
            keeper = CurrentPlayerView ? CurrentPlayerView->followed : nullptr;
            depot = FortCalled("DEPOT");
            ASSERT_NE(keeper, nullptr);
            ASSERT_NE(depot, nullptr);
            startX = keeper->x, startZ = keeper->z;
            played.unitsAtStart = FortUnitCount(keeper);
            played.batteriesAtStart = MissileBatteriesOf(*keeper);
            for (Fort* f = TheFortList.first; f; f = f->next)
                if (f->team != keeper->team) first.push_back(f);
            down.assign(first.size(), false);
            ASSERT_FALSE(first.empty()) << "no enemy there from the start";
        }
        if (keeper && frame % kGuardLookFrames == 0) pilot_.JewelEveryGun(*keeper);
        Frame();
        if (!keeper || GameOver || !InPlay(keeper)) continue;
        sightings.Look(*keeper, frame);
        farthest = std::max(farthest, std::hypot(keeper->x - startX, keeper->z - startZ));
        // A fortress reset leaves play; its record may come back as a
        // later enemy.
        bool allDown = true;
        for (size_t i = 0; i < first.size(); ++i) {
            down[i] = down[i] || !InPlay(first[i]);
            allDown = allDown && down[i];
        }
        if (allDown && beatenAt < 0) beatenAt = frame;
        if (!InPlay(depot) && depotLostAt < 0) depotLostAt = frame;
    }
    ASSERT_NE(keeper, nullptr);
    played.frames = frame;
    EndMission(&played);
    std::printf("mission %d, waiting at the start: the first attack beaten at %d s, the depot %s, the keeper never "
                "more than %.0f from its start; %s\n",
                mission, beatenAt * 32 / 1000, depotLostAt < 0 ? "kept" : "lost", double(farthest),
                played.Describe().c_str());
    EXPECT_TRUE(depotLostAt < 0 || (beatenAt >= 0 && beatenAt < depotLostAt)) << "the depot fell to the first attack";
    EXPECT_TRUE(beatenAt >= 0 && beatenAt < kGuardFrames)
        << "the first attack not beaten within " << kGuardFrames * 32 / 1000 << " s";
    EXPECT_TRUE(played.won) << played.Describe();
    EXPECT_EQ(played.goalsDone, played.goals) << played.Describe();
    sightings.Expect(mission);
}

INSTANTIATE_TEST_SUITE_P(Missions, CareerGuard, ::testing::ValuesIn(GuardMissions()),
                         [](const ::testing::TestParamInfo<int>& info) { return MissionName(info.param); });

// The player who does what the orders say, as the career's checks play a
// mission, reading them as he may: on the side's bearing, as far out as
// he starts or half as far; or at either edge of its sector (a suite of
// their own, played beside the first); or on the bearing, turning his
// fortress to meet each attacker as it comes, as a player at the screen
// does, in several tries of each mission (the game's chances fall
// otherwise in each; three suites of their own, so that each runs beside
// the others well inside a test's time).
struct Reading {
    const char* name;
    GuardReading reading;
};
void PrintTo(const Reading& r, std::ostream* os) { *os << r.name; }
constexpr Reading kOnTheBearing[] = {{"OnTheBearing", {0.0f, 1.0f, false}}, {"HalfAsFar", {0.0f, 0.5f, false}}};
constexpr Reading kAtTheEdges[] = {{"AtTheLeftEdge", {-1.0f, 1.0f, false}}, {"AtTheRightEdge", {1.0f, 1.0f, false}}};
constexpr Reading kTurningToMeet[] = {{"TurningToMeet", {0.0f, 1.0f, true}}};
// Ten tries, in three suites: a guard mission whose fights a keeper held
// in place loses one time in ten or more (the last depot's battleship,
// whose missiles outranged a keeper that may not close in, lost one in
// seven) fails here, not in a player's hands.
constexpr int kTurningTries = 10;
constexpr int kTurningTriesSplit[] = {0, 4, 7, kTurningTries};

// A mission, a reading, the try.
using GuardPlay = std::tuple<int, Reading, int>;
class CareerGuardOrders : public CareerGameTest, public ::testing::WithParamInterface<GuardPlay> {
protected:
    void PlayAsTheOrdersSay() {
        const int mission = std::get<0>(GetParam());
        const Reading& reading = std::get<1>(GetParam());
        guardReading_ = reading.reading;
        attempt_ = std::get<2>(GetParam());
        Sightings sightings;
        Facing facing;
        float farthest = 0.0f;
        bool started = false;
        float startX = 0.0f, startZ = 0.0f;
        everyFrame_ = [&](Fort& keeper, int frame) {
            if (frame < 2) return;
            if (!started) startX = keeper.x, startZ = keeper.z, started = true;
            farthest = std::max(farthest, std::hypot(keeper.x - startX, keeper.z - startZ));
            sightings.Look(keeper, frame);
            facing.Look(keeper);
        };
        const PlayedMission m = PlayMission(mission, kGuardMinutes);
        std::printf("mission %d, try %d, holding where the orders say (the depot's %s side, %s, the keeper at most %.0f "
                    "from its start, its bow on the nearest enemy in %d of the %d frames one was within %.0f): %s\n",
                    mission, attempt_, m.guardSide.c_str(), reading.name, double(farthest), facing.facingIt,
                    facing.enemyNear, double(kFacingWithin), m.Describe().c_str());
        ASSERT_TRUE(m.started);
        EXPECT_FALSE(m.guardSide.empty()) << "the orders name no side of the depot to hold";
        EXPECT_TRUE(m.over) << m.Describe();
        EXPECT_TRUE(m.won) << m.Describe();
        EXPECT_EQ(m.goalsDone, m.goals) << m.Describe();
        sightings.Expect(mission);
        // The player who turns to meet them met them: his bow on the
        // nearest enemy most of the time one was in reach.
        if (reading.reading.turnsToMeet) {
            EXPECT_GT(facing.enemyNear, 0) << "no enemy came within reach";
            EXPECT_GT(2 * facing.facingIt, facing.enemyNear) << "the keeper did not turn to meet the attackers";
        }
    }
};
class CareerGuardOrdersAtTheEdges : public CareerGuardOrders {};
class CareerGuardOrdersTurning : public CareerGuardOrders {};
class CareerGuardOrdersTurningAgain : public CareerGuardOrders {};
class CareerGuardOrdersTurningOnceMore : public CareerGuardOrders {};

TEST_P(CareerGuardOrders, AKeeperHoldingWhereTheOrdersSayWins) { PlayAsTheOrdersSay(); }
TEST_P(CareerGuardOrdersAtTheEdges, AKeeperHoldingWhereTheOrdersSayWins) { PlayAsTheOrdersSay(); }
TEST_P(CareerGuardOrdersTurning, AKeeperHoldingWhereTheOrdersSayWins) { PlayAsTheOrdersSay(); }
TEST_P(CareerGuardOrdersTurningAgain, AKeeperHoldingWhereTheOrdersSayWins) { PlayAsTheOrdersSay(); }
TEST_P(CareerGuardOrdersTurningOnceMore, AKeeperHoldingWhereTheOrdersSayWins) { PlayAsTheOrdersSay(); }

std::string ReadingName(const ::testing::TestParamInfo<GuardPlay>& info) {
    const int attempt = std::get<2>(info.param);
    return MissionName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name +
           (attempt ? "_Try" + std::to_string(attempt) : "");
}
INSTANTIATE_TEST_SUITE_P(Missions, CareerGuardOrders,
                         ::testing::Combine(::testing::ValuesIn(GuardMissions()), ::testing::ValuesIn(kOnTheBearing),
                                            ::testing::Values(0)),
                         ReadingName);
INSTANTIATE_TEST_SUITE_P(Missions, CareerGuardOrdersAtTheEdges,
                         ::testing::Combine(::testing::ValuesIn(GuardMissions()), ::testing::ValuesIn(kAtTheEdges),
                                            ::testing::Values(0)),
                         ReadingName);
INSTANTIATE_TEST_SUITE_P(Missions, CareerGuardOrdersTurning,
                         ::testing::Combine(::testing::ValuesIn(GuardMissions()), ::testing::ValuesIn(kTurningToMeet),
                                            ::testing::Range(kTurningTriesSplit[0], kTurningTriesSplit[1])),
                         ReadingName);
INSTANTIATE_TEST_SUITE_P(Missions, CareerGuardOrdersTurningAgain,
                         ::testing::Combine(::testing::ValuesIn(GuardMissions()), ::testing::ValuesIn(kTurningToMeet),
                                            ::testing::Range(kTurningTriesSplit[1], kTurningTriesSplit[2])),
                         ReadingName);
INSTANTIATE_TEST_SUITE_P(Missions, CareerGuardOrdersTurningOnceMore,
                         ::testing::Combine(::testing::ValuesIn(GuardMissions()), ::testing::ValuesIn(kTurningToMeet),
                                            ::testing::Range(kTurningTriesSplit[2], kTurningTriesSplit[3])),
                         ReadingName);

}  // namespace
}  // namespace velmora::test
