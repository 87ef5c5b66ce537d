// Scripts with random damage: assembled scripts whose code bytes are
// overwritten at random (fixed seed) load and run without reading or
// writing out of bounds; a machine either runs on or stops with a fault.
#include <gtest/gtest.h>

#include <random>

#include "script_fixture.h"

namespace velmora::test {
namespace {

class ScriptRandomCodeTest : public ScriptFixture {};

ScriptAssembler Sample() {
    ScriptAssembler a;
    a.Label("e0").Emit("push_i8", {I8(3)}).Emit("call", {Code("sub")}).Emit("pop_var", {Var(2)});
    a.Emit("switch3", {Var(1), Code("e0"), Code("e1"), Code("e2")});
    a.Label("e1").Emit("print_str_var2", {Str("values"), Var(0), Var(1)}).Emit("text_str", {Sel(1), Str("x*")});
    a.Emit("if_text_match", {Op(0), Sel(1), Sel(14)}).Emit("create_str_packed_name", {Str("d"), U8(0x21), Name("n"), Sel(3)});
    a.Label("e2").Emit("random4", {Code("e0"), Code("e1"), Code("e2"), Code("sub")}).Emit("yield");
    a.Label("sub").Emit("arith_i8", {Op(3), Id(1), I8(0)}).Emit("wait_i8", {I8(0)}).Emit("return");
    a.Entry(0, "e0").Entry(1, "e1").Entry(2, "e2");
    return a;
}

TEST_F(ScriptRandomCodeTest, DamagedCodeRunsOrStopsWithAFault) {
    const ScriptFile clean = Sample().Build();
    std::mt19937 random(20261210);
    int faulted = 0;
    testing::internal::CaptureStderr();
    for (int round = 0; round < 100; ++round) {
        ScriptFile file = clean;
        const int hits = 1 + int(random() % 6);
        for (int i = 0; i < hits; ++i) file.code[random() % file.code.size()] = uint8_t(random());
        WriteMissionFile(WriteScriptFile(file));
        ASSERT_EQ(LoadMissionScript("mission1"), 0);
        ScriptVM vm(nullptr);
        for (uint32_t entry = 0; entry < 3; ++entry) {
            vm.Restart(entry);
            SetTick(entry * 10);
            RunScriptTick(&vm);
            RunScriptTick(&vm);
            ASSERT_LE(vm.stackTop, uint32_t(kScriptStackSize));
            if (vm.fault == ScriptFault::None) ASSERT_LT(vm.pc, vm.CodeSize());
            else ++faulted;
        }
    }
    testing::internal::GetCapturedStderr();
    EXPECT_GT(faulted, 0);  // the damage does reach the checks
}

}  // namespace
}  // namespace velmora::test
