/*
 * Checks the numbered variables that scripts read and write as floats. Low ids are the machine's
 * own variables; higher ones reach the mission machine, the current fortress and its AI, the game
 * clock, the weather and the score records. The tests write with SetScriptVariable, then read back
 * with GetScriptVariable or look at the field behind the id. In the cases here, an id that cannot
 * be reached reads 0 and a write to it is dropped.
 */
#include <gtest/gtest.h>

#include "frontend/front_end_state.h"
#include "game/game_clock.h"
#include "scene/weather/weather_effect.h"
#include "script/script_variables.h"
#include "script/script_neighbours.h"
#include "script_fixture.h"

namespace velmora::test {
namespace {

// Gives the tests a mission machine, one fortress and that fortress's AI machine. The current
// fortress is left for each test to set, because many ids depend on it.
class ScriptVariablesTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        LoadYieldingScripts();
        mission_ = std::make_unique<ScriptVM>(nullptr);
        // Ids from 0xe3 on find the mission's variables through this global, whichever machine
        // asks.
        MissionMachine = mission_.get();
        fort_ = AddFort();
        ai_ = GiveAiMachine(fort_);
    }
    std::unique_ptr<ScriptVM> mission_;
    Fort* fort_ = nullptr;
    ScriptVM* ai_ = nullptr;
};

TEST_F(ScriptVariablesTest, MachineVariablesExistBelowEachMachinesCount) {
    SetScriptVariable(mission_.get(), 20, 3.5f);
    EXPECT_EQ(GetScriptVariable(mission_.get(), 20), 3.5f);
    // Id 20 is past the AI machine's last variable, 15, so the write is dropped and the read gives
    // 0.
    SetScriptVariable(ai_, 20, 3.5f);  // the AI machine has 16
    EXPECT_EQ(GetScriptVariable(ai_, 20), 0.0f);
    SetScriptVariable(ai_, 15, 1.0f);
    EXPECT_EQ(ai_->variables[15], 1.0f);
    // The mission's variables 0..7 from every machine; an AI's 0..3 through its fort.
    SetScriptVariable(ai_, 0xe3 + 7, 9.0f);
    EXPECT_EQ(mission_->variables[7], 9.0f);
    mission_->currentFort = fort_;
    // The ids start at 0xb0 for variable 0, so 0xb3 is variable 3 of the current fortress's AI
    // machine.
    SetScriptVariable(mission_.get(), 0xb3, 4.0f);
    EXPECT_EQ(ai_->variables[3], 4.0f);
    EXPECT_EQ(GetScriptVariable(mission_.get(), 0xb3), 4.0f);
}

TEST_F(ScriptVariablesTest, FortIdsNeedACurrentFortAndWritesAFortSimulatedHere) {
    ScriptVM& vm = *mission_;
    vm.currentFort = nullptr;
    SetScriptVariable(&vm, 0x4a, 20.0f);
    EXPECT_EQ(GetScriptVariable(&vm, 0x4a), 0.0f);
    // The period is still the 10 it started with, so the write without a current fortress went
    // nowhere.
    EXPECT_EQ(fort_->ai.period, 10);
    vm.currentFort = fort_;
    EXPECT_EQ(GetScriptVariable(&vm, 0x4a), 10.0f);
    fort_->authoritative = 0;  // a remote fortress: reads work, writes do nothing
    SetScriptVariable(&vm, 0x4a, 20.0f);
    EXPECT_EQ(fort_->ai.period, 10);
    EXPECT_EQ(GetScriptVariable(&vm, 0x4a), 10.0f);
    fort_->authoritative = 1;
    // The fortress is authoritative again, so this write is dropped because of the id and not
    // because the fortress is remote.
    SetScriptVariable(&vm, 0xae, 0.0f);  // read only
    EXPECT_EQ(GetScriptVariable(&vm, 0xae), 1.0f);
}

// Each row writes a value and reads the same id back. Integers lose the fraction towards zero,
// while a flag is tested against zero before any cut, so -0.5 counts as set. Signed bytes wrap:
// 383 is 0x17f and keeps 0x7f = 127, and 200 reads as 200 - 256 = -56.
TEST_F(ScriptVariablesTest, Conversions) {
    ScriptVM& vm = *mission_;
    vm.currentFort = fort_;
    struct Row {
        const char* what;
        uint16_t id;
        float write;
        float read;
    } rows[] = {
        {"2.9 into an integer", 0x4a, 2.9f, 2.0f},
        {"-2.9 into an integer", 0x4a, -2.9f, -2.0f},
        {"an f32 as it is", 0x40, -2.9f, -2.9f},
        {"a flag written -0.5 is set", 0x96, -0.5f, 1.0f},
        {"a flag written 0 is clear", 0x96, 0.0f, 0.0f},
        {"a requested flag", 0xa7, 3.0f, 1.0f},
        {"a byte keeps the low 8 bits, sign-extended", 0xf2, 383.0f, 127.0f},
        {"a byte of 255 reads -1", 0xf3, 255.0f, -1.0f},
        {"the machine flag is 0 or 1", 0x102, -7.0f, 1.0f},
        {"an AI panel byte", 0xb4, 200.0f, -56.0f},
        {"an object id without a current object", 0xc0, 5.0f, 0.0f},
        {"the frame counter stores an integer", 0xe2, 5.9f, 5.0f},
        {"0x131", 0x131, 5.0f, 0.0f},
        {"0xffff", 0xffff, 5.0f, 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        SetScriptVariable(&vm, r.id, r.write);
        EXPECT_EQ(GetScriptVariable(&vm, r.id), r.read);
    }
    // The 3.0 written to 0xa7 became the single bit 0x2, not the number 3.
    EXPECT_EQ(fort_->requestedFlags & 0x2, 0x2u);
}

// Writing some goals has side effects: 0x4e switches the thrust goal on and 0x4c switches it off
// again, and a new waypoint value clears the route countdown.
TEST_F(ScriptVariablesTest, AiGoalsSetAndDropTheirEnables) {
    ScriptVM& vm = *mission_;
    vm.currentFort = fort_;
    SetScriptVariable(&vm, 0x4e, 50.0f);
    EXPECT_EQ(fort_->ai.thrustEnable, 1u);
    SetScriptVariable(&vm, 0x4c, 1.0f);
    EXPECT_EQ(fort_->ai.thrustEnable, 0u);
    SetScriptVariable(&vm, 0x51, 1.0f);
    EXPECT_EQ(fort_->ai.turnEnable, 1u);
    fort_->ai.routeCountdown = 4;
    SetScriptVariable(&vm, 0x55, 1.0f);
    EXPECT_EQ(fort_->ai.routeCountdown, 0);
    EXPECT_EQ(fort_->ai.waypoint[1], 1.0f);
    SetScriptVariable(&vm, 0x80, 2.0f);
    // The write only records the entry and marks the start as pending.
    EXPECT_EQ(ai_->startPending, 1u);
    EXPECT_EQ(ai_->entryIndex, 2u);
}

TEST_F(ScriptVariablesTest, GlobalsAndTheClockCountersAreUnsigned) {
    // While the clock is frozen the time is read from frozenTime. Both counters have the top bit
    // set, so a signed conversion would give negative numbers.
    TheGameClock.freezeCount = 1;
    TheGameClock.frozenTime = 0xFFFFFFF0u;
    TheGameClock.tickCounter = 0x80000000u;
    EXPECT_EQ(GetScriptVariable(ai_, 0xe0), float(0xFFFFFFF0u));
    EXPECT_EQ(GetScriptVariable(ai_, 0xe1), 2147483648.0f);
    SetScriptVariable(ai_, 0xe1, 1.0f);  // read only
    EXPECT_EQ(TheGameClock.tickCounter, 0x80000000u);
    SetScriptVariable(ai_, 0xeb, 3.7f);
    EXPECT_EQ(ai_->worldObjectFilter, 3u);
    SetScriptVariable(ai_, 0xed, 2.0f);  // a weather effect of that kind
    // An assertion that stops the test, because the next line goes through the pointer.
    ASSERT_NE(TheWeatherEffect, nullptr);
    EXPECT_EQ(TheWeatherEffect->Kind(), 2);
    SetScriptVariable(ai_, 0xee, 0.25f);
    EXPECT_EQ(GetScriptVariable(ai_, 0xee), 0.25f);
    EXPECT_EQ(TheWeatherEffect->Density(), 0.25f);
    SetScriptVariable(ai_, 0xed, 9.0f);  // stored unchanged; no effect of that kind
    EXPECT_EQ(GetScriptVariable(ai_, 0xed), 9.0f);
    EXPECT_EQ(TheWeatherEffect, nullptr);
}

TEST_F(ScriptVariablesTest, StatisticsIdsNeedTheScoreScreen) {
    // With no score screen the write is dropped and the read gives 0; the same write works once
    // Score is set.
    SetScriptVariable(mission_.get(), 0x12d, 7.5f);
    EXPECT_EQ(FortSpawnValue, 0.0f);
    EXPECT_EQ(GetScriptVariable(mission_.get(), 0x12e), 0.0f);
    ScoreScreen score;
    ScoreTeamByte(&score, 1) = 2;
    ScoreTeamByte(&score, 3) = 2;
    Score = &score;
    ScriptVM& vm = *mission_;
    SetScriptVariable(&vm, 0x12d, 7.5f);
    EXPECT_EQ(FortSpawnValue, 7.5f);
    // Only the low byte is kept: 0x10f becomes 0x0f.
    SetScriptVariable(&vm, 0x12c, 0x10f);
    EXPECT_EQ(ScriptMessageMask, 0x0f);
    SetScriptVariable(&vm, 0x130, 2.0f);
    // The result is a mask with one bit per player of team 2: bit 1 and bit 3 give 2 + 8 = 10.
    EXPECT_EQ(GetScriptVariable(&vm, 0x127), 10.0f);  // players 1 and 3
    EXPECT_EQ(GetScriptVariable(&vm, 0x128), 4.0f);
    EXPECT_EQ(GetScriptVariable(&vm, 0x129), 2.0f);
    EXPECT_EQ(GetScriptVariable(&vm, 0x126), 1.0f);
    EXPECT_EQ(GetScriptVariable(&vm, 0x12a), 0.0f);
    SetScriptVariable(&vm, 0x12e, 9.0f);  // a player index outside the records
    SetScriptVariable(&vm, 0x118, 1.0f);
    EXPECT_EQ(GetScriptVariable(&vm, 0x118), 0.0f);
}

}  // namespace
}  // namespace velmora::test
