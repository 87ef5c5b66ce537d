// The session of one bench machine on the in-process network: the first
// machine hosts the game `application`, the others search for it (a few
// times, the search being short) and join it. The session, or null when
// the service could not be made, the game not be found or not be opened.
//
// Header only: each benchmark is a program of its own file.
#pragma once

#include <memory>
#include <vector>

#include "host/net/direct_play.h"
#include "host/net/loopback_network.h"
#include "network/net_session.h"

namespace velmora {

inline IDirectPlay2* MakeBenchService() {
    IDirectPlay* first = nullptr;
    if (DirectPlayCreate(&LoopbackNetwork::kProviderGuid, &first, nullptr) != DP_OK) return nullptr;
    void* dp = nullptr;
    first->QueryInterface(IID_IDirectPlay2, &dp);
    first->Release();
    return static_cast<IDirectPlay2*>(dp);
}

inline std::unique_ptr<NetSession> OpenBenchSession(const Guid& application, HandlerList* handlers, Clock* clock,
                                                    bool host) {
    IDirectPlay2* dp = MakeBenchService();
    if (!dp) return nullptr;
    std::unique_ptr<NetSession> session;
    if (host) {
        session = std::make_unique<HostingNetSession>(dp, handlers, clock, NetSession::ReceiveMode::kInline);
        dp->Release();
        DPSESSIONDESC2 desc;
        desc.guidApplication = application;
        desc.dwMaxPlayers = 4;
        desc.sessionName = "Bench";
        if (!session->Open(desc, true, "Host", "Host")) return nullptr;
        return session;
    }
    std::vector<DPSESSIONDESC2> found;
    for (int attempt = 0; attempt < 20 && found.empty(); ++attempt) {
        DPSESSIONDESC2 d;
        d.guidApplication = application;
        dp->EnumSessions(
            &d, 200,
            [](const DPSESSIONDESC2* s, uint32_t*, uint32_t flags, void* context) {
                if (!(flags & DPESC_TIMEDOUT)) static_cast<std::vector<DPSESSIONDESC2>*>(context)->push_back(*s);
                return true;
            },
            &found, 0);
    }
    session = std::make_unique<JoiningNetSession>(dp, handlers, clock, NetSession::ReceiveMode::kInline);
    dp->Release();
    if (found.empty() || !session->Open(found[0], false, "Peer", "Peer")) return nullptr;
    return session;
}

}  // namespace velmora
