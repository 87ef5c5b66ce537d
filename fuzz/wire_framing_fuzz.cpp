// The session layer's framing as a receiver meets it: a bundle and the
// messages inside, an ack, a multi-ack. Every entry a bundle reader reports
// lies within the input, and every message inside reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "network/wire_framing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    std::vector<BundleEntry> entries;
    if (ReadBundle(data, size, &entries)) {
        for (const BundleEntry& e : entries) {
            if (e.message < data || e.message + e.length > data + size) std::abort();
            WireMessageView v;
            if (!ReadWireMessage(e.message, e.length, &v)) std::abort();
            if (v.payload + v.payloadLength != e.message + e.length) std::abort();
        }
    }
    WireMessageView v;
    ReadWireMessage(data, size, &v);
    uint32_t sequence = 0;
    ReadAck(data, size, &sequence);
    std::vector<uint32_t> sequences;
    if (ReadMultiAck(data, size, &sequences) && sequences.size() > size_t(kMaxAcksPerMessage)) std::abort();
    return 0;
}
