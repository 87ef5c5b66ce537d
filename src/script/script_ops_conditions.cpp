// Conditions: ops 29-37 and 59-70. A test that fails skips the next
// instruction.
#include "script/script_references.h"
#include "script/script_step.h"

namespace velmora {

namespace {

// Equality is exact, with no tolerance for rounding. An unknown operator counts as a failed test,
// so the next instruction is skipped.
bool Compare(uint8_t op, float a, float b) {
    switch (op) {
    case 0: return a == b;
    case 1: return a != b;
    case 2: return a >= b;
    case 3: return a <= b;
    case 4: return a > b;
    case 5: return a < b;
    default: return false;
    }
}

// Operators 0 (the same) and 1 (different); any other fails.
bool SameOrDifferent(uint8_t op, bool same) {
    if (op == 0) return same;
    if (op == 1) return !same;
    return false;
}

// The kind numbers follow the order of the opcodes, both in 33-36 and in the pairs of 61-68, so
// reordering the cases would change what those ops test.
const void* Ref(ScriptVM& vm, int kind, uint8_t sel) {
    switch (kind) {
    case 0: return ScriptRefs::GetFortRef(&vm, sel);
    case 1: return ScriptRefs::GetWorldObjectRef(&vm, sel);
    case 2: return ScriptRefs::GetUnitRef(&vm, sel);
    default: return ScriptRefs::GetMovingObjectRef(&vm, sel);
    }
}

}  // namespace

void RunConditionOp(ScriptStep& s) {
    ScriptVM& vm = s.vm;
    const uint8_t op = s.op;
    switch (op) {
    case 29: return s.Test(Compare(s.U8(1), s.Var(2), float(s.I8(4))));
    case 30: return s.Test(Compare(s.U8(1), s.Var(2), float(s.I16(4))));
    case 31: return s.Test(Compare(s.U8(1), s.Var(2), s.F32(4)));
    case 32: return s.Test(Compare(s.U8(1), s.Var(2), s.Var(4)));
    case 37: {
        const char* a = ScriptRefs::GetTextRef(&vm, s.U8(2));
        const char* b = ScriptRefs::GetTextRef(&vm, s.U8(3));
        return s.Test(SameOrDifferent(s.U8(1), MatchWildcardName(a, b)));
    }
    case 59: return s.Test(s.Var(1) != 0.0f);
    case 60: return s.Test(s.Var(1) == 0.0f);
    case 69: {
        // A null text and an empty one count alike here and in op 70, which keeps the two ops
        // exact opposites.
        const char* t = ScriptRefs::GetTextRef(&vm, s.U8(1));
        return s.Test(t && t[0]);
    }
    case 70: {
        const char* t = ScriptRefs::GetTextRef(&vm, s.U8(1));
        return s.Test(!t || !t[0]);
    }
    default: break;
    }
    // References are compared by pointer, so two null references are the same.
    if (op >= 33 && op <= 36) {
        const int kind = op - 33;
        return s.Test(SameOrDifferent(s.U8(1), Ref(vm, kind, s.U8(2)) == Ref(vm, kind, s.U8(3))));
    }
    // 61..68: a reference not null (odd) or null (even), four kinds in turn.
    const int kind = (op - 61) / 2;
    // Op 66, for example, gives (66 - 61) / 2 = 2, the unit reference, and being even it passes
    // when that reference is null.
    const bool present = Ref(vm, kind, s.U8(1)) != nullptr;
    s.Test((op & 1) ? present : !present);
}

}  // namespace velmora
