// The connection wizard of a network game: choose a provider, choose to
// create or to connect, then name and create a game or pick one from the
// live game list. Its result is an open session or nothing.
//
// Run is modal: its own loop takes the window's messages (clicks, keys,
// typed characters), runs the game list's timer, draws the wizard over the
// 640 x 480 screen and presents. The game list is refreshed by a thread of
// its own, one enumeration at a time, handing its list over under a lock.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "gui/widgets/edit_field.h"
#include "gui/widgets/list_box.h"
#include "gui/widgets/push_button.h"
#include "gui/widgets/radio_pair.h"
#include "gui/widgets/tree_view.h"
#include "gui/widgets/wizard_frame.h"
#include "host/display/decoded_bitmap.h"
#include "host/display/guid.h"
#include "host/system/window_messages.h"
#include "network/net_connection.h"
#include "network/net_game_object.h"
#include "platform/base/grow_array.h"

namespace velmora {

class Surface;

// The box that asks for a host to search beside the local network.
struct AddressPrompt {
    bool open = false;
    EditField address;
    PushButton ok{1, "OK", {}};
    PushButton cancel{2, "Cancel", {}};
    WidgetRect rect;
};

// The wizard's own error box, drawn over its page in the game's window: a
// box of the host's window system may never reach the display the game
// holds, and the player must learn why the page stays. Modal: the page
// takes no input until OK (or Enter, or Escape) closes it.
struct WizardErrorBox {
    static constexpr const char* kCaption = "Network Error";
    bool open = false;
    std::string text;
    PushButton ok{1, "OK", {}};
    WidgetRect rect;
};

class ConnectionWizard final : public ConnectionRunner {
public:
    using ErrorRoutine = void (*)(const char* text);

    static constexpr int32_t kPageProvider = 110;
    static constexpr int32_t kPageCreateOrConnect = 111;
    static constexpr int32_t kPageCreate = 112;
    static constexpr int32_t kPageJoin = 113;
    static constexpr uint32_t kRefreshMs = 4000;
    static constexpr int32_t kPageWidth = 447;
    static constexpr int32_t kPageHeight = 289;
    static constexpr int32_t kIconSize = 25;
    static constexpr const char* kCaption = "Network startup";

    ConnectionWizard();
    ~ConnectionWizard() override;
    ConnectionWizard(const ConnectionWizard&) = delete;
    ConnectionWizard& operator=(const ConnectionWizard&) = delete;

    NetSession* Run(NetConnection* connection, bool joinOnly, char* nameOut, uint32_t nameOutSize) override;

    // Set before Run.
    ErrorRoutine errorRoutine = nullptr;
    Guid applicationGuid;
    int32_t maxPlayers = 4;
    // Once per pass of the modal loop (tests script the player here).
    std::function<void(ConnectionWizard&)> onIdle;
    // Draws and presents the wizard (null: nothing is drawn).
    std::function<void(const ConnectionWizard&)> present;

    // --- what the loop does with a message, and the buttons ---
    void HandleMessage(const HostMessage& message);
    void PressBack();
    void PressNext();
    void PressFinish();
    void PressCancel();
    void PressRefresh();
    // The page's timer, when due.
    void TimerStep();
    bool Ended() const { return ended_; }

    // --- state the drawing and tests read ---
    int32_t Page() const { return page_; }
    std::string PageTitle() const;
    bool LanFlag() const { return lan_; }
    bool TimerRunning() const { return timerRunning_; }
    const ProviderRow& ChosenProvider() const { return provider_; }
    GrowArray* ShownSessions() const { return shown_; }
    uint32_t Refreshes() const { return refreshes_; }
    int32_t FocusedEdit() const { return focusedEdit_; }
    // The game being joined while the join waits for its host (empty
    // otherwise).
    const std::string& Connecting() const { return connecting_; }
    // The icons of the game list: open, closed, player.
    int32_t openIcon = 0, closedIcon = 1, playerIcon = 2;

    WizardFrame frame;
    ListBox providers;
    RadioPair connectChoice;
    EditField gameName;
    EditField playerName;
    TreeView games;
    PushButton refresh;
    AddressPrompt prompt;
    WizardErrorBox errorBox;
    // Where the game list's icons come from (the program's own bitmaps).
    std::function<std::optional<DecodedBitmap>(std::string_view name)> findBitmap;

    // Where the control of an id is (for scripted clicks).
    WidgetRect ControlRect(int32_t id) const;

private:
    void Enter(int32_t page);
    bool Activate(int32_t page);
    void SetButtons();
    bool FinishAllowed() const;
    void Error(const char* text);
    bool RecreateDirectPlay();
    void ForcedRefresh();
    void TakePending();
    void FillTree();
    void StartEnumeration();
    void EndJoinPage();
    void OpenAddressPrompt();
    void CloseAddressPrompt(bool accepted);
    bool GameListIconsFit() const;
    void Click(int32_t x, int32_t y);
    void Key(uint32_t virtualKey);
    static void SessionEnumThread(ConnectionWizard* wizard, IDirectPlay2* service);

    NetConnection* connection_ = nullptr;
    NetSession* session_ = nullptr;
    bool joinOnly_ = false;
    bool ended_ = false;
    int32_t page_ = kPageProvider;
    int32_t previous_ = 0;
    GrowArray* providerList_ = nullptr;
    ProviderRow provider_;
    bool providerKept_ = false;
    bool lan_ = false;
    GrowArray* shown_ = nullptr;
    bool timerRunning_ = false;
    uint32_t nextTimer_ = 0;
    uint32_t refreshes_ = 0;
    uint32_t cancelMessage_ = 0;
    int32_t focusedEdit_ = 0;
    bool promptAsked_ = false;
    // The create page fills its game name once, when first shown; later
    // visits keep what the player typed.
    bool createPageMade_ = false;
    std::string connecting_;
    std::string keptSession_;
    std::string keptPlayer_;

    // Shared with the enumeration thread, under lock_.
    std::mutex lock_;
    std::condition_variable idle_;
    GrowArray* pending_ = nullptr;
    bool cancelled_ = false;
    bool running_ = false;
    bool done_ = false;
    std::thread thread_;
};

}  // namespace velmora
