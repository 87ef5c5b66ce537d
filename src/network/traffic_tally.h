// What a session hands to the service, by message kind and by destination,
// over a stretch of its clock: the run log's "traffic" line, by which a
// run shows which kind of message costs a link its bytes.
//
// A bundle counts as one datagram to its destination; each message in it
// counts under its own kind with its entry's bytes, the bundle's header
// under the bundle's kind. Bit 7 of a wire byte (sequenced) is ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "network/wire_framing.h"

namespace velmora {

class TrafficTally {
public:
    // Destinations: every player, rows 0..3, a player addressed by id.
    static constexpr int32_t kAllPlayers = 0;
    static constexpr int32_t kById = 5;
    static constexpr int32_t kDestinations = 6;
    static constexpr int32_t kKinds = 128;

    struct Count {
        uint64_t bytes = 0;
        uint64_t messages = 0;
    };

    // The stretch starts at `now` with nothing counted.
    void Start(uint32_t now);
    // One datagram handed to the service. destination: kAllPlayers, 1 + row
    // or kById.
    void CountDatagram(int32_t destination, const uint8_t* data, size_t length);
    // A reliable message of `bytes` sent again to a destination (as in
    // CountDatagram).
    void CountResend(int32_t destination, size_t bytes) {
        ++resends_;
        Add(resendsTo_[destination], bytes, 1);
    }

    const Count& Kind(uint8_t wireByte) const { return kinds_[wireByte & 0x7F]; }
    // Object state updates by the kind of object (0 fortress, 1 fortress
    // unit, 2 moving object), also counted under their message kind.
    static constexpr int32_t kObjectKinds = 3;
    const Count& ObjectState(int32_t objectKind) const { return objectStates_[objectKind]; }
    const Count& Destination(int32_t d) const { return destinations_[d]; }
    const Count& ResendsTo(int32_t d) const { return resendsTo_[d]; }
    const Count& Total() const { return total_; }
    uint64_t Resends() const { return resends_; }
    uint32_t StartTime() const { return start_; }

    // The run log's line for the stretch up to `now`: totals and each kind
    // and destination that carried anything, as bytes/messages per second
    // (kinds by message number), e.g.
    //   traffic<TAB>host<TAB>row=0<TAB>t=35.0<TAB>span=5.0<TAB>bytes=1520
    //   <TAB>msgs=61<TAB>datagrams=30<TAB>resends=0.4<TAB>kind8=1200/40 ...
    //   <TAB>state0=650/10 ... (object state updates by object kind)
    //   <TAB>to-r1=500/10 ...
    //   <TAB>resend-r1=40/2 ... (resends by destination)
    std::string Line(bool host, int32_t row, uint32_t openedAt, uint32_t now) const;

private:
    void Add(Count& c, uint64_t bytes, uint64_t messages) {
        c.bytes += bytes;
        c.messages += messages;
    }

    uint32_t start_ = 0;
    void CountMessage(const uint8_t* message, size_t length, size_t counted);

    Count kinds_[kKinds];
    // A datagram's entries while it is counted (kept to save allocations).
    std::vector<BundleEntry> entries_;
    Count objectStates_[kObjectKinds];
    Count destinations_[kDestinations];
    Count resendsTo_[kDestinations];
    Count total_;  // messages: the game's and the session's, not datagrams
    uint64_t datagrams_ = 0;
    uint64_t resends_ = 0;
};

}  // namespace velmora
