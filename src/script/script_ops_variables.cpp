// Variables: ops 38-41 (set, copy) and 53-58 (arithmetic, increment).
#include "script/script_step.h"

namespace velmora {

namespace {

// Operator 0 adds, 1 subtracts, 2 multiplies, 3 divides (a divisor of 0
// gives 0); any other operator leaves the variable alone.
void Arithmetic(ScriptStep& s, float operand) {
    const uint16_t id = s.U8(2);  // one byte; the byte after it is not read
    const float value = GetScriptVariable(&s.vm, id);
    float result;
    switch (s.U8(1)) {
    case 0: result = value + operand; break;
    case 1: result = value - operand; break;
    case 2: result = value * operand; break;
    case 3: result = operand == 0.0f ? 0.0f : value / operand; break;
    default: return;
    }
    SetScriptVariable(&s.vm, id, result);
}

}  // namespace

void RunVariableOp(ScriptStep& s) {
    switch (s.op) {
    case 38: s.SetVar(1, float(s.I8(3))); return;
    case 39: s.SetVar(1, float(s.I16(3))); return;
    case 40: s.SetVar(1, s.F32(3)); return;
    case 41: s.SetVar(1, s.Var(3)); return;
    case 53: Arithmetic(s, float(s.I8(4))); return;
    case 54: Arithmetic(s, float(s.I16(4))); return;
    case 55: Arithmetic(s, s.F32(4)); return;
    case 56: Arithmetic(s, s.Var(4)); return;
    case 57: s.SetVar(1, s.Var(1) + 1.0f); return;
    case 58: s.SetVar(1, s.Var(1) - 1.0f); return;
    default: return;
    }
}

}  // namespace velmora
