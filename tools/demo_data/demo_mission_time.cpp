/*
 * Emits script commands that copy the game clock at a mission's start and later turn the
 * difference into the player's mission time statistic.
 */
#include "demo_mission_time.h"

#include "support/script_writer.h"

namespace velmora::demo {

namespace {

using namespace test;

// The game clock in milliseconds; the player's mission time statistic.
constexpr uint16_t kVarGameTime = 0xe0;
constexpr uint16_t kVarMissionTimeStat = 0x115;
constexpr uint8_t kSubtract = 1;

}  // namespace

void NoteMissionStart(ScriptAssembler& a) {
    a.Emit("set_var", {Var(kMissionStartVariable), Var(kVarGameTime)});
}

void BookMissionTime(ScriptAssembler& a) {
    a.Emit("set_var", {Var(kMissionTimeVariable), Var(kVarGameTime)});
    // The subtraction overwrites its first operand, so the clock is copied there beforehand: start
    // 5000 and end 65000 leave 60000.
    a.Emit("arith_var", {Op(kSubtract), Id(kMissionTimeVariable), Var(kMissionStartVariable)});
    a.Emit("set_var", {Var(kVarMissionTimeStat), Var(kMissionTimeVariable)});
}

}  // namespace velmora::demo
