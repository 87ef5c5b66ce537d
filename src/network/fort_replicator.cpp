#include "network/fort_replicator.h"

#include "fort/fort.h"
#include "network/net_game.h"

namespace velmora {

namespace {
// One sender per pool slot; sends nothing until networking is built.
FortReplicator g_replicators[kFortPoolSize];
}  // namespace

bool IsNetworkGame() { return TheNetGame != nullptr; }

void RegisterFortNet(Fort* fort, int32_t value1, int32_t) {
    if (!fort) return;
    fort->authoritative = 1;
    fort->netRegistrationValue = float(value1);
    if (!fort->replicator && fort->index >= 0 && fort->index < kFortPoolSize)
        fort->replicator = &g_replicators[fort->index];
}

void MakeFortNetRef(Fort* fort, uint32_t* reference) {
    if (reference) *reference = fort ? fort->networkId : 0;
}

void AnnounceFort(Fort* fort, const FortSpec*, uint32_t) {
    if (fort && fort->replicator && IsNetworkGame()) fort->replicator->switchedOn = true;
}

void UnregisterFortNet(Fort* fort) {
    if (fort && fort->replicator) fort->replicator->switchedOn = false;
}

uint32_t NextNetSerial(Fort* fort) { return fort ? fort->netSerial++ : 0; }

}  // namespace velmora
