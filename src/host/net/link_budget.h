// What this machine puts on its link in the last second (SendWindow), as
// the link carries it (the transport's and the datagrams' own headers, its
// acknowledgements and pings, and a host's relays of the other players'
// messages included), against the budget of 80 % of the link's speed
// (LinkByteBudget), the session's own pacing's budget. Senders
// share the budget in lanes (the machine's own messages, and on a host
// the relays of each other player's): while another lane waits for room,
// none takes more than its equal share, so that a host carrying more
// players than its link allows paces all of them instead of starving its
// own; a lane alone with something to send takes what the others leave.
#pragma once

#include <cstdint>
#include <map>

#include "platform/base/send_window.h"

namespace velmora {

class LinkBudget {
public:
    // The link's speed in hundreds of bits a second.
    explicit LinkBudget(uint32_t hundredBaud = 0);

    uint32_t Budget() const { return budget_; }
    // The most a second may hold once a datagram that began within the
    // budget is on the link: half way from the budget to the link's speed
    // (the rest of that headroom for the framing the count does not see).
    uint32_t Ceiling() const { return ceiling_; }
    // Everything this machine sends arrives on one other machine's link,
    // beside what `sharers` machines in all send there (a joiner's, on its
    // host's link, with the other joiners'): the budget and the ceiling
    // are at most an equal share of that link's, so that what arrives
    // there stays within what it carries. 0 for its speed (not known):
    // this link's own hold.
    void LimitToFarEnd(uint32_t farHundredBaud, uint32_t sharers);
    // The link's own count of what it sent so far (the transport's, headers
    // included): its growth since the last call is booked now.
    void ObserveLink(uint32_t now, uint64_t sentSoFar);
    // A datagram of `bytes` (as the link carries it) sent for `lane`; with
    // a link that counts nothing itself, it is booked in all too.
    void Book(uint32_t now, uint32_t lane, uint32_t bytes, bool linkCounts);
    // Whether a datagram of `bytes` fits now for `lane`: the last second's
    // bytes are within the budget and stay within the ceiling with it (an
    // idle link takes any one datagram); while another lane waits, the
    // lane had less than its share (SetWeight) of what the transport's own
    // bytes leave of the budget, counting as sharers `lane`, the lanes that
    // sent within the last second and those in `waiting` (the lanes with
    // something held back, each with the time it has waited since); and no
    // other waiting lane goes first: one that sent less within the last
    // second (for each machine it serves), or as much and was served
    // longer ago (never, first), or as long ago and has waited longer.
    bool Fits(uint32_t now, uint32_t lane, uint32_t bytes, const std::map<uint32_t, uint32_t>& waiting);
    // Whether the link has room for a datagram of `bytes` now, whoever
    // sends it: the first of Fits's rules.
    bool Carries(uint32_t now, uint32_t bytes);
    // Bytes on the link within the last second.
    uint32_t LastSecond(uint32_t now) { return all_.LastSecond(now); }
    // Forgets a lane's bytes (its player left).
    void DropLane(uint32_t lane) {
        lanes_.erase(lane);
        lastServed_.erase(lane);
        weights_.erase(lane);
    }
    // A lane that serves several machines at once (a host's own messages,
    // to each of its players) has as many shares (1 by default), and of
    // two waiting lanes the one that sent less for each machine it serves
    // goes first.
    void SetWeight(uint32_t lane, uint32_t machines) { weights_[lane] = machines ? machines : 1; }

private:
    bool GoesBefore(uint32_t a, uint32_t aSince, uint32_t b, uint32_t bSince) const;
    uint32_t Weight(uint32_t lane) const;

    // This link's own budget and ceiling, and those in force (LimitToFarEnd).
    uint32_t ownBudget_;
    uint32_t ownCeiling_;
    uint32_t budget_;
    uint32_t ceiling_;
    bool observed_ = false;
    uint64_t lastSeen_ = 0;
    SendWindow all_;
    std::map<uint32_t, SendWindow> lanes_;
    std::map<uint32_t, uint32_t> lastServed_;  // when each lane last sent
    std::map<uint32_t, uint32_t> weights_;     // shares of lanes with more than one
};

}  // namespace velmora
