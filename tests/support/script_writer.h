// Compiled script files for tests: an assembler that takes instructions by
// opcode name with typed operands, resolves labels to code offsets, pools
// strings and names and fills the entry table, and a writer of the file
// (header and blocks) that can also produce malformed files.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora::test {

// One script file: the blocks and, for malformed files, header values that
// differ from the blocks and a cut at a byte count.
struct ScriptFile {
    float version = 1.62f;
    std::vector<uint8_t> code;
    std::vector<uint8_t> strings;
    std::vector<uint8_t> names;
    uint32_t nameCount = 0;
    std::optional<uint32_t> codeLength;    // header value instead of code.size()
    std::optional<uint32_t> stringLength;
    std::optional<uint32_t> nameLength;
    std::optional<size_t> truncateTo;      // cut the written file here
};

std::vector<uint8_t> WriteScriptFile(const ScriptFile& file);

// An operand of an instruction.
struct ScriptOperand {
    enum class Kind { U8, I8, U16, I16, F32, Code, Str, Name, Raw };
    Kind kind = Kind::U8;
    int64_t value = 0;
    float f = 0.0f;
    std::string text;  // label, string or name
    std::vector<uint8_t> bytes;
};

// Operand makers: Var (u16 variable id), Sel/Op/Kind/Snd/Mode/Id (u8),
// I8, I16, F32, Code (a label), Str (a pooled string), Name (a pooled
// object name, its index), U16 (a raw u16, e.g. a string offset).
ScriptOperand Var(uint16_t id);
ScriptOperand U8(uint8_t v);
inline ScriptOperand Sel(uint8_t v) { return U8(v); }
inline ScriptOperand Op(uint8_t v) { return U8(v); }
ScriptOperand I8(int8_t v);
ScriptOperand I16(int16_t v);
ScriptOperand U16(uint16_t v);
ScriptOperand F32(float v);
ScriptOperand Code(const std::string& label);
ScriptOperand Str(const std::string& text);
ScriptOperand Name(const std::string& name);
// The arithmetic instructions name their variable with one byte and skip
// the byte after it.
ScriptOperand Id(uint8_t id);

// The opcode of an instruction name ("jump", "set_f32", "create_str_var_name",
// ...); -1 for an unknown name.
int ScriptOpcode(const std::string& name);
// The length of an opcode (opcode byte included).
int ScriptOpcodeLength(int opcode);

class ScriptAssembler {
public:
    // Reserves the entry table (entries default to the first instruction).
    explicit ScriptAssembler(int entryCount = 3);

    // Defines a label at the next instruction.
    ScriptAssembler& Label(const std::string& label);
    // Points entry `index` at a label.
    ScriptAssembler& Entry(int index, const std::string& label);
    // Appends an instruction; the operands must fill the opcode's length.
    ScriptAssembler& Emit(const std::string& name, const std::vector<ScriptOperand>& operands = {});
    ScriptAssembler& Emit(int opcode, const std::vector<ScriptOperand>& operands = {});
    // Appends raw bytes to the code.
    ScriptAssembler& Raw(const std::vector<uint8_t>& bytes);

    // The offset of a pooled string (added when new), and of a name.
    uint16_t StringOffset(const std::string& text);
    uint8_t NameIndex(const std::string& name);
    // The code offset of a label (after Build or once defined).
    uint16_t LabelOffset(const std::string& label) const;
    // The code offset of the next instruction.
    uint16_t Here() const { return uint16_t(code_.size()); }

    // The resolved code and the whole file.
    std::vector<uint8_t> BuildCode() const;
    ScriptFile Build() const;
    std::vector<uint8_t> Bytes() const { return WriteScriptFile(Build()); }

private:
    struct Fixup {
        size_t at;
        std::string label;
    };
    int entryCount_;
    std::vector<uint8_t> code_;
    std::vector<std::string> entryLabels_;
    std::map<std::string, uint16_t> labels_;
    std::vector<Fixup> fixups_;
    std::vector<uint8_t> strings_;
    std::map<std::string, uint16_t> stringOffsets_;
    std::vector<std::string> names_;
};

}  // namespace velmora::test
