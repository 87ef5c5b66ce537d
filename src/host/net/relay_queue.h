// The messages a host relays from one player to another, waiting for room
// on the host's link (LinkShare), and the copies of the host's own messages
// that wait for a player's link with no room yet (in a lane of the host's
// own for that link). They wait in arrival order; each
// player's keep their order, and a player whose next relay does not fit
// holds the rest of its own back but not the others'. Each goes when its
// lane's turn comes on both links it takes: this machine's own, and the
// far end's whose speed its hello told, which the host's own messages to
// that machine share with them (LinkShare::FarEndRoom). An unguaranteed
// relay that waited too long is out of date and dropped.
//
// A newer state of an object takes the place of an older one still
// waiting for the same machine (RelayedStates, the message layer's rule):
// a player's unguaranteed relay gives each state it carries of an object
// that one of his waiting relays for that machine (of the same lane)
// holds to that relay, and is not queued at all when nothing is left in
// it; the lane's first relay (the one that goes next) takes besides the
// states that matter most (a fortress's) it holds none of. Left in the
// relay they came in, those waited behind the others' acknowledgements and
// units' states, and a joiner's fortress reached the other joiner seconds
// late. The
// relay that goes first then carries the newest state the host has, and it
// lives from when its newest state came.
//
// A machine that cannot take what is relayed to it is given up: beyond
// kRelayLimit relays for its link, the oldest unguaranteed one goes, and
// when all are guaranteed the owner cuts its link (its player is reported
// lost, as a time-out reports it) instead of letting them pile up.
//
// Guarded by the owner's lock.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "host/net/link_share.h"

namespace velmora {

class RelayQueue {
public:
    // Relays held back for one machine at most.
    static constexpr size_t kRelayLimit = 256;

    struct Relay {
        uint32_t lane = 0;  // its sender's lane to its link (LinkShare)
        uint32_t from = 0;  // the player it is from
        uint32_t to = 0;    // the player it is for (or all players)
        uint32_t link = 0;
        bool reliable = false;
        // Since when it waits: its lane's turn on the link counts from its
        // oldest relay's.
        uint32_t queued = 0;
        // When its newest state came: an unguaranteed relay is out of date
        // a lifetime after.
        uint32_t fresh = 0;
        std::vector<uint8_t> payload;  // the player's datagram
    };

    // Queues a relay (its payload at most `limit` bytes, and the waiting
    // ones it gives its states to no more); false when its link holds
    // kRelayLimit guaranteed relays already: the machine does not keep up,
    // and its relays are dropped for the owner to give its link up.
    bool Queue(Relay relay, size_t limit);
    // Sends what fits now, oldest first: `alive` tells whether a link is
    // still there, `wireSize` what a relay's frame costs on the link,
    // `send` puts the relay there.
    void Release(LinkShare& share, uint32_t lifetimeMs, const std::function<bool(uint32_t)>& alive,
                 const std::function<uint32_t(const Relay&)>& wireSize, const std::function<void(const Relay&)>& send);
    // Each lane with a relay waiting for room on this machine's link,
    // since when its oldest waits (`wireSize` what a relay's frame costs
    // on the link). A lane whose next relay's machine has no room for it
    // on his own link (full, too full for that relay, or another sender's
    // turn there: LinkShare::FarEndRoom) waits for that link, not this
    // one: the others are not held to their shares for it (a fast host
    // sent its fast joiner almost nothing, and little of its own to a
    // joiner at 14,400 baud, while its relays for the slow joiner waited
    // for his link, having sent less than its own messages). So each
    // link's turns follow from the far ends' and never wait on them in a
    // circle (a lane first on one link waiting for its turn at a far end
    // whose first lane waited for it on the other: nothing went at all).
    std::map<uint32_t, uint32_t> WaitingSince(LinkShare& share,
                                              const std::function<uint32_t(const Relay&)>& wireSize) const;
    // Each lane whose next relay for `link` waits for room at that link's
    // far end (LinkShare::FarEndCarries), since when its oldest waits:
    // they share that link. One whose next relay would fit there waits
    // for this machine's link, if for any: counted as waiting there too,
    // it held the host's own message to a fast player back, and that was
    // refused or held, while the relay waited for room on the host's link.
    std::map<uint32_t, uint32_t> WaitingFor(uint32_t link, LinkShare& share,
                                            const std::function<uint32_t(const Relay&)>& wireSize) const;
    bool Empty() const { return relays_.empty(); }
    // Whether a lane holds a relay back.
    bool Holds(uint32_t lane) const;
    void Clear() { relays_.clear(); }
    // Unguaranteed relays dropped unsent, as out of date or over the limit.
    uint32_t Expired() const { return expired_; }
    // Unguaranteed relays whose every state went to a waiting one.
    uint32_t Superseded() const { return superseded_; }

    // How long an unguaranteed relay may wait for room before it is out of
    // date: as long as room may take to come back on a link filled to its
    // budget, and a full message's time at the budget besides.
    static uint32_t LifetimeMs(uint32_t budget, uint32_t fullMessageWireBytes);

private:
    std::deque<Relay> relays_;
    uint32_t expired_ = 0;
    uint32_t superseded_ = 0;
};

}  // namespace velmora
