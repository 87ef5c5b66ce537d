// A client's side of the session service: it is welcomed or refused by the
// host, learns the roster from it, receives what the host delivers and
// loses the session when its link to the host ends.
#include "host/net/direct_play_object.h"
#include "host/net/system_messages.h"
#include "platform/base/trace.h"

namespace velmora {

void DirectPlayObject::HandleClientFrame(const ServiceFrame& frame) {
    switch (frame.kind) {
    case FrameKind::kWelcome:
        if (join_ != Join::kConnecting) return;
        session_ = frame.session;
        roster_.Clear();
        for (const RosterEntry& m : frame.session.members)
            roster_.Put(m.id, ServiceRoster::Member{m.group, m.shortName, m.longName, 0});
        hostHundredBaud_ = frame.hundredBaud;
        LimitToHostLocked();
        join_ = Join::kWelcomed;
        return;
    case FrameKind::kRefuse:
        if (join_ != Join::kConnecting) return;
        joinResult_ = frame.result;
        join_ = Join::kRefused;
        return;
    case FrameKind::kCreated:
        if (!createPending_) return;
        createPending_ = false;
        createResult_ = frame.result;
        createdId_ = frame.id;
        // The player exists from here on: what the host sends it next may
        // arrive before the creating call has woken up.
        if (frame.result == DP_OK && frame.id) {
            local_ = frame.id;
            roster_.Put(local_, ServiceRoster::Member{false, pendingShortName_, pendingLongName_, 0});
        }
        LimitToHostLocked();
        return;
    case FrameKind::kRosterAdd:
        if (frame.member.id)
            roster_.Put(frame.member.id,
                        ServiceRoster::Member{frame.member.group, frame.member.shortName, frame.member.longName, 0});
        LimitToHostLocked();
        return;
    case FrameKind::kRosterRemove: {
        ServiceRoster::Member removed;
        if (!roster_.Erase(frame.id, &removed)) return;
        LimitToHostLocked();
        // The host's player leaving ends the game for everyone: it is told
        // as its link's loss would tell it, which then finds it gone.
        if (!removed.group && frame.id == session_.hostPlayer && local_)
            inbox_.Deliver(DPID_SYSMSG, local_, WriteDestroyMessage(DPPLAYERTYPE_PLAYER, frame.id));
        return;
    }
    case FrameKind::kDeliver:
        if (!local_) return;
        inbox_.Deliver(frame.from, frame.to ? frame.to : local_,
                       std::vector<uint8_t>(frame.payload, frame.payload + frame.payloadLength));
        return;
    case FrameKind::kRemoved:
        if (lost_) return;
        inbox_.Deliver(DPID_SYSMSG, local_, WriteDestroyMessage(DPPLAYERTYPE_PLAYER, local_));
        inbox_.Deliver(DPID_SYSMSG, local_, WriteSessionLostMessage());
        lost_ = true;
        return;
    default:
        Trace("Service frame 0x%02X not expected by a client.\n", unsigned(frame.kind));
        return;
    }
}

void DirectPlayObject::LimitToHostLocked() {
    uint32_t clients = 0;
    for (const RosterEntry& m : roster_.Entries())
        if (!m.group && m.id != session_.hostPlayer) ++clients;
    // This machine's player, on its way.
    if (!local_) ++clients;
    share_.LimitToFarEnd(hostHundredBaud_, clients);
}

void DirectPlayObject::LoseSessionLocked() {
    lost_ = true;
    if (session_.hostPlayer && roster_.Find(session_.hostPlayer))
        inbox_.Deliver(DPID_SYSMSG, local_, WriteDestroyMessage(DPPLAYERTYPE_PLAYER, session_.hostPlayer));
    inbox_.Deliver(DPID_SYSMSG, local_, WriteSessionLostMessage());
}

}  // namespace velmora
