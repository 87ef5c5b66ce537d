// Math into a variable: unary functions (ops 71-74), two-argument functions
// (ops 75-84) and distances (ops 85-88).
#include <cmath>

#include "platform/base/game_random.h"
#include "platform/base/trunc_to_int.h"
#include "platform/trig/fast_trig.h"
#include "script/ai_steering.h"
#include "script/script_references.h"
#include "script/script_step.h"

namespace velmora {

namespace {

// The function number is the script's own byte, so a number without a case gives 0, and RunMathOp
// still stores that 0 in the destination variable.
float Unary(uint8_t function, float x) {
    switch (function) {
    case 0: return FastCos(x);
    case 1: return FastCos(x - kHalfPi);
    case 2: return std::sqrt(x);
    case 3: return FastCos(x - kHalfPi);  // the sine, taken as the cosine a quarter turn on
    // WrapAngle works on its argument in place; x is this function's copy, so the script variable
    // it came from keeps its value.
    case 4: WrapAngle(x); return x;
    case 5: {
        // The runtime's random number modulo n: 0..|n| - 1; n = 0 gives 0.
        const int32_t n = TruncToInt(x);
        // The test comes after the truncation, so 0.75 also ends here instead of reaching the
        // remainder with a divisor of 0.
        if (n == 0) return 0.0f;
        // In 64 bits the signed remainder follows the sign of the random number and not that of n:
        // a random 12 gives 2 for n = 5 and for n = -5.
        return float(int64_t(GameRand()) % int64_t(n));
    }
    default: return 0.0f;
    }
}

// Function 0 wraps both angles before it takes their difference, so whole turns in the operands
// drop out; the order of a and b matters to both functions.
float Binary(uint8_t function, float a, float b) {
    switch (function) {
    case 0: {
        WrapAngle(a);
        WrapAngle(b);
        return AngleDifference(a, b);
    }
    case 1: return FastAtan2(a, b);
    default: return 0.0f;
    }
}

// The op fixes which family each selector belongs to: the same byte 1 is a fortress in op 85 and a
// world object in op 88. The selectors sit at 4 and 5, behind the function byte and the two bytes
// of the destination.
float Distance(ScriptStep& s) {
    ScriptVM& vm = s.vm;
    const uint8_t function = s.U8(1);
    const uint8_t first = s.U8(4), second = s.U8(5);
    switch (s.op) {
    case 85:
        return DistanceFortToFort(function, ScriptRefs::GetFortRef(&vm, first), ScriptRefs::GetFortRef(&vm, second));
    case 86:
        return DistanceFortToObject(function, ScriptRefs::GetFortRef(&vm, first),
                                    ScriptRefs::GetWorldObjectRef(&vm, second));
    case 87:
        return DistanceObjectToFort(function, ScriptRefs::GetWorldObjectRef(&vm, first),
                                    ScriptRefs::GetFortRef(&vm, second));
    default:
        return DistanceObjectToObject(function, ScriptRefs::GetWorldObjectRef(&vm, first),
                                      ScriptRefs::GetWorldObjectRef(&vm, second), vm.currentFort);
    }
}

}  // namespace

// The function byte is at 1, the destination variable at 2 and the operands start at 4. A second
// operand begins where the first ends: at 5 after an I8, at 6 after an I16 or a variable id, at 8
// after an F32. The result is complete before SetVar, so the destination may also be an operand.
void RunMathOp(ScriptStep& s) {
    const uint8_t f = s.U8(1);
    float result;
    switch (s.op) {
    case 71: result = Unary(f, s.Var(4)); break;
    case 72: result = Unary(f, float(s.I8(4))); break;
    case 73: result = Unary(f, float(s.I16(4))); break;
    case 74: result = Unary(f, s.F32(4)); break;
    case 75: result = Binary(f, s.Var(4), s.Var(6)); break;
    case 76: result = Binary(f, s.Var(4), float(s.I8(6))); break;
    case 77: result = Binary(f, s.Var(4), float(s.I16(6))); break;
    case 78: result = Binary(f, s.Var(4), s.F32(6)); break;
    case 79: result = Binary(f, float(s.I8(4)), s.Var(5)); break;
    case 80: result = Binary(f, float(s.I16(4)), s.Var(6)); break;
    case 81: result = Binary(f, s.F32(4), s.Var(8)); break;
    case 82: result = Binary(f, float(s.I8(4)), float(s.I8(5))); break;
    case 83: result = Binary(f, float(s.I16(4)), float(s.I16(6))); break;
    case 84: result = Binary(f, s.F32(4), s.F32(8)); break;
    default: result = Distance(s); break;
    }
    s.SetVar(2, result);
}

}  // namespace velmora
