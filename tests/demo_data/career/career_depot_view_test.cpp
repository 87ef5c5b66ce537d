// The depot of the career's guard missions, made by the mission's own
// script, is in the picture once the player faces it: the player must keep
// it flying. The view queues every fortress in play whose place it sees,
// whether or not the fortress has a deck of its own; a fortress the view
// queues has its deck (when it has one) and its units drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "career/career_game.h"
#include "demo_career_table.h"
#include "fort/fort.h"
#include "fort/fort_flags.h"
#include "fort/for_each_fort_unit.h"
#include "fort/fort_lists.h"
#include "game/player_view.h"
#include "scene/footprint/view_footprint.h"

namespace velmora::test {
namespace {

class CareerDepotView : public CareerGameTest {
protected:
    // The fortresses the view queued for drawing this frame.
    static std::vector<const Fort*> QueuedForts() {
        std::vector<const Fort*> out;
        const ViewFootprint& f = TheViewFootprint;
        for (int32_t cell = 0; cell < f.visibleCount; ++cell)
            for (const FootprintNode* n = f.heads[cell]; n; n = n->next)
                if (n->kind == kNodeFort) out.push_back(static_cast<const Fort*>(n->object));
        return out;
    }
};

TEST_F(CareerDepotView, TheGuardMissionsDepotIsInThePictureOnceThePlayerFacesIt) {
    int mission = 0;
    for (const demo::CareerMission& row : demo::CareerMissions())
        if (row.ally) {
            mission = row.mission;
            break;
        }
    ASSERT_GT(mission, 0) << "no guard mission in the career";
    PlayedMission m;
    ASSERT_TRUE(StartMission(mission, &m));
    Fort* me = CurrentPlayerView ? CurrentPlayerView->followed : nullptr;
    ASSERT_NE(me, nullptr);
    Fort* depot = nullptr;
    for (Fort* f = TheFortList.first; f; f = f->next)
        if (f != me && f->team == me->team) depot = f;
    ASSERT_NE(depot, nullptr) << "no depot on the player's side";
    ASSERT_NE(depot->effectiveFlags & kFortPresent, 0u);
    ASSERT_GT(FortUnitCount(depot), 0) << "the depot carries units";
    // The player flies towards the depot until it lies well inside the
    // view ahead, as he does to guard it.
    const float x = depot->x, z = depot->z;
    // The player takes the keys once the game shows (a second in): keys
    // that go down before the game's first frame reads the keyboard are
    // not the game's to see.
    for (int i = 0; i < 31; ++i) Frame();
    int frames = 0;
    for (; frames < 4000 && std::hypot(me->x - x, me->z - z) > 200.0f; ++frames) {
        pilot_.FlyTowards(*me, x, z, 150.0f);
        Frame();
    }
    pilot_.LetGo();
    for (int i = 0; i < 30; ++i) Frame();
    ASSERT_LE(std::hypot(me->x - x, me->z - z), 260.0f) << "not near the depot after " << frames << " frames";

    TheViewFootprint.ComputeViewFootprint();
    int mine = 0, depots = 0;
    for (const Fort* f : QueuedForts()) {
        mine += f == me;
        depots += f == depot;
    }
    EXPECT_EQ(mine, 1) << "the player's fortress is in the picture";
    EXPECT_EQ(depots, 1) << "the depot (flags " << std::hex << depot->effectiveFlags << std::dec << ") at " << depot->x
                         << ", " << depot->z << " is not in the picture of the view from " << CurrentPlayerView->eye[0]
                         << ", " << CurrentPlayerView->eye[2];
    EndMission(&m);
}

}  // namespace
}  // namespace velmora::test
