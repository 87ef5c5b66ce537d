// This machine's link, shared between its senders: its own messages and,
// on a host, the relays of each other player's (each a lane, named by the
// player it is from). What the link carried in the last second is read
// from the transport's own count where it keeps one (its headers,
// acknowledgements and pings, the datagrams' headers included), and the
// budget decides (LinkBudget) whether a datagram of a lane may go now.
//
// This machine's own messages are held back by its session, not here: a
// send without room is refused as busy and tried again by the session a
// moment later. For a while after such a refusal its lane counts as
// waiting, so that relay lanes that sent more, or as much and waited
// less, wait for it in turn instead of taking every bit of room as it
// comes free (a host's message to all players needs room for a copy to
// each of them at once).
//
// Guarded by the owner's lock. The budget counts on the program's own
// clock, as the session's pacing: on a frame clock a run plays a modem
// game in the game's time, the session and the service agreeing on what a
// second holds; a player's program runs both on real time.
#pragma once

#include <cstdint>
#include <map>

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
    // The link's time.
    static uint32_t Now();
    // Whether a datagram of `wireBytes` (as the link carries it) of `lane`
    // may go now. `waiting`: the relay lanes holding something back, each
    // since when its oldest relay waits; this machine's own lane (`local`)
    // is added while it holds a message back.
    bool Room(uint32_t lane, uint32_t wireBytes, std::map<uint32_t, uint32_t> waiting, uint32_t local);
    // This machine's own message found no room: its lane waits from now
    // (or from when it began to wait, while its session keeps trying).
    void HoldLocal();
    // This machine's own message went.
    void ReleaseLocal() { localHeld_ = false; }
    // A datagram of `lane` went.
    void Book(uint32_t lane, uint32_t wireBytes);
    // What the transport may still put on the link within the current
    // second for its own repeats (LinkServiceSink::LinkRoom).
    uint32_t TransportRoom(bool* idle);
    // Forgets a lane (its player left).
    void DropLane(uint32_t lane) { budget_.DropLane(lane); }

private:
    // Books what the transport says it sent since the last look.
    bool Observe(uint32_t now);

    LinkTransport* transport_;
    LinkBudget budget_;
    bool localHeld_ = false;
    uint32_t localHeldAt_ = 0;
    uint32_t localHeldSince_ = 0;
};

}  // namespace velmora
