// The real network service as a peer program uses it: on 127.0.0.1 only,
// searching two ports from the one the test chose.
#pragma once

#include <cstdint>
#include <vector>

#include "host/net/direct_play.h"
#include "host/net/net_service_config.h"

namespace velmora::test {

// The service's settings for a peer: the search ports from searchPort (the
// test's argument), loopback only, peers dropped after peerTimeoutMs. The
// caller adds what its test needs (faults, search time) and installs them.
NetServiceConfig LoopbackServiceConfig(const char* searchPort, uint32_t peerTimeoutMs);

// The service over the TCP/IP provider (null when it cannot be made).
IDirectPlay2* CreateTcpService();

// The games of the application the service finds, searching up to attempts
// times for 250 ms each until one answers.
std::vector<DPSESSIONDESC2> FindSessions(IDirectPlay2* dp, const Guid& application, int attempts);

}  // namespace velmora::test
