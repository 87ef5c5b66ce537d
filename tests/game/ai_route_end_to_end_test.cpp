// End to end, headless: a mission script creates a computer fortress from a
// test-built design; its assembled AI script, with route distances on,
// steers it through the real fortress tick round a box that blocks the
// straight way, through the link points, to its waypoint, where it arrives.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fort/fort.h"
#include "game/game_clock.h"
#include "app/game_session.h"
#include "game/session_fixture.h"
#include "game/simulation_frame.h"
#include "game/unit_data.h"
#include "platform/base/game_random.h"
#include "script/script_vm.h"
#include "support/fort/fort_design_files.h"
#include "support/fort/fort_tuning_fixture.h"
#include "support/script_writer.h"
#include "world/link_graph.h"
#include "world/steering_obstacles.h"
#include "world/world_model.h"

namespace velmora {
namespace {

using namespace test;

constexpr float kStartZ = -100.0f;
constexpr float kGoalZ = 100.0f;
constexpr float kArrivalBand = 20.0f;
// The box across the way: 200 wide (x), 20 deep (z), round the origin;
// from the link point south-west of it the goal is hidden too.
constexpr float kBoxHalfX = 100.0f;
constexpr float kBoxHalfZ = 10.0f;

class AiRouteEndToEnd : public SessionTest {
protected:
    void TearDown() override {
        LinkGraph = LinkGraphTables{};
        SteeringBoxes.clear();
        ClearFortDesigns();
        SessionTest::TearDown();
    }

    struct Outcome {
        int frames = 0;
        bool arrived = false;
        float x = 0, z = 0;
        float leftmostBeside = 0;  // the least x while beside the box
        bool enteredBox = false;
        bool steeredToEachLinkPoint[2] = {false, false};
    };

    Outcome Fly(int maxFrames) {
        Outcome out;
        clock_.Set(50000);
        GameSrand(5);
        // The mission creates the fortress (kind 1: steered by its AI
        // script, not the player's) and places it south of the box.
        ScriptAssembler mission;
        mission.Label("e0").Emit("yield");
        mission.Label("e1").Emit("create_str_packed_sel", {Str("winss"), U8(0x01), Sel(0), Sel(3)});
        mission.Emit("set_i8", {Var(0x5b), I8(0)});
        mission.Emit("set_i8", {Var(0x5d), I8(0)});
        mission.Emit("set_i8", {Var(0x5f), I8(int8_t(kStartZ))});
        mission.Emit("yield");
        mission.Label("e2").Emit("yield").Emit("jump", {Code("e2")});
        mission.Entry(0, "e0").Entry(1, "e1").Entry(2, "e2");
        dir_.Write("aiscript/greyvale/mission0.bin", mission.Bytes());
        // The AI: route distances on, the waypoint north of the box, an
        // approach band of 20, then the turn and thrust of every decision.
        ScriptAssembler ai;
        ai.Label("top").Emit("copy_fort", {Sel(1), Sel(0)});
        ai.Emit("set_i8", {Var(0x74), I8(1)});
        ai.Emit("set_i8", {Var(0x47), I8(1)}).Emit("set_i8", {Var(0x48), I8(1)});
        ai.Emit("set_f32", {Var(0x44), F32(0.1f)}).Emit("set_f32", {Var(0x49), F32(0.6f)});
        ai.Emit("set_i8", {Var(0x42), I8(int8_t(kArrivalBand))});
        ai.Emit("set_i8", {Var(0x4a), I8(1)});  // a decision every tick
        ai.Emit("set_i8", {Var(0x54), I8(0)}).Emit("set_i8", {Var(0x56), I8(int8_t(kGoalZ))});
        ai.Emit("steer_waypoint", {U8(4)});
        ai.Emit("choose_turn_thrust");
        ai.Emit("yield").Emit("jump", {Code("top")});
        dir_.Write("aiscript/ai_fort/fortai.bin", ai.Bytes());

        FortDesign design;
        design.name = "winss";
        for (int x = 15; x <= 17; ++x) design.cellKinds[x * 32 + 16] = 2;
        EXPECT_TRUE(RegisterFortDesign(&design));
        EXPECT_EQ(StartGameSession(0), 1);
        // The world the steering sees: the box, and two link points west of
        // it joined to each other. Near the second the goal is still
        // hidden: the fortress flies on to it rather than stopping there.
        static WorldObject points[2];
        points[0].position[0] = -130.0f;
        points[0].position[2] = -40.0f;
        points[1].position[0] = -130.0f;
        points[1].position[2] = 40.0f;
        LinkGraph.pointCount = 2;
        LinkGraph.points = {&points[0], &points[1]};
        LinkGraph.nextHop = {0, 0, 1, 1};
        LinkGraph.distance = {0, 80, 80, 0};
        SteeringBox box;
        box.halfSize[0] = kBoxHalfX;
        box.halfSize[1] = 1000.0f;
        box.halfSize[2] = kBoxHalfZ;
        SteeringBoxes = {box};

        SetRoundNumberTuning();
        InstallSmallUnitTable();
        FortTuning& t = TheFortTuning();
        const std::pair<size_t, float> flight[] = {{0xA4, 0.01f}, {0xB4, 1}, {0xBC, 0.1f}, {0xB0, 1}, {0xC0, 20},
                                                   {0x78, 1}, {0x8C, 1}, {0x7C, 0.5f}, {0x94, 2}, {0x88, 1},
                                                   {0x98, 4}, {0x9C, 2},  {0xA0, 1}};
        for (auto [offset, value] : flight) t.At(offset) = value;
        Fort* fort = TheFortList.first;
        EXPECT_NE(fort, nullptr);
        if (!fort) return out;
        EXPECT_NE(fort->scriptMachine, nullptr);
        EXPECT_EQ(fort->z, kStartZ);
        // The thrust decision's two rates have no writer in the fortress
        // code yet: the values of this toy flight model.
        fort->thrustAcceleration = 1.0f;
        fort->thrustDeceleration = 0.05f;

        TheGameClock.Reset();
        out.leftmostBeside = 1e9f;
        for (out.frames = 0; out.frames < maxFrames; ++out.frames) {
            clock_.Advance(32);
            SimulationFrame(0);
            for (int k = 0; k < 2; ++k)
                if (fort->ai.routeWaypoint == &points[k]) out.steeredToEachLinkPoint[k] = true;
            if (std::fabs(fort->z) <= kBoxHalfZ) out.leftmostBeside = std::min(out.leftmostBeside, fort->x);
            if (std::fabs(fort->x) < kBoxHalfX && std::fabs(fort->z) < kBoxHalfZ) out.enteredBox = true;
            const float dz = kGoalZ - fort->z;
            if (fort->ai.arrivalFlag && std::sqrt(fort->x * fort->x + dz * dz) < kArrivalBand) {
                out.arrived = true;
                break;
            }
        }
        out.x = fort->x;
        out.z = fort->z;
        EXPECT_EQ(fort->scriptMachine->fault, ScriptFault::None);
        ShutdownGameSession();
        TickIndex = 0;
        return out;
    }
};

TEST_F(AiRouteEndToEnd, AComputerFortressFliesRoundTheBoxThroughTheLinkPointsAndArrives) {
    const Outcome first = Fly(3000);
    EXPECT_TRUE(first.arrived) << first.frames << " frames, at " << first.x << ", " << first.z;
    EXPECT_FALSE(first.enteredBox);
    // It passed the box on the west, where the link points are.
    EXPECT_LT(first.leftmostBeside, -kBoxHalfX);
    EXPECT_TRUE(first.steeredToEachLinkPoint[0]);
    EXPECT_TRUE(first.steeredToEachLinkPoint[1]);
    EXPECT_LT(first.frames, 1000);
    // The same seed, clock and scripts fly the same way.
    const Outcome second = Fly(3000);
    EXPECT_EQ(second.frames, first.frames);
    EXPECT_EQ(second.x, first.x);
    EXPECT_EQ(second.z, first.z);
}

}  // namespace
}  // namespace velmora
