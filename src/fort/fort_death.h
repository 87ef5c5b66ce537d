// The death sequence and the self-destruct countdown of a fortress.
//
// Least version until they are built: the death begins by noting the
// attacker; nothing else happens.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;

void RunFortDeath(Fort* fort);
void UpdateSelfDestruct(Fort* fort);
// The command unit is lost: the fortress starts dying.
void BeginFortDeath(Fort* fort, uint8_t attacker);

}  // namespace velmora
