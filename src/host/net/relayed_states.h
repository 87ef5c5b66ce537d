// What the session service needs to know of the messages a host relays,
// which only the game's message layer can read: a datagram relayed for a
// player may carry the state of an object (a fortress's flight) that a
// later datagram of the same player's, for the same machine, carries
// newer. While both wait for room on the host's link, the newer state
// takes the older one's place, so that whatever goes first is the newest
// the host has, and nothing goes twice; the states that matter most go
// with the relay that goes next. The message layer installs the
// rule when it is linked in; until then relays are kept as they came.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora {

struct RelayedStates {
    // Moves into `older` (a waiting relay's datagram) each state `newer`
    // carries of an object `older` holds an older state of, in that
    // state's place, and takes it out of `newer`; `older` grows to at
    // most `limit` bytes. `newer` is left empty when nothing in it is left
    // to deliver. True when anything moved; a datagram either cannot read
    // is left as it is.
    bool (*supersede)(std::vector<uint8_t>* older, std::vector<uint8_t>* newer, size_t limit);
    // As supersede, into the relay that goes next: besides, the states that
    // matter most (a fortress's flight, which every player watches) that
    // `older` holds none of are added to it, so that each relay that goes
    // carries them.
    bool (*gather)(std::vector<uint8_t>* older, std::vector<uint8_t>* newer, size_t limit);
};
RelayedStates& TheRelayedStates();

}  // namespace velmora
