// The instruction being run: its operands, read at their positions from
// the opcode byte, and what it decided (jump, skip, fault). The run loop
// has checked that the whole instruction lies in the code before any
// handler reads it.
#pragma once

#include <cstdint>

#include "platform/base/byte_io.h"
#include "script/script_variables.h"
#include "script/script_vm.h"

namespace velmora {

inline constexpr int kScriptOpcodeCount = 151;
// The signed length of each opcode.
extern const int8_t kScriptOpLength[kScriptOpcodeCount];

struct ScriptStep {
    ScriptVM& vm;
    uint32_t pc;        // code offset of the opcode
    const uint8_t* at;  // the opcode byte
    uint8_t op;

    bool moved = false;  // next holds the code offset to go on at
    uint32_t next = 0;
    bool skipNext = false;  // the test failed: skip the following instruction
    ScriptFault fault = ScriptFault::None;

    uint8_t U8(int p) const { return at[p]; }
    int8_t I8(int p) const { return int8_t(at[p]); }
    uint16_t U16(int p) const { return LoadU16LE(at + p); }
    int16_t I16(int p) const { return LoadI16LE(at + p); }
    float F32(int p) const { return LoadF32LE(at + p); }

    // The variable named by the var operand at p.
    float Var(int p) const { return GetScriptVariable(&vm, U16(p)); }
    void SetVar(int p, float value) const { SetScriptVariable(&vm, U16(p), value); }

    void Fail(ScriptFault f) {
        if (fault == ScriptFault::None) fault = f;
    }
    // Continues at a code offset; a target outside the code is a fault.
    void Jump(uint32_t target) {
        if (target >= vm.CodeSize()) {
            Fail(ScriptFault::TargetOutside);
            return;
        }
        moved = true;
        next = target;
    }
    // Stays on this instruction (the end instruction in a game).
    void Stay() {
        moved = true;
        next = pc;
    }
    // A conditional's outcome.
    void Test(bool holds) {
        if (!holds) skipNext = true;
    }
    // The string at the str operand at p, or null (and a fault) when the
    // offset lies outside the string block.
    const char* Str(int p) {
        uint16_t offset = U16(p);
        const auto& strings = vm.image->strings;
        if (offset >= strings.size()) {
            Fail(ScriptFault::BadString);
            return nullptr;
        }
        return strings.data() + offset;
    }

    // Stack pushes and pops of the 128-byte stack.
    bool Push(const void* bytes, uint32_t n, ScriptRefKind kind = ScriptRefKind::None, const void* ref = nullptr);
    bool Pop(void* bytes, uint32_t n, ScriptVM::StackRef* ref = nullptr);
};

// Runs one instruction of each family; the dispatcher picks by opcode.
void RunControlOp(ScriptStep& step);
void RunMessageOp(ScriptStep& step);
void RunConditionOp(ScriptStep& step);
void RunVariableOp(ScriptStep& step);
void RunMathOp(ScriptStep& step);
void RunWaitOp(ScriptStep& step);
void RunReferenceOp(ScriptStep& step);
void RunFortOp(ScriptStep& step);

}  // namespace velmora
