// Sessions on the real network service (ENet on 127.0.0.1) at a link speed
// of the test's choosing, through a session provider of its choosing: a
// host and joiners opened as the game opens them, pumped in real time.
#pragma once

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "host/net/net_service_config.h"
#include "host/net/session_providers.h"
#include "net_session_test_support.h"

namespace velmora::testing {

class EnetSessions {
public:
    explicit EnetSessions(uint32_t hundredBaud, const Guid& provider = kTcpProviderGuid) : provider_(provider) {
        NetServiceConfig config;
        config.searchPortBase = FreeUdpPorts(4);
        config.searchPortCount = 4;
        config.loopbackOnly = true;
        config.hundredBaud = hundredBaud;
        SetNetServiceConfig(config);
        DeliveryLog::Shared().Clear();
    }
    ~EnetSessions() {
        CloseAll();
        SetNetServiceConfig(NetServiceConfig{});
    }
    EnetSessions(const EnetSessions&) = delete;
    EnetSessions& operator=(const EnetSessions&) = delete;

    void CloseAll() {
        for (auto& s : sessions) {
            s->Close();
            s.reset();
        }
        sessions.clear();
    }
    NetSession* Host() {
        IDirectPlay2* dp = CreateService(provider_);
        if (!dp) return nullptr;
        auto s = std::make_unique<HostingNetSession>(dp, RecordingHandlers(), nullptr, NetSession::ReceiveMode::kInline);
        dp->Release();
        DPSESSIONDESC2 desc;
        desc.guidApplication = kTestApplication;
        desc.dwMaxPlayers = 4;
        desc.sessionName = "Modem";
        if (!s->Open(desc, true, "Host", "Host")) return nullptr;
        sessions.push_back(std::move(s));
        return sessions.back().get();
    }
    NetSession* Join(const char* name) {
        IDirectPlay2* dp = CreateService(provider_);
        if (!dp) return nullptr;
        const auto found = FindSessionsWithin(dp);
        auto s = std::make_unique<JoiningNetSession>(dp, RecordingHandlers(), nullptr, NetSession::ReceiveMode::kInline);
        dp->Release();
        if (found.empty() || !s->Open(found[0], false, name, name)) return nullptr;
        sessions.push_back(std::move(s));
        return sessions.back().get();
    }
    // Every session pumps, for `ms` of real time.
    template <class Each>
    void PumpFor(uint32_t ms, Each each) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        PumpUntil(
            [&] {
                if (std::chrono::steady_clock::now() >= end) return true;
                each();
                return false;
            },
            ms);
    }

    // Every session pumps until `done` holds, at most `ms` of real time;
    // whether it came to hold.
    template <class Done>
    bool PumpUntil(Done done, uint32_t ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            for (auto& s : sessions) NetPump(s.get());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    std::vector<std::unique_ptr<NetSession>> sessions;

private:
    Guid provider_;
};

}  // namespace velmora::testing
