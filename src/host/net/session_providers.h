// The providers the session service can run on. The real network's is
// always there; tests add an in-process one (loopback_network.h).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/display/guid.h"
#include "host/net/link_transport.h"
#include "host/net/net_service_config.h"

namespace velmora {

struct SessionProvider {
    Guid guid;
    std::string name;
    std::function<std::unique_ptr<LinkTransport>(const NetServiceConfig&)> makeTransport;
};

// Adds a provider after the built-in one (replacing one with the same GUID).
void RegisterSessionProvider(const SessionProvider& provider);
void UnregisterSessionProvider(const Guid& guid);

class IDirectPlay2;
// The machine behind a service object stops answering without a word; its
// peers notice through their time-out (tests of dead peers).
void SessionServiceGoSilent(IDirectPlay2* service);
// With a run log, the faults a service object put on a bad link so far
// (a "faults" line, under a dump's name when one is given).
void LogSessionServiceFaults(IDirectPlay2* service, const char* dump);

}  // namespace velmora
