// The network service's settings for tests over the in-process network.
//
// Header only: the test programs that include it link the network service.
#pragma once

#include <cstdint>

#include "host/net/net_service_config.h"

namespace velmora::test {

// Searches of 100 ms and joins given up after 500 ms, so that a test's
// failed search or join ends at once; peers dropped after peerTimeoutMs;
// the fault injector's settings as given.
inline NetServiceConfig InProcessServiceConfig(uint32_t peerTimeoutMs, const FaultSettings& faults = {}) {
    NetServiceConfig config;
    config.peerTimeoutMs = peerTimeoutMs;
    config.defaultSearchMs = 100;
    config.joinTimeoutMs = 500;
    config.faults = faults;
    return config;
}

}  // namespace velmora::test
