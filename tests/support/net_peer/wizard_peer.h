// A peer program that meets the others through the real connection wizard,
// driven by clicks and keys posted to its headless window as a player would
// drive it: the host creates "Arena", a client lists the games, selects
// "Arena" and joins.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "host/system/host_window.h"
#include "network/wizard/connection_wizard.h"

namespace velmora::test {

// The machine's set-up before the wizard runs: the registry in the peer's
// own folder, the window system, message boxes answered OK (and reported),
// the service on 127.0.0.1 from the search port, the player's name in the
// registry (the wizard offers it).
void SetUpWizardMachine(HeadlessWindowSystem& windows, const char* searchPort, const char* playerName,
                        const std::string& configFolder);

// The row of the game list that shows "Arena" (-1: not shown).
int32_t ArenaRow(const ConnectionWizard& w);

// The wizard's script: one step a pass (the wizard's idle hook), each when
// its page has come; the wizard is cancelled when 60 s have passed.
class WizardScript {
public:
    WizardScript(HeadlessWindowSystem& windows, bool host) : windows_(windows), host_(host) {}
    virtual ~WizardScript() = default;

    void operator()(ConnectionWizard& w);

    int step = 0;

protected:
    // The host's and the client's steps 0 to 5 (Finish pressed).
    virtual void Step(ConnectionWizard& w);

    void Post(uint32_t message, uint64_t w, int64_t l);
    void ClickAt(int32_t x, int32_t y);
    void ClickRow(const WidgetRect& r, int32_t rowHeight, int32_t row);
    void Key(uint32_t vk);
    void Type(const char* text);

private:
    HeadlessWindowSystem& windows_;
    bool host_;
    std::chrono::steady_clock::time_point end_ = std::chrono::steady_clock::now() + std::chrono::seconds(60);
};

}  // namespace velmora::test
