#include "host/net/relayed_states.h"

#include "platform/base/link_registry.h"

namespace velmora {

namespace {
bool KeepAsTheyCame(std::vector<uint8_t>*, std::vector<uint8_t>*, size_t) { return false; }
constexpr RelayedStates kNoRelayedStates = {&KeepAsTheyCame, &KeepAsTheyCame};
// Constant-initialised: the message layer installs its rule while the
// program's globals are built.
RelayedStates g_relayedStates = kNoRelayedStates;

const LinkTableRegistration kRelayedStatesLinkTable("RelayedStates", [] {
    return LinkSlotList{VELMORA_LINK_SLOT(g_relayedStates, kNoRelayedStates, supersede),
                        VELMORA_LINK_SLOT(g_relayedStates, kNoRelayedStates, gather)};
});
}  // namespace

RelayedStates& TheRelayedStates() { return g_relayedStates; }

}  // namespace velmora
