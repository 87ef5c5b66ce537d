// The death sequence and the self-destruct countdown of a fortress.
//
// Least version until they are built: nothing happens.
#pragma once

namespace velmora {

struct Fort;

void RunFortDeath(Fort* fort);
void UpdateSelfDestruct(Fort* fort);

}  // namespace velmora
