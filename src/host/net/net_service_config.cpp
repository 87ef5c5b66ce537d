#include "host/net/net_service_config.h"

#include <cstdlib>
#include <mutex>
#include <sstream>

namespace velmora {
namespace {

std::mutex& ConfigLock() {
    static std::mutex m;
    return m;
}

NetServiceConfig& Stored() {
    static NetServiceConfig config = NetServiceConfigFromEnvironment();
    return config;
}

}  // namespace

void SetNetServiceConfig(const NetServiceConfig& config) {
    std::lock_guard<std::mutex> lock(ConfigLock());
    Stored() = config;
}

NetServiceConfig GetNetServiceConfig() {
    std::lock_guard<std::mutex> lock(ConfigLock());
    return Stored();
}

NetServiceConfig NetServiceConfigFromEnvironment() {
    NetServiceConfig c;
    if (const char* hosts = std::getenv("VELMORA_NET_HOSTS")) {
        std::stringstream in(hosts);
        std::string item;
        while (std::getline(in, item, ','))
            if (!item.empty()) c.hostAddresses.push_back(item);
    }
    if (const char* port = std::getenv("VELMORA_NET_PORT")) {
        const long p = std::strtol(port, nullptr, 10);
        if (p > 0 && p < 65536 - c.searchPortCount) c.searchPortBase = uint16_t(p);
    }
    if (const char* only = std::getenv("VELMORA_NET_LOOPBACK_ONLY")) c.loopbackOnly = only[0] == '1';
    return c;
}

}  // namespace velmora
