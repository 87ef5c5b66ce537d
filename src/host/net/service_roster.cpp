/*
 * Keeps session members in a map ordered by id, which also gives Entries its order.
 */
#include "host/net/service_roster.h"

namespace velmora {

const ServiceRoster::Member* ServiceRoster::Find(DPID id) const {
    auto it = members_.find(id);
    return it == members_.end() ? nullptr : &it->second;
}

// An unknown id and a group's id both give false.
bool ServiceRoster::IsPlayer(DPID id) const {
    const Member* m = Find(id);
    return m && !m->group;
}

bool ServiceRoster::Erase(DPID id, Member* removed) {
    auto it = members_.find(id);
    if (it == members_.end()) return false;
    // Moved out before the erase destroys it; a null removed just discards the member.
    if (removed) *removed = std::move(it->second);
    members_.erase(it);
    return true;
}

uint32_t ServiceRoster::PlayerCount() const {
    uint32_t n = 0;
    for (const auto& [id, m] : members_)
        if (!m.group) ++n;
    return n;
}

std::vector<RosterEntry> ServiceRoster::Entries() const {
    std::vector<RosterEntry> list;
    for (const auto& [id, m] : members_) list.push_back(RosterEntry{id, m.group, m.shortName, m.longName});
    return list;
}

}  // namespace velmora
