// The session service's rule for the states a host relays (RelayedStates):
// a player's datagram for another machine is one message or a bundle of
// them; each state in a newer datagram (ReadSupersedingState: of a
// fortress, a moving object, the player's camera focus) takes the place of
// the same thing's older state in a datagram that still waits at the host
// for the same machine, and a fortress's state goes into the first that
// waits. What goes is then the newest state the host has of each object,
// the fortresses' in every relay that goes, and a reliable message sent
// again while its first copy still waits there is not queued twice: on a modem
// host whose link cannot carry all that its joiners send each other, the
// states that went were those that had waited longest, a second and more
// old, or none once they ran out of time, and a joiner's fortress stood
// still for seconds on the other joiner's screen while it flew.
//
// The datagrams come from another machine: anything that does not read
// as the session's framing is left as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora {

// RelayedStates::supersede.
bool SupersedeRelayedStates(std::vector<uint8_t>* older, std::vector<uint8_t>* newer, size_t limit);
// RelayedStates::gather: as supersede, and the states that go first (a
// fortress's, StateGoesFirst) that `older` holds none of are added to it.
bool GatherRelayedStates(std::vector<uint8_t>* older, std::vector<uint8_t>* newer, size_t limit);

// Installs the rule into the session service (the program's start-up).
void InstallRelayedStateRule();

}  // namespace velmora
