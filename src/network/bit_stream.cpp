/*
 * Packs values into a byte buffer bit by bit, lowest bit first, and reads them back in the same
 * order. Positions count from first_; limit_ bounds writing and used_ bounds reading, so a read
 * cannot go past what was written or supplied. A write beyond the limit is dropped silently, while
 * a read beyond used_ gives 0 and sets overrun_.
 */
#include "network/bit_stream.h"

#include <algorithm>
#include <cstring>

namespace velmora {

namespace {
// Caps the byte count at 536870911 so that the bit count, 4294967288 at most, fits in 32 bits.
uint32_t BitsOf(size_t bytes) { return uint32_t(std::min<size_t>(bytes, size_t(UINT32_MAX / 8)) * 8); }
}  // namespace

BitStream::BitStream(uint8_t* buffer, size_t bytes, uint32_t firstBit, bool clear)
    : out_(buffer), in_(buffer), sizeBits_(BitsOf(bytes)), first_(firstBit) {
    if (clear && buffer) std::memset(buffer, 0, bytes);
    limit_ = first_ < sizeBits_ ? sizeBits_ - first_ : 0;
}

BitStream::BitStream(const uint8_t* buffer, size_t bytes, uint32_t firstBit)
    : in_(buffer), sizeBits_(BitsOf(bytes)), first_(firstBit) {
    limit_ = first_ < sizeBits_ ? sizeBits_ - first_ : 0;
    // A read-only buffer arrives filled, so all of its bits count as used from the start.
    used_ = limit_;
}

void BitStream::SetLimit(uint32_t bits) {
    const uint32_t room = first_ < sizeBits_ ? sizeBits_ - first_ : 0;
    limit_ = std::min(bits, room);
    // Lowering the limit also cuts the readable part; raising it again does not bring those bits
    // back.
    used_ = std::min(used_, limit_);
}

void BitStream::WriteBit(uint32_t bit) {
    if (!out_ || position_ >= limit_) return;
    // With first_ 3 and position_ 7, bit 10 of the buffer is meant: byte 1, mask 4.
    const uint32_t at = first_ + position_;
    const uint8_t mask = uint8_t(1u << (at & 7));
    if (bit) out_[at >> 3] |= mask;
    else out_[at >> 3] &= uint8_t(~mask);
    ++position_;
    used_ = std::max(used_, position_);
}

uint32_t BitStream::ReadBit() {
    if (!in_ || position_ >= used_) {
        overrun_ = true;
        return 0;
    }
    const uint32_t at = first_ + position_;
    ++position_;
    return (in_[at >> 3] >> (at & 7)) & 1u;
}

// Write(6, 3) stores 0, 1, 1. Counts above 32 are treated as 32, and Read does the same.
void BitStream::Write(uint32_t value, int count) {
    for (int i = 0; i < count && i < 32; ++i) WriteBit((value >> i) & 1u);
}

uint32_t BitStream::Read(int count) {
    uint32_t value = 0;
    for (int i = 0; i < count && i < 32; ++i) value |= ReadBit() << i;
    return value;
}

}  // namespace velmora
