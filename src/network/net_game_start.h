// The network game's per-frame steps the scene runs: the start step (whose
// result pauses the simulation while players are still joining) and the
// unit creations that arrived for remote fortresses.
//
// Least version until the network start is built: nothing waits, nothing
// is pending; the calls are counted.
#pragma once

#include <cstdint>

namespace velmora {

class NetGame;

uint32_t NetGameStartStep(NetGame* game);
void ApplyPendingUnitCreates();
// Calls of each since start-up.
uint64_t NetGameStartSteps();
uint64_t PendingUnitCreateRuns();

}  // namespace velmora
