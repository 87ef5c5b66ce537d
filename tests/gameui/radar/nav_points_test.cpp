/*
 * Checks NavPointSlots, which keeps object pointers in slots chosen by a label's first letter, a
 * visited mark for each slot and a current index that is -1 when none is chosen. NextNavPoint
 * returns an index, 1 asking for forward and 0 for backward, and the tests store it in current
 * themselves to take the step.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "gameui/radar/nav_points.h"
#include "world/world_model.h"

namespace velmora {
namespace {

class NavPoints : public ::testing::Test {
protected:
    void SetUp() override { slots_.Clear(); }
    void Place(std::initializer_list<int> slots) {
        for (int s : slots) {
            // Store takes no slot number, so the letter is made from it: slot 2 needs 'C'.
            objects_[s].label[0] = char('A' + s);
            ASSERT_EQ(slots_.Store(&objects_[s]), 1);
        }
    }
    NavPointSlots slots_;
    WorldObject objects_[kNavPointSlotCount];
};

TEST_F(NavPoints, LabelsChooseTheirSlotByTheirFirstLetter) {
    WorldObject b, other, none;
    std::strcpy(b.label, "B north");
    std::strcpy(other.label, "Z");
    EXPECT_EQ(slots_.Store(&b), 1);
    EXPECT_EQ(slots_.slots[1], &b);
    EXPECT_EQ(slots_.Store(&other), 0);
    EXPECT_EQ(slots_.Store(&none), 0);  // empty label
    EXPECT_EQ(slots_.Store(nullptr), 0);
    slots_.SelectFirst();
    EXPECT_EQ(slots_.current, 1);
    EXPECT_EQ(slots_.Current(), &b);
}

TEST_F(NavPoints, ForwardWalksRoundTheOccupiedSlots) {
    Place({0, 2, 5});
    slots_.current = 2;
    // Starting in the middle makes the walk pass the top, wrap to 0 and return to 2.
    const int expected[] = {5, 0, 2, 5};
    for (int e : expected) {
        slots_.current = slots_.NextNavPoint(1);
        EXPECT_EQ(slots_.current, e);
    }
}

TEST_F(NavPoints, BackwardPrefersAnUnvisitedSlotBelowThenAnySlotAbove) {
    Place({0, 2, 5, 7});
    struct Case {
        int current;
        bool visited0, visited2;
        int expected;
    } cases[] = {
        {5, true, false, 2},   // the first unvisited slot below
        {5, false, false, 0},  // scanned up from slot 0
        {5, true, true, 7},    // all below visited: the first slot above
        {2, true, true, 5},
    };
    for (const Case& c : cases) {
        slots_.current = c.current;
        slots_.visited[0] = c.visited0;
        slots_.visited[2] = c.visited2;
        // In the last case only slot 0 lies below 2 and it is visited, so the walk turns upwards
        // and takes 5 before 7.
        EXPECT_EQ(slots_.NextNavPoint(0), c.expected) << c.current;
    }
    slots_.slots[7] = nullptr;
    slots_.current = 5;  // both below visited and nothing above: stays
    EXPECT_EQ(slots_.NextNavPoint(0), 5);
}

TEST_F(NavPoints, WithNoneCurrentAndNoneStoredTheWalkEnds) {
    EXPECT_EQ(slots_.current, -1);
    EXPECT_EQ(slots_.NextNavPoint(1), -1);
    EXPECT_EQ(slots_.NextNavPoint(0), -1);
    EXPECT_EQ(slots_.Current(), nullptr);
    Place({6});
    EXPECT_EQ(slots_.NextNavPoint(1), 6);  // none current: from slot 0 upwards
    slots_.current = 6;
    EXPECT_EQ(slots_.NextNavPoint(1), 6);  // alone: back to itself
}

TEST_F(NavPoints, ClearingEmptiesSlotsAndVisitedMarks) {
    Place({1, 3});
    slots_.visited[3] = 1;
    // Makes current 1, so the -1 expected below must come from Clear.
    slots_.SelectFirst();
    slots_.Clear();
    EXPECT_EQ(slots_.current, -1);
    for (int i = 0; i < kNavPointSlotCount; ++i) {
        EXPECT_EQ(slots_.slots[i], nullptr);
        // A mark left behind would make the next object stored in that slot count as visited at
        // once.
        EXPECT_EQ(slots_.visited[i], 0);
    }
}

}  // namespace
}  // namespace velmora
