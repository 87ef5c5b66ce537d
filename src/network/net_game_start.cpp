#include "network/net_game_start.h"

namespace velmora {

namespace {
// Counted so that tests can see the scene call them.
uint64_t g_startSteps = 0;
uint64_t g_createRuns = 0;
}  // namespace

uint32_t NetGameStartStep(NetGame* game) {
    if (game) ++g_startSteps;
    return 0;
}

void ApplyPendingUnitCreates() { ++g_createRuns; }

uint64_t NetGameStartSteps() { return g_startSteps; }
uint64_t PendingUnitCreateRuns() { return g_createRuns; }

}  // namespace velmora
