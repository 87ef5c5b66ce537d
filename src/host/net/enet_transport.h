// The real network's links: ENet over UDP for the game connection, and a
// plain UDP socket for the session search (broadcast on every interface,
// unicast to 127.0.0.1 over the search port range, and to the hosts named
// in the settings). No ENet type leaves enet_transport.cpp.
#pragma once

#include <memory>

#include "host/net/link_transport.h"
#include "host/net/net_service_config.h"

namespace velmora {

std::unique_ptr<LinkTransport> MakeEnetTransport(const NetServiceConfig& config);

}  // namespace velmora
