/*
 * Walks a stream of four-byte headers, each followed by size * count bytes of items, and turns
 * each instruction into one line of text. DecodeExecuteStream() checks that an instruction fits in
 * the length before Line() reads its items. InstructionOffset() takes the same steps but returns a
 * position instead of text.
 */
#include "support/execute_stream_decoder.h"

#include <cstdio>

namespace velmora {

namespace {

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

std::string Line(uint8_t opcode, uint8_t size, uint16_t count, const uint8_t* items) {
    // Holds one item at a time, at most 34 characters for PROCESSVERTICES; the line itself grows
    // as a string, so the count does not matter here.
    char text[64];
    std::string line;
    auto pairs = [&](const char* name) {
        line = name;
        for (uint16_t i = 0; i < count; ++i) {
            std::snprintf(text, sizeof text, " %u=%u", U32(items + 8 * i), U32(items + 8 * i + 4));
            line += text;
        }
    };
    switch (opcode) {
    case 3:
        line = "TRIANGLE";
        for (uint16_t i = 0; i < count; ++i) {
            const uint8_t* t = items + size_t(size) * i;
            std::snprintf(text, sizeof text, " %u,%u,%u/%04X", U16(t), U16(t + 2), U16(t + 4), U16(t + 6));
            line += text;
        }
        return line;
    case 6: pairs("STATETRANSFORM"); return line;
    case 7: pairs("STATELIGHT"); return line;
    case 8: pairs("STATERENDER"); return line;
    case 9:
        line = "PROCESSVERTICES";
        for (uint16_t i = 0; i < count; ++i) {
            const uint8_t* p = items + size_t(size) * i;
            std::snprintf(text, sizeof text, " %u %u %u %u", U32(p), U16(p + 4), U16(p + 6), U32(p + 8));
            line += text;
        }
        return line;
    case 11: return "EXIT";
    default:
        std::snprintf(text, sizeof text, "OP%u x%u", opcode, count);
        return text;
    }
}

}  // namespace

std::vector<std::string> DecodeExecuteStream(const uint8_t* buffer, size_t offset, size_t length) {
    std::vector<std::string> lines;
    size_t position = offset;
    const size_t end = offset + length;
    while (position < end) {
        // Fewer than four bytes cannot hold a header, so size and count must not be read.
        if (end - position < 4) {
            lines.push_back("TRUNCATED");
            break;
        }
        const uint8_t* header = buffer + position;
        const uint8_t opcode = header[0];
        const uint8_t size = header[1];
        const uint16_t count = U16(header + 2);
        const size_t bytes = 4 + size_t(size) * count;
        // Compared with what is left, so position never passes end. With 10 bytes left, one item
        // of 8 needs 12 and gives TRUNCATED.
        if (bytes > end - position) {
            lines.push_back("TRUNCATED");
            break;
        }
        lines.push_back(Line(opcode, size, count, header + 4));
        position += bytes;
        // Whatever follows the exit within the length is not shown.
        if (opcode == 11) break;
    }
    return lines;
}

// Unlike the decoder, this walks on past an exit and does not ask that the found instruction's
// items fit, only its header. After a first instruction with two 8-byte items, index 1 gives
// offset + 20.
size_t InstructionOffset(const uint8_t* buffer, size_t offset, size_t length, size_t index) {
    size_t position = offset;
    const size_t end = offset + length;
    for (size_t i = 0; position + 4 <= end; ++i) {
        if (i == index) return position;
        position += 4 + size_t(buffer[position + 1]) * U16(buffer + position + 2);
    }
    return SIZE_MAX;
}

}  // namespace velmora
