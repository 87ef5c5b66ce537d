// Assembled scripts through the real machine: a mission that resupplies a
// fortress, damages a unit, sets fog and weather and keeps the score, and a
// fortress AI that measures and steers round a blocking collider through
// the link points.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "fort/fort_tick.h"
#include "frontend/front_end_state.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "gameui/game_screen_gui.h"
#include "scene/render_scene.h"
#include "scene/weather/weather_effect.h"
#include "script/script_variables.h"
#include "script/script_vm.h"
#include "script_fixture.h"
#include "unit/fort_unit.h"
#include "world/link_graph.h"
#include "world/steering_obstacles.h"
#include "world/world_model.h"

namespace velmora::test {
namespace {

class ScriptPropertiesEndToEndTest : public ScriptFixture {
protected:
    // The weather effect, fog state, link graph, steering boxes and score pointer are globals that
    // outlive a test, so they are put back here. Score points at a local of the test body that is
    // already gone by now, so it has to be cleared. The base teardown runs last.
    void TearDown() override {
        DeleteWeatherEffect();
        FogControllerSetMode(0, -1.0f, -1.0f);
        ScriptFogStart = ScriptFogEnd = -1.0f;
        LinkGraph = LinkGraphTables{};
        SteeringBoxes.clear();
        Score = nullptr;
        ScriptFixture::TearDown();
    }
};

TEST_F(ScriptPropertiesEndToEndTest, MissionResuppliesDamagesSetsFogWeatherAndScore) {
    ScoreScreen score;
    Score = &score;
    Fort* fort = AddFort(10.0f, 20.0f);
    UnitType type{};
    type.maxHitPoints = 100.0f;
    type.scaleRangeFactor = 4.0f;
    FortUnit* unit = AddUnit(fort, &type, 3.0f, 0.0f, 100.0f);
    AddUnit(fort, &type, 6.0f, 0.0f, 100.0f);

    ScriptAssembler a;
    // The Fort has to be selected first, because the resource writes below go to the current Fort
    // and copy_unit picks its unit from it.
    a.Emit("copy_fort", {Sel(1), Sel(28)});
    a.Emit("set_f32", {Var(0x58), F32(500.0f)}).Emit("set_f32", {Var(0x59), F32(250.5f)});
    a.Emit("set_i16", {Var(0x5a), I16(125)});
    a.Emit("copy_unit", {Sel(0), Sel(25)});  // the current Fort's first unit
    // A quarter of the type's 100 hit points leaves 25, which is above zero, so no removal may be
    // requested.
    a.Emit("set_f32", {Var(0xcc), F32(0.25f)});
    // The two distances come before the mode, since the fog controller takes them up when the mode
    // is written.
    a.Emit("set_f32", {Var(0xf0), F32(100.0f)}).Emit("set_f32", {Var(0xf1), F32(900.0f)});
    a.Emit("set_i8", {Var(0xef), I8(2)});
    a.Emit("set_i8", {Var(0xed), I8(1)}).Emit("set_f32", {Var(0xee), F32(0.75f)});
    // Row 0x12e picks the player whose record the next write changes, so 42 lands in statistic 0
    // of player 0.
    a.Emit("set_i8", {Var(0x12e), I8(0)}).Emit("set_i8", {Var(0x103), I8(42)});
    a.Emit("set_var", {Var(0), Var(0x6e)});  // the Fort's unit health
    a.Emit("yield");
    auto vm = Mission(a);
    RunScriptTick(vm.get());

    ASSERT_EQ(vm->fault, ScriptFault::None);
    EXPECT_EQ(fort->crystal, 500.0f);
    EXPECT_EQ(fort->ore, 250.5f);
    EXPECT_EQ(fort->rock, 125.0f);
    EXPECT_EQ(unit->hitPoints, 25.0f);
    EXPECT_EQ(unit->removalRequested, 0u);
    EXPECT_EQ(FogControllerMode(), 2);
    EXPECT_EQ(FogControllerStart(), 100.0f);
    EXPECT_EQ(FogControllerEnd(), 900.0f);
    ASSERT_NE(TheWeatherEffect, nullptr);
    EXPECT_EQ(vm->weatherDensity, 0.75f);
    EXPECT_EQ(ScoreScreen::PlayerStat(&score, 0, 0), 42);
}

// The script's turn and speed multipliers are the ones the flight values
// use: a mission halves the fortress's turn rate and doubles its speed
// limits.
TEST_F(ScriptPropertiesEndToEndTest, FlightMultipliersFromTheScriptScaleTheFlightValues) {
    FortTuning& ft = TheFortTuning();
    const FortTuning kept = ft;
    // Plain ones in this stretch of the tuning table keep the flight values above zero. The table
    // is global, so the copy in kept goes back at the end.
    for (size_t at = 0x78; at <= 0xC0; at += 4) ft.At(at) = 1.0f;
    Fort* fort = AddFort(1000.0f, 2000.0f);
    fort->heading = 1.0f;
    fort->massFactor = 1.0f;
    fort->tick.power.forward = 10.0f;
    fort->tick.power.turn = 10.0f;
    ComputeFlightValues(fort);
    const float turn = fort->maxTurnRate;
    const float speed = fort->tick.flight.speedLimit;
    const float boost = fort->tick.flight.boostLimit;
    // A baseline of zero would pass the comparisons below whatever the multipliers did.
    ASSERT_GT(turn, 0.0f);
    ASSERT_GT(speed, 0.0f);

    ScriptAssembler a;
    a.Emit("copy_fort", {Sel(1), Sel(28)});
    a.Emit("set_f32", {Var(0x52), F32(0.5f)}).Emit("set_f32", {Var(0x53), F32(2.0f)});
    a.Emit("yield");
    auto vm = Mission(a);
    RunScriptTick(vm.get());
    ASSERT_EQ(vm->fault, ScriptFault::None);
    // The script stores just the multipliers, so the flight values are computed again before they
    // are compared with the baseline.
    ComputeFlightValues(fort);
    EXPECT_FLOAT_EQ(fort->maxTurnRate, turn * 0.5f);
    EXPECT_FLOAT_EQ(fort->tick.flight.speedLimit, speed * 2.0f);
    EXPECT_FLOAT_EQ(fort->tick.flight.boostLimit, boost * 2.0f);
    ft = kept;
}

TEST_F(ScriptPropertiesEndToEndTest, AiMeasuresAndSteersRoundACollider) {
    // A box across the way from (0, -100) to the waypoint (0, 100), and
    // link points beside it.
    WorldObject points[2];
    points[0].position[0] = -80.0f;
    points[0].position[2] = -40.0f;
    points[1].position[0] = -80.0f;
    points[1].position[2] = 40.0f;
    LinkGraph.pointCount = 2;
    LinkGraph.points = {&points[0], &points[1]};
    LinkGraph.nextHop = {0, 0, 1, 1};
    // The points share x = -80 and lie 40 either side of z = 0, hence 80 between them and 0 from a
    // point to itself.
    LinkGraph.distance = {0, 80, 80, 0};
    SteeringBox box;
    box.halfSize[0] = 50.0f;
    box.halfSize[1] = 1000.0f;
    box.halfSize[2] = 10.0f;
    SteeringBoxes = {box};

    ScriptAssembler ai;
    ai.Emit("copy_fort", {Sel(1), Sel(0)});
    ai.Emit("set_i8", {Var(0x74), I8(1)});
    ai.Emit("set_i8", {Var(0x54), I8(0)}).Emit("set_i8", {Var(0x56), I8(100)});
    ai.Emit("set_var", {Var(0), Var(0x7e)});
    ai.Emit("steer_waypoint", {U8(4)});
    ai.Emit("choose_turn_thrust");
    ai.Emit("yield");
    LoadAi(ai);
    Fort* fort = AddFort(0.0f, -100.0f);
    ScriptVM* machine = GiveAiMachine(fort);
    // The effective word is derived from the requested one, so the steering bit is put in both.
    fort->effectiveFlags |= 0x200;
    fort->requestedFlags |= 0x200;
    fort->turnAcceleration = 0.01f;
    fort->maxTurnRate = 0.1f;
    fort->thrustDeceleration = 1.0f;
    fort->ai.turnGain = 1.0f;
    fort->ai.thrustGain = 1.0f;
    RunScriptTick(machine);

    ASSERT_EQ(machine->fault, ScriptFault::None);
    // From (0, -100) to P0 is 80 across and 60 along, so 100. From P0 to the waypoint is 80 across
    // and 140 along, about 161.2, which gives 261.2 against 200 straight through the box. That
    // second leg passes x = -51.4 at z = 10, just clear of the box edge at -50, so P1 is not
    // needed.
    const float around = 100.0f + std::sqrt(80.0f * 80.0f + 140.0f * 140.0f);
    EXPECT_NEAR(machine->variables[0], around, 1e-2f);
    EXPECT_EQ(fort->ai.routeWaypoint, &points[0]);
    EXPECT_LT(fort->ai.desiredHeading, 0.0f);  // left of the box, toward P0
    EXPECT_EQ(fort->ai.turnCommand, 1);        // turning left
}

}  // namespace
}  // namespace velmora::test
