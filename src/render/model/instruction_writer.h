// Writes execute-buffer instructions into a locked buffer, never past its
// end: an instruction that would not fit is not written and the writer
// stays failed, so the record that needed it can be refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "platform/base/byte_io.h"

namespace velmora {

class InstructionWriter {
public:
    InstructionWriter(uint8_t* buffer, size_t size, size_t start)
        : buffer_(buffer), size_(size), position_(start), start_(start) {
        if (start > size) failed_ = true;
    }

    bool ok() const { return !failed_; }
    size_t Position() const { return position_; }
    // Bytes written after the start (the instruction length).
    size_t Length() const { return position_ - start_; }
    uint8_t* Buffer() const { return buffer_; }

    // Reserves room for an instruction of count items and writes its header;
    // returns the address of the first item, or null when it does not fit.
    uint8_t* Instruction(uint8_t opcode, uint8_t itemSize, uint16_t count) {
        const uint64_t bytes = 4 + uint64_t(itemSize) * count;
        if (failed_ || bytes > size_ - position_) {
            failed_ = true;
            return nullptr;
        }
        uint8_t* header = buffer_ + position_;
        header[0] = opcode;
        header[1] = itemSize;
        StoreU16LE(header + 2, count);
        position_ += size_t(bytes);
        return header + 4;
    }

    // One instruction of {u32 state, u32 value} pairs (render, light or
    // transform states). Returns the address of the first pair, or null.
    uint8_t* States(uint8_t opcode, std::initializer_list<std::pair<uint32_t, uint32_t>> states) {
        if (states.size() == 0) return nullptr;
        uint8_t* item = Instruction(opcode, 8, uint16_t(states.size()));
        if (!item) return nullptr;
        uint8_t* p = item;
        for (const auto& [state, value] : states) {
            StoreU32LE(p, state);
            StoreU32LE(p + 4, value);
            p += 8;
        }
        return item;
    }

private:
    uint8_t* buffer_;
    size_t size_;
    size_t position_;
    size_t start_;
    bool failed_ = false;
};

}  // namespace velmora
