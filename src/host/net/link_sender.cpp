/*
 * Passes frames to the transport, putting unguaranteed ones through the fault draws first when
 * faults are set. Send takes up changed settings, checks for a dead link, then acts on the fate
 * drawn; held frames wait in one queue with their own copy of the bytes. Send itself lets out only
 * frames that wait for a following datagram, so the owner has to call ReleaseHeld for the delayed
 * ones and TakeCut for cut links.
 */
#include "host/net/link_sender.h"

#include "platform/base/clock.h"
#include "platform/base/run_log.h"

namespace velmora {

LinkSender::LinkSender(LinkTransport* transport, const FaultSettings& faults, Clock* clock)
    : transport_(transport),
      clock_(clock),
      settings_(faults),
      faults_(faults),
      generation_(LinkFaultsGeneration()),
      seen_(faults.Any()) {
    // A transport that loses arriving datagrams on purpose (a dead link)
    // starts with the faults in force.
    transport_->ChangeFaults(settings_);
}

uint32_t LinkSender::Now() const { return clock_ ? clock_->NowMs() : NowMs(); }

void LinkSender::TakeUpChanges() {
    const uint32_t generation = LinkFaultsGeneration();
    if (generation == generation_) return;
    generation_ = generation;
    settings_ = GetNetServiceConfig().faults;
    if (settings_.Any()) seen_ = true;
    faults_.Change(settings_);
    transport_->ChangeFaults(settings_);
}

void LinkSender::Send(uint32_t link, const std::vector<uint8_t>& bytes, bool reliable) {
    if (!link) return;
    TakeUpChanges();
    if (faults_.Silence()) return;
    // Guaranteed frames skip the draws, so they neither count towards disconnectAfter nor let out
    // a held frame.
    if (reliable || !settings_.Any()) {
        transport_->Send(link, bytes.data(), bytes.size(), reliable);
        return;
    }
    switch (faults_.Next(link)) {
    case FaultInjector::Fate::kDrop:
        return;
    case FaultInjector::Fate::kCut:
        Cut(link);
        return;
    case FaultInjector::Fate::kHold: {
        // A reordering without a delay waits for the link's next datagram.
        const uint32_t delay = faults_.NextDelayMs();
        held_.push_back(Held{Now() + delay, link, settings_.delayMs == 0, bytes});
        return;
    }
    case FaultInjector::Fate::kDuplicate:
        transport_->Send(link, bytes.data(), bytes.size(), false);
        [[fallthrough]];
    case FaultInjector::Fate::kSend:
        transport_->Send(link, bytes.data(), bytes.size(), false);
        // Held frames go after this one, which is what puts them out of order.
        ReleaseHeld(link, true);
        return;
    }
}

void LinkSender::ReleaseHeld(uint32_t link, bool nextOnly) {
    const uint32_t now = Now();
    for (auto it = held_.begin(); it != held_.end();) {
        // The signed difference holds when the clock wraps: due 5 at now 0xFFFFFFFE gives -7, not
        // yet due.
        const bool due = nextOnly ? (it->link == link && it->untilNext) : (!it->untilNext && int32_t(now - it->due) >= 0);
        if (!due) {
            ++it;
            continue;
        }
        // On a dead link a due frame is counted as lost and still leaves the queue.
        if (!faults_.Silence()) transport_->Send(it->link, it->bytes.data(), it->bytes.size(), false);
        it = held_.erase(it);
    }
}

uint32_t LinkSender::HeldFor(uint32_t link) const {
    uint32_t n = 0;
    for (const Held& h : held_)
        if (h.link == link) ++n;
    return n;
}

void LinkSender::Cut(uint32_t link) {
    transport_->Disconnect(link);
    cuts_.push_back(link);
}

// Gives the latest cut first. A link sent on again after its cut can come up twice, so call until
// false.
bool LinkSender::TakeCut(uint32_t* link) {
    if (cuts_.empty()) return false;
    *link = cuts_.back();
    cuts_.pop_back();
    return true;
}

void LinkSender::Log(const char* dump) {
    if (!seen_ || !RunLogEnabled()) return;
    const FaultInjector::Counts& c = faults_.Counted();
    RunLog("faults\t%s%sdatagrams=%u\tdropped=%u\tduplicated=%u\theld=%u\tcut=%u\traw=%u\tsilenced=%u", dump ? dump : "",
           dump ? "\t" : "", c.datagrams, c.dropped, c.duplicated, c.held, c.cut, transport_->RawDropped(),
           c.silenced + transport_->Silenced());
}

}  // namespace velmora
