// The messages that stand for a whole state, so that a newer one replaces
// an older one still waiting to go to the same machine (in a session's
// queue and bundles, in a host's relays): what goes is then the newest,
// once, however many were made while the link had no room.
//
// Such a state is the update of a fortress or of a moving object (message
// 8: the object's id and kind name it, its time tells which is newer) and
// a player's camera focus (message 14: its row names it; a later one is
// newer). A unit's bit-packed state carries one-shot flags and event marks
// that are cleared as they are packed, a removal notice ends its object,
// and a sound is an event: none of them stands for another.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

// For a wire message (its type byte first): whether it is such a state;
// then *key names what it is the state of and *time orders two of them (a
// later time is newer; equal times: the one made later).
bool ReadSupersedingState(const uint8_t* message, size_t length, uint64_t* key, uint32_t* time);

// For a wire message: whether it is a reliable message that stands for an
// object's whole state, numbered by its owner so that only the newest is
// taken (a structure's health state, which a deposit sends each time a
// fortress near it wears it, a dozen and more a second); then *key names
// the object (and the message) and *serial orders two of them (a later one
// is newer). A newer one takes the place of an older one still waiting to
// go to the same machine, or for its acknowledgement: repeated, the older
// would only be dropped there.
bool ReadNewestReliableState(const uint8_t* message, size_t length, uint64_t* key, uint32_t* serial);

// Whether the state of that key goes before the other messages of its
// level: a fortress's, whose flight every player watches. Behind a dozen
// states of its moving objects (the fortified hexes' effects, each once a
// second) a modem host's fortress state found no room in its datagrams
// half the time.
bool StateGoesFirst(uint64_t key);

}  // namespace velmora
