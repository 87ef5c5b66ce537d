/*
 * Packs an outgoing wire message and its reference count into one arena block, so copies of a
 * handle share the same count.
 */
#include "network/net_message_record.h"

#include "network/wire_framing.h"
#include "platform/base/byte_io.h"

namespace velmora {

NetMessageRecord NetMessageRecord::Build(RecordArena& arena, uint8_t wireType, bool sequenced, uint32_t sequence,
                                         const uint8_t* payload, size_t payloadLength) {
    const size_t length = WireMessageSize(sequenced, payloadLength);
    // The header stores the length in 16 bits, so a longer message is refused before any arena
    // space is taken.
    if (length > 0xFFFF) return NetMessageRecord();
    uint8_t* p = arena.Allocate(uint32_t(kHeader + length));
    if (!p) return NetMessageRecord();
    StoreU16LE(p, uint16_t(length));
    StoreU16LE(p + 2, 0);
    WriteWireMessage(p + kHeader, length, wireType, sequenced, sequence, payload, payloadLength);
    return NetMessageRecord(p);
}

uint16_t NetMessageRecord::Length() const { return bytes_ ? LoadU16LE(bytes_) : 0; }
uint16_t NetMessageRecord::RefCount() const { return bytes_ ? LoadU16LE(bytes_ + 2) : 0; }

void NetMessageRecord::AddRef() {
    if (bytes_) StoreU16LE(bytes_ + 2, uint16_t(RefCount() + 1));
}

void NetMessageRecord::Release(RecordArena& arena) {
    if (!bytes_) return;
    const uint16_t refs = RefCount();
    // From a count of 2, the first call stores 1 and the second frees the block. Only this handle
    // is emptied, so other copies must not be used afterwards.
    if (refs > 1) {
        StoreU16LE(bytes_ + 2, uint16_t(refs - 1));
        return;
    }
    arena.Release(bytes_);
    bytes_ = nullptr;
}

void NetMessageRecord::Free(RecordArena& arena) {
    if (bytes_) arena.Release(bytes_);
    bytes_ = nullptr;
}

}  // namespace velmora
