/*
 * Collects acknowledgement numbers per player row inside buffers that are already messages. The
 * count lives in the buffer itself, so Add and Clear edit the message directly. Message doesn't
 * empty the list; that takes a call to Clear.
 */
#include "network/pending_acks.h"

#include "network/message_index.h"
#include "network/wire_type_table.h"
#include "platform/base/byte_io.h"

namespace velmora {

PendingAcks::PendingAcks(int32_t limit) : limit_(kMaxAcksPerMessage) {
    SetLimit(limit);
    for (int32_t row = 0; row < kNetRowCount; ++row) {
        for (uint8_t& b : buffers_[row]) b = 0;
        // Written once, since Clear resets only the count.
        buffers_[row][0] = GetWireType(kMultiAckIndex);
    }
}

void PendingAcks::SetLimit(int32_t limit) {
    // The upper bound keeps Add inside the buffer, the lower one leaves room for at least one
    // number.
    limit_ = limit < 1 ? 1 : (limit > kMaxAcksPerMessage ? kMaxAcksPerMessage : limit);
}

int32_t PendingAcks::Count(int32_t row) const { return InRange(row) ? LoadI16LE(buffers_[row] + 1) : 0; }

bool PendingAcks::Add(int32_t row, uint32_t sequence) {
    if (!InRange(row)) return false;
    const int32_t n = Count(row);
    if (n >= limit_) return false;
    // With two numbers held, the third goes to bytes 11 to 14, after the 3-byte header.
    StoreU32LE(buffers_[row] + kMultiAckHeader + 4 * size_t(n), sequence);
    StoreI16LE(buffers_[row] + 1, int16_t(n + 1));
    return true;
}

bool PendingAcks::Contains(int32_t row, uint32_t sequence) const {
    const int32_t n = Count(row);
    for (int32_t i = 0; i < n; ++i)
        if (LoadU32LE(buffers_[row] + kMultiAckHeader + 4 * size_t(i)) == sequence) return true;
    return false;
}

void PendingAcks::Clear(int32_t row) {
    if (InRange(row)) StoreI16LE(buffers_[row] + 1, 0);
}

const uint8_t* PendingAcks::Message(int32_t row, uint8_t (&ack)[kAckSize], size_t* length) const {
    const int32_t n = Count(row);
    *length = 0;
    if (n <= 0) return nullptr;
    // A single number goes out as the shorter plain ack, built in the caller's array.
    if (n == 1) {
        *length = WriteAck(ack, sizeof ack, LoadU32LE(buffers_[row] + kMultiAckHeader));
        return ack;
    }
    *length = kMultiAckHeader + 4 * size_t(n);
    return buffers_[row];
}

}  // namespace velmora
