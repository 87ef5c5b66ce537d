// The first attack of each guard mission met where the keeper starts,
// through the career's own script and the enemies' own AI: the player
// gives every cannon its red jewel and waits at the start without moving a
// hex. The enemies there from the start come for the depot from their side
// of it; the keeper starts on that side, within its cannons' reach of an
// attacker at the depot, and shoots them down before the depot falls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "career/career_game.h"
#include "demo_career_table.h"
#include "fort/fort.h"
#include "game/app_state.h"
#include "game/player_view.h"

namespace velmora::test {
namespace {

// The longest the first attack may take to be beaten.
constexpr int kGuardFrames = 4 * 60 * 1000 / 32;
// The frame of the player's first look (a second in), and how often he
// looks again for a cannon without its jewel.
constexpr int kGuardFirstLook = 31, kGuardLookFrames = 31;

bool InPlay(const Fort* fort) {
    for (const Fort* f = TheFortList.first; f; f = f->next)
        if (f == fort) return true;
    return false;
}

Fort* FortCalled(const char* name) {
    for (Fort* f = TheFortList.first; f; f = f->next)
        if (std::string(f->name) == name) return f;
    return nullptr;
}

class CareerGuard : public CareerGameTest, public ::testing::WithParamInterface<int> {};

TEST_P(CareerGuard, TheKeeperWaitingAtItsStartHoldsTheDepotAgainstTheFirstAttack) {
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
    int frame = 0;
    float startX = 0.0f, startZ = 0.0f;
    for (; frame < kGuardFrames && !GameOver; ++frame) {
        if (frame == kGuardFirstLook) {
            keeper = CurrentPlayerView ? CurrentPlayerView->followed : nullptr;
            depot = FortCalled("DEPOT");
            ASSERT_NE(keeper, nullptr);
            ASSERT_NE(depot, nullptr);
            startX = keeper->x, startZ = keeper->z;
            for (Fort* f = TheFortList.first; f; f = f->next)
                if (f->team != keeper->team) first.push_back(f);
            down.assign(first.size(), false);
            ASSERT_FALSE(first.empty()) << "no enemy there from the start";
        }
        if (keeper && frame % kGuardLookFrames == 0) pilot_.JewelEveryGun(*keeper);
        Frame();
        if (!keeper) continue;
        // A fortress reset leaves play; its record may come back as a
        // later enemy.
        bool allDown = true;
        for (size_t i = 0; i < first.size(); ++i) {
            down[i] = down[i] || !InPlay(first[i]);
            allDown = allDown && down[i];
        }
        if (allDown || !InPlay(depot)) break;
    }
    ASSERT_NE(keeper, nullptr);
    int beaten = 0;
    for (const bool d : down) beaten += d;
    std::printf("mission %d: %d of the %zu first attackers down after %d s, the depot %s, the keeper %.0f from its start\n",
                mission, beaten, first.size(), frame * 32 / 1000, InPlay(depot) ? "flying" : "lost",
                double(std::hypot(keeper->x - startX, keeper->z - startZ)));
    EXPECT_TRUE(InPlay(depot)) << "the depot fell";
    EXPECT_EQ(beaten, int(first.size())) << "the first attack not beaten within " << kGuardFrames * 32 / 1000 << " s";
    EndMission(&played);
}

std::vector<int> GuardMissions() {
    std::vector<int> out;
    for (const demo::CareerMission& row : demo::CareerMissions())
        if (row.ally) out.push_back(row.mission);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Missions, CareerGuard, ::testing::ValuesIn(GuardMissions()),
                         [](const ::testing::TestParamInfo<int>& info) { return "Mission" + std::to_string(info.param); });

}  // namespace
}  // namespace velmora::test
