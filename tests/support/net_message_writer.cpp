#include "support/net_message_writer.h"

namespace velmora::testing {
namespace {

void Put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

Bytes NetMessage(uint8_t wireType, const Bytes& payload) {
    Bytes b{uint8_t(wireType & 0x7F)};
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

Bytes NetSequencedMessage(uint8_t wireType, uint32_t sequence, const Bytes& payload) {
    Bytes b{uint8_t(wireType | 0x80)};
    Put32(b, sequence);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

Bytes NetBundle(const std::vector<NetBundleItem>& items, int32_t count) {
    Bytes b{kNetBundleType};
    Put16(b, uint32_t(count == kTrueCount ? int32_t(items.size()) : count));
    for (const NetBundleItem& item : items) {
        Put16(b, uint32_t(item.lengthWord < 0 ? int32_t(item.message.size() + 2) : item.lengthWord));
        b.insert(b.end(), item.message.begin(), item.message.end());
    }
    return b;
}

Bytes NetAck(uint32_t sequence) {
    Bytes b{kNetAckType};
    Put32(b, sequence);
    return b;
}

Bytes NetMultiAck(const std::vector<uint32_t>& sequences, int32_t count) {
    Bytes b{kNetMultiAckType};
    Put16(b, uint32_t(count == kTrueCount ? int32_t(sequences.size()) : count));
    for (uint32_t s : sequences) Put32(b, s);
    return b;
}

}  // namespace velmora::testing
