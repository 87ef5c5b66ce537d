#include "host/net/session_search.h"

#include <algorithm>
#include <chrono>

#include "platform/base/clock.h"

namespace velmora {

std::vector<SessionSearch::Found> SessionSearch::Search(LinkTransport& transport, Clock* clock,
                                                        const Guid& application, uint32_t waitMs) {
    const auto now = [clock] { return clock ? clock->NowMs() : NowMs(); };
    const std::vector<uint8_t> probe = WriteProbeFrame(application);
    std::vector<Found> results;
    if (!transport.Probe(probe.data(), probe.size())) return results;
    // The answers come from other programs over real sockets: the search
    // ends when its time has passed on the service's clock or on the
    // wall clock, whichever first. A clock stepped by hand (a scripted
    // run) does not move while this thread waits here.
    const uint32_t start = now();
    const auto realEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        const uint32_t spent = now() - start;
        if (spent >= waitMs || std::chrono::steady_clock::now() >= realEnd) break;
        std::string from;
        std::vector<uint8_t> answer;
        if (!transport.PollAnswer(&from, &answer, waitMs - spent)) continue;
        ServiceFrame frame;
        if (!ReadServiceFrame(answer.data(), answer.size(), 0, &frame) || frame.kind != FrameKind::kAnswer ||
            !(frame.session.application == application))
            continue;
        const bool seen = std::any_of(results.begin(), results.end(),
                                      [&](const Found& f) { return f.info.instance == frame.session.instance; });
        if (!seen) results.push_back(Found{frame.session, from});
    }
    transport.EndProbing();
    return results;
}

const SessionSearch::Found* SessionSearch::Find(const Guid& instance) const {
    const Found* found = nullptr;
    for (const Found& f : found_)
        if (f.info.instance == instance) found = &f;
    return found;
}

void SessionSearch::Answer(LinkTransport& transport, const LinkEvent& probe, const SessionInfo& session,
                           uint32_t nowMs) {
    ServiceFrame frame;
    if (!ReadServiceFrame(probe.data.data(), probe.data.size(), 0, &frame) || frame.kind != FrameKind::kProbe ||
        !(frame.application == session.application))
        return;
    if (!answers_.Allow(probe.from, nowMs)) return;
    const std::vector<uint8_t> answer = WriteAnswerFrame(session);
    transport.Answer(probe.from, answer.data(), answer.size());
}

}  // namespace velmora
