// The block the receive thread drains the service's messages into, so that
// the service's queue never fills while the main thread is busy. Each
// message is stored as {u32 sender, u32 receiver, data, u16 size + 10}: the
// length word sits at the end, so the messages can be walked from the write
// pointer backwards.
//
// One fixed block, no allocation per message. Guarded by the session's ring
// lock; the session owns it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora {

class ReceiveRing {
public:
    static constexpr uint32_t kSize = 0x60000;
    static constexpr uint32_t kRecordOverhead = 10;

    ReceiveRing();

    // Whether a message of up to `limit` bytes (with sender and receiver)
    // still fits.
    bool HasRoom(uint32_t limit) const { return used_ + limit + 2 <= kSize; }
    // Where the next message's data goes (after its 8-byte header).
    uint8_t* NextData() { return block_.data() + used_ + 8; }
    // Stores the header and length word of the message just written.
    void Commit(uint32_t from, uint32_t to, uint32_t size);

    uint32_t Count() const { return count_; }
    uint32_t Used() const { return used_; }
    bool Empty() const { return count_ == 0; }

    // Calls fn(from, to, data, size) for every message in the order they
    // arrived, then empties the ring. Messages are found from the newest
    // backwards by their length words; a damaged chain stops the walk.
    template <class Fn>
    uint32_t TakeAll(Fn&& fn) {
        offsets_.clear();
        uint32_t end = used_;
        while (end >= kRecordOverhead && offsets_.size() < count_) {
            const uint32_t length = uint32_t(block_[end - 2]) | (uint32_t(block_[end - 1]) << 8);
            if (length < kRecordOverhead || length > end) break;
            end -= length;
            offsets_.push_back(end);
        }
        uint32_t taken = 0;
        for (size_t i = offsets_.size(); i-- > 0;) {
            const uint8_t* p = block_.data() + offsets_[i];
            const uint32_t length = LengthAt(p, i);
            fn(Load32(p), Load32(p + 4), p + 8, length - kRecordOverhead);
            ++taken;
        }
        used_ = 0;
        count_ = 0;
        return taken;
    }

private:
    static uint32_t Load32(const uint8_t* p) {
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }
    uint32_t LengthAt(const uint8_t* p, size_t i) const {
        const uint32_t next = i == 0 ? used_ : offsets_[i - 1];
        return next - uint32_t(p - block_.data());
    }

    std::vector<uint8_t> block_;
    std::vector<uint32_t> offsets_;
    uint32_t used_ = 0;
    uint32_t count_ = 0;
};

}  // namespace velmora
