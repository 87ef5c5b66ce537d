/*
 * Checks the four rows of the session's player table against the ids the service enumerates.
 */
#include "support/net_peer/session_peer.h"

#include <set>

namespace velmora::test {

bool ServiceKnowsTable(NetSession* s) {
    std::set<DPID> known;
    s->Service()->EnumPlayers(
        nullptr,
        [](DPID id, uint32_t, const DPNAME*, uint32_t, void* c) {
            static_cast<std::set<DPID>*>(c)->insert(id);
            return true;
        },
        &known, 0);
    for (int32_t r = 0; r < 4; ++r) {
        const DPID id = s->Players().IdOfRow(r);
        // A row with id 0 is skipped, so an empty table gives true.
        if (id && !known.count(id)) return false;
    }
    return true;
}

}  // namespace velmora::test
