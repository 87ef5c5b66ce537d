// An outgoing message as it waits in the send queues: a 4-byte header
// {u16 length of the wire message, u16 number of queue entries holding it}
// and the wire message, kept in the session's record arena.
#pragma once

#include <cstddef>
#include <cstdint>

#include "network/record_arena.h"

namespace velmora {

class NetMessageRecord {
public:
    static constexpr size_t kHeader = 4;

    // Builds a record holding one wire message in the arena (reference count
    // 0); null when the arena has no room or the message is over 65535 bytes.
    static NetMessageRecord Build(RecordArena& arena, uint8_t wireType, bool sequenced, uint32_t sequence,
                                  const uint8_t* payload, size_t payloadLength);

    NetMessageRecord() = default;
    explicit NetMessageRecord(uint8_t* bytes) : bytes_(bytes) {}

    explicit operator bool() const { return bytes_ != nullptr; }
    uint8_t* Bytes() const { return bytes_; }
    // Size of the record in the arena (header and wire message).
    size_t RecordSize() const { return kHeader + Length(); }
    uint16_t Length() const;
    uint16_t RefCount() const;
    const uint8_t* Message() const { return bytes_ + kHeader; }

    void AddRef();
    // Lets go of one reference; at 0 the record returns to the arena and the
    // handle becomes empty.
    void Release(RecordArena& arena);
    // Frees a record no queue entry took.
    void Free(RecordArena& arena);

private:
    uint8_t* bytes_ = nullptr;
};

}  // namespace velmora
