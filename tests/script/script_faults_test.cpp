// Malformed scripts: every fault stops its machine with one report on
// standard error, later runs do nothing, and a restart runs it again.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "script_fixture.h"

namespace velmora::test {
namespace {

class ScriptFaultsTest : public ScriptFixture {};

// One malformed script and the fault it must raise.
struct FaultCase {
    const char* what;
    std::function<void(ScriptAssembler&)> build;  // the code after "inc var0" at entry 0
    ScriptFault fault;
    // Changes the assembled file before it is written, for damage the assembler cannot express.
    // The one case that uses it overwrites the first entry with 0x7FFF, so not even the leading
    // "inc" runs.
    std::function<void(ScriptFile&)> patch = nullptr;
};

TEST_F(ScriptFaultsTest, EachFaultStopsTheMachineWithOneReportUntilItsRestart) {
    const FaultCase cases[] = {
        {"opcode above 150", [](ScriptAssembler& a) { a.Raw({151}); }, ScriptFault::BadOpcode},
        {"instruction past the code", [](ScriptAssembler& a) { a.Raw({40, 0, 0}); }, ScriptFault::InstructionOutside},
        {"running off the end", [](ScriptAssembler&) {}, ScriptFault::InstructionOutside},
        {"jump outside", [](ScriptAssembler& a) { a.Emit("jump", {U16(5000)}); }, ScriptFault::TargetOutside},
        {"call outside", [](ScriptAssembler& a) { a.Emit("call", {U16(5000)}); }, ScriptFault::TargetOutside},
        {"switch target outside", [](ScriptAssembler& a) { a.Emit("switch2", {Var(9), U16(4000), U16(4000)}); },
         ScriptFault::TargetOutside},
        {"random target outside", [](ScriptAssembler& a) { a.Emit("random2", {U16(4000), U16(4000)}); },
         ScriptFault::TargetOutside},
        {"return to outside", [](ScriptAssembler& a) { a.Emit("push_i16", {I16(3000)}).Emit("return"); },
         ScriptFault::TargetOutside},
        {"return from an empty stack", [](ScriptAssembler& a) { a.Emit("return"); }, ScriptFault::StackUnderflow},
        {"pop from an empty stack", [](ScriptAssembler& a) { a.Emit("pop_var", {Var(1)}); }, ScriptFault::StackUnderflow},
        {"push past 128 bytes", [](ScriptAssembler& a) {
             // Each pass pushes and nothing pops. The stack has to fill before the guard against
             // loops that never yield steps in, or the fault would be NoYield.
             a.Label("l").Emit("push_i8", {I8(1)}).Emit("jump", {Code("l")});
         }, ScriptFault::StackOverflow},
        {"calls past 128 bytes", [](ScriptAssembler& a) { a.Label("l").Emit("call", {Code("l")}); },
         ScriptFault::StackOverflow},
        {"string outside", [](ScriptAssembler& a) { a.Emit("print_str", {U16(900)}); }, ScriptFault::BadString},
        {"string in an empty block", [](ScriptAssembler& a) { a.Emit("text_str", {Sel(1), U16(0)}); },
         ScriptFault::BadString},
        {"name index beyond the count", [](ScriptAssembler& a) { a.Emit("object_by_name", {Sel(0), U8(0)}); },
         ScriptFault::BadName},
        {"creation with a bad name", [](ScriptAssembler& a) {
             // Nothing here adds a name to the script, so the name lookup has no entry to find.
             a.Emit("create_str_packed_name", {Str("d"), U8(0), U8(3), Sel(0)});
         }, ScriptFault::BadName},
        {"skipping past the code", [](ScriptAssembler& a) { a.Emit("if_zero", {Var(0)}); }, ScriptFault::InstructionOutside},
        {"skipping a bad opcode", [](ScriptAssembler& a) { a.Emit("if_zero", {Var(0)}).Raw({200}); },
         ScriptFault::BadOpcode},
        {"a loop that never yields", [](ScriptAssembler& a) { a.Label("l").Emit("jump", {Code("l")}); },
         ScriptFault::NoYield},
        {"entry outside the code", [](ScriptAssembler& a) { a.Emit("yield"); }, ScriptFault::TargetOutside,
         [](ScriptFile& f) { f.code[0] = 0xff; f.code[1] = 0x7f; }},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptAssembler a;
        // Counts the runs in var0. It also makes var0 nonzero, so the "if_zero" cases take the
        // path that skips the next instruction, which is where their faults lie.
        a.Emit("inc", {Var(0)});
        c.build(a);
        ScriptFile file = a.Build();
        if (c.patch) c.patch(file);
        WriteMissionFile(WriteScriptFile(file));
        ASSERT_EQ(LoadMissionScript("mission1"), 0);
        ScriptVM vm(nullptr);
        // One capture spans both ticks, so a second report from the stopped machine would show up
        // in the same text.
        testing::internal::CaptureStderr();
        RunScriptTick(&vm);
        RunScriptTick(&vm);
        const std::string reports = testing::internal::GetCapturedStderr();
        EXPECT_EQ(vm.fault, c.fault);
        const size_t first = reports.find("Script fault: .\\aiscript\\testworld\\mission1.bin, code offset");
        EXPECT_NE(first, std::string::npos) << reports;
        // Searches on from just behind the first report. If there was none, first + 1 wraps to 0
        // and the whole text is searched, but the check above has failed by then.
        EXPECT_EQ(reports.find("Script fault", first + 1), std::string::npos) << "reported twice: " << reports;
        EXPECT_NE(reports.find(ScriptFaultText(c.fault)), std::string::npos) << reports;
        // 1 when the code was entered, 0 in the patched case, whose entry lies outside the code.
        const float runs = vm.variables[0];
        EXPECT_LE(runs, 1.0f);  // the second run did nothing
        // A push or call that overflows must not leave the top beyond the end of the stack.
        EXPECT_LE(vm.stackTop, uint32_t(kScriptStackSize));
        // A restart runs it again (the same fault is not reported again).
        testing::internal::CaptureStderr();
        vm.Restart(0);
        RunScriptTick(&vm);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        // Restart keeps the variables, so var0 goes from 1 to 2 when the code is entered again; in
        // the patched case it stays 0.
        EXPECT_EQ(vm.variables[0], runs + (c.patch ? 0.0f : 1.0f));
        EXPECT_EQ(vm.fault, c.fault);
    }
}

TEST_F(ScriptFaultsTest, AnotherMachineOnTheSameScriptIsNotStoppedByTheFault) {
    ScriptAssembler a;
    // With var1 nonzero the machine takes the jump to 9000, outside the code. With var1 at 0 it
    // skips the jump, increments var0 and yields.
    a.Emit("if_nonzero", {Var(1)}).Emit("jump", {U16(9000)}).Emit("inc", {Var(0)}).Emit("yield");
    auto bad = Mission(a);
    // No load happens between the two machines, so both run the same image and differ only in
    // var1.
    ScriptVM good(nullptr);
    bad->variables[1] = 1.0f;
    // Captured just to keep the expected report out of the test output.
    testing::internal::CaptureStderr();
    RunScriptTick(bad.get());
    testing::internal::GetCapturedStderr();
    // Runs after the faulting machine, so a fault kept with the shared script instead of the
    // machine would stop this one too.
    RunScriptTick(&good);
    EXPECT_EQ(bad->fault, ScriptFault::TargetOutside);
    EXPECT_EQ(good.fault, ScriptFault::None);
    EXPECT_EQ(good.variables[0], 1.0f);
}

}  // namespace
}  // namespace velmora::test
