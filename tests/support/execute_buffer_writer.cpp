/*
 * Collects vertices and instructions in two separate byte lists, so a test may add them in either
 * order, and joins them only in Bytes(). Each instruction method writes a four-byte header through
 * Header(), then its items, low byte first. Nothing checks indices, counts or the order of
 * instructions, so a test can build a broken stream as easily as a sound one.
 */
#include "support/execute_buffer_writer.h"

#include "platform/base/byte_io.h"

namespace velmora {

namespace {

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void PutF32(std::vector<uint8_t>& out, float f) {
    uint8_t b[4];
    StoreF32LE(b, f);
    out.insert(out.end(), b, b + 4);
}

}  // namespace

uint16_t ExecuteBufferWriter::AddLitVertex(float x, float y, float z, uint32_t color, uint32_t specular, float tu,
                                           float tv) {
    // Taken before the bytes go in, so the first vertex gets 0. The index has 16 bits: past 65536
    // vertices it starts again from 0.
    const uint16_t index = uint16_t(VertexCount());
    PutF32(vertices_, x);
    PutF32(vertices_, y);
    PutF32(vertices_, z);
    // Fills the place where a screen vertex has rhw, which keeps both kinds at the 32 bytes
    // VertexCount() divides by.
    PutU32(vertices_, 0);
    PutU32(vertices_, color);
    PutU32(vertices_, specular);
    PutF32(vertices_, tu);
    PutF32(vertices_, tv);
    return index;
}

uint16_t ExecuteBufferWriter::AddScreenVertex(float sx, float sy, float sz, float rhw, uint32_t color,
                                              uint32_t specular, float tu, float tv) {
    const uint16_t index = uint16_t(VertexCount());
    PutF32(vertices_, sx);
    PutF32(vertices_, sy);
    PutF32(vertices_, sz);
    PutF32(vertices_, rhw);
    PutU32(vertices_, color);
    PutU32(vertices_, specular);
    PutF32(vertices_, tu);
    PutF32(vertices_, tv);
    return index;
}

// Size is the bytes of one item, not of the whole instruction: a reader finds the next header at 4
// + size * count.
void ExecuteBufferWriter::Header(uint8_t opcode, uint8_t size, uint16_t count) {
    instructions_.push_back(opcode);
    instructions_.push_back(size);
    PutU16(instructions_, count);
}

void ExecuteBufferWriter::States(uint8_t opcode, std::initializer_list<std::pair<uint32_t, uint32_t>> states) {
    // A state and its value take 4 bytes each, hence 8; two pairs make an instruction of 4 + 16 =
    // 20 bytes.
    Header(opcode, 8, uint16_t(states.size()));
    for (const auto& [state, value] : states) {
        PutU32(instructions_, state);
        PutU32(instructions_, value);
    }
}

void ExecuteBufferWriter::StateRender(std::initializer_list<std::pair<uint32_t, uint32_t>> states) {
    States(8, states);
}
void ExecuteBufferWriter::StateLight(std::initializer_list<std::pair<uint32_t, uint32_t>> states) {
    States(7, states);
}
void ExecuteBufferWriter::StateTransform(std::initializer_list<std::pair<uint32_t, uint32_t>> states) {
    States(6, states);
}

void ExecuteBufferWriter::ProcessVertices(uint32_t flags, uint16_t start, uint16_t dest, uint32_t count) {
    // One item of 4 + 2 + 2 + 4 bytes; the closing zero word brings it to the 16 the header
    // declares.
    Header(9, 16, 1);
    PutU32(instructions_, flags);
    PutU16(instructions_, start);
    PutU16(instructions_, dest);
    PutU32(instructions_, count);
    PutU32(instructions_, 0);
}

void ExecuteBufferWriter::Triangles(std::initializer_list<std::array<uint16_t, 3>> triangles, uint16_t flags) {
    // Three indices and the flags word make 8 bytes, and every triangle of the call gets the same
    // flags.
    Header(3, 8, uint16_t(triangles.size()));
    for (const auto& t : triangles) {
        PutU16(instructions_, t[0]);
        PutU16(instructions_, t[1]);
        PutU16(instructions_, t[2]);
        PutU16(instructions_, flags);
    }
}

void ExecuteBufferWriter::Lines(std::initializer_list<std::array<uint16_t, 2>> lines) {
    Header(2, 4, uint16_t(lines.size()));
    for (const auto& l : lines) {
        PutU16(instructions_, l[0]);
        PutU16(instructions_, l[1]);
    }
}

// A bare header with no items. No other method adds it, so a stream that needs an end must call
// this last.
void ExecuteBufferWriter::Exit() { Header(11, 0, 0); }

// The items go in as given, whatever itemSize * count says, so the header can claim more or fewer
// bytes than follow.
void ExecuteBufferWriter::Raw(uint8_t opcode, uint8_t itemSize, uint16_t count, const std::vector<uint8_t>& items) {
    Header(opcode, itemSize, count);
    instructions_.insert(instructions_.end(), items.begin(), items.end());
}

std::vector<uint8_t> ExecuteBufferWriter::Bytes() const {
    // Vertices must come first: VertexBytes() then doubles as the offset of the first instruction.
    std::vector<uint8_t> out = vertices_;
    out.insert(out.end(), instructions_.begin(), instructions_.end());
    return out;
}

}  // namespace velmora
