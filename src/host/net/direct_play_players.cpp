// Players and groups of the session service. The host makes its own
// player at once and its clients' as they ask (direct_play_host.cpp); a
// client asks the host for its player and waits for the answer. Only the
// host makes groups (the "locked" group closes the session to joiners) and
// removes other players.
#include "host/net/direct_play_object.h"

namespace velmora {

// Keeps the session's member list (roster_) and this object's own player id (local_), where 0
// means there is none. Changes are made under mutex_ and normally announced as frames, with the
// transport's Settle called only after the lock is released. CreatePlayer takes two paths: a host
// enters itself in one pass, while a client sends a request and waits until its pending flag
// falls, the connection goes or the time-out passes. EnumPlayers works on a copy of the list, so
// its callback runs unlocked.
HRESULT DirectPlayObject::CreatePlayer(DPID* id, const DPNAME* name, Event* event, const void* data,
                                       uint32_t dataSize, uint32_t flags) {
    (void)data, (void)dataSize, (void)flags;
    if (!id) return DPERR_INVALIDPARAMS;
    const std::string shortName = ServiceName(name ? name->lpszShortNameA : nullptr);
    const std::string longName = ServiceName(name ? name->lpszLongNameA : nullptr);
    std::unique_lock<std::mutex> lock(mutex_);
    if (role_ == Role::kNone || lost_) return DPERR_NOCONNECTION;
    if (local_) return DPERR_CANTCREATEPLAYER;
    if (role_ == Role::kHost) {
        // With maxPlayers at 4, a roster of 3 players still passes and one of 4 is refused.
        if (roster_.PlayerCount() >= session_.maxPlayers) return DPERR_CANTCREATEPLAYER;
        const DPID newId = roster_.NewId();
        roster_.Put(newId, ServiceRoster::Member{false, shortName, longName, 0});
        local_ = newId;
        session_.hostPlayer = newId;
        inbox_.SetEvent(event);
        BroadcastFrame(WriteRosterAddFrame(RosterEntry{newId, false, shortName, longName}), 0);
        *id = newId;
        lock.unlock();
        transport_->Settle();
        return DP_OK;
    }
    // Set before the request goes out, and taken back below if no player comes of it.
    inbox_.SetEvent(event);
    // Must be true before the wait starts, since the wait reads a false flag as an answer and
    // would end at once.
    createPending_ = true;
    pendingShortName_ = shortName;
    pendingLongName_ = longName;
    sender_.Send(hostLink_, WriteCreateFrame(shortName, longName), true);
    WaitLocked(lock, [this] { return !createPending_ || lost_ || !hostLink_; }, config_.joinTimeoutMs);
    // A flag still set means time-out or a lost connection. createResult_ is consulted only once
    // the flag has fallen, so a result left from before is not mistaken for an answer.
    if (createPending_ || createResult_ != DP_OK || !local_) {
        createPending_ = false;
        inbox_.SetEvent(nullptr);
        return DPERR_CANTCREATEPLAYER;
    }
    *id = local_;
    return DP_OK;
}

HRESULT DirectPlayObject::DestroyPlayer(DPID id) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (role_ == Role::kNone) return DPERR_NOCONNECTION;
        if (!roster_.IsPlayer(id)) return DPERR_INVALIDPLAYER;
        if (id == local_) {
            // Without a usable link the host is not told, but the player is still removed locally,
            // which lets CreatePlayer pass its local_ check again.
            if (role_ == Role::kClient && hostLink_ && !lost_)
                sender_.Send(hostLink_, WriteDestroyOwnFrame(id), true);
            if (role_ == Role::kHost) BroadcastFrame(WriteRosterRemoveFrame(id), 0);
            roster_.Erase(id);
            local_ = 0;
            inbox_.SetEvent(nullptr);
        } else if (role_ == Role::kHost) {
            // Read before the removal, after which the roster entry can no longer be relied on.
            const uint32_t link = roster_.Find(id)->link;
            RemoveMemberLocked(id);
            auto l = links_.find(link);
            if (l != links_.end()) {
                // The notice has to precede Disconnect: the ENet transport sends what is queued,
                // then forgets the link and refuses later sends on it.
                sender_.Send(link, WriteRemovedFrame(), true);
                transport_->Disconnect(link);
                links_.erase(l);
            }
        } else {
            return DPERR_ACCESSDENIED;
        }
    }
    transport_->Settle();
    return DP_OK;
}

HRESULT DirectPlayObject::CreateGroup(DPID* id, const DPNAME* name, const void* data, uint32_t dataSize,
                                      uint32_t flags) {
    (void)data, (void)dataSize, (void)flags;
    if (!id) return DPERR_INVALIDPARAMS;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (role_ != Role::kHost) return role_ == Role::kNone ? DPERR_NOCONNECTION : DPERR_ACCESSDENIED;
        // Groups draw their ids from the same source as players, but are not checked against
        // maxPlayers.
        const DPID newId = roster_.NewId();
        ServiceRoster::Member m{true, ServiceName(name ? name->lpszShortNameA : nullptr),
                                ServiceName(name ? name->lpszLongNameA : nullptr), 0};
        roster_.Put(newId, m);
        BroadcastFrame(WriteRosterAddFrame(RosterEntry{newId, true, m.shortName, m.longName}), 0);
        *id = newId;
    }
    transport_->Settle();
    return DP_OK;
}

HRESULT DirectPlayObject::DestroyGroup(DPID id) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (role_ != Role::kHost) return role_ == Role::kNone ? DPERR_NOCONNECTION : DPERR_ACCESSDENIED;
        const ServiceRoster::Member* m = roster_.Find(id);
        // A player's id is refused here too, so this method cannot remove a player.
        if (!m || !m->group) return DPERR_INVALIDPLAYER;
        RemoveMemberLocked(id);
    }
    transport_->Settle();
    return DP_OK;
}

HRESULT DirectPlayObject::EnumPlayers(const Guid* instance, EnumPlayersCallback callback, void* context,
                                      uint32_t flags) {
    if (!callback) return DPERR_INVALIDPARAMS;
    std::vector<RosterEntry> list;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (flags & DPENUMPLAYERS_SESSION) {
            if (!instance) return DPERR_INVALIDPARAMS;
            const SessionSearch::Found* found = search_.Find(*instance);
            if (!found) return DPERR_NOSESSIONS;
            // Copied while locked, because found points into the search results.
            list = found->info.members;
        } else {
            if (role_ == Role::kNone) return DPERR_NOCONNECTION;
            list = SnapshotLocked().members;
        }
    }
    for (const RosterEntry& m : list) {
        if (m.group && !(flags & DPENUMPLAYERS_GROUP)) continue;
        DPNAME name;
        // These pointers borrow from list and die when the method returns; a callback that keeps a
        // name must copy it.
        name.lpszShortNameA = m.shortName.c_str();
        name.lpszLongNameA = m.longName.c_str();
        // A false return ends the listing early, yet the result is still DP_OK.
        if (!callback(m.id, m.group ? DPPLAYERTYPE_GROUP : DPPLAYERTYPE_PLAYER, &name, 0, context)) break;
    }
    return DP_OK;
}

}  // namespace velmora
