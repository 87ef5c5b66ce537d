// The members of a session as one machine's service knows them: players and
// groups by id, with their names and, on the host, the link that reaches a
// player's machine. The host hands out the ids (never reused within a
// session, so a late message for a player who left cannot reach one who
// came after); a client copies the host's roster.
//
// A plain table: its owner guards it with the service's lock.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/net/direct_play.h"
#include "host/net/service_frames.h"

namespace velmora {

class ServiceRoster {
public:
    struct Member {
        bool group = false;
        std::string shortName;
        std::string longName;
        uint32_t link = 0;  // the host's link to the member's machine; 0 local
    };

    // The first id the host hands out.
    static constexpr DPID kFirstId = 0x101;

    // The next id of this session (the host's).
    DPID NewId() { return nextId_++; }
    void Put(DPID id, Member member) { members_[id] = std::move(member); }
    // The member, or null.
    const Member* Find(DPID id) const;
    // Whether an id names a player (not a group) of the session.
    bool IsPlayer(DPID id) const;
    // Takes a member out; false when there was none.
    bool Erase(DPID id, Member* removed = nullptr);
    void Clear() { members_.clear(); }
    // Players only, groups not counted.
    uint32_t PlayerCount() const;
    // Every member in id order, as the welcome and the search carry them.
    std::vector<RosterEntry> Entries() const;

private:
    std::map<DPID, Member> members_;
    DPID nextId_ = kFirstId;
};

}  // namespace velmora
