// The traffic count as the send side meets a datagram: a single message or
// a bundle of them, damaged or not. Whatever the bytes, every byte of the
// datagram is counted exactly once (under a message's kind or the bundle's
// own), the datagram once under its destination, an update's object kind
// only for updates, and the run-log line is written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "network/traffic_tally.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    if (size < 1) return 0;
    // The first byte picks the destination (out-of-range ones included: they
    // go under "by id"); the rest is the datagram.
    const int32_t destination = int32_t(int8_t(data[0])) % (TrafficTally::kDestinations + 2);
    const uint8_t* datagram = data + 1;
    const size_t length = size - 1;
    TrafficTally tally;
    tally.Start(1000);
    tally.CountDatagram(destination, datagram, length);
    if (length == 0) {
        if (tally.Total().bytes != 0) std::abort();
        return 0;
    }
    const int32_t counted =
        destination >= 0 && destination < TrafficTally::kDestinations ? destination : TrafficTally::kById;
    uint64_t byDestination = 0;
    for (int32_t d = 0; d < TrafficTally::kDestinations; ++d) {
        const TrafficTally::Count& c = tally.Destination(d);
        if (c.messages != (d == counted ? 1u : 0u)) std::abort();
        byDestination += c.bytes;
    }
    if (byDestination != length || tally.Destination(counted).bytes != length) std::abort();
    if (tally.Total().bytes != length) std::abort();
    uint64_t byKind = 0, messages = 0;
    for (int32_t k = 0; k < TrafficTally::kKinds; ++k) {
        byKind += tally.Kind(uint8_t(k)).bytes;
        messages += tally.Kind(uint8_t(k)).messages;
    }
    if (byKind != length || messages != tally.Total().messages || messages > length) std::abort();
    // Object updates are a subset of their own kind's count.
    uint64_t stateMessages = 0;
    for (int32_t k = 0; k < TrafficTally::kObjectKinds; ++k) stateMessages += tally.ObjectState(k).messages;
    if (stateMessages > messages) std::abort();
    const std::string line = tally.Line(destination & 1, 1, 0, 6000);
    if (line.rfind("traffic\t", 0) != 0) std::abort();
    return 0;
}
