// Writes the session layer's messages byte by byte, independently of the
// code under test: wire messages, bundles (with any count or entry length,
// to make malformed ones), acks and multi-acks. Shared by the tests and the
// fuzz seeds.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

namespace velmora::testing {

using Bytes = std::vector<uint8_t>;

// The wire bytes of the session's own messages.
inline constexpr uint8_t kNetBundleType = 0x06;
inline constexpr uint8_t kNetAckType = 0x08;
inline constexpr uint8_t kNetMultiAckType = 0x09;
// A count argument that asks for the true count.
inline constexpr int32_t kTrueCount = INT32_MIN;

Bytes NetMessage(uint8_t wireType, const Bytes& payload);
// Bit 7 set, then the sequence number.
Bytes NetSequencedMessage(uint8_t wireType, uint32_t sequence, const Bytes& payload);

struct NetBundleItem {
    Bytes message;
    // The entry length word; -1: the true length (message + 2).
    int32_t lengthWord = -1;
};
// A bundle of the items; count: the count word (kTrueCount: the number of
// items).
Bytes NetBundle(const std::vector<NetBundleItem>& items, int32_t count = kTrueCount);

Bytes NetAck(uint32_t sequence);
// count: the count word (kTrueCount: the number of sequences).
Bytes NetMultiAck(const std::vector<uint32_t>& sequences, int32_t count = kTrueCount);

}  // namespace velmora::testing
