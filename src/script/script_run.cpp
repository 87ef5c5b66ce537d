/*
 * Runs a script machine for one tick. RunScriptTick resets what lasts one run only, then loops:
 * StartAtEntry loads a requested entry's code offset into the PC, and Step checks one instruction,
 * hands it to its family's handler through Dispatch and moves the PC by what the handler left in
 * its ScriptStep. Faults go through Report and hold the machine until the fault is cleared.
 * Handlers reach the byte stack through Push and Pop. After the loop an AI machine's steering
 * commands go into its fortress's control bits.
 */
#include <cstdio>
#include <cstring>

#include "fort/fort.h"
#include "platform/debug/call_trace.h"
#include "script/script_clock.h"
#include "script/script_step.h"

namespace velmora {

namespace {

// A run that executes this many instructions without yielding or waiting
// would hold the game forever; it is stopped as a fault instead.
constexpr uint32_t kMaxInstructionsPerRun = 1000000;

void Report(ScriptVM& vm, uint32_t pc, ScriptFault fault) {
    vm.fault = fault;
    vm.yieldFlag = 1;
    const ScriptImage* image = vm.image.get();
    // Each code offset prints once per image, so a script that faults at the same place after
    // every restart does not flood the log. The fault is already set, so the machine stops either
    // way.
    if (image && !image->reportedFaults.insert(pc).second) return;
    std::fprintf(stderr, "Script fault: %s, code offset %u: %s\n",
                 image ? image->path.c_str() : "(no script)", unsigned(pc), ScriptFaultText(fault));
}

}  // namespace

void StopScriptOnFault(ScriptVM& vm, uint32_t pc, ScriptFault fault) { Report(vm, pc, fault); }

namespace {

void Dispatch(ScriptStep& step) {
    const uint8_t op = step.op;
    // Later tests lean on earlier ones: op <= 18 means 6..18 below because 0..5 has already
    // returned. What no test takes, 94..119 and 125..133, goes to RunFortOp.
    if (op <= 5 || (op >= 19 && op <= 28) || op >= 134) return RunControlOp(step);
    if (op <= 18) return RunMessageOp(step);
    if ((op >= 29 && op <= 37) || (op >= 59 && op <= 70)) return RunConditionOp(step);
    if ((op >= 38 && op <= 41) || (op >= 53 && op <= 58)) return RunVariableOp(step);
    if (op >= 71 && op <= 88) return RunMathOp(step);
    if (op >= 89 && op <= 93) return RunWaitOp(step);
    if ((op >= 42 && op <= 52) || (op >= 120 && op <= 124)) return RunReferenceOp(step);
    return RunFortOp(step);
}

// Starts at the pending entry; false after a fault.
bool StartAtEntry(ScriptVM& vm) {
    const uint32_t size = vm.CodeSize();
    // The code begins with 16-bit entry offsets: entry 3 is read from bytes 6 and 7, so the code
    // needs at least 8 bytes. The 64-bit product keeps a huge index, such as -1 stored through
    // variable 0x80, from wrapping past the check.
    const uint64_t slot = uint64_t(vm.entryIndex) * 2;
    if (slot + 2 > size) {
        Report(vm, 0, ScriptFault::TargetOutside);
        return false;
    }
    const uint32_t target = LoadU16LE(vm.Code() + slot);
    if (target >= size) {
        Report(vm, uint32_t(slot), ScriptFault::TargetOutside);
        return false;
    }
    vm.pc = target;
    vm.stackTop = 0;
    vm.startPending = 0;
    vm.currentFort = vm.ownerFort;
    return true;
}

// Runs the instruction at the PC; false after a fault.
bool Step(ScriptVM& vm) {
    const uint32_t size = vm.CodeSize();
    const uint32_t pc = vm.pc;
    if (pc >= size) {
        Report(vm, pc, ScriptFault::InstructionOutside);
        return false;
    }
    const uint8_t op = vm.Code()[pc];
    if (op >= kScriptOpcodeCount) {
        Report(vm, pc, ScriptFault::BadOpcode);
        return false;
    }
    const uint32_t length = uint32_t(kScriptOpLength[op]);
    if (uint64_t(pc) + length > size) {
        Report(vm, pc, ScriptFault::InstructionOutside);
        return false;
    }
    ScriptStep step{vm, pc, vm.Code() + pc, op};
    Dispatch(step);
    if (step.fault != ScriptFault::None) {
        Report(vm, pc, step.fault);
        return false;
    }
    if (step.moved) {
        vm.pc = step.next;
        return true;
    }
    uint32_t next = pc + length;
    if (step.skipNext) {
        // The failed test skips the following instruction by its length.
        if (next >= size) {
            Report(vm, pc, ScriptFault::InstructionOutside);
            return false;
        }
        const uint8_t skipped = vm.Code()[next];
        if (skipped >= kScriptOpcodeCount) {
            Report(vm, next, ScriptFault::BadOpcode);
            return false;
        }
        // With a test of length 4 at offset 10 and a skipped instruction of length 3 at 14, the PC
        // becomes 17. An offset past the end is caught by the next Step.
        next += uint32_t(kScriptOpLength[skipped]);
    }
    vm.pc = next;
    return true;
}

}  // namespace

bool ScriptStep::Push(const void* bytes, uint32_t n, ScriptRefKind kind, const void* ref) {
    if (vm.stackTop + n > kScriptStackSize) {
        Fail(ScriptFault::StackOverflow);
        return false;
    }
    std::memcpy(vm.stack + vm.stackTop, bytes, n);
    // The reference sits at the value's first byte and the other slots are cleared of leftovers.
    // Four bytes pushed at 8 put it in slot 8 and clear 9..11; Pop finds it only by landing on
    // slot 8 again.
    vm.stackRefs[vm.stackTop] = {kind, ref};
    for (uint32_t i = 1; i < n; ++i) vm.stackRefs[vm.stackTop + i] = {};
    vm.stackTop += n;
    return true;
}

bool ScriptStep::Pop(void* bytes, uint32_t n, ScriptVM::StackRef* ref) {
    if (vm.stackTop < n) {
        Fail(ScriptFault::StackUnderflow);
        return false;
    }
    vm.stackTop -= n;
    if (bytes) std::memcpy(bytes, vm.stack + vm.stackTop, n);
    if (ref) *ref = vm.stackRefs[vm.stackTop];
    return true;
}

void RunScriptTick(ScriptVM* vm) {
    TraceCall("RunScriptTick", vm);
    // A machine made before any script was loaded has nothing to run.
    if (!vm || !vm->image) return;
    if (vm->ownerFort) vm->currentFort = vm->ownerFort;
    std::fill(vm->textList.begin(), vm->textList.end(), nullptr);
    vm->currentText = nullptr;
    vm->yieldFlag = 0;
    uint32_t budget = kMaxInstructionsPerRun;
    for (;;) {
        if (vm->fault != ScriptFault::None) break;
        if (vm->wakeTick != 0 && vm->wakeTick > ScriptTickNow()) break;
        if (vm->yieldFlag) break;
        // Tested inside the loop, so an instruction that requests a new entry for this machine
        // takes effect before another one runs.
        if (vm->startPending && !StartAtEntry(*vm)) break;
        if (budget-- == 0) {
            Report(*vm, vm->pc, ScriptFault::NoYield);
            break;
        }
        if (!Step(*vm)) break;
    }
    // Reached after a wait or a fault too, so the last commands keep steering.
    if (!vm->missionFlag && vm->ownerFort) {
        FortAiSteering& ai = vm->ownerFort->ai;
        ai.turnInput = ai.turnCommand;
        ai.thrustInput = ai.thrustCommand;
        // The commands are the control bits themselves: turn 1 left, 2
        // right; thrust 1 forward, 2 back. The fortress tick cleared them
        // before this run.
        Fort* fort = vm->ownerFort;
        fort->controlBits[0] = uint8_t(fort->controlBits[0] | (uint32_t(ai.turnInput) & 3u));
        fort->controlBits[1] = uint8_t(fort->controlBits[1] | (uint32_t(ai.thrustInput) & 3u));
    }
}

}  // namespace velmora
