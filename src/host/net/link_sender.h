// Puts the service's frames on its links, through the bad link a run asked
// for (VELMORA_NET_FAULTS, or a script's "net" line since): unguaranteed
// frames may be dropped, doubled, held back or delayed, a link cut after
// so many sends, and a dead link says nothing at all. Without faults a
// frame goes straight to the transport.
//
// A cut is not taken up at once: the sender may be walking the links when
// it happens, so the owner takes the cut links (TakeCut) once it is done.
// Guarded by the owner's lock.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "host/net/fault_injector.h"
#include "host/net/link_transport.h"
#include "host/net/net_service_config.h"

namespace velmora {

class Clock;

class LinkSender {
public:
    // clock: the service's time (null: the program's).
    LinkSender(LinkTransport* transport, const FaultSettings& faults, Clock* clock);

    // A frame on a link (0: nowhere).
    void Send(uint32_t link, const std::vector<uint8_t>& bytes, bool reliable);
    // Held frames that are due (or, with nextOnly, those of `link` that
    // waited for its next datagram) go now.
    void ReleaseHeld(uint32_t link, bool nextOnly);
    // Frames still held back for a link.
    uint32_t HeldFor(uint32_t link) const;
    void DropHeld() { held_.clear(); }
    // A link the faults cut since the last call; false when none.
    bool TakeCut(uint32_t* link);
    // Cuts a link as the faults do: ended now, taken up through TakeCut.
    void Cut(uint32_t link);
    // Takes up faults changed since (ChangeLinkFaults).
    void TakeUpChanges();
    // A dead link: whether it is, and counts one datagram it lost.
    bool Silence() { return faults_.Silence(); }
    // With a run log and faults set now or at some time, a "faults" line.
    void Log(const char* dump);

private:
    struct Held {
        uint32_t due = 0;
        uint32_t link = 0;
        bool untilNext = false;
        std::vector<uint8_t> bytes;
    };

    uint32_t Now() const;

    LinkTransport* transport_;
    Clock* clock_;
    FaultSettings settings_;
    FaultInjector faults_;
    uint32_t generation_ = 0;
    // Faults were set on this link at some time: its counts are logged.
    bool seen_ = false;
    std::deque<Held> held_;
    std::vector<uint32_t> cuts_;
};

}  // namespace velmora
