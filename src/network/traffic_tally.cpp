/*
 * Counts each datagram once by destination and its messages by kind, then prints the counts as
 * rates per second. The bytes of all kinds together equal the total and also the sum over
 * destinations, because a bundle's header is charged to the bundle's own kind. Resends are kept
 * apart and do not enter the total.
 */
#include "network/traffic_tally.h"

#include <cstdio>

#include "network/message_index.h"
#include "network/object_state_message.h"
#include "network/wire_framing.h"
#include "network/wire_type_table.h"
#include "platform/base/byte_io.h"

namespace velmora {

// Assigning a fresh object clears every counter, so the start time has to be set after it.
void TrafficTally::Start(uint32_t now) {
    *this = TrafficTally();
    start_ = now;
}

void TrafficTally::CountDatagram(int32_t destination, const uint8_t* data, size_t length) {
    if (!data || length < 1) return;
    // A destination out of range is counted as one addressed by id, which keeps the array index
    // valid.
    if (destination < 0 || destination >= kDestinations) destination = kById;
    ++datagrams_;
    Add(destinations_[destination], length, 1);
    // A bundle's entries are counted as the receiving side reads them; one
    // that does not read counts whole under its first byte's kind.
    if (data[0] != GetWireType(kBundleIndex) || !ReadBundle(data, length, &entries_)) {
        CountMessage(data, length, length);
        return;
    }
    // What the entries leave over is the header: a 100-byte bundle whose entries take 42 and 32
    // bytes, length words included, leaves 26. It adds bytes but no message.
    size_t header = length;
    for (const BundleEntry& e : entries_) {
        CountMessage(e.message, e.length, e.length + kBundleEntryHeader);
        header -= e.length + kBundleEntryHeader;
    }
    Add(kinds_[GetWireType(kBundleIndex)], header, 0);
    total_.bytes += header;
}

// One wire message; `counted` bytes go to its kind (a bundle's entry counts
// its length word too).
void TrafficTally::CountMessage(const uint8_t* message, size_t length, size_t counted) {
    const uint8_t type = message[0];
    Add(kinds_[type & 0x7F], counted, 1);
    Add(total_, counted, 1);
    // An update's object kind is byte 12 of its payload.
    const size_t kindAt = ((type & kSequencedBit) ? kSequencedHeader : kUnsequencedHeader) + 12;
    // A message too short to hold the byte, or one with an unknown object kind, still counts under
    // its message kind above.
    if ((type & 0x7F) == GetWireType(kObjectStateIndex) && kindAt < length && message[kindAt] < kObjectKinds)
        Add(objectStates_[message[kindAt]], counted, 1);
}

std::string TrafficTally::Line(bool host, int32_t row, uint32_t openedAt, uint32_t now) const {
    const uint32_t spanMs = now - start_;
    // An empty stretch is taken as one second, which avoids a division by zero. With 6000 bytes
    // and 200 messages in 5 seconds, a kind prints as 1200/40.
    const double seconds = spanMs > 0 ? spanMs / 1000.0 : 1.0;
    auto rate = [&](uint64_t n) { return double(n) / seconds; };
    char part[96];
    std::string line = host ? "traffic\thost" : "traffic\tclient";
    std::snprintf(part, sizeof part, "\trow=%d\tt=%.1f\tspan=%.1f", int(row), (now - openedAt) / 1000.0,
                  spanMs / 1000.0);
    line += part;
    std::snprintf(part, sizeof part, "\tbytes=%.0f\tmsgs=%.1f\tdatagrams=%.1f\tresends=%.1f", rate(total_.bytes),
                  rate(total_.messages), rate(datagrams_), rate(resends_));
    line += part;
    const WireTypeTable& table = WireTypeTable::Shared();
    for (int32_t k = 0; k < kKinds; ++k) {
        if (!kinds_[k].bytes) continue;
        // The counters are indexed by wire byte, so the table turns k back into the message number
        // that the log shows.
        std::snprintf(part, sizeof part, "\tkind%d=%.0f/%.1f", int(table.IndexOf(uint8_t(k))), rate(kinds_[k].bytes),
                      rate(kinds_[k].messages));
        line += part;
    }
    for (int32_t k = 0; k < kObjectKinds; ++k) {
        if (!objectStates_[k].bytes) continue;
        std::snprintf(part, sizeof part, "\tstate%d=%.0f/%.1f", int(k), rate(objectStates_[k].bytes),
                      rate(objectStates_[k].messages));
        line += part;
    }
    // The order must follow the destination numbers: 0 for all, 1 + row for the rows, 5 for by id.
    static const char* const kNames[kDestinations] = {"all", "r0", "r1", "r2", "r3", "id"};
    for (int32_t d = 0; d < kDestinations; ++d) {
        if (!destinations_[d].bytes) continue;
        std::snprintf(part, sizeof part, "\tto-%s=%.0f/%.1f", kNames[d], rate(destinations_[d].bytes),
                      rate(destinations_[d].messages));
        line += part;
    }
    for (int32_t d = 0; d < kDestinations; ++d) {
        if (!resendsTo_[d].messages) continue;
        std::snprintf(part, sizeof part, "\tresend-%s=%.0f/%.1f", kNames[d], rate(resendsTo_[d].bytes),
                      rate(resendsTo_[d].messages));
        line += part;
    }
    return line;
}

}  // namespace velmora
