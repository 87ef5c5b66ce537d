/*
 * Prepares what a peer program needs to find games: settings, service object and session search.
 * LoopbackServiceConfig only fills in a struct, which the caller must install itself. The
 * interface from CreateTcpService is what FindSessions searches through.
 */
#include "support/net_peer/loopback_service.h"

#include <cstdlib>

namespace velmora::test {

NetServiceConfig LoopbackServiceConfig(const char* searchPort, uint32_t peerTimeoutMs) {
    NetServiceConfig config;
    config.searchPortBase = uint16_t(std::atoi(searchPort));
    config.searchPortCount = 2;
    config.loopbackOnly = true;
    config.peerTimeoutMs = peerTimeoutMs;
    return config;
}

IDirectPlay2* CreateTcpService() {
    IDirectPlay* first = nullptr;
    if (DirectPlayCreate(&kTcpProviderGuid, &first, nullptr) != DP_OK) return nullptr;
    void* dp = nullptr;
    // The queried interface carries its own reference, so first is released at once and the caller
    // owns the remaining one.
    first->QueryInterface(IID_IDirectPlay2, &dp);
    first->Release();
    return static_cast<IDirectPlay2*>(dp);
}

std::vector<DPSESSIONDESC2> FindSessions(IDirectPlay2* dp, const Guid& application, int attempts) {
    std::vector<DPSESSIONDESC2> found;
    // The first attempt that finds anything ends the search; with attempts at 0 the list comes
    // back empty.
    for (int attempt = 0; attempt < attempts && found.empty(); ++attempt) {
        DPSESSIONDESC2 desc;
        desc.guidApplication = application;
        dp->EnumSessions(
            &desc, 250,
            [](const DPSESSIONDESC2* d, uint32_t*, uint32_t flags, void* context) {
                // A search that timed out ends; the loop around asks again.
                if (flags & DPESC_TIMEDOUT) return false;
                static_cast<std::vector<DPSESSIONDESC2>*>(context)->push_back(*d);
                return true;
            },
            &found, 0);
    }
    return found;
}

}  // namespace velmora::test
