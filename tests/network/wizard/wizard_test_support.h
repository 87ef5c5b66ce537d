// The connection wizard driven as a player would: clicks on its controls,
// keys and typed characters posted to a headless window, a step at a time
// as the wizard's own loop comes round. Games to list are hosted on the
// in-process network; error boxes are answered headless and kept.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <chrono>
#include <vector>

#include "host/net/loopback_network.h"
#include "host/net/net_service_config.h"
#include "host/net/session_providers.h"
#include "host/system/host_window.h"
#include "host/system/message_box.h"
#include "host/system/registry_store.h"
#include "network/net_connection.h"
#include "network/wizard/connection_wizard.h"
#include "platform/base/clock.h"
#include "support/in_process_network.h"

namespace velmora::testing {

// One step: when the condition holds, the action runs (once).
struct WizardStep {
    std::function<bool(ConnectionWizard&)> when;
    std::function<void(ConnectionWizard&)> act;
};

class WizardWorld {
public:
    WizardWorld() {
        SetClock(&clock);
        SetNetServiceConfig(test::InProcessServiceConfig(6000000));
        network = std::make_unique<LoopbackNetwork>();
        SetWindowSystem(&windows);
        folder = std::filesystem::temp_directory_path() /
                 ("velmora_wizard_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        SetRegistryPath((folder / "registry.ini").string());
        SetHeadlessMessageBoxAnswerer([this](const char* text, const char* caption, uint32_t flags) {
            boxes.push_back(std::string(caption) + ": " + text);
            boxFlags = flags;
            return kIdOk;
        });
    }
    ~WizardWorld() {
        for (NetSession* s : hosted) {
            s->Close();
            delete s;
        }
        for (NetConnection& c : connections) ReleaseDirectPlay(&c);
        SetHeadlessMessageBoxAnswerer(nullptr);
        SetWindowSystem(nullptr);
        network.reset();
        SetNetServiceConfig(NetServiceConfig{});
        SetRegistryPath(DefaultRegistryPath());
        std::filesystem::remove_all(folder);
        SetClock(nullptr);
    }

    // A game hosted on the in-process network (maxPlayers players).
    NetSession* HostGame(const char* game, const char* player, uint32_t maxPlayers = 4, bool lock = false) {
        connections.emplace_back();
        NetConnection* c = &connections.back();
        c->gameClock = &clock;
        c->receiveMode = NetSession::ReceiveMode::kInline;
        if (!CreateDirectPlay(c, LoopbackNetwork::kProviderGuid, nullptr, nullptr)) return nullptr;
        NetSession* s = velmora::HostSession(c, kVelmoraApplicationGuid, game, maxPlayers, 0, player, player);
        if (s) hosted.push_back(s);
        if (s && lock) s->Lock();
        return s;
    }

    // --- what the player does ---
    void Post(uint32_t message, uint64_t w, int64_t l) {
        HostMessage m;
        m.message = message;
        m.wParam = w;
        m.lParam = l;
        windows.PostMessage(m);
    }
    void ClickAt(int32_t x, int32_t y) { Post(kMsgLButtonDown, 1, int64_t((uint32_t(y) << 16) | uint32_t(x & 0xFFFF))); }
    void Click(const ConnectionWizard& w, int32_t id) {
        const WidgetRect r = w.ControlRect(id);
        ClickAt(r.x + r.w / 2, r.y + r.h / 2);
    }
    // The n-th shown row of a list or tree control.
    void ClickRow(const WidgetRect& r, int32_t rowHeight, int32_t row) {
        ClickAt(r.x + 20, r.y + 2 + row * rowHeight + rowHeight / 2);
    }
    void Key(uint32_t vk) { Post(kMsgKeyDown, vk, 0); }
    void Type(const std::string& text) {
        for (char c : text) Post(kMsgChar, uint8_t(c), 0);
    }

    // Runs the wizard with the steps; a script that stalls cancels after
    // `passes` passes of the loop. The session, or null.
    // realSleepUs: real time given away each pass, for scripts that wait
    // on the wizard's search thread.
    NetSession* Run(ConnectionWizard& w, std::vector<WizardStep> steps, bool joinOnly = false, int passes = 3000,
                    int realSleepUs = 0) {
        size_t at = 0;
        int count = 0;
        stalled = false;
        w.onIdle = [&](ConnectionWizard& wiz) {
            if (realSleepUs) std::this_thread::sleep_for(std::chrono::microseconds(realSleepUs));
            if (++count > passes) {
                stalled = true;
                wiz.PressCancel();
                return;
            }
            if (at < steps.size() && steps[at].when(wiz)) steps[at++].act(wiz);
        };
        connection.gameClock = &clock;
        char name[64] = "Zoe";
        NetSession* s = w.Run(&connection, joinOnly, name, sizeof name);
        // The connection's own reference goes with it, as the game's start
        // deletes its connection after the wizard.
        ReleaseDirectPlay(&connection);
        stepsDone = at;
        playerName = name;
        return s;
    }

    ManualClock clock{100000};
    std::unique_ptr<LoopbackNetwork> network;
    HeadlessWindowSystem windows;
    std::filesystem::path folder;
    std::deque<NetConnection> connections;
    std::vector<NetSession*> hosted;
    NetConnection connection;
    std::vector<std::string> boxes;
    uint32_t boxFlags = 0;
    size_t stepsDone = 0;
    bool stalled = false;
    std::string playerName;
};

inline auto OnPage(int32_t page) {
    return [page](ConnectionWizard& w) { return w.Page() == page; };
}
inline bool Always(ConnectionWizard&) { return true; }

}  // namespace velmora::testing
