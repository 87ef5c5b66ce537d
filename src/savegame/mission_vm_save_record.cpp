/*
 * Turns a script machine into a fixed-size byte record and back, with one codec for the mission
 * machine and the AI machine. Packing writes the fields in a set order, with object pointers
 * replaced by save ids. Unpacking must read in that same order, since fields are found by sequence
 * alone; the checks instead read at the offsets of machine_record, so a change to the order must
 * be made in all three places. A record is checked before it is unpacked into a machine that
 * already exists, and its ids become pointers again through the resolver.
 */
#include "savegame/mission_vm_save_record.h"

#include <cmath>
#include <cstring>

#include "platform/base/byte_io.h"
#include "savegame/save_ref_resolver.h"
#include "script/script_vm.h"

namespace velmora {

namespace {

// With two-byte ids, 16 entries make each of the first three lists 32 bytes long here, against 8
// bytes for the 4 entries of the AI layout.
constexpr MachineLayout kMissionLayout{kMissionVmRecordSize, kMissionVariableCount, 16, 4, true};
constexpr MachineLayout kAiLayout{4501, kAiVariableCount, 4, 4, false};
constexpr int kTextCount = kMessageRingLines;

// Writes exactly n ids whatever the list's length, so the fields behind it keep their offsets: a
// shorter list is filled up with kNoSaveId, and entries past n are not saved.
template <class T>
void WriteIds(ByteWriter& out, SaveRefResolver& refs, SaveRefKind kind, const std::vector<T*>& list, int n) {
    for (int i = 0; i < n; ++i) out.U16(size_t(i) < list.size() ? refs.IdOf(kind, list[size_t(i)]) : kNoSaveId);
}

// The resolver is given the address of the list's own slot and may fill it only when the fix-ups
// run, so the list must not be resized before then.
template <class T>
void LinkIds(ByteReader& in, SaveRefResolver& refs, SaveRefKind kind, std::vector<T*>& list, int n) {
    for (int i = 0; i < n; ++i) {
        // Read even when the list has no slot for it; skipping the read would shift every later
        // field.
        const uint16_t id = in.U16();
        if (size_t(i) < list.size()) LinkSaveRef(refs, kind, id, &list[size_t(i)]);
    }
}

// The offsets after the variables, by layout.
struct Places {
    size_t forts, worldObjects, units, objects, fields, machineByte, texts, afterTexts;
};
Places PlacesOf(const MachineLayout& l) {
    Places p{};
    p.forts = machine_record::kVariables + 4 * size_t(l.variables);
    p.worldObjects = p.forts + 2 * size_t(l.listEntries);
    p.units = p.worldObjects + 2 * size_t(l.listEntries);
    p.objects = p.units + 2 * size_t(l.listEntries);
    p.fields = p.objects + 2 * size_t(l.objectEntries);
    p.machineByte = p.fields + 18;
    p.texts = p.machineByte + 1;
    p.afterTexts = p.texts + size_t(kTextCount) * kMessageLineSize;
    return p;
}

}  // namespace

const MachineLayout& MachineLayoutFor(bool mission) { return mission ? kMissionLayout : kAiLayout; }

// The layout follows the machine's own kind here, whereas UnpackMachineRecord trusts its caller to
// pass the matching one.
void PackMachineRecord(const ScriptVM& vm, SaveRefResolver& refs, ByteWriter& out) {
    const MachineLayout& l = MachineLayoutFor(vm.IsMission());
    const Places p = PlacesOf(l);
    const size_t start = out.Size();
    out.U8(uint8_t(vm.startPending));
    out.U8(uint8_t(vm.entryIndex));
    out.U32(vm.wakeTick);
    out.U8(uint8_t(vm.yieldFlag));
    out.U16(uint16_t(vm.worldObjectCursor));
    out.U8(uint8_t(vm.worldObjectFilter));
    // Kept in 16 bits, so code offsets up to 65535 survive a save.
    out.U16(uint16_t(vm.pc));
    out.Append(vm.stack, kScriptStackSize);
    out.U8(uint8_t(vm.stackTop));
    // Variables the machine does not have are stored as 0, which keeps the block at its full
    // length.
    for (int i = 0; i < l.variables; ++i) out.F32(size_t(i) < vm.variables.size() ? vm.variables[size_t(i)] : 0.0f);
    WriteIds(out, refs, SaveRefKind::Fort, vm.fortList, l.listEntries);
    WriteIds(out, refs, SaveRefKind::WorldObject, vm.worldObjectList, l.listEntries);
    WriteIds(out, refs, SaveRefKind::Unit, vm.unitList, l.listEntries);
    WriteIds(out, refs, SaveRefKind::MovingObject, vm.movingObjectList, l.objectEntries);
    // Nine single references of two bytes each, 18 bytes in all, read back in this order.
    out.U16(refs.IdOf(SaveRefKind::Fort, vm.ownerFort));
    out.U16(refs.IdOf(SaveRefKind::Fort, vm.targetFort));
    out.U16(refs.IdOf(SaveRefKind::Fort, vm.currentFort));
    out.U16(refs.IdOf(SaveRefKind::WorldObject, vm.currentObject));
    out.U16(refs.IdOf(SaveRefKind::WorldObject, vm.secondObject));
    out.U16(refs.IdOf(SaveRefKind::Unit, vm.currentUnit));
    out.U16(refs.IdOf(SaveRefKind::Unit, vm.secondUnit));
    out.U16(refs.IdOf(SaveRefKind::MovingObject, vm.firstMovingObject));
    out.U16(refs.IdOf(SaveRefKind::MovingObject, vm.secondMovingObject));
    out.U8(uint8_t(vm.messageIndex));
    for (int i = 0; i < kTextCount; ++i) out.Append(vm.messageLines[i], kMessageLineSize);
    out.Append(vm.lineColours, sizeof vm.lineColours);
    // The layouts part here. The mission tail is 201 bytes: the state byte at 4632, 192 bytes of
    // objectives from 4633 and 8 of weather. The AI tail is 133 bytes: 4 panel bytes from 4368,
    // one zero byte and 128 bytes of labels from 4373.
    if (l.mission) {
        out.U8(vm.stateByte);
        for (int i = 0; i < 3; ++i) out.Append(vm.objectiveTexts[i], kObjectiveTextSize);
        out.U32(uint32_t(vm.weatherKind));
        out.F32(vm.weatherDensity);
    } else {
        out.Append(vm.panelStateBytes, 4);
        out.U8(0);
        for (int i = 0; i < 4; ++i) out.Append(vm.buttonLabels[i], kButtonLabelSize);
    }
    (void)p;
    // The layout and the writer agree, or the record is not what was meant.
    if (out.Size() - start != l.size) out.Zeros(l.size > out.Size() - start ? l.size - (out.Size() - start) : 0);
}

void PackMissionVm(const ScriptVM& vm, SaveRefResolver& refs, ByteWriter& out) { PackMachineRecord(vm, refs, out); }

// Reads the body without changing a machine, so a refused record leaves the running one as it was.
// The program counter is not tested here, because only the machine knows its code size; unpacking
// deals with it.
bool CheckMachineRecord(const uint8_t* body, size_t size, const MachineLayout& l) {
    using namespace machine_record;
    if (!body || size != l.size) return false;
    const uint8_t sp = body[kStackPointer];
    // The stack is 128 bytes and its pointer moves in steps of two: 128 (full) passes, while 127
    // and 130 are refused.
    if (sp > kScriptStackSize || (sp & 1)) return false;
    for (int i = 0; i < l.variables; ++i)
        if (!std::isfinite(LoadF32LE(body + kVariables + 4 * size_t(i)))) return false;
    // The lists and fields of objects are references resolved through the
    // load's tables: an id the save holds no object for is read as none.
    if (l.mission) {
        // Compared unsigned, so a negative kind stored as a large number is refused too.
        if (LoadU32LE(body + kWeatherKind) > 2) return false;
        if (!std::isfinite(LoadF32LE(body + kWeatherDensity))) return false;
    }
    return true;
}

// The limits go unused because ids are not range-checked: an unknown one is read as none.
bool CheckMissionVmRecord(const uint8_t* body, size_t size, const SaveRecordLimits&) {
    return CheckMachineRecord(body, size, kMissionLayout);
}

// Overwrites the machine field by field, with no way back once it has begun. Stack pointer and
// weather are corrected here as well, but variables are copied as they come, so CheckMachineRecord
// is what keeps non-finite ones out.
bool UnpackMachineRecord(ScriptVM* vm, const uint8_t* body, size_t size, SaveRefResolver& refs,
                         const MachineLayout& l) {
    if (!vm || !body || size != l.size) return false;
    ByteReader in(body, size);
    vm->startPending = in.U8();
    vm->entryIndex = in.U8();
    vm->wakeTick = in.U32();
    vm->yieldFlag = in.U8();
    vm->worldObjectCursor = in.U16();
    vm->worldObjectFilter = in.U8();
    // Held back until the end, where it can be compared with the size of the loaded code.
    const uint16_t pc = in.U16();
    in.Read(vm->stack, kScriptStackSize);
    const uint8_t sp = in.U8();
    // An odd pointer is rounded down (7 becomes 6) and one beyond the stack empties it (200
    // becomes 0).
    vm->stackTop = sp <= kScriptStackSize ? uint32_t(sp & ~1u) : 0u;
    // The record holds no stack references, so those of the machine's earlier state are cleared.
    for (auto& ref : vm->stackRefs) ref = ScriptVM::StackRef{};
    // Sized by the loaded script, not by the layout: variables the record lacks stay 0, and saved
    // ones beyond the script's count are read and dropped.
    vm->variables.assign(size_t(vm->variableCount > 0 ? vm->variableCount : 0), 0.0f);
    for (int i = 0; i < l.variables; ++i) {
        const float v = in.F32();
        if (size_t(i) < vm->variables.size()) vm->variables[size_t(i)] = v;
    }
    // The lists must already have their lengths, as LinkIds fills slots but never adds any.
    LinkIds(in, refs, SaveRefKind::Fort, vm->fortList, l.listEntries);
    LinkIds(in, refs, SaveRefKind::WorldObject, vm->worldObjectList, l.listEntries);
    LinkIds(in, refs, SaveRefKind::Unit, vm->unitList, l.listEntries);
    LinkIds(in, refs, SaveRefKind::MovingObject, vm->movingObjectList, l.objectEntries);
    ResolveFortRef(refs, in.U16(), &vm->ownerFort);
    ResolveFortRef(refs, in.U16(), &vm->targetFort);
    ResolveFortRef(refs, in.U16(), &vm->currentFort);
    ResolveWorldObjectRef(refs, in.U16(), &vm->currentObject);
    ResolveWorldObjectRef(refs, in.U16(), &vm->secondObject);
    ResolveUnitRef(refs, in.U16(), &vm->currentUnit);
    ResolveUnitRef(refs, in.U16(), &vm->secondUnit);
    ResolveObjectRef(refs, in.U16(), &vm->firstMovingObject);
    ResolveObjectRef(refs, in.U16(), &vm->secondMovingObject);
    vm->messageIndex = in.U8();
    for (int i = 0; i < kTextCount; ++i) {
        in.Read(vm->messageLines[i], kMessageLineSize);
        // The saved bytes may fill the whole line, so the last one is given up for the terminator.
        vm->messageLines[i][kMessageLineSize - 1] = '\0';
    }
    in.Read(vm->lineColours, sizeof vm->lineColours);
    if (l.mission) {
        vm->stateByte = in.U8();
        for (int i = 0; i < 3; ++i) {
            in.Read(vm->objectiveTexts[i], kObjectiveTextSize);
            vm->objectiveTexts[i][kObjectiveTextSize - 1] = '\0';
        }
        const uint32_t weather = in.U32();
        // An unknown kind falls back to 0, and a non-finite density below likewise.
        vm->weatherKind = weather <= 2 ? int32_t(weather) : 0;
        const float density = in.F32();
        vm->weatherDensity = std::isfinite(density) ? density : 0.0f;
    } else {
        in.Read(vm->panelStateBytes, 4);
        // Steps over the zero byte the writer puts before the labels.
        in.U8();
        for (int i = 0; i < 4; ++i) {
            in.Read(vm->buttonLabels[i], kButtonLabelSize);
            vm->buttonLabels[i][kButtonLabelSize - 1] = '\0';
        }
    }
    // Text pointers are not in the record; the list keeps its length, but its old pointers are
    // dropped.
    vm->textList.assign(vm->textList.size(), nullptr);
    vm->currentText = nullptr;
    // Cleared before the program counter is tested; done afterwards, it would wipe out the fault
    // that test may set.
    vm->fault = ScriptFault::None;
    vm->pc = pc;
    // A save of another version of the script: its offsets mean nothing in
    // this code, so the machine stays stopped rather than run from there.
    if (pc != 0 && pc >= vm->CodeSize()) StopScriptOnFault(*vm, pc, ScriptFault::TargetOutside);
    // A program counter outside the code still counts as success: the record was applied and the
    // machine merely stands stopped.
    return in.ok();
}

bool UnpackMissionVm(ScriptVM* vm, const uint8_t* body, size_t size, SaveRefResolver& refs) {
    return UnpackMachineRecord(vm, body, size, refs, kMissionLayout);
}

}  // namespace velmora
