// A host's waiting relay and a newer one for the same machine, as two
// clients' datagrams may make them (the input: a 16-bit length, the waiting
// datagram, then the newer one). The rule that moves newer states into the
// waiting datagram must never read outside either, must leave the waiting
// one within its limit (or as it was), and must leave both readable when
// it changed them: a bundle or a single message each, the newer one
// perhaps empty.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "network/relayed_state_rule.h"
#include "network/wire_framing.h"

namespace {

bool Readable(const std::vector<uint8_t>& datagram) {
    if (datagram.empty()) return false;
    std::vector<velmora::BundleEntry> entries;
    return velmora::ReadBundle(datagram.data(), datagram.size(), &entries) ||
           velmora::ReadWireMessage(datagram.data(), datagram.size(), nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t split = std::min<size_t>(size_t(data[0]) | (size_t(data[1]) << 8), size - 2);
    std::vector<uint8_t> older(data + 2, data + 2 + split), newer(data + 2 + split, data + size);
    const std::vector<uint8_t> olderBefore = older, newerBefore = newer;
    const size_t limit = 1200;
    if (!velmora::SupersedeRelayedStates(&older, &newer, limit)) {
        if (older != olderBefore || newer != newerBefore) std::abort();
        return 0;
    }
    if (older.size() > std::max(limit, olderBefore.size()) || !Readable(older)) std::abort();
    if (!newer.empty() && !Readable(newer)) std::abort();
    if (newer.size() > newerBefore.size()) std::abort();
    return 0;
}
