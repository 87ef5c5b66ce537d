// The host's side of the session service: it welcomes or refuses joiners,
// makes their players, routes every message to the machines it is for
// (relaying one client's messages to another, RelayQueue) and tells every
// machine who joined and who left.
#include <algorithm>

#include "host/net/direct_play_object.h"
#include "host/net/service_caps.h"
#include "host/net/system_messages.h"
#include "platform/base/trace.h"

namespace velmora {

void DirectPlayObject::HandleHostFrame(uint32_t link, const ServiceFrame& frame, bool reliable) {
    HostLink& state = links_[link];
    switch (frame.kind) {
    case FrameKind::kHello: {
        // A machine welcomed without its player yet holds a place too.
        uint32_t taken = roster_.PlayerCount();
        for (auto& [l, s] : links_)
            if (s.welcomed && !s.player) ++taken;
        HRESULT refusal = DP_OK;
        if (!(frame.application == session_.application)) refusal = DPERR_NOSESSIONS;
        else if (state.welcomed) refusal = DPERR_ALREADYINITIALIZED;
        else if (lost_ || taken >= session_.maxPlayers) refusal = DPERR_ACCESSDENIED;
        if (refusal != DP_OK) {
            sender_.Send(link, WriteRefuseFrame(refusal), true);
            if (!state.welcomed) {
                transport_->Disconnect(link);
                links_.erase(link);
            }
            return;
        }
        state.welcomed = true;
        // What this machine sends the joiner stays within the joiner's
        // link; the joiner keeps its own share of this one.
        share_.LimitLink(link, frame.hundredBaud);
        sender_.Send(link, WriteWelcomeFrame(SnapshotLocked(), ServiceHundredBaud(config_)), true);
        return;
    }
    case FrameKind::kCreate: {
        if (!state.welcomed || state.player || roster_.PlayerCount() >= session_.maxPlayers) {
            sender_.Send(link, WriteCreatedFrame(DPERR_CANTCREATEPLAYER, 0), true);
            return;
        }
        const DPID id = roster_.NewId();
        roster_.Put(id, ServiceRoster::Member{false, frame.member.shortName, frame.member.longName, link});
        state.player = id;
        sender_.Send(link, WriteCreatedFrame(DP_OK, id), true);
        BroadcastFrame(WriteRosterAddFrame(RosterEntry{id, false, frame.member.shortName, frame.member.longName}),
                       link);
        inbox_.Deliver(DPID_SYSMSG, local_,
                       WriteCreateMessage(DPPLAYERTYPE_PLAYER, id, roster_.PlayerCount(), frame.member.shortName,
                                          frame.member.longName));
        return;
    }
    case FrameKind::kDestroyOwn:
        if (state.player && frame.id == state.player) {
            state.player = 0;
            RemoveMemberLocked(frame.id);
        }
        return;
    case FrameKind::kData:
        if (!state.player) {
            Trace("Message from a link without a player dropped.\n");
            return;
        }
        // The sender is the link's player, whatever the datagram says.
        Route(state.player, frame.to, frame.payload, frame.payloadLength, reliable, link);
        ReleaseRelaysLocked();
        return;
    default:
        Trace("Service frame 0x%02X not expected by the host.\n", unsigned(frame.kind));
        return;
    }
}

void DirectPlayObject::RemoveMemberLocked(DPID id) {
    ServiceRoster::Member removed;
    if (!roster_.Erase(id, &removed)) return;
    share_.DropPlayer(id, removed.link);
    if (role_ != Role::kHost) return;
    BroadcastFrame(WriteRosterRemoveFrame(id), 0);
    if (!removed.group) inbox_.Deliver(DPID_SYSMSG, local_, WriteDestroyMessage(DPPLAYERTYPE_PLAYER, id));
}

void DirectPlayObject::BroadcastFrame(const std::vector<uint8_t>& bytes, uint32_t exceptLink) {
    for (auto& [link, state] : links_)
        if (state.welcomed && link != exceptLink) sender_.Send(link, bytes, true);
}

void DirectPlayObject::Route(DPID from, DPID to, const uint8_t* data, size_t size, bool reliable,
                             uint32_t fromLink) {
    if (to == DPID_ALLPLAYERS) {
        if (local_ && from != local_) inbox_.Deliver(from, local_, std::vector<uint8_t>(data, data + size));
        for (auto& [link, state] : links_)
            if (state.player && link != fromLink && state.player != from)
                Transmit(from, DPID_ALLPLAYERS, link, data, size, reliable, fromLink != 0);
        return;
    }
    if (to == local_) {
        inbox_.Deliver(from, to, std::vector<uint8_t>(data, data + size));
        return;
    }
    const ServiceRoster::Member* m = roster_.Find(to);
    if (!m || m->group || !m->link) {
        Trace("Message from %u to unknown player %u dropped.\n", from, to);
        return;
    }
    Transmit(from, to, m->link, data, size, reliable, fromLink != 0);
}

std::vector<uint32_t> DirectPlayObject::RouteLinksLocked(DPID from, DPID to, uint32_t fromLink) const {
    std::vector<uint32_t> links;
    if (to == DPID_ALLPLAYERS) {
        for (const auto& [link, state] : links_)
            if (state.player && link != fromLink && state.player != from) links.push_back(link);
        return links;
    }
    if (to == local_) return links;
    const ServiceRoster::Member* m = roster_.Find(to);
    if (m && !m->group && m->link) links.push_back(m->link);
    return links;
}

void DirectPlayObject::Transmit(DPID lane, DPID to, uint32_t link, const uint8_t* data, size_t size, bool reliable,
                                bool relay) {
    if (!relay) {
        SendOwnLocked(OwnLaneLocked(), link, WriteDeliverFrame(lane, to, data, size), reliable);
        return;
    }
    const uint32_t now = LinkShare::Now();
    RelayQueue::Relay r{share_.Lane(lane, link), lane, to, link, reliable, now, now,
                        std::vector<uint8_t>(data, data + size)};
    if (!relays_.Queue(std::move(r), kServiceMaxBufferSize)) sender_.Cut(link);
}

void DirectPlayObject::HoldOwnLocked(DPID to, uint32_t link, const uint8_t* data, size_t size, bool reliable) {
    const uint32_t now = LinkShare::Now();
    RelayQueue::Relay r{share_.Lane(local_, link), local_, to, link, reliable, now, now,
                        std::vector<uint8_t>(data, data + size)};
    if (!relays_.Queue(std::move(r), kServiceMaxBufferSize)) sender_.Cut(link);
}

void DirectPlayObject::SendOwnLocked(uint32_t lane, uint32_t link, const std::vector<uint8_t>& frame, bool reliable) {
    share_.Book(lane, link, WireSize(frame.size()), share_.Lane(local_, link));
    sender_.Send(link, frame, reliable);
}

// One lane for this machine's own messages, with a share for each machine
// they go to: a host's session sends its messages to each player in turn,
// and one refused for lack of room holds back the others behind it (its
// pause is the whole session's), so they are given room together.
uint32_t DirectPlayObject::OwnLaneLocked() {
    const uint32_t lane = share_.Lane(local_, 0);
    uint32_t machines = 0;
    if (role_ == Role::kHost) {
        for (const auto& [link, state] : links_) machines += state.player != 0;
    }
    share_.SetShares(lane, machines);
    return lane;
}

bool DirectPlayObject::RoomLocked(uint32_t lane, uint32_t wireBytes) {
    return share_.Room(lane, wireBytes,
                       relays_.WaitingSince(share_, [this](const RelayQueue::Relay& r) { return RelayWireSize(r); }));
}

std::map<uint32_t, uint32_t> DirectPlayObject::RelaysWaitingForLocked(uint32_t link) {
    if (relays_.Empty()) return {};
    return relays_.WaitingFor(link, share_, [this](const RelayQueue::Relay& r) { return RelayWireSize(r); });
}

uint32_t DirectPlayObject::RelayLifetimeLocked() const {
    return RelayQueue::LifetimeMs(share_.Budget().Budget(), WireSize(kServiceMaxBufferSize));
}

void DirectPlayObject::ReleaseRelaysLocked() {
    relays_.Release(
        share_, RelayLifetimeLocked(), [this](uint32_t link) { return links_.count(link) != 0; },
        [this](const RelayQueue::Relay& r) { return RelayWireSize(r); },
        [this](const RelayQueue::Relay& r) {
            sender_.Send(r.link, WriteDeliverFrame(r.from, r.to, r.payload.data(), r.payload.size()), r.reliable);
        });
}

uint32_t DirectPlayObject::BacklogLocked(DPID to) {
    // The other players' relays waiting for the link are not this
    // player's: they wait for their own lanes' shares, and counted here
    // they kept a host's own messages from its share of the link (a modem
    // host whose joiners sent to each other more than its link carried
    // found its queue full of their relays and sent nothing of its own).
    auto linkBacklog = [this](uint32_t link) { return transport_->Backlog(link) + sender_.HeldFor(link); };
    if (role_ == Role::kClient) return hostLink_ ? linkBacklog(hostLink_) : 0;
    uint32_t most = 0;
    for (auto& [link, state] : links_) {
        if (!state.player) continue;
        if (to == DPID_ALLPLAYERS || to == state.player) most = std::max(most, linkBacklog(link));
    }
    return most;
}

}  // namespace velmora
