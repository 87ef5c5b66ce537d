/*
 * Prepares the machine for the connection wizard and then plays a script against it. Each call of
 * the script object checks the deadline and runs Step, which posts input only when the wizard
 * shows the state the current step waits for. Posted input takes effect later, so a following step
 * looks for its result before it goes on.
 */
#include "support/net_peer/wizard_peer.h"

#include <thread>

#include "host/system/message_box.h"
#include "host/system/registry_store.h"
#include "network/net_game.h"
#include "support/net_peer/loopback_service.h"
#include "support/net_peer/peer_say.h"

namespace velmora::test {

void SetUpWizardMachine(HeadlessWindowSystem& windows, const char* searchPort, const char* playerName,
                        const std::string& configFolder) {
    // Comes before SavePlayerName below, which stores the name in this registry.
    SetRegistryPath(configFolder + "/registry.ini");
    SetWindowSystem(&windows);
    SetHeadlessMessageBoxAnswerer([](const char* text, const char* caption, uint32_t) {
        Say("box %s: %s", caption, text);
        return kIdOk;
    });
    NetServiceConfig config = LoopbackServiceConfig(searchPort, 10000);
    config.defaultSearchMs = 300;
    SetNetServiceConfig(config);
    SavePlayerName(playerName);
}

int32_t ArenaRow(const ConnectionWizard& w) {
    const auto shown = w.games.Visible();
    // The index counts visible rows, as ClickRow needs; an entry with negative data is passed over
    // even if its text matches.
    for (size_t i = 0; i < shown.size(); ++i)
        if (w.games.Data(shown[i].first) >= 0 && w.games.Text(shown[i].first) == "Arena") return int32_t(i);
    return -1;
}

void WizardScript::Post(uint32_t message, uint64_t w, int64_t l) {
    HostMessage m;
    m.message = message;
    m.wParam = w;
    m.lParam = l;
    windows_.PostMessage(m);
}
void WizardScript::ClickAt(int32_t x, int32_t y) {
    // The position is packed with y in the high 16 bits: x 30, y 50 gives 0x0032001E.
    Post(kMsgLButtonDown, 1, int64_t((uint32_t(y) << 16) | uint32_t(x)));
}
void WizardScript::ClickRow(const WidgetRect& r, int32_t rowHeight, int32_t row) {
    // Aims at the middle of a row: with rowHeight 16, row 1 is clicked 2 + 16 + 8 = 26 pixels
    // below the top.
    ClickAt(r.x + 20, r.y + 2 + row * rowHeight + rowHeight / 2);
}
void WizardScript::Key(uint32_t vk) { Post(kMsgKeyDown, vk, 0); }
void WizardScript::Type(const char* text) {
    // The cast keeps a character above 127 from being sign-extended into a huge wParam.
    for (const char* p = text; *p; ++p) Post(kMsgChar, uint8_t(*p), 0);
}

void WizardScript::operator()(ConnectionWizard& w) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (std::chrono::steady_clock::now() > end_) {
        Say("wizard timed out at step %d on page %d", step, w.Page());
        w.PressCancel();
        return;
    }
    Step(w);
}

void WizardScript::Step(ConnectionWizard& w) {
    switch (step) {
        case 0:  // the real network's provider is the first row
            // The comma puts ++step under the same condition as the click, so each step sends its
            // input once. Key 13 in later steps is Enter.
            if (w.Page() == 110) ClickRow(w.providers.rect, ListBox::kRowHeight, 0), ++step;
            break;
        case 1:
            if (w.providers.Selected() == 0) Key(13), ++step;
            break;
        case 2:
            if (w.Page() == 111) {
                const WidgetRect r = w.ControlRect(host_ ? 1008 : 1009);
                ClickAt(r.x + r.w / 2, r.y + r.h / 2);
                Key(13);
                ++step;
            }
            break;
        case 3:
            if (host_ && w.Page() == 112) Type("Arena"), ++step;
            if (!host_ && w.Page() == 113 && w.prompt.open) Key(13), ++step;  // the local network only
            break;
        case 4:
            if (host_ && !w.frame.finish.disabled) Key(13), ++step;
            if (!host_ && ArenaRow(w) >= 0) ClickRow(w.games.rect, TreeView::kRowHeight, ArenaRow(w)), ++step;
            break;
        case 5:
            // The click on the row was only posted in step 4, so Enter waits until the selection
            // shows.
            if (w.games.Selected() && !w.frame.finish.disabled) Key(13), ++step;
            break;
        default: break;
    }
}

}  // namespace velmora::test
