// The mapping from message numbers to the one-byte wire types.
//
// A received message is classified by its first byte, and the session
// service puts its own system messages in the same place: the wire bytes of
// the game skip the low bytes of the system message types, so no game
// message is ever mistaken for one.
#pragma once

#include <cstdint>

#include "network/message_index.h"

namespace velmora {

class WireTypeTable {
public:
    static constexpr int32_t kReservedCount = 13;
    // The system message types whose low bytes no wire type may take.
    static const uint32_t kReserved[kReservedCount];

    // The one shared table, built on first use (thread-safe).
    static const WireTypeTable& Shared();

    // Builds a table from scratch (what Shared() holds).
    WireTypeTable();

    // The wire byte of an index; 0 for an index outside the table.
    uint8_t At(int32_t index) const { return index >= 0 && index < count_ ? bytes_[index] : 0; }
    int32_t Count() const { return count_; }
    // The index whose wire byte is the given byte with bit 7 cleared; -1
    // when no index has it (a reserved byte).
    int32_t IndexOf(uint8_t wireByte) const { return indexOf_[wireByte & 0x7F]; }

private:
    uint8_t bytes_[256] = {};
    int16_t indexOf_[128];
    int32_t count_ = 0;
};

using WireType = uint8_t;

// The wire byte of a message number (the table is built on first use).
WireType GetWireType(MessageIndex index);

}  // namespace velmora
