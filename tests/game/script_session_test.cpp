// The script machine end to end, headless: assembled mission and AI scripts
// in the world's script folder, loaded by the real loaders at the session
// start; entries 0 and 1 run there, entry 2 runs tick by tick through the
// simulation frame on a manual clock.
#include <gtest/gtest.h>

#include <string>

#include "game/app_state.h"
#include "fort/fort.h"
#include "game/game_clock.h"
#include "app/game_session.h"
#include "game/session_fixture.h"
#include "game/simulation_frame.h"
#include "script/script_image.h"
#include "script/script_vm.h"
#include "support/script_writer.h"

namespace velmora {
namespace {

using namespace test;

class ScriptSessionTest : public SessionTest {};

std::string NewestLine(const ScriptVM& vm) { return vm.messageLines[vm.messageIndex]; }

TEST_F(ScriptSessionTest, MissionAndAiScriptsRunFromTheSessionStartToTheEnd) {
    ScriptAssembler mission;
    mission.Label("e0").Emit("set_i8", {Var(0), I8(1)}).Emit("print_str", {Str("world ready")}).Emit("yield");
    mission.Label("e1").Emit("set_i8", {Var(1), I8(1)}).Emit("yield");
    mission.Label("e2").Emit("print_str", {Str("tick program")}).Emit("wait_i8", {I8(3)});
    mission.Emit("create_str_packed_sel", {Str("winss"), U8(0x11), Sel(0), Sel(3)});
    mission.Emit("inc", {Var(2)}).Emit("wait_i8", {I8(2)}).Emit("end");
    mission.Entry(0, "e0").Entry(1, "e1").Entry(2, "e2");
    dir_.Write("aiscript/greyvale/mission0.bin", mission.Bytes());
    WriteCountingAi();

    ASSERT_EQ(StartGameSession(0), 1);
    ScriptVM* vm = MissionMachine;
    ASSERT_NE(vm, nullptr);
    EXPECT_EQ(vm->variables[0], 1.0f);  // entry 0 at the world set-up
    EXPECT_EQ(vm->variables[1], 1.0f);  // entry 1 at the start
    EXPECT_EQ(NewestLine(*vm), "world ready");
    EXPECT_EQ(vm->entryIndex, 2u);

    // The first frame after the rebase runs 5 ticks: the print and the wait
    // of 3 on the first, the fortress on the fourth, then a wait of 2.
    TheGameClock.Reset();
    SimulationFrame(0);
    ASSERT_EQ(TheGameClock.ticks, 5u);
    const uint32_t lastTick = TheGameClock.tickCounter + 4;
    EXPECT_EQ(NewestLine(*vm), "tick program");
    EXPECT_EQ(vm->variables[2], 1.0f);
    EXPECT_EQ(vm->wakeTick, lastTick - 1 + 2);
    EXPECT_EQ(vm->fault, ScriptFault::None);
    Fort* fort = vm->fortList[0];
    ASSERT_NE(fort, nullptr);
    EXPECT_EQ(TheFortList.first, fort);  // in play, from the pool
    EXPECT_EQ(fort->requestedFlags, 0x3e586f01u);
    ASSERT_NE(fort->scriptMachine, nullptr);
    EXPECT_EQ(fort->scriptMachine->ownerFort, fort);
    EXPECT_EQ(fort->scriptMachine->image, AiScriptImage);
    // The fortress tick runs its AI machine from the tick that created it:
    // the fourth and the fifth.
    EXPECT_EQ(fort->scriptMachine->variables[0], 2.0f);
    RunScriptTick(fort->scriptMachine);
    EXPECT_EQ(fort->scriptMachine->variables[0], 3.0f);
    EXPECT_EQ(GameOver, 0);

    // One tick per 32 ms frame. The wait ends once the tick counter (which
    // each frame's clock step advances before its ticks) plus the tick index
    // reaches the wake tick; then the end instruction sets GameOver.
    const uint32_t wake = vm->wakeTick;
    int frames = 0;
    while (TheGameClock.tickCounter < wake && frames < 10) {
        EXPECT_EQ(GameOver, 0);
        clock_.Advance(32);
        SimulationFrame(0);
        ASSERT_EQ(TheGameClock.ticks, 1u);
        ++frames;
    }
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(GameOver, 1);
    // It stays on the end instruction.
    const uint32_t at = vm->pc;
    GameOver = 0;
    clock_.Advance(32);
    SimulationFrame(0);
    EXPECT_EQ(vm->pc, at);
    EXPECT_EQ(GameOver, 1);
    EXPECT_EQ(vm->variables[2], 1.0f);
}

// A game started after a long wait in the menus: the script's start entry
// and its ticks read the game's own time, from about one second, so a time
// booked from the start is the time played and a 20-minute limit does not
// count the wait.
TEST_F(ScriptSessionTest, TheGameClockStartsWithTheGameNotWithTheProgram) {
    constexpr uint16_t kGameTime = 0xe0;
    ScriptAssembler mission;
    mission.Label("e0").Emit("yield");
    mission.Label("e1").Emit("set_var", {Var(0), Var(kGameTime)}).Emit("yield");
    mission.Label("e2").Emit("set_var", {Var(1), Var(kGameTime)}).Emit("wait_i8", {I8(100)});
    mission.Emit("set_var", {Var(2), Var(kGameTime)}).Emit("end");
    mission.Entry(0, "e0").Entry(1, "e1").Entry(2, "e2");
    dir_.Write("aiscript/greyvale/mission0.bin", mission.Bytes());

    TheGameClock.Reset();  // as at program start
    constexpr uint32_t kMenuWaitMs = 25 * 60 * 1000;
    clock_.Advance(kMenuWaitMs);
    ASSERT_EQ(StartGameSession(0), 1);
    ScriptVM* vm = MissionMachine;
    ASSERT_NE(vm, nullptr);
    const float start = vm->variables[0];
    EXPECT_GE(start, 1000.0f);
    EXPECT_LE(start, 1000.0f + 6 * 31);
    // The session's own start took a while on the program's clock.
    clock_.Advance(5000);
    int frames = 0;
    while (!GameOver && frames < 200) {
        clock_.Advance(32);
        SimulationFrame(0);
        ++frames;
    }
    ASSERT_EQ(GameOver, 1);
    EXPECT_GE(vm->variables[1], start) << "the first tick is not before the start";
    EXPECT_LE(vm->variables[1], start + 32.0f);
    // 100 ticks of 32 ms played, give or take the first frame's catch-up.
    const float played = vm->variables[2] - start;
    EXPECT_GE(played, 99.0f * 32.0f);
    EXPECT_LE(played, 101.0f * 32.0f + 186.0f);
}

}  // namespace
}  // namespace velmora
