// The game search: a searcher sends probes for its application and lists
// the sessions whose hosts answer; a host answers probes for its own, a
// bounded number a second (ProbeAnswerLimit).
//
// A search runs outside the service's lock, on the transport's own socket
// or queue for probes, one at a time per service object; the sessions it
// found are kept (under the owner's lock) for joining and for listing a
// session's members.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "host/net/link_transport.h"
#include "host/net/probe_answer_limit.h"
#include "host/net/service_frames.h"

namespace velmora {

class Clock;

class SessionSearch {
public:
    struct Found {
        SessionInfo info;
        std::string address;
    };

    // One search at a time: held by the caller for the whole of a search
    // and its callbacks.
    std::mutex& Running() { return running_; }
    // Probes for `application` and collects the answers for waitMs, on the
    // service's clock or on the wall clock, whichever ends first (a clock
    // stepped by hand does not move while this waits): each session once.
    static std::vector<Found> Search(LinkTransport& transport, Clock* clock, const Guid& application,
                                     uint32_t waitMs);

    // The sessions the last search found (owner's lock).
    void Keep(std::vector<Found> found) { found_ = std::move(found); }
    const Found* Find(const Guid& instance) const;

    // A host's answer to a probe event: a probe of the session's own
    // application, within the bound, gets the session's description.
    void Answer(LinkTransport& transport, const LinkEvent& probe, const SessionInfo& session, uint32_t nowMs);

private:
    std::mutex running_;
    std::vector<Found> found_;
    ProbeAnswerLimit answers_;
};

}  // namespace velmora
