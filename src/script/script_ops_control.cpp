// Control, branches and the stack: ops 0-5, 19-28 and 134-150.
#include <algorithm>
#include <cstring>

#include "game/app_state.h"
#include "fort/fort_builder.h"
#include "platform/base/game_random.h"
#include "platform/base/trunc_to_int.h"
#include "script/script_references.h"
#include "script/script_step.h"

namespace velmora {

namespace {

void PushFloat(ScriptStep& s, float v) {
    uint8_t bytes[4];
    StoreF32LE(bytes, v);
    s.Push(bytes, 4);
}

// A reference travels as the 4 bytes the script sees and, beside the
// stack, the pointer itself with its kind.
void PushRef(ScriptStep& s, ScriptRefKind kind, const void* pointer) {
    // On a 64-bit build these bytes hold just the low half of the address, so the full pointer has
    // to travel beside them.
    uint8_t bytes[4];
    StoreU32LE(bytes, uint32_t(reinterpret_cast<uintptr_t>(pointer)));
    s.Push(bytes, 4, kind, pointer);
}

// The reference popped into a reference of `kind`: null unless the slot
// holds a reference of that kind whose bytes the script left unchanged.
const void* PopRef(ScriptStep& s, ScriptRefKind kind, bool* ok) {
    uint8_t bytes[4];
    ScriptVM::StackRef ref;
    *ok = s.Pop(bytes, 4, &ref);
    // Two outcomes are kept apart: a failed pop clears ok, while a slot of the wrong kind or with
    // altered bytes leaves ok true and yields null.
    if (!*ok || ref.kind != kind) return nullptr;
    if (LoadU32LE(bytes) != uint32_t(reinterpret_cast<uintptr_t>(ref.pointer))) return nullptr;
    return ref.pointer;
}

// With BuilderFlag set, the script runs on past this op and the builder, if there is one, is
// marked finished. Otherwise the game is over and the machine stays on this instruction. It yields
// in both cases.
void End(ScriptStep& s) {
    s.vm.yieldFlag = 1;
    if (BuilderFlag) {
        if (TheFortBuilder) TheFortBuilder->finished = 1;
        return;  // moves past
    }
    GameOver = 1;
    s.Stay();
}

// n must be a power of two, since n - 1 serves as a bit mask. The targets follow the opcode as
// 16-bit words: with n = 4, index 3 reads its target at offset 7.
void RandomBranch(ScriptStep& s, int n) {
    const int index = (GameRand() >> 1) & (n - 1);
    s.Jump(s.U16(1 + 2 * index));
}

// Out-of-range values take the nearest end: with n = 2, a value of -1 picks the first target and 7
// the second. The targets start at offset 3, after the opcode and the two-byte variable operand.
void Switch(ScriptStep& s, int n) {
    const int32_t index = std::clamp(TruncToInt(s.Var(1)), int32_t(0), int32_t(n - 1));
    s.Jump(s.U16(3 + 2 * index));
}

}  // namespace

void RunControlOp(ScriptStep& s) {
    ScriptVM& vm = s.vm;
    const uint8_t op = s.op;
    switch (op) {
    case 0: s.Jump(s.U16(1)); return;
    case 1: {
        uint8_t ret[2];
        // The return address is the instruction after this one, which is 3 bytes long.
        StoreU16LE(ret, uint16_t(s.pc + 3));
        // The jump depends on the push, so the called code never starts without its return address
        // on the stack.
        if (s.Push(ret, 2)) s.Jump(s.U16(1));
        return;
    }
    case 2: {
        uint8_t ret[2];
        if (s.Pop(ret, 2)) s.Jump(LoadU16LE(ret));
        return;
    }
    case 3: vm.yieldFlag = 1; return;
    case 4: End(s); return;
    case 5: return;
    case 19: RandomBranch(s, 2); return;
    case 20: RandomBranch(s, 4); return;
    case 21: RandomBranch(s, 8); return;
    case 134: PushFloat(s, float(s.I8(1))); return;
    case 135: PushFloat(s, float(s.I16(1))); return;
    case 136: PushFloat(s, s.F32(1)); return;
    case 137: PushFloat(s, s.Var(1)); return;
    case 138: PushRef(s, ScriptRefKind::Fort, ScriptRefs::GetFortRef(&vm, s.U8(1))); return;
    case 139: PushRef(s, ScriptRefKind::WorldObject, ScriptRefs::GetWorldObjectRef(&vm, s.U8(1))); return;
    case 140: PushRef(s, ScriptRefKind::Unit, ScriptRefs::GetUnitRef(&vm, s.U8(1))); return;
    case 141: PushRef(s, ScriptRefKind::MovingObject, ScriptRefs::GetMovingObjectRef(&vm, s.U8(1))); return;
    case 142: PushRef(s, ScriptRefKind::Text, ScriptRefs::GetTextRef(&vm, s.U8(1))); return;
    case 143: {
        uint8_t bytes[4];
        if (s.Pop(bytes, 4)) s.SetVar(1, LoadF32LE(bytes));
        return;
    }
    // Discards two bytes, the size of the return address op 1 pushes.
    case 149: s.Pop(nullptr, 2); return;
    case 150: vm.stackTop = 0; return;
    default: break;
    }
    // The number of targets comes from the opcode: op 22 has 2 and op 28 has 8.
    if (op >= 22 && op <= 28) return Switch(s, op - 20);
    if (op >= 144 && op <= 148) {
        // Same order as the pushes in ops 138-142, so each pop expects the kind its matching push
        // stored.
        static constexpr ScriptRefKind kKinds[5] = {ScriptRefKind::Fort, ScriptRefKind::WorldObject,
                                                    ScriptRefKind::Unit, ScriptRefKind::MovingObject,
                                                    ScriptRefKind::Text};
        bool ok = false;
        const void* p = PopRef(s, kKinds[op - 144], &ok);
        // A failed pop leaves the reference as it was, whereas a mismatched slot goes on and sets
        // it to null.
        if (!ok) return;
        const uint8_t sel = s.U8(1);
        switch (op) {
        case 144: ScriptRefs::SetFortRef(&vm, sel, static_cast<Fort*>(const_cast<void*>(p))); break;
        case 145: ScriptRefs::SetWorldObjectRef(&vm, sel, static_cast<WorldObject*>(const_cast<void*>(p))); break;
        case 146: ScriptRefs::SetUnitRef(&vm, sel, static_cast<FortUnit*>(const_cast<void*>(p))); break;
        case 147: ScriptRefs::SetMovingObjectRef(&vm, sel, static_cast<MovingObject*>(const_cast<void*>(p))); break;
        default: ScriptRefs::SetTextRef(&vm, sel, static_cast<const char*>(p)); break;
        }
    }
}

}  // namespace velmora
