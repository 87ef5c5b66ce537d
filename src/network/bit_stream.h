// A stream of single bits over a byte buffer, least significant bit first:
// bit k of the stream is bit (first + k) & 7 of byte (first + k) >> 3.
//
// A writer never writes past its limit and a reader never reads past the
// bits used (the bits a writer reached, or all bits of a buffer handed to a
// reader): such a write does nothing, such a read yields 0 and marks the
// stream as overrun, so a caller can tell truncated data from zeros.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

class BitStream {
public:
    // A writer over `bytes` bytes; `clear` zeroes the buffer first. The limit
    // starts at the whole buffer.
    BitStream(uint8_t* buffer, size_t bytes, uint32_t firstBit = 0, bool clear = false);
    // A reader over the bytes given: every bit of them is used.
    BitStream(const uint8_t* buffer, size_t bytes, uint32_t firstBit = 0);

    void SetLimit(uint32_t bits);
    void WriteBit(uint32_t bit);
    uint32_t ReadBit();
    // `count` bits (0..32) of the value, least significant first.
    void Write(uint32_t value, int count);
    uint32_t Read(int count);

    uint32_t Position() const { return position_; }
    uint32_t BitsUsed() const { return used_; }
    uint32_t Limit() const { return limit_; }
    // Bytes the bits used take: (used + 7) / 8.
    size_t BytesUsed() const { return (size_t(used_) + 7) / 8; }
    // A read went past the bits used.
    bool Overrun() const { return overrun_; }

private:
    uint8_t* out_ = nullptr;
    const uint8_t* in_ = nullptr;
    uint32_t sizeBits_ = 0;
    uint32_t first_ = 0;
    uint32_t limit_ = 0;
    uint32_t position_ = 0;
    uint32_t used_ = 0;
    bool overrun_ = false;
};

}  // namespace velmora
