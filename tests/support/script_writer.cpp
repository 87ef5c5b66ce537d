/*
 * Assembles script files for tests from instruction names and typed operands. Emit looks the name
 * up in a table of lengths, appends the opcode and operands, and stops the program when the byte
 * count does not match. Strings and names are collected as they are used, while labels stay open
 * until BuildCode, so a jump may point forward. Build gathers code, strings and names in a
 * ScriptFile, and WriteScriptFile turns that into bytes, with header lengths that a test may
 * override.
 */
#include "support/script_writer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/base/byte_io.h"

namespace velmora::test {

namespace {

// Prints and aborts, so a mistake in a test's own script cannot pass for a failure of the machine.
// As it never returns, callers go on without handling the bad case.
[[noreturn]] void Misuse(const std::string& what) {
    std::fprintf(stderr, "script assembler: %s\n", what.c_str());
    std::abort();
}

// The instruction names and lengths, kept here on their own so that a
// wrong length in the machine shows in the tests.
struct OpInfo {
    const char* name;
    // In bytes, with the opcode byte included: "jump" is 1 + 2 = 3.
    int length;
};

// Fills every opcode from 0 to 150. Emit relies on the lengths, so a wrong entry here rejects
// correct operands.
std::vector<OpInfo> BuildOpTable() {
    std::vector<OpInfo> t(151, OpInfo{nullptr, 0});
    // Keeps only the pointer, so a name must live as long as the table. Literals do; the built
    // create names need static storage.
    auto set = [&t](int op, const char* name, int length) { t[size_t(op)] = {name, length}; };
    set(0, "jump", 3); set(1, "call", 3); set(2, "return", 1); set(3, "yield", 1); set(4, "end", 1);
    set(5, "nop", 1);
    set(6, "peek_message", 11); set(7, "pop_message", 11); set(8, "send_message", 11);
    set(9, "print_i8", 2); set(10, "print_i16", 3); set(11, "print_f32", 5); set(12, "print_str", 3);
    set(13, "print_text", 2); set(14, "print_var", 3); set(15, "print_str_var1", 5);
    set(16, "print_str_var2", 7); set(17, "print_str_var3", 9); set(18, "print_str_var4", 11);
    set(19, "random2", 5); set(20, "random4", 9); set(21, "random8", 17);
    static const char* switches[] = {"switch2", "switch3", "switch4", "switch5", "switch6", "switch7", "switch8"};
    // Opcodes 22 to 28. The length is the opcode, two bytes, and two more for each of the n cases:
    // switch2 takes 7, switch8 takes 19.
    for (int n = 2; n <= 8; ++n) set(20 + n, switches[n - 2], 3 + 2 * n);
    set(29, "if_var_i8", 5); set(30, "if_var_i16", 6); set(31, "if_var_f32", 8); set(32, "if_var_var", 6);
    set(33, "if_fort", 4); set(34, "if_object", 4); set(35, "if_unit", 4); set(36, "if_moving", 4);
    set(37, "if_text_match", 4);
    set(38, "set_i8", 4); set(39, "set_i16", 5); set(40, "set_f32", 7); set(41, "set_var", 5);
    set(42, "copy_fort", 3); set(43, "copy_object", 3); set(44, "copy_unit", 3); set(45, "copy_moving", 3);
    set(46, "copy_text", 3); set(47, "text_str", 4);
    set(48, "clear_fort", 2); set(49, "clear_object", 2); set(50, "clear_unit", 2); set(51, "clear_moving", 2);
    set(52, "clear_text", 2);
    set(53, "arith_i8", 5); set(54, "arith_i16", 6); set(55, "arith_f32", 8); set(56, "arith_var", 6);
    set(57, "inc", 3); set(58, "dec", 3); set(59, "if_nonzero", 3); set(60, "if_zero", 3);
    set(61, "if_fort_set", 2); set(62, "if_fort_null", 2); set(63, "if_object_set", 2);
    set(64, "if_object_null", 2); set(65, "if_unit_set", 2); set(66, "if_unit_null", 2);
    set(67, "if_moving_set", 2); set(68, "if_moving_null", 2); set(69, "if_text_set", 2);
    set(70, "if_text_empty", 2);
    set(71, "unary_var", 6); set(72, "unary_i8", 5); set(73, "unary_i16", 6); set(74, "unary_f32", 8);
    set(75, "binary_var_var", 8); set(76, "binary_var_i8", 7); set(77, "binary_var_i16", 8);
    set(78, "binary_var_f32", 10); set(79, "binary_i8_var", 7); set(80, "binary_i16_var", 8);
    set(81, "binary_f32_var", 10); set(82, "binary_i8_i8", 6); set(83, "binary_i16_i16", 8);
    set(84, "binary_f32_f32", 12);
    set(85, "dist_fort_fort", 6); set(86, "dist_fort_object", 6); set(87, "dist_object_fort", 6);
    set(88, "dist_object_object", 6);
    set(89, "wait_i8", 2); set(90, "wait_i16", 3); set(91, "wait_f32", 5); set(92, "wait_var", 3);
    set(93, "wait_ai_period", 1);
    // Creation: first text, player, position; then the second text.
    static std::vector<std::string> createNames;
    // All 24 names are made before the loop below takes a c_str(): a later push_back could move
    // the strings and leave the table with dangling pointers.
    if (createNames.empty()) {
        const char* seconds[] = {"", "_str", "_text"};
        for (int g = 0; g < 3; ++g) {
            // The bits of k choose the name's parts: 2 is text or str, 1 is var or packed, 4 is
            // sel or name. This order must match i = 8 x g + k below.
            for (int k = 0; k < 8; ++k) {
                std::string n = "create_";
                n += (k & 2) ? "text" : "str";
                n += (k & 1) ? "_var" : "_packed";
                n += (k & 4) ? "_sel" : "_name";
                n += seconds[g];
                createNames.push_back(n);
            }
        }
    }
    for (int i = 0; i < 24; ++i) {
        const int k = i % 8, g = i / 8;
        // A str operand takes two bytes, a text one, and a var position adds two. For i = 13, k =
        // 5 and g = 1: create_str_var_sel_str, opcode 107, 1 + 2 + 1 + 2 + 1 + 1 + 2 = 10 bytes.
        const int length = 1 + ((k & 2) ? 1 : 2) + 1 + ((k & 1) ? 2 : 0) + 1 + 1 + (g == 0 ? 0 : g == 1 ? 2 : 1);
        set(94 + i, createNames[size_t(i)].c_str(), length);
    }
    set(118, "save_fort_str", 4); set(119, "save_fort_text", 3); set(120, "object_by_name", 3);
    set(121, "mask_add", 3); set(122, "mask_all", 2); set(123, "mask_remove", 3); set(124, "mask_clear", 2);
    set(125, "steer_fort", 2); set(126, "steer_object", 2); set(127, "steer_moving", 2);
    set(128, "steer_waypoint", 2); set(129, "choose_turn_thrust", 1);
    set(130, "sound", 2); set(131, "sound_fort", 3); set(132, "sound_object", 3); set(133, "sound_unit", 3);
    set(134, "push_i8", 2); set(135, "push_i16", 3); set(136, "push_f32", 5); set(137, "push_var", 3);
    set(138, "push_fort", 2); set(139, "push_object", 2); set(140, "push_unit", 2); set(141, "push_moving", 2);
    set(142, "push_text", 2); set(143, "pop_var", 3); set(144, "pop_fort", 2); set(145, "pop_object", 2);
    set(146, "pop_unit", 2); set(147, "pop_moving", 2); set(148, "pop_text", 2); set(149, "drop_u16", 1);
    set(150, "clear_stack", 1);
    return t;
}

const std::vector<OpInfo>& OpTable() {
    // Built on first use and then shared, so the name pointers and lengths stay put for the whole
    // run.
    static const std::vector<OpInfo> table = BuildOpTable();
    return table;
}

ScriptOperand Make(ScriptOperand::Kind kind, int64_t value) {
    ScriptOperand o;
    o.kind = kind;
    o.value = value;
    return o;
}

}  // namespace

std::vector<uint8_t> WriteScriptFile(const ScriptFile& file) {
    ByteWriter w;
    w.F32(file.version);
    // An overriding length changes the header word alone; the data appended below keeps its real
    // size. That is how a test gets a header that lies about its contents.
    w.U32(file.codeLength.value_or(uint32_t(file.code.size())));
    w.U32(file.stringLength.value_or(uint32_t(file.strings.size())));
    w.U32(file.nameLength.value_or(uint32_t(file.names.size())));
    w.U32(file.nameCount);
    w.Append(file.code.data(), file.code.size());
    w.Append(file.strings.data(), file.strings.size());
    w.Append(file.names.data(), file.names.size());
    std::vector<uint8_t> bytes = w.Take();
    // Only ever shortens: a limit at or above the full size leaves the file whole.
    if (file.truncateTo && *file.truncateTo < bytes.size()) bytes.resize(*file.truncateTo);
    return bytes;
}

// Encoded exactly like U16; the separate name just shows that the operand is a variable's id.
ScriptOperand Var(uint16_t id) { return Make(ScriptOperand::Kind::U16, id); }
ScriptOperand U8(uint8_t v) { return Make(ScriptOperand::Kind::U8, v); }
ScriptOperand I8(int8_t v) { return Make(ScriptOperand::Kind::I8, v); }
ScriptOperand I16(int16_t v) { return Make(ScriptOperand::Kind::I16, v); }
ScriptOperand U16(uint16_t v) { return Make(ScriptOperand::Kind::U16, v); }
ScriptOperand F32(float v) {
    ScriptOperand o;
    o.kind = ScriptOperand::Kind::F32;
    o.f = v;
    return o;
}
// Carries the label's name only. Emit leaves two zero bytes for it and BuildCode puts the offset
// there.
ScriptOperand Code(const std::string& label) {
    ScriptOperand o;
    o.kind = ScriptOperand::Kind::Code;
    o.text = label;
    return o;
}
ScriptOperand Str(const std::string& text) {
    ScriptOperand o;
    o.kind = ScriptOperand::Kind::Str;
    o.text = text;
    return o;
}
// Becomes a one-byte index into the names, where Str becomes a two-byte offset into the strings.
ScriptOperand Name(const std::string& name) {
    ScriptOperand o;
    o.kind = ScriptOperand::Kind::Name;
    o.text = name;
    return o;
}
ScriptOperand Id(uint8_t id) {
    ScriptOperand o;
    o.kind = ScriptOperand::Kind::Raw;
    // Two bytes whatever the id: 7 becomes 07 00.
    o.bytes = {id, 0};
    return o;
}

int ScriptOpcode(const std::string& name) {
    const auto& t = OpTable();
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].name && name == t[i].name) return int(i);
    }
    // -1 marks an unknown name, which Emit turns into an abort.
    return -1;
}

int ScriptOpcodeLength(int opcode) {
    // Length 0 can never match in Emit, where the opcode byte alone makes 1, so an opcode outside
    // the table always aborts there. Raw is the way to write one.
    if (opcode < 0 || opcode > 150) return 0;
    return OpTable()[size_t(opcode)].length;
}

ScriptAssembler::ScriptAssembler(int entryCount) : entryCount_(entryCount) {
    // The code opens with a table of two bytes per entry, zero until BuildCode fills it.
    // Instructions therefore start at 2 x entryCount.
    code_.assign(size_t(entryCount) * 2, 0);
    entryLabels_.resize(size_t(entryCount));
}

ScriptAssembler& ScriptAssembler::Label(const std::string& label) {
    if (labels_.count(label)) Misuse("label defined twice: " + label);
    // The offset counts from the start of the code, entry table included: with 3 entries, a label
    // set before any instruction is 6. Offsets are two bytes, so labels must lie below 65536.
    labels_[label] = uint16_t(code_.size());
    return *this;
}

ScriptAssembler& ScriptAssembler::Entry(int index, const std::string& label) {
    if (index < 0 || index >= entryCount_) Misuse("no such entry");
    // Only the name is kept, so the label may be defined later. A second call for the same index
    // replaces the first.
    entryLabels_[size_t(index)] = label;
    return *this;
}

ScriptAssembler& ScriptAssembler::Emit(const std::string& name, const std::vector<ScriptOperand>& operands) {
    const int op = ScriptOpcode(name);
    if (op < 0) Misuse("unknown instruction " + name);
    return Emit(op, operands);
}

ScriptAssembler& ScriptAssembler::Emit(int opcode, const std::vector<ScriptOperand>& operands) {
    // Taken before the opcode is pushed, so that the length check below counts it.
    const size_t start = code_.size();
    code_.push_back(uint8_t(opcode));
    for (const ScriptOperand& o : operands) {
        uint8_t b[4];
        switch (o.kind) {
        case ScriptOperand::Kind::U8:
        case ScriptOperand::Kind::I8: code_.push_back(uint8_t(o.value)); break;
        case ScriptOperand::Kind::U16:
        case ScriptOperand::Kind::I16:
            StoreU16LE(b, uint16_t(o.value));
            code_.insert(code_.end(), b, b + 2);
            break;
        case ScriptOperand::Kind::F32:
            StoreF32LE(b, o.f);
            code_.insert(code_.end(), b, b + 4);
            break;
        case ScriptOperand::Kind::Code:
            // Recorded before the two zero bytes go in, while the code's size is still the place
            // they will take.
            fixups_.push_back({code_.size(), o.text});
            code_.insert(code_.end(), 2, 0);
            break;
        case ScriptOperand::Kind::Str:
            // StringOffset may add the text to the strings as a side effect, so they lie in order
            // of first use.
            StoreU16LE(b, StringOffset(o.text));
            code_.insert(code_.end(), b, b + 2);
            break;
        case ScriptOperand::Kind::Name: code_.push_back(NameIndex(o.text)); break;
        case ScriptOperand::Kind::Raw: code_.insert(code_.end(), o.bytes.begin(), o.bytes.end()); break;
        }
    }
    const int length = ScriptOpcodeLength(opcode);
    // Catches a missing, extra or wrongly sized operand. "jump" with a U8 fills 2 bytes instead of
    // 3 and aborts.
    if (length != int(code_.size() - start))
        Misuse("operands of opcode " + std::to_string(opcode) + " fill " + std::to_string(code_.size() - start) +
               " bytes, not " + std::to_string(length));
    return *this;
}

ScriptAssembler& ScriptAssembler::Raw(const std::vector<uint8_t>& bytes) {
    // No length check, so a test can place unknown opcodes or cut an instruction short.
    code_.insert(code_.end(), bytes.begin(), bytes.end());
    return *this;
}

uint16_t ScriptAssembler::StringOffset(const std::string& text) {
    auto it = stringOffsets_.find(text);
    // A repeated text shares its first copy. "ab" then "c" get offsets 0 and 3, the NUL counted,
    // and a second "ab" gets 0 again.
    if (it != stringOffsets_.end()) return it->second;
    const uint16_t offset = uint16_t(strings_.size());
    strings_.insert(strings_.end(), text.begin(), text.end());
    strings_.push_back(0);
    stringOffsets_[text] = offset;
    return offset;
}

uint8_t ScriptAssembler::NameIndex(const std::string& name) {
    // Names are shared too. The index is one byte, so a script can tell at most 256 of them apart.
    for (size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name) return uint8_t(i);
    }
    names_.push_back(name);
    return uint8_t(names_.size() - 1);
}

uint16_t ScriptAssembler::LabelOffset(const std::string& label) const {
    auto it = labels_.find(label);
    if (it == labels_.end()) Misuse("undefined label " + label);
    return it->second;
}

std::vector<uint8_t> ScriptAssembler::BuildCode() const {
    // Works on a copy, so the assembler stays as it is and can be added to and built again.
    std::vector<uint8_t> code = code_;
    // An entry without a label starts at the first byte after the table.
    const uint16_t first = uint16_t(size_t(entryCount_) * 2);
    for (int i = 0; i < entryCount_; ++i) {
        const std::string& label = entryLabels_[size_t(i)];
        StoreU16LE(code.data() + 2 * i, label.empty() ? first : LabelOffset(label));
    }
    // All labels are known by now, so forward and backward jumps are patched alike; a label never
    // defined aborts here.
    for (const Fixup& f : fixups_) StoreU16LE(code.data() + f.at, LabelOffset(f.label));
    return code;
}

ScriptFile ScriptAssembler::Build() const {
    ScriptFile file;
    file.code = BuildCode();
    file.strings = strings_;
    for (const std::string& n : names_) {
        // Each name ends in a NUL and they keep the order of their indexes, which is what the
        // one-byte operands refer to.
        file.names.insert(file.names.end(), n.begin(), n.end());
        file.names.push_back(0);
    }
    file.nameCount = uint32_t(names_.size());
    return file;
}

}  // namespace velmora::test
