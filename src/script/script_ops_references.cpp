// References: ops 42-52 (copy, text from a string, clear), 120 (name
// object) and 121-124 (a Fort's object mask).
#include "fort/fort.h"
#include "script/script_references.h"
#include "script/script_step.h"
#include "world/world_model.h"

namespace velmora {

namespace {

void CopyRef(ScriptVM& vm, int kind, uint8_t to, uint8_t from) {
    using namespace ScriptRefs;
    switch (kind) {
    case 0: SetFortRef(&vm, to, GetFortRef(&vm, from)); break;
    case 1: SetWorldObjectRef(&vm, to, GetWorldObjectRef(&vm, from)); break;
    case 2: SetUnitRef(&vm, to, GetUnitRef(&vm, from)); break;
    case 3: SetMovingObjectRef(&vm, to, GetMovingObjectRef(&vm, from)); break;
    default: SetTextRef(&vm, to, GetTextRef(&vm, from)); break;
    }
}

void ClearRef(ScriptVM& vm, int kind, uint8_t sel) {
    using namespace ScriptRefs;
    switch (kind) {
    case 0: SetFortRef(&vm, sel, nullptr); break;
    case 1: SetWorldObjectRef(&vm, sel, nullptr); break;
    case 2: SetUnitRef(&vm, sel, nullptr); break;
    case 3: SetMovingObjectRef(&vm, sel, nullptr); break;
    default: SetTextRef(&vm, sel, nullptr); break;
    }
}

void NameObject(ScriptStep& s) {
    const uint8_t index = s.U8(2);
    const ScriptImage& image = *s.vm.image;
    if (int32_t(index) >= image.nameCount) {
        s.Fail(ScriptFault::BadName);
        return;
    }
    // A script without a name block has no objects for its names.
    WorldObject* object = index < image.nameObjects.size() ? image.nameObjects[index] : nullptr;
    ScriptRefs::SetWorldObjectRef(&s.vm, s.U8(1), object);
}

// The mask bit of the world object named by the selector at 2; 0 without
// an object or for a mask index outside 0..31.
uint32_t MaskBit(ScriptStep& s) {
    WorldObject* object = ScriptRefs::GetWorldObjectRef(&s.vm, s.U8(2));
    if (!object || object->maskIndex < 0 || object->maskIndex > 31) return 0;
    return 1u << object->maskIndex;
}

}  // namespace

void RunReferenceOp(ScriptStep& s) {
    ScriptVM& vm = s.vm;
    const uint8_t op = s.op;
    if (op >= 42 && op <= 46) return CopyRef(vm, op - 42, s.U8(1), s.U8(2));
    if (op == 47) {
        const char* text = s.Str(2);
        if (text) ScriptRefs::SetTextRef(&vm, s.U8(1), text);
        return;
    }
    if (op >= 48 && op <= 52) return ClearRef(vm, op - 48, s.U8(1));
    if (op == 120) return NameObject(s);
    Fort* fort = ScriptRefs::GetFortRef(&vm, s.U8(1));
    if (!fort) return;
    switch (op) {
    case 121: {
        const uint32_t bit = MaskBit(s);
        if (bit) fort->ai.objectMask |= bit;
        return;
    }
    case 122: fort->ai.objectMask = 0xffffffffu; return;
    case 123: {
        const uint32_t bit = MaskBit(s);
        if (bit) fort->ai.objectMask &= ~bit;
        return;
    }
    case 124: fort->ai.objectMask = 0; return;
    default: return;
    }
}

}  // namespace velmora
