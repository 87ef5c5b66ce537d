#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "fort/fort.h"
#include "script/ai_steering.h"
#include "script/script_vm.h"
#include "script_fixture.h"
#include "world/link_graph.h"
#include "world/steering_obstacles.h"
#include "world/world_model.h"

namespace velmora::test {
namespace {

// One box across the z axis between A (0, -100) and B (0, 100), and three
// link points: P0 (-80, -40) and P1 (-80, 40) joined, P2 (200, 300) alone.
class AiSteeringTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        LoadYieldingScripts();
        fort_ = AddFort(0.0f, -100.0f);
        GiveAiMachine(fort_);
        points_[0].position[0] = -80.0f;
        points_[0].position[2] = -40.0f;
        points_[1].position[0] = -80.0f;
        points_[1].position[2] = 40.0f;
        points_[2].position[0] = 200.0f;
        points_[2].position[2] = 300.0f;
        LinkGraph.pointCount = 3;
        LinkGraph.points = {&points_[0], &points_[1], &points_[2]};
        // [d * 3 + s]
        LinkGraph.nextHop = {0, 0, 2, 1, 1, 2, 0, 1, 2};
        LinkGraph.distance = {0, 80, 0, 80, 0, 0, 0, 0, 0};
        SteeringBox box;
        box.halfSize[0] = 50.0f;
        box.halfSize[1] = 1000.0f;
        box.halfSize[2] = 10.0f;
        SteeringBoxes = {box};
    }
    void TearDown() override {
        LinkGraph = LinkGraphTables{};
        SteeringBoxes.clear();
        ScriptFixture::TearDown();
    }
    Fort* fort_ = nullptr;
    WorldObject points_[3];
};

TEST_F(AiSteeringTest, RouteDistance) {
    // Round the box through P0: A-P0 is 100, P0-B is sqrt(80^2 + 140^2).
    const float around = 100.0f + std::sqrt(80.0f * 80.0f + 140.0f * 140.0f);
    EXPECT_NEAR(RouteDistance(0, 0, -100, 0, 0, 100), around, 1e-2f);
    // A clear line is straight.
    EXPECT_NEAR(RouteDistance(100, 0, -100, 100, 0, 100), 200.0f, 1e-3f);
    SteeringBoxes.clear();
    EXPECT_NEAR(RouteDistance(0, 0, -100, 0, 0, 100), 200.0f, 1e-3f);
}

TEST_F(AiSteeringTest, RouteDistanceUsesTheGraphAndIgnoresDamagedEntries) {
    // Only P0 is near enough to A and only P1 to B: block the single-point
    // legs with a second box so that the route must take the link P0-P1.
    SteeringBox wall;
    wall.centre[0] = -40.0f;
    wall.halfSize[0] = 5.0f;
    wall.halfSize[1] = 1000.0f;
    wall.halfSize[2] = 200.0f;
    SteeringBoxes.push_back(wall);
    SteeringBoxes[0].halfSize[0] = 200.0f;
    points_[0].position[0] = points_[1].position[0] = -45.0f;  // inside the wall
    points_[2].position[0] = points_[2].position[2] = 0.0f;    // inside the box
    const float viaLink = RouteDistance(0, 0, -100, 0, 0, 100);
    // Neither side sees a point: the nearest pair, P0 then P1 over the link.
    const float p0 = std::sqrt(45.0f * 45.0f + 60.0f * 60.0f);
    EXPECT_NEAR(viaLink, p0 + 80.0f + p0, 1e-2f);
    // A next hop beyond the point count is no route: the straight distance.
    LinkGraph.nextHop[1 * 3 + 0] = 7;
    EXPECT_NEAR(RouteDistance(0, 0, -100, 0, 0, 100), 200.0f, 1e-3f);
}

TEST_F(AiSteeringTest, ModesTable) {
    SteeringBoxes.clear();
    fort_->heading = 0.0f;
    fort_->thrustDeceleration = 1.0f;
    fort_->ai.thrustGain = 1.0f;
    fort_->ai.farLimit = 20.0f;
    fort_->ai.headingTolerance = 0.1f;
    const float ahead[3] = {0.0f, 0.0f, -90.0f};   // 10 ahead
    const float beside[3] = {50.0f, 0.0f, -100.0f};  // 50 to the right
    struct Case {
        const char* what;
        uint32_t mode;
        const float* point;
        uint32_t arrived;
        float desiredHeading;
    } cases[] = {
        {"mode 0 holds still", 0, ahead, 0, 0.0f},
        {"mode 8 holds still", 8, ahead, 0, 0.0f},
        {"face ahead", 1, ahead, 1, 0.0f},
        {"face beside", 1, beside, 0, 1.5708f},
        {"approach inside the band", 4, ahead, 1, 0.0f},
        {"approach beyond the band", 4, beside, 0, 1.5708f},
        {"approach then face", 5, ahead, 1, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SteerTowardPoint(fort_, c.mode, c.point, 0.0f), c.arrived);
        EXPECT_NEAR(fort_->ai.desiredHeading, c.desiredHeading, 1e-2f);
        EXPECT_EQ(fort_->ai.turnEnable, 1u);
        EXPECT_EQ(fort_->ai.thrustEnable, 1u);
        if (c.mode == 0 || c.mode == 8) {
            EXPECT_EQ(fort_->ai.desiredSpeed, 0.0f);
        }
    }
    // Inside the band the Fort arrives: 10 ahead with no standoff.
    EXPECT_EQ(fort_->x, 0.0f);
}

TEST_F(AiSteeringTest, DetourThroughTheLinkPoints) {
    fort_->ai.period = 10;
    const float goal[3] = {0.0f, 0.0f, 100.0f};
    EXPECT_EQ(SteerTowardPoint(fort_, 4, goal, 0.0f), 0u);
    EXPECT_EQ(fort_->ai.routeWaypoint, &points_[0]);
    EXPECT_EQ(fort_->ai.routeCountdown, 6);
    EXPECT_EQ(fort_->ai.farLimit, 50.0f);
    // Toward P0: left and ahead.
    EXPECT_LT(fort_->ai.desiredHeading, 0.0f);
    // Near P0, where the goal is still hidden: P0 is the goal's own link
    // point (from it the goal is clear), so the fort does not stop within
    // reach but keeps approaching it, planning again at every call; from
    // P0 the way to the goal is clear, so there is no detour any more.
    fort_->x = -72.0f;
    fort_->z = -44.0f;
    fort_->ai.routeCountdown = 0;
    EXPECT_EQ(SteerTowardPoint(fort_, 4, goal, 0.0f), 0u);
    EXPECT_EQ(fort_->ai.routeWaypoint, &points_[0]);
    EXPECT_EQ(fort_->ai.turnEnable, 1u);
    EXPECT_LT(fort_->ai.desiredHeading, 0.0f);  // on toward P0
    EXPECT_EQ(fort_->ai.routeCountdown, 0);
    fort_->x = -80.0f;
    fort_->z = -40.0f;
    SteerTowardPoint(fort_, 4, goal, 0.0f);
    EXPECT_EQ(fort_->ai.routeWaypoint, nullptr);
    EXPECT_GT(fort_->ai.desiredHeading, 0.0f);  // right, toward the goal
    // Period 0 re-plans every 8 calls.
    fort_->x = 0.0f;
    fort_->z = -100.0f;
    fort_->ai.period = 0;
    fort_->ai.routeCountdown = 0;
    SteerTowardPoint(fort_, 4, goal, 0.0f);
    EXPECT_EQ(fort_->ai.routeCountdown, 8);
}

TEST_F(AiSteeringTest, NearAnInnerLinkPointTheFortStopsNearTheLastOneItFliesOn) {
    // A wider box: from P0 the goal is hidden too, so the route runs
    // P0 - P1 - goal.
    SteeringBoxes[0].halfSize[0] = 100.0f;
    points_[0].position[0] = -130.0f;
    points_[1].position[0] = -130.0f;
    fort_->thrustDeceleration = 0.05f;
    fort_->ai.thrustGain = 1.0f;
    const float goal[3] = {0.0f, 0.0f, 100.0f};
    struct Case {
        const char* name;
        float x, z;
        const WorldObject* waypoint;
        uint32_t enables;  // turn enable after the call
    } cases[] = {
        // Within reach of P0: on to the next hop, P1 (the stop at a
        // waypoint's reach comes at the next call, at P1's distance).
        {"near P0", -110.0f, -50.0f, &points_[1], 1u},
        // Within reach of P1 with the goal hidden: the next hop is P1
        // itself; the fort keeps flying to it instead of stopping for ever.
        {"near P1, goal hidden", -108.0f, 1.3f, &points_[1], 1u},
        // Beyond P1's shadow the goal is in view: no detour.
        {"goal in view", -120.0f, 20.0f, nullptr, 1u},
    };
    for (const Case& c : cases) {
        fort_->x = c.x;
        fort_->z = c.z;
        fort_->ai.routeCountdown = 0;
        SteerTowardPoint(fort_, 4, goal, 0.0f);
        EXPECT_EQ(fort_->ai.routeWaypoint, c.waypoint) << c.name;
        EXPECT_EQ(fort_->ai.turnEnable, c.enables) << c.name;
        EXPECT_GT(fort_->ai.desiredSpeed, 0.0f) << c.name;
    }
    // A fortress within reach of an inner waypoint stops and plans again.
    fort_->x = -110.0f;
    fort_->z = -50.0f;
    fort_->ai.routeCountdown = 3;
    fort_->ai.routeWaypoint = &points_[0];
    SteerTowardPoint(fort_, 4, goal, 0.0f);
    EXPECT_EQ(fort_->ai.turnEnable, 0u);
    EXPECT_EQ(fort_->ai.routeCountdown, 0);
}

TEST_F(AiSteeringTest, FortOnTopOfItsTargetKeepsAFiniteGoal) {
    SteeringBoxes.clear();
    Fort* other = AddFort(0.0f, -100.0f);
    fort_->scriptMachine->targetFort = other;
    fort_->thrustDeceleration = 1.0f;
    fort_->ai.thrustGain = 1.0f;
    for (uint32_t mode : {2u, 4u, 7u}) {
        SCOPED_TRACE(mode);
        SteerTowardFort(fort_, mode);
        EXPECT_TRUE(std::isfinite(fort_->ai.desiredHeading));
        EXPECT_TRUE(std::isfinite(fort_->ai.desiredSpeed));
    }
}

TEST_F(AiSteeringTest, TurnAndThrustDecisions) {
    fort_->effectiveFlags |= 0x200;
    fort_->turnAcceleration = 0.01f;
    fort_->maxTurnRate = 0.1f;
    fort_->thrustAcceleration = 1.0f;
    fort_->thrustDeceleration = 1.0f;
    fort_->ai.turnGain = 1.0f;
    fort_->ai.thrustHeadingTolerance = 0.5f;
    fort_->ai.period = 10;
    struct Case {
        const char* what;
        float desiredHeading, desiredSpeed, speed;
        uint32_t turnEnable;
        int turn, thrust;
    } cases[] = {
        {"right turn, no thrust while turning", 1.0f, 10.0f, 0.0f, 1, 2, 0},
        {"left turn", -1.0f, 0.0f, 0.0f, 1, 1, 0},
        {"ahead, accelerate", 0.0f, 10.0f, 0.0f, 1, 0, 1},
        {"ahead, decelerate", 0.0f, 0.0f, 10.0f, 1, 0, 2},
        {"ahead, close enough", 0.0f, 4.0f, 0.0f, 1, 0, 0},
        {"turn disabled, thrust anyway", 1.0f, 10.0f, 0.0f, 0, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fort_->heading = 0.0f;
        fort_->turnRate = 0.0f;
        fort_->speed = c.speed;
        fort_->ai.desiredHeading = c.desiredHeading;
        fort_->ai.desiredSpeed = c.desiredSpeed;
        fort_->ai.turnEnable = c.turnEnable;
        fort_->ai.thrustEnable = 1;
        fort_->ai.turnCommand = -1;
        ChooseTurnAndThrust(fort_);
        EXPECT_EQ(fort_->ai.turnCommand, c.turn);
        EXPECT_EQ(fort_->ai.thrustCommand, c.thrust);
    }
    // A period far beyond any real one is bounded.
    fort_->ai.period = 2000000000;
    fort_->ai.turnEnable = 1;
    fort_->ai.desiredHeading = 1.0f;
    ChooseTurnAndThrust(fort_);
    EXPECT_NE(fort_->ai.turnCommand, -1);
}

}  // namespace
}  // namespace velmora::test
