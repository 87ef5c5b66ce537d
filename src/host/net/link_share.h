// This machine's link, shared between its senders in lanes: this
// machine's own messages, with a share for each machine they go to, and on
// a host the messages of each other player's it relays to one machine. On
// a host of two joiners that is three lanes and four shares: its own (two
// shares), and each joiner's to the other. What the link carried in the
// last second is read from the transport's own count where it keeps one
// (its headers, acknowledgements and pings, the datagrams' headers
// included), and the budget decides (LinkBudget) whether a datagram of a
// lane may go now. With one share for its own messages, a modem host had a
// third of its link for both joiners together, and its fortress reached
// each of them less than once a second.
//
// This machine's own messages are held back by its session, not here: a
// send without room is refused as busy and tried again by the session a
// moment later. For a while after such a refusal its lane counts as
// waiting, so that relay lanes that sent more, or as much and waited
// less, wait for it in turn instead of taking every bit of room as it
// comes free (a host's message to all players needs room for a copy to
// each of them at once).
//
// What this machine sends arrives on another machine's link too: a
// client's, all of it on its host's, beside the other clients' (its budget
// is then its share of that link, LimitToFarEnd); a host's, on each
// client's link, all that client receives (what goes on a link stays
// within the budget of the client's own link, LimitLink: the client's
// speed as its hello told it; the transport's own acknowledgements and
// pings to it are not counted there, the fifth of the link the budget
// leaves takes them). That link's budget is shared in lanes too, as this
// machine's own is (FarEndRoom): this machine's own messages to that
// client (those his link has no room for wait among the relays,
// RelayQueue), and the relays of each other player's to him. Asked with
// no lanes, the first to ask when room came took
// it: a fast joiner's steady relays to a slow one kept the slow one's last
// second full, the host's own bundle for him (larger than any of them)
// never fitted, and he heard nothing of the host's for as long as the game
// went on.
//
// Guarded by the owner's lock. The budget counts on the program's own
// clock, as the session's pacing: on a frame clock a run plays a modem
// game in the game's time, the session and the service agreeing on what a
// second holds; a player's program runs both on real time.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "host/net/link_budget.h"
#include "host/net/link_transport.h"

namespace velmora {

class LinkShare {
public:
    // How long this machine's own lane counts as holding a message back
    // after it last found no room (its session tries again within tens of
    // milliseconds while it has something to send).
    static constexpr uint32_t kLocalHeldMs = 100;

    LinkShare(LinkTransport* transport, uint32_t hundredBaud);

    const LinkBudget& Budget() const { return budget_; }
    // Everything this machine sends arrives on a link of `farHundredBaud`
    // (0: not known) shared by `sharers` senders (LinkBudget::LimitToFarEnd).
    void LimitToFarEnd(uint32_t farHundredBaud, uint32_t sharers) { budget_.LimitToFarEnd(farHundredBaud, sharers); }
    // The machine at the far end of `link` has a link of `hundredBaud`
    // (0: not known, or the link ended: no limit).
    void LimitLink(uint32_t link, uint32_t hundredBaud);
    // Whether a datagram of `wireBytes` of `lane` (this machine's own
    // lane for `link`, Lane(local player, link), or a relay lane to it)
    // fits now within the far end's link of `link`, always without a
    // limit: shared as this machine's own link is (LinkBudget::Fits).
    // `waiting`: the lanes whose next datagram for that link waits for
    // room there (FarEndCarries; this machine's own copies waiting for it
    // among the relays too), each since when its oldest waits.
    bool FarEndRoom(uint32_t link, uint32_t lane, uint32_t wireBytes, const std::map<uint32_t, uint32_t>& waiting);
    // Whether the far end's link of `link` has room for a datagram of
    // `wireBytes` now, whoever sends it (always without a limit).
    bool FarEndCarries(uint32_t link, uint32_t wireBytes);
    // Whether the far end's link of `link` carries less than this
    // machine's own (its budget is the smaller).
    bool FarEndSlower(uint32_t link) const;
    // The link's time.
    static uint32_t Now();
    // The lane of a sender's messages to the machine at the far end of a
    // link (0: this machine's own, to any player), made on first use.
    uint32_t Lane(uint32_t sender, uint32_t link);
    // The shares of a lane: the machines its messages go to.
    void SetShares(uint32_t lane, uint32_t machines) { budget_.SetWeight(lane, machines); }
    // Whether a datagram of `wireBytes` (as the link carries it) of `lane`
    // may go now. `waiting`: the relay lanes holding something back, each
    // since when its oldest relay waits; this machine's own lanes are added
    // while they hold a message back.
    bool Room(uint32_t lane, uint32_t wireBytes, std::map<uint32_t, uint32_t> waiting);
    // This machine's own message in a lane found no room: the lane waits
    // from now (or from when it began to wait, while its session keeps
    // trying).
    void HoldLocal(uint32_t lane);
    // This machine's own message in a lane went.
    void ReleaseLocal(uint32_t lane) { localHeld_.erase(lane); }
    // A datagram of `lane` went on `link`, in `farEndLane` of that link's
    // far end (the lane of its sender's messages to that machine).
    void Book(uint32_t lane, uint32_t link, uint32_t wireBytes, uint32_t farEndLane);
    // What the transport may still put on the link within the current
    // second for its own repeats (LinkServiceSink::LinkRoom).
    uint32_t TransportRoom(bool* idle);
    // Forgets the lanes of a player (his messages, and those to him over
    // his link, 0 for none): he left.
    void DropPlayer(uint32_t player, uint32_t link);

private:
    struct Held {
        uint32_t at = 0;     // when the lane last found no room
        uint32_t since = 0;  // since when it has been held back
    };

    // Books what the transport says it sent since the last look.
    bool Observe(uint32_t now);

    LinkTransport* transport_;
    LinkBudget budget_;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> lanes_;  // (sender, link): lane
    uint32_t nextLane_ = 1;
    std::map<uint32_t, Held> localHeld_;
    // What went on each link with a limit at its far end, against that
    // link's budget, in the lanes of its senders.
    std::map<uint32_t, LinkBudget> farEnds_;
};

}  // namespace velmora
