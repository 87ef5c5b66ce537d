// Sessions of the network layer on the in-process provider: a host and its
// clients in one process, every session draining inline in NetPump, the
// program clock a ManualClock, so a run repeats exactly.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "host/net/loopback_network.h"
#include "host/net/net_service_config.h"
#include "host/net/session_test_support.h"
#include "network/net_session.h"
#include "platform/base/byte_io.h"
#include "platform/base/clock.h"
#include "support/in_process_network.h"

namespace velmora::testing {

// The game message the tests exchange: a free message number's wire byte.
inline WireType TestWireType() { return GetWireType(20); }

// What a session's test handler received: the sender's id and the payload.
struct Delivery {
    DPID from = 0;
    std::vector<uint8_t> payload;
};

// Deliveries per session, filled by the handler the factory makes (the
// handler learns its session from each call).
class DeliveryLog {
public:
    static DeliveryLog& Shared() {
        static DeliveryLog log;
        return log;
    }
    void Add(NetSession* s, DPID from, const uint8_t* data, size_t length) {
        std::lock_guard<std::mutex> hold(lock_);
        log_[s].push_back(Delivery{from, std::vector<uint8_t>(data, data + length)});
    }
    std::vector<Delivery> Of(NetSession* s) {
        std::lock_guard<std::mutex> hold(lock_);
        return log_[s];
    }
    size_t CountOf(NetSession* s) {
        std::lock_guard<std::mutex> hold(lock_);
        return log_[s].size();
    }
    void Clear() {
        std::lock_guard<std::mutex> hold(lock_);
        log_.clear();
    }

private:
    std::mutex lock_;
    std::map<NetSession*, std::vector<Delivery>> log_;
};

class RecordingHandler final : public NetMessageHandler {
public:
    int Handle(NetSession* session, const uint32_t* from, const uint32_t*, uint32_t, const uint8_t* data,
               size_t length) override {
        DeliveryLog::Shared().Add(session, *from, data, length);
        return 1;
    }
};

inline NetMessageHandler* MakeRecordingHandler() { return new RecordingHandler; }

inline HandlerList* RecordingHandlers() {
    auto* list = new HandlerList;
    list->Add(TestWireType(), MakeRecordingHandler);
    return list;
}

inline std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> out;
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(w >> (8 * i)));
    return out;
}

// A loopback network with up to four sessions on it.
class LoopbackSessions {
public:
    explicit LoopbackSessions(const FaultSettings& faults = {}, NetSession::ReceiveMode mode = NetSession::ReceiveMode::kInline)
        : mode_(mode) {
        SetClock(&clock);
        SetNetServiceConfig(test::InProcessServiceConfig(600000, faults));
        network_ = std::make_unique<LoopbackNetwork>();
        DeliveryLog::Shared().Clear();
    }
    ~LoopbackSessions() {
        for (auto& s : sessions) {
            s->Close();
            s.reset();
        }
        network_.reset();
        SetNetServiceConfig(NetServiceConfig{});
        SetClock(nullptr);
    }

    // Called before session i pumps (a test switches that machine's
    // globals in).
    std::function<void(size_t)> beforePump;
    // The handler list each new session gets.
    HandlerList* (*makeHandlers)() = RecordingHandlers;

    NetSession* Host(const char* name = "Host") {
        IDirectPlay2* dp = CreateService(LoopbackNetwork::kProviderGuid);
        if (!dp) return nullptr;
        auto s = std::make_unique<HostingNetSession>(dp, makeHandlers(), &clock, mode_);
        dp->Release();
        DPSESSIONDESC2 desc;
        desc.guidApplication = kTestApplication;
        desc.dwMaxPlayers = 4;
        desc.sessionName = "Battle";
        if (!s->Open(desc, true, name, name)) return nullptr;
        sessions.push_back(std::move(s));
        return sessions.back().get();
    }
    NetSession* Join(const char* name) {
        IDirectPlay2* dp = CreateService(LoopbackNetwork::kProviderGuid);
        if (!dp) return nullptr;
        const auto found = FindSessions(dp);
        auto s = std::make_unique<JoiningNetSession>(dp, makeHandlers(), &clock, mode_);
        dp->Release();
        if (found.empty() || !s->Open(found[0], false, name, name)) return nullptr;
        sessions.push_back(std::move(s));
        return sessions.back().get();
    }

    // One round: every session pumps, then the clock moves on.
    void PumpAll(uint32_t stepMs = 10) {
        network_->Settle();
        for (size_t i = 0; i < sessions.size(); ++i) {
            if (beforePump) beforePump(i);
            NetPump(sessions[i].get());
        }
        network_->Settle();
        clock.Advance(stepMs);
    }
    // Pumps until the condition holds, at most `rounds` rounds.
    template <class Condition>
    bool PumpUntil(Condition done, int rounds, uint32_t stepMs = 10) {
        for (int i = 0; i < rounds; ++i) {
            if (done()) return true;
            PumpAll(stepMs);
        }
        return done();
    }
    // Every session has all `count` rows and knows its own.
    bool TablesComplete(int32_t count) {
        for (auto& s : sessions)
            if (s->Players().UsedCount() != count || s->Players().GetLocalPlayerIndex() < 0) return false;
        return true;
    }
    bool TablesEqual() {
        for (auto& s : sessions)
            for (int32_t r = 0; r < PlayerTable::kRowCount; ++r) {
                const PlayerRecord a = sessions[0]->Players().Row(r), b = s->Players().Row(r);
                if (!SamePlayer(a, b) || std::strncmp(a.name, b.name, PlayerRecord::kNameSize) != 0 || a.data0 != b.data0 ||
                    a.data1 != b.data1)
                    return false;
            }
        return true;
    }

    LoopbackNetwork& Network() { return *network_; }

    ManualClock clock{100000};
    std::vector<std::unique_ptr<NetSession>> sessions;

private:
    NetSession::ReceiveMode mode_;
    std::unique_ptr<LoopbackNetwork> network_;
};

}  // namespace velmora::testing
