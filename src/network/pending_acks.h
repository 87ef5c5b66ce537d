// The acknowledgements each player row still owes: per row one buffer laid
// out exactly as a multi-ack message (u8 type, i16 count, 16 u32 numbers),
// so a full list goes out without copying.
#pragma once

#include <cstddef>
#include <cstdint>

#include "network/net_id_counters.h"
#include "network/wire_framing.h"

namespace velmora {

class PendingAcks {
public:
    static constexpr size_t kBufferSize = kMultiAckCapacity;  // 67

    // limit: numbers per message (AcksPerMessage of the largest message).
    explicit PendingAcks(int32_t limit = kMaxAcksPerMessage);
    void SetLimit(int32_t limit);

    // false for a row outside the table or a full list.
    bool Add(int32_t row, uint32_t sequence);
    bool Contains(int32_t row, uint32_t sequence) const;
    int32_t Count(int32_t row) const;
    bool Full(int32_t row) const { return Count(row) >= limit_; }
    void Clear(int32_t row);
    // The message that carries the row's list: an ack for one number (into
    // `ack`, 5 bytes), else the buffer itself as a multi-ack. Length 0 when
    // the list is empty.
    const uint8_t* Message(int32_t row, uint8_t (&ack)[kAckSize], size_t* length) const;
    const uint8_t* Buffer(int32_t row) const { return buffers_[row]; }

private:
    static bool InRange(int32_t row) { return row >= 0 && row < kNetRowCount; }
    uint8_t buffers_[kNetRowCount][kBufferSize];
    int32_t limit_;
};

}  // namespace velmora
