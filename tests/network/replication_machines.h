// Two to four machines of a network game in one process on the in-process
// provider: each has its session (draining inline), its network game
// object (with the focus rows it sees) and its object state store. Before any
// call made on behalf of a machine, Use() points the program's globals at
// that machine's objects, as the game on that machine would find them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "game/game_clock.h"
#include "host/net/loopback_network.h"
#include "host/net/net_service_config.h"
#include "host/net/session_test_support.h"
#include "network/net_game.h"
#include "network/net_game_links.h"
#include "network/net_game_object.h"
#include "network/net_game_start.h"
#include "network/net_session.h"
#include "network/object_state_store.h"
#include "network/replication_handlers.h"
#include "platform/base/clock.h"
#include "support/in_process_network.h"

namespace velmora::testing {

struct ReplicationMachine {
    std::unique_ptr<NetSession> session;
    NetGame* game = nullptr;
    std::unique_ptr<ObjectStateStore> store;
    // Points further globals at this machine's objects (a test's own).
    std::function<void()> onUse;

    void Use() {
        TheNetGame = game;
        TheObjectStateStore = store.get();
        if (onUse) onUse();
    }
    int32_t Row() { return session->Players().GetLocalPlayerIndex(); }
};

class ReplicationMachines {
public:
    using AddHandlers = void (*)(HandlerList*);
    // addHandlers fills each session's table (the replication messages by
    // default); every machine's link carries hundredBaud (0: a fast one).
    explicit ReplicationMachines(int count, const FaultSettings& faults = {},
                                 AddHandlers addHandlers = AddReplicationHandlers, uint32_t hundredBaud = 0)
        : ReplicationMachines(std::vector<uint32_t>(size_t(count), hundredBaud), faults, addHandlers) {}
    // One machine for each speed, the host's first: each machine's link
    // carries its own (0: a fast one), as its player states it.
    ReplicationMachines(const std::vector<uint32_t>& hundredBaud, const FaultSettings& faults, AddHandlers addHandlers)
        : addHandlers_(addHandlers) {
        SetClock(&clock);
        NetServiceConfig config = test::InProcessServiceConfig(600000, faults);
        network_ = std::make_unique<LoopbackNetwork>();
        const int count = int(hundredBaud.size());
        for (int i = 0; i < count; ++i) {
            // Each service object takes the settings in force when it is made.
            config.hundredBaud = hundredBaud[size_t(i)];
            SetNetServiceConfig(config);
            Add(i == 0);
        }
        for (int i = 0; i < 200 && !Complete(count); ++i) Pump();
        for (auto& m : machines) m->game->ownRow = m->Row();
    }
    ~ReplicationMachines() {
        TheNetGame = nullptr;
        TheObjectStateStore = nullptr;
        for (auto& m : machines) {
            // The session is the test's: unlink it before the game closes.
            BindNetGameSession(m->game, nullptr);
            m->game->session = nullptr;
            m->session->Close();
            m->session.reset();
            CloseNetGame(&m->game);
        }
        network_.reset();
        SetNetServiceConfig(NetServiceConfig{});
        SetClock(nullptr);
    }

    bool Complete(int count) {
        for (auto& m : machines)
            if (m->session->Players().UsedCount() != count || m->Row() < 0) return false;
        return int(machines.size()) == count;
    }
    // Every machine pumps its session (with its globals), then the clock
    // moves on by stepMs.
    void Pump(uint32_t stepMs = 10) {
        network_->Settle();
        for (auto& m : machines) {
            m->Use();
            NetPump(m->session.get());
        }
        network_->Settle();
        clock.Advance(stepMs);
    }
    ReplicationMachine& operator[](size_t i) { return *machines[i]; }
    LoopbackNetwork& Network() { return *network_; }

    // A game starts: each machine resets its game's network state (the
    // fortresses of the game register after this).
    void StartGame() {
        for (auto& m : machines) {
            m->Use();
            m->game->ResetGameState();
        }
    }
    // Runs the start-of-battle step on every machine each frame, as the game
    // frame does, until no machine holds the battle any more.
    bool BeginBattle() {
        for (int frame = 0; frame < 300; ++frame) {
            bool held = false;
            for (auto& m : machines) {
                m->Use();
                NetGameStartStep(m->game);
                held = held || m->game->phaseActive;
            }
            if (!held) return true;
            Pump(10);
        }
        return false;
    }

    ManualClock clock{100000};
    std::vector<std::unique_ptr<ReplicationMachine>> machines;

private:
    void Add(bool host) {
        auto m = std::make_unique<ReplicationMachine>();
        IDirectPlay2* dp = CreateService(LoopbackNetwork::kProviderGuid);
        ASSERT_NE(dp, nullptr);
        auto* handlers = new HandlerList;
        addHandlers_(handlers);
        if (host) {
            m->session = std::make_unique<HostingNetSession>(dp, handlers, &clock, NetSession::ReceiveMode::kInline);
            DPSESSIONDESC2 desc;
            desc.guidApplication = kTestApplication;
            desc.dwMaxPlayers = 4;
            desc.sessionName = "Battle";
            dp->Release();
            ASSERT_TRUE(m->session->Open(desc, true, "Host", "Host"));
        } else {
            const auto found = FindSessions(dp);
            m->session = std::make_unique<JoiningNetSession>(dp, handlers, &clock, NetSession::ReceiveMode::kInline);
            dp->Release();
            ASSERT_FALSE(found.empty());
            ASSERT_TRUE(m->session->Open(found[0], false, "Peer", "Peer"));
        }
        m->game = CreateNetGame();
        m->store = std::make_unique<ObjectStateStore>(&TheGameClock);
        // The game uses the test's session as NetGame::Start would link its own.
        m->game->session = m->session.get();
        BindNetGameSession(m->game, m->session.get());
        machines.push_back(std::move(m));
    }

    AddHandlers addHandlers_;
    std::unique_ptr<LoopbackNetwork> network_;
};

}  // namespace velmora::testing
