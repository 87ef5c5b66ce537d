/*
 * Finds replicated objects by id through chained buckets and draws new ids from per-row counters.
 * Removed or cleared nodes go to a free list that Insert uses before it grows the deque. The map
 * stores bare pointers and never deletes the objects. A new id needs this machine's row first,
 * then comes from the session's counters, or the game's without a session.
 */
#include "network/net_object_map.h"

#include "network/net_game_links.h"
#include "network/net_game_object.h"
#include "network/net_session.h"

namespace velmora {

NetObjectMap::NetObjectMap() = default;

void NetObjectMap::Insert(uint32_t id, void* object) {
    Node* node = free_;
    if (node) {
        free_ = node->next;
    } else {
        nodes_.emplace_back();
        node = &nodes_.back();
    }
    // A repeated id goes in front and hides the older entry until Remove unlinks the newer one.
    Node*& head = buckets_[Bucket(id)];
    *node = Node{id, object, head};
    head = node;
}

void* NetObjectMap::Lookup(uint32_t id) const {
    if (id == 0) return nullptr;
    for (const Node* n = buckets_[Bucket(id)]; n; n = n->next)
        if (n->id == id) return n->object;
    return nullptr;
}

bool NetObjectMap::Remove(uint32_t id) {
    // Walking the address of each link lets the head and a later node be unlinked the same way.
    for (Node** link = &buckets_[Bucket(id)]; *link; link = &(*link)->next) {
        Node* n = *link;
        if (n->id != id) continue;
        *link = n->next;
        n->next = free_;
        free_ = n;
        return true;
    }
    return false;
}

void* NetObjectMap::Head(uint32_t bucket) const {
    const Node* n = bucket < kBucketCount ? buckets_[bucket] : nullptr;
    return n ? n->object : nullptr;
}

void NetObjectMap::Clear() {
    for (Node*& head : buckets_) {
        while (Node* n = head) {
            head = n->next;
            n->next = free_;
            free_ = n;
        }
    }
}

int32_t NetOwnRow(const NetGame* game) {
    if (!game) return 0;
    if (NetSession* session = NetGameSession(const_cast<NetGame*>(game)))
        return session->Players().GetLocalPlayerIndex();
    return game->ownRow;
}

namespace {
// The counters ids are drawn from: the session's once one runs.
NetIdCounters* IdCounters(NetGame* game) {
    if (NetSession* session = NetGameSession(game)) return &session->IdCounters();
    return &game->idCounters;
}
}  // namespace

uint32_t NewNetId(NetGame* game) {
    if (!game) return 0;
    const int32_t row = NetOwnRow(game);
    // An id of 0 means none was given, and Lookup finds nothing for it; the first id of row 2 is
    // 0x20000001.
    if (row < 0 || row >= kNetRowCount) return 0;
    return IdCounters(game)->Next(row);
}

uint32_t NetNextId(NetGame* game) {
    if (!game) return 0;
    const int32_t row = NetOwnRow(game);
    if (row < 0 || row >= kNetRowCount) return 0;
    return IdCounters(game)->Peek(row);
}

NetObjectMap* NetObjects(NetGame* game) { return game ? &game->objects : nullptr; }

}  // namespace velmora
