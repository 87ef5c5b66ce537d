/*
 * Leads the player through choosing a network provider, then creating or joining a game, and hands
 * the resulting session back from Run. Run pumps window messages into Click, Key and typing; these
 * call the Press methods, which change page through Enter and Activate or set ended_ to stop the
 * loop. On the join page TimerStep starts a worker thread that searches for games and leaves its
 * list in pending_; TakePending moves it to shown_, and FillTree rebuilds the tree from that. The
 * fields pending_, done_, running_ and cancelled_ are shared with the worker and guarded by lock_,
 * while shown_ and the controls belong to the main thread. EndJoinPage must run before the wizard
 * goes away, as the worker holds a pointer to it.
 */
#include "network/wizard/connection_wizard.h"

#include <algorithm>
#include <cstring>

#include "host/display/bitmap_resources.h"
#include "host/net/direct_play.h"
#include "host/net/net_service_config.h"
#include "host/system/host_window.h"
#include "host/system/registry_store.h"
#include "network/wizard/wizard_loop_links.h"
#include "platform/base/clock.h"

namespace velmora {

namespace {

constexpr const char* kKey = "Software\\Tarnwell\\Velmora\\1.00.000";
constexpr uint32_t kVkReturn = 13, kVkEscape = 27, kVkUp = 0x26, kVkDown = 0x28, kVkTab = 9;

// The cast through int16_t keeps the sign, so a mouse position left of or above the window stays
// negative: 0xFFFF becomes -1, not 65535.
int32_t LowWord(int64_t v) { return int16_t(uint16_t(v & 0xFFFF)); }
int32_t HighWord(int64_t v) { return int16_t(uint16_t((v >> 16) & 0xFFFF)); }

// A missing key, a failed read or a value that is not 16 bytes long yields a default Guid, which
// then simply matches no provider in the list unless one has that same value.
Guid ReadPreferredService() {
    Guid g;
    HostRegistryKey key;
    if (!key.Open(kKey)) return g;
    uint8_t bytes[16] = {};
    uint32_t size = 0;
    if (key.GetValue("Preferred Service", RegistryType::Binary, bytes, sizeof bytes, &size) != RegistryRead::Ok ||
        size != 16)
        return g;
    // The fields are copied one by one at offsets 0, 4, 6 and 8, the same split
    // WritePreferredService uses; the two must change together or stored choices stop matching.
    std::memcpy(&g.data1, bytes, 4);
    std::memcpy(&g.data2, bytes + 4, 2);
    std::memcpy(&g.data3, bytes + 6, 2);
    std::memcpy(g.data4, bytes + 8, 8);
    return g;
}

void WritePreferredService(const Guid& g) {
    HostRegistryKey key;
    if (!key.Open(kKey)) return;
    uint8_t bytes[16];
    std::memcpy(bytes, &g.data1, 4);
    std::memcpy(bytes + 4, &g.data2, 2);
    std::memcpy(bytes + 6, &g.data3, 2);
    std::memcpy(bytes + 8, g.data4, 8);
    key.SetValue("Preferred Service", RegistryType::Binary, bytes, 16);
    key.Flush();
}

// Connecting is the default: without a readable value the result is 1, even if the failed read has
// touched v.
uint32_t ReadPreferConnect() {
    HostRegistryKey key;
    uint32_t v = 1;
    if (key.Open(kKey) && key.GetValue("PreferConnect", RegistryType::Dword, &v, 4) == RegistryRead::Ok) return v;
    return 1;
}

void WriteDword(const char* name, uint32_t v) {
    HostRegistryKey key;
    if (!key.Open(kKey)) return;
    key.SetValue(name, RegistryType::Dword, &v, 4);
    key.Flush();
}

std::string ReadString(const char* name, size_t limit) {
    HostRegistryKey key;
    // The zeroed buffer is read one byte short of its size, so the text is terminated even when
    // the stored string lacks its end mark.
    char text[256] = {};
    if (!key.Open(kKey) || key.GetValue(name, RegistryType::String, text, sizeof text - 1) != RegistryRead::Ok)
        return {};
    text[sizeof text - 1] = '\0';
    std::string s(text);
    return s.substr(0, limit);
}

void WriteString(const char* name, const std::string& value) {
    HostRegistryKey key;
    if (!key.Open(kKey)) return;
    // The stored size includes the terminating zero.
    key.SetValue(name, RegistryType::String, value.c_str(), uint32_t(value.size() + 1));
    key.Flush();
}

}  // namespace

ConnectionWizard::ConnectionWizard() : frame(640, 480, kPageWidth, kPageHeight) {
    applicationGuid = kVelmoraApplicationGuid;
    frame.caption = kCaption;
    // Page controls are placed relative to the frame, while the address prompt and the error box
    // use fixed positions on the 640 by 480 screen.
    const int32_t x = frame.rect.x, y = frame.rect.y;
    providers.id = 1001;
    providers.rect = {x + 100, y + 64, 330, 150};
    connectChoice.ids[0] = 1008;
    connectChoice.ids[1] = 1009;
    connectChoice.texts[0] = "Create a new game";
    connectChoice.texts[1] = "Connect to a game";
    connectChoice.rects[0] = {x + 120, y + 84, 200, 16};
    connectChoice.rects[1] = {x + 120, y + 132, 200, 16};
    gameName.id = 1003;
    gameName.rect = {x + 190, y + 80, 240, 20};
    playerName.id = 1007;
    playerName.rect = {x + 190, y + 120, 240, 20};
    games.id = 1002;
    games.rect = {x + 100, y + 56, 330, 140};
    refresh = PushButton{1010, "Refresh", {x + 355, y + 206, 75, 22}};
    prompt.rect = {170, 180, 300, 110};
    prompt.address.rect = {185, 222, 270, 20};
    prompt.address.SetLimit(255);
    prompt.ok.rect = {290, 255, 75, 23};
    prompt.cancel.rect = {375, 255, 75, 23};
    errorBox.rect = {170, 190, 300, 100};
    errorBox.ok.rect = {282, 257, 75, 23};
    findBitmap = [](std::string_view name) { return FindBitmapResource(name); };
    // Both callbacks capture this, so a wizard must stay at its address for as long as its edit
    // fields can report changes.
    gameName.onChange = [this] { SetButtons(); };
    playerName.onChange = [this] { SetButtons(); };
}

// EndJoinPage waits for the search thread, which still writes to this object's fields; destroying
// them earlier would leave it writing to freed memory.
ConnectionWizard::~ConnectionWizard() {
    EndJoinPage();
    FreeProviderList(providerList_);
}

std::string ConnectionWizard::PageTitle() const {
    switch (page_) {
        case kPageProvider: return "Network startup (1/3)";
        case kPageCreateOrConnect: return "Network startup (2/3)";
        default: return "Network startup (3/3)";
    }
}

WidgetRect ConnectionWizard::ControlRect(int32_t id) const {
    switch (id) {
        case 1001: return providers.rect;
        case 1002: return games.rect;
        case 1003: return gameName.rect;
        // The player name field is shared by two pages and sits lower on the join page, below the
        // game list. Click asks here for that position instead of using the field's own rectangle.
        case 1007:
            if (page_ == kPageJoin) return WidgetRect{frame.rect.x + 190, frame.rect.y + 206, 150, 20};
            return playerName.rect;
        case 1008: return connectChoice.rects[0];
        case 1009: return connectChoice.rects[1];
        case 1010: return refresh.rect;
        default: break;
    }
    if (id == frame.back.id) return frame.back.rect;
    if (id == frame.next.id) return frame.next.rect;
    if (id == frame.finish.id) return frame.finish.rect;
    if (id == frame.cancel.id) return frame.cancel.rect;
    return {};
}

// An installed errorRoutine replaces the built-in box. Otherwise the open box takes all clicks and
// keys until it is dismissed.
void ConnectionWizard::Error(const char* text) {
    if (errorRoutine) {
        errorRoutine(text);
        return;
    }
    errorBox.open = true;
    errorBox.text = text;
}

bool ConnectionWizard::FinishAllowed() const {
    if (page_ == kPageCreate) return !gameName.Text().empty() && !playerName.Text().empty();
    if (page_ != kPageJoin || playerName.Text().empty()) return false;
    TreeView::Item item = games.Selected();
    if (!item) return false;
    // Player rows carry -1 as data, so a selected player counts as a choice of the game above it.
    // A game with the closed icon cannot be joined.
    if (games.Data(item) < 0) item = games.Parent(item);
    return item && games.Data(item) >= 0 && games.Icon(item) != closedIcon;
}

void ConnectionWizard::SetButtons() {
    switch (page_) {
        case kPageProvider: frame.SetButtons(kWizNext); break;
        case kPageCreateOrConnect: frame.SetButtons(kWizBack | kWizNext); break;
        default: frame.SetButtons(kWizBack | (FinishAllowed() ? kWizFinish : kWizDisabledFinish)); break;
    }
}

// Makes a fresh service from the provider kept by PressNext; false when none has been chosen yet
// or the creation fails. The old service is gone in either case.
bool ConnectionWizard::RecreateDirectPlay() {
    ReleaseDirectPlay(connection_);
    return providerKept_ && CreateDirectPlay(connection_, provider_.guid, nullptr, nullptr);
}

// --- pages ---

bool ConnectionWizard::Activate(int32_t page) {
    switch (page) {
        case kPageProvider: {
            // The list is built once per run: coming Back to this page keeps the rows and the
            // selection, and Run frees the list at its end.
            if (!providerList_) {
                providerList_ = EnumerateProviders();
                providers.Clear();
                for (int32_t i = 0; i < ListCount(providerList_); ++i) providers.Add(ProviderAt(providerList_, i)->name);
                const Guid preferred = ReadPreferredService();
                for (int32_t i = 0; i < ListCount(providerList_); ++i)
                    if (ProviderAt(providerList_, i)->guid == preferred) providers.Select(i);
            }
            return true;
        }
        case kPageCreateOrConnect:
            connectChoice.Check(ReadPreferConnect() == 1 ? 1009 : 1008);
            return true;
        case kPageCreate:
            // No service is held while the names are typed; PressFinish makes one when the game is
            // created.
            ReleaseDirectPlay(connection_);
            // The stored game name is loaded on the first visit only, so going Back and returning
            // keeps what the player has typed.
            if (!createPageMade_) {
                createPageMade_ = true;
                gameName.SetLimit(255);
                gameName.SetText(ReadString("Game name", 255));
                gameName.SelectAll();
                playerName.SetLimit(63);
            }
            focusedEdit_ = gameName.id;
            return true;
        case kPageJoin: {
            frame.SetButtons(kWizBack | kWizDisabledFinish);
            const bool tcp = std::strstr(provider_.name, "TCP") != nullptr;
            if (!RecreateDirectPlay()) {
                Error("Cannot create connection.");
                return false;
            }
            // Without its three icons the list cannot be shown: the page is
            // refused as when the service cannot be made, and the service
            // made for it goes again.
            if (!GameListIconsFit()) {
                ReleaseDirectPlay(connection_);
                Error("Cannot create connection.");
                return false;
            }
            // Leaving the page does not clear promptAsked_, so the prompt opens on the first visit
            // with a TCP provider and not on later ones.
            if (tcp && !promptAsked_) {
                // The real network searches the local network; a host
                // further away is named here, once the page is entered (the
                // service is made again with it).
                promptAsked_ = true;
                OpenAddressPrompt();
            }
            lan_ = tcp || std::strstr(provider_.name, "IPX") != nullptr;
            playerName.SetLimit(63);
            FreeSessionList(shown_);
            shown_ = nullptr;
            {
                // The worker writes these fields too, so they are reset under the lock. A result
                // left from an earlier visit would otherwise appear as a new one.
                std::lock_guard<std::mutex> hold(lock_);
                FreeSessionList(pending_);
                pending_ = nullptr;
                done_ = false;
            }
            games.DeleteAll();
            // With the prompt open the first search is left to CloseAddressPrompt, which runs it
            // after any address entered there has been added.
            if (!prompt.open) ForcedRefresh();
            focusedEdit_ = 0;
            // On TCP and IPX the timer repeats the search by itself and the Refresh button is
            // hidden; with other providers the player searches by pressing it.
            if (lan_) {
                timerRunning_ = true;
                nextTimer_ = NowMs() + kRefreshMs;
                refresh.hidden = refresh.disabled = true;
            } else {
                refresh.hidden = refresh.disabled = false;
            }
            return true;
        }
        default: return false;
    }
}

// Each of the three icons needs both a picture and a mask named with the suffix MASK, all
// kIconSize square. One missing or odd-sized bitmap makes the whole check fail.
bool ConnectionWizard::GameListIconsFit() const {
    int32_t icons = 0;
    for (const char* name : {"OPENGAME", "CLOSEDGAME", "PLAYER"}) {
        std::optional<DecodedBitmap> picture, mask;
        if (findBitmap) {
            picture = findBitmap(name);
            mask = findBitmap(std::string(name) + "MASK");
        }
        const bool fits = picture && mask && picture->width == kIconSize && picture->height == kIconSize &&
                          mask->width == kIconSize && mask->height == kIconSize;
        if (fits) ++icons;
    }
    return icons == 3;
}

void ConnectionWizard::Enter(int32_t page) {
    const int32_t from = page_;
    // The page number is set before Activate, because a search started there ends in SetButtons,
    // which goes by page_. When Activate refuses, the old number returns and the buttons are set
    // again, since the join page has already changed them.
    page_ = page;
    if (!Activate(page)) {
        page_ = from;
        SetButtons();
        return;
    }
    previous_ = from;
    SetButtons();
}

void ConnectionWizard::PressNext() {
    if (prompt.open) return;
    if (page_ == kPageProvider) {
        // The row is found by its displayed name; with no selection the text is empty, the loop
        // does not run and the press is ignored.
        const std::string chosen = providers.SelectedText();
        const ProviderRow* row = nullptr;
        for (int32_t i = 0; i < ListCount(providerList_) && !chosen.empty(); ++i)
            if (chosen == ProviderAt(providerList_, i)->name) row = ProviderAt(providerList_, i);
        if (!row) return;
        // Creating the service here is a trial: only a provider that works is kept and stored as
        // preferred. It is released again below, and the later pages make their own through
        // RecreateDirectPlay.
        ReleaseDirectPlay(connection_);
        if (!CreateDirectPlay(connection_, row->guid, nullptr, nullptr)) {
            Error("Cannot create connection.");
            return;
        }
        provider_ = *row;
        providerKept_ = true;
        lan_ = std::strstr(row->name, "TCP") || std::strstr(row->name, "IPX");
        WritePreferredService(row->guid);
        ReleaseDirectPlay(connection_);
        Enter(joinOnly_ ? kPageJoin : kPageCreateOrConnect);
        return;
    }
    if (page_ == kPageCreateOrConnect) {
        const bool connect = connectChoice.Checked(1009);
        WriteDword("PreferConnect", connect ? 1 : 0);
        Enter(connect ? kPageJoin : kPageCreate);
    }
}

void ConnectionWizard::PressBack() {
    if (prompt.open) return;
    if (page_ == kPageCreateOrConnect) Enter(kPageProvider);
    else if (page_ == kPageCreate) {
        ReleaseDirectPlay(connection_);
        Enter(kPageCreateOrConnect);
    } else if (page_ == kPageJoin) {
        // The search must be over and its lists freed before the page changes, as Enter would
        // otherwise leave the worker and the timer state of this page behind.
        EndJoinPage();
        Enter(joinOnly_ ? kPageProvider : kPageCreateOrConnect);
    }
}

void ConnectionWizard::PressFinish() {
    if (prompt.open || !FinishAllowed()) return;
    if (page_ == kPageCreate) {
        if (!RecreateDirectPlay()) {
            Error("Cannot create connection.");
            return;
        }
        // The name is stored before hosting is tried, so it is remembered even when the game
        // cannot be created. A failure leaves the page open for another attempt.
        WriteString("Game name", gameName.Text());
        const std::string name = playerName.Text();
        session_ = HostSession(connection_, applicationGuid, gameName.Text().c_str(), uint32_t(maxPlayers), 0,
                               name.c_str(), name.c_str());
        if (!session_) {
            Error("Cannot create game.");
            return;
        }
        ended_ = true;
        return;
    }
    if (page_ == kPageJoin) {
        // FinishAllowed has already made sure that something is selected and that it leads to an
        // open game. The game's data is its index in shown_, so that list must stay unchanged
        // until JoinSession returns.
        TreeView::Item item = games.Selected();
        if (games.Data(item) < 0) item = games.Parent(item);
        const std::string name = playerName.Text();
        // The join waits for the host's welcome (up to the service's join
        // time-out, 15 s): the page says so before it waits, as nothing is
        // drawn meanwhile.
        connecting_ = games.Text(item);
        if (present) present(*this);
        session_ = JoinSession(connection_, shown_, games.Data(item), name.c_str(), name.c_str());
        connecting_.clear();
        if (!session_) {
            Error("Cannot connect to game.");
            return;
        }
        EndJoinPage();
        ended_ = true;
    }
}

// With the prompt open, a cancel closes only the prompt; the wizard itself ends on a cancel
// without it.
void ConnectionWizard::PressCancel() {
    if (prompt.open) {
        CloseAddressPrompt(false);
        return;
    }
    if (page_ == kPageJoin) EndJoinPage();
    ReleaseDirectPlay(connection_);
    ended_ = true;
}

void ConnectionWizard::PressRefresh() {
    if (page_ == kPageJoin && !refresh.hidden && !refresh.disabled) ForcedRefresh();
}

// --- the game list ---

void ConnectionWizard::ForcedRefresh() {
    // While the worker is searching no second search is started; the call then only takes a result
    // that is already waiting. Otherwise the search runs here, on the main thread, and its list
    // goes through pending_ like the worker's.
    bool enumerate = false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        enumerate = !running_;
    }
    if (enumerate) {
        // The wait cursor shows meanwhile; the loop draws nothing until done.
        GrowArray* list = EnumerateSessions(connection_, applicationGuid, true, nullptr, 0);
        SortSessions(list, true);
        std::lock_guard<std::mutex> hold(lock_);
        // The cancel is only noted here. TimerStep acts on it at a tick that finds a finished
        // result.
        if (NetLastError == DPERR_USERCANCEL) cancelled_ = true;
        FreeSessionList(pending_);
        pending_ = list;
        done_ = true;
    }
    TakePending();
}

// Moves a finished list from pending_ to shown_, which then owns it. The lock covers just the
// exchange of pointers, so the worker is not held up while the tree is rebuilt.
void ConnectionWizard::TakePending() {
    GrowArray* list = nullptr;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!done_) return;
        list = pending_;
        pending_ = nullptr;
        done_ = false;
    }
    ++refreshes_;
    // An unchanged list is dropped and the tree left alone, which keeps the player's selection and
    // expanded rows as they are.
    if (SessionListsEqual(list, shown_)) {
        FreeSessionList(list);
        return;
    }
    FreeSessionList(shown_);
    // The tree's rows hold indexes into shown_, so the list is replaced and the tree refilled
    // together; one without the other would make Finish join the wrong game.
    shown_ = list;
    FillTree();
    SetButtons();
}

void ConnectionWizard::FillTree() {
    // Rebuilding deletes every item, so the selection is remembered by name and looked up again.
    // With nothing selected, as after an empty result, the names kept earlier stay and can still
    // match when the game returns.
    TreeView::Item selected = games.Selected();
    if (selected) {
        if (games.Data(selected) < 0) {
            keptPlayer_ = games.Text(selected).substr(0, 127);
            keptSession_ = games.Text(games.Parent(selected)).substr(0, 127);
        } else {
            keptSession_ = games.Text(selected).substr(0, 127);
            keptPlayer_.clear();
        }
    }
    games.DeleteAll();
    TreeView::Item reselect = 0;
    for (int32_t i = 0; i < ListCount(shown_); ++i) {
        const SessionEntry* e = SessionAt(shown_, i);
        const TreeView::Item root =
            games.Insert(0, e->desc.sessionName, SessionClosed(*e) ? closedIcon : openIcon, i);
        // The first match wins. If a player was selected and has since left, the game row is not
        // chosen in its place: reselect stays 0 and the selection goes to the first row.
        if (!reselect && !keptSession_.empty() && keptPlayer_.empty() && e->desc.sessionName == keptSession_)
            reselect = root;
        for (int32_t m = 0; m < ListCount(e->members); ++m) {
            const auto* row = static_cast<const MemberRow*>(ArrayAt(e->members, m));
            if (row->kind != 0) continue;
            const TreeView::Item p = games.Insert(root, row->name, playerIcon, -1);
            if (!reselect && !keptPlayer_.empty() && e->desc.sessionName == keptSession_ && keptPlayer_ == row->name)
                reselect = p;
        }
        games.Expand(root);
    }
    games.Select(reselect ? reselect : games.First());
}

void ConnectionWizard::SessionEnumThread(ConnectionWizard* wizard, IDirectPlay2* service) {
    // The worker uses a connection of its own around the service pointer, so the main thread may
    // release or remake connection_ during the search. The reference released below is the one
    // StartEnumeration added.
    NetConnection c;
    c.directPlay = service;
    // The thread keeps its result to itself: the shared last-error word
    // belongs to the main thread.
    HRESULT error = DP_OK;
    GrowArray* list = EnumerateSessionsWithResult(&c, wizard->applicationGuid, true, nullptr, 0, &error);
    const bool cancelled = error == DPERR_USERCANCEL;
    SortSessions(list, true);
    service->Release();
    std::lock_guard<std::mutex> hold(wizard->lock_);
    if (cancelled) wizard->cancelled_ = true;
    // A list nobody has taken yet is replaced, so pending_ holds at most the newest result.
    FreeSessionList(wizard->pending_);
    wizard->pending_ = list;
    wizard->done_ = true;
    // Cleared under the same lock as the result is stored, so whoever sees running_ false also
    // finds the list. EndJoinPage sleeps on idle_ until then.
    wizard->running_ = false;
    wizard->idle_.notify_all();
}

void ConnectionWizard::StartEnumeration() {
    if (!connection_ || !connection_->directPlay) return;
    // A finished thread still has to be joined, because assigning over a joinable std::thread ends
    // the program.
    if (thread_.joinable()) thread_.join();
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (running_) return;
        // Set before the thread exists, so a ForcedRefresh that comes before its first instruction
        // already sees a search in progress.
        running_ = true;
    }
    // The reference is taken here and not in the thread, since the main thread could release the
    // service before the thread gets to run.
    connection_->directPlay->AddRef();
    thread_ = std::thread(SessionEnumThread, this, connection_->directPlay);
}

void ConnectionWizard::TimerStep() {
    if (!timerRunning_ || page_ != kPageJoin || prompt.open) return;
    // The signed difference stays right when the millisecond counter wraps. Due at 1000 with the
    // clock at 900 gives -100, so nothing happens yet.
    if (int32_t(NowMs() - nextTimer_) < 0) return;
    // The next tick is counted from now and not from the missed time, so a long blocking call is
    // not followed by a burst of ticks.
    nextTimer_ = NowMs() + kRefreshMs;
    bool finished = false, running = false, cancelled = false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // The flags are copied before TakePending, which clears done_.
        finished = done_;
        running = running_;
        cancelled = cancelled_;
    }
    if (finished) {
        TakePending();
        if (cancelled) {
            // The cancel goes through the message queue and comes back in HandleMessage as a press
            // of Back. Until that message is handled, no new search is started by this branch.
            HostMessage m;
            m.message = cancelMessage_;
            CurrentWindowSystem().PostMessage(m);
        } else {
            StartEnumeration();
        }
    } else if (!running) {
        StartEnumeration();
    }
}

void ConnectionWizard::EndJoinPage() {
    FreeSessionList(shown_);
    shown_ = nullptr;
    {
        // The wait gives up the lock while it sleeps, which the worker needs to store its result.
        // Only after the join are the pending list freed and the flags cleared; the other way
        // round, the worker could set them again.
        std::unique_lock<std::mutex> hold(lock_);
        idle_.wait(hold, [this] { return !running_; });
    }
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> hold(lock_);
    FreeSessionList(pending_);
    pending_ = nullptr;
    done_ = false;
    // A cancel left set here would send the player Back again at the first finished search of the
    // next visit.
    cancelled_ = false;
    timerRunning_ = false;
    games.DeleteAll();
}

// --- the address prompt ---

void ConnectionWizard::OpenAddressPrompt() {
    prompt.open = true;
    prompt.address.SetText("");
    // No page field has the focus while the prompt is open; HandleMessage sends typed characters
    // to the address field directly.
    focusedEdit_ = -1;
}

void ConnectionWizard::CloseAddressPrompt(bool accepted) {
    prompt.open = false;
    focusedEdit_ = 0;
    if (!accepted) {
        // As a cancel in the provider's own dialog: the page goes Back on
        // its next timer tick.
        std::lock_guard<std::mutex> hold(lock_);
        // All four values are needed: TimerStep looks at cancelled_ only together with done_, and
        // only when the timer runs and is due.
        cancelled_ = true;
        done_ = true;
        timerRunning_ = true;
        nextTimer_ = NowMs();
        return;
    }
    const std::string address = prompt.address.Text();
    if (!address.empty()) {
        // An address the settings already search is not added again: each
        // run of the wizard would otherwise lengthen the list.
        NetServiceConfig config = GetNetServiceConfig();
        if (std::find(config.hostAddresses.begin(), config.hostAddresses.end(), address) == config.hostAddresses.end()) {
            config.hostAddresses.push_back(address);
            SetNetServiceConfig(config);
        }
        RecreateDirectPlay();
    }
    ForcedRefresh();
}

// --- input ---

void ConnectionWizard::Click(int32_t x, int32_t y) {
    // The error box comes first, then the prompt, then the page: an open box takes every click,
    // even one that misses its buttons.
    if (errorBox.open) {
        if (errorBox.ok.Hit(x, y)) errorBox.open = false;
        return;
    }
    if (prompt.open) {
        if (prompt.ok.Hit(x, y)) CloseAddressPrompt(true);
        else if (prompt.cancel.Hit(x, y)) CloseAddressPrompt(false);
        return;
    }
    // A hit on a frame button ends the handling here, because the press may have changed page_ and
    // the same click would then reach a control of the new page.
    switch (frame.Click(x, y)) {
        case WizardButton::kBack: PressBack(); return;
        case WizardButton::kNext: PressNext(); return;
        case WizardButton::kFinish: PressFinish(); return;
        case WizardButton::kCancel: PressCancel(); return;
        case WizardButton::kNone: break;
    }
    if (page_ == kPageProvider) providers.Click(x, y);
    if (page_ == kPageCreateOrConnect) connectChoice.Click(x, y);
    if (page_ == kPageCreate) {
        if (gameName.rect.Contains(x, y)) focusedEdit_ = gameName.id;
        if (playerName.rect.Contains(x, y)) focusedEdit_ = playerName.id;
    }
    if (page_ == kPageJoin) {
        // Another selected row can change whether Finish is allowed, so the buttons are set again.
        if (games.Click(x, y)) SetButtons();
        if (ControlRect(1007).Contains(x, y)) focusedEdit_ = playerName.id;
        if (refresh.Hit(x, y)) PressRefresh();
    }
}

void ConnectionWizard::Key(uint32_t virtualKey) {
    if (errorBox.open) {
        if (virtualKey == kVkReturn || virtualKey == kVkEscape) errorBox.open = false;
        return;
    }
    if (prompt.open) {
        if (virtualKey == kVkReturn) CloseAddressPrompt(true);
        if (virtualKey == kVkEscape) CloseAddressPrompt(false);
        return;
    }
    if (virtualKey == kVkUp || virtualKey == kVkDown) {
        const int32_t d = virtualKey == kVkUp ? -1 : 1;
        if (page_ == kPageProvider) providers.Step(d);
        if (page_ == kPageJoin) games.Step(d), SetButtons();
        return;
    }
    // Only the create page has two edit fields to switch between; elsewhere Tab goes on to the
    // frame.
    if (virtualKey == kVkTab && page_ == kPageCreate) {
        focusedEdit_ = focusedEdit_ == gameName.id ? playerName.id : gameName.id;
        return;
    }
    switch (frame.Key(virtualKey)) {
        case WizardButton::kNext: PressNext(); break;
        case WizardButton::kFinish: PressFinish(); break;
        case WizardButton::kCancel: PressCancel(); break;
        default: break;
    }
}

void ConnectionWizard::HandleMessage(const HostMessage& m) {
    // The number is 0 until Run registers the message, and a message numbered 0 must not be taken
    // for a cancel.
    if (cancelMessage_ && m.message == cancelMessage_) {
        PressBack();
        return;
    }
    switch (m.message) {
        case kMsgLButtonDown: Click(LowWord(m.lParam), HighWord(m.lParam)); break;
        case kMsgKeyDown: Key(uint32_t(m.wParam)); break;
        case kMsgChar: {
            const int ch = int(m.wParam & 0xFF);
            // Enter, Escape and Tab have already acted as key presses in Key and must not end up
            // in the text as characters.
            if (ch == 13 || ch == 27 || ch == 9 || errorBox.open) break;
            if (prompt.open) prompt.address.Type(ch);
            else if (focusedEdit_ == gameName.id && page_ == kPageCreate) gameName.Type(ch);
            else if (focusedEdit_ == playerName.id && (page_ == kPageCreate || page_ == kPageJoin)) playerName.Type(ch);
            break;
        }
        default: break;
    }
}

// The buffer nameOut works both ways: it supplies the initial player name and receives the final
// one. Null starts with an empty name and returns none.
NetSession* ConnectionWizard::Run(NetConnection* connection, bool joinOnly, char* nameOut, uint32_t nameOutSize) {
    connection_ = connection;
    joinOnly_ = joinOnly;
    ended_ = false;
    session_ = nullptr;
    HostWindowSystem& windows = CurrentWindowSystem();
    cancelMessage_ = windows.RegisterWindowMessage("NETUICANCEL");
    playerName.SetLimit(63);
    playerName.SetText(nameOut ? std::string(nameOut).substr(0, 63) : std::string());
    page_ = 0;
    Enter(kPageProvider);
    const WizardLoopLinks& links = TheWizardLoopLinks;
    while (!ended_) {
        // A pass stands in for one of the main loop's: the program's duties
        // of a pass run around it, the one that ends the wizard included.
        links.beforePass();
        HostMessage m;
        // The loop stops as soon as the wizard has ended, so messages still queued are left for
        // the main loop.
        while (!ended_ && windows.PeekMessage(&m)) {
            if (m.message == kMsgQuit) {
                // Passed on to the main loop; the wizard ends as cancelled.
                windows.PostQuitMessage(int(m.wParam));
                PressCancel();
                break;
            }
            HandleMessage(m);
        }
        if (!ended_ && onIdle) onIdle(*this);
        if (!ended_) {
            TimerStep();
            if (present) present(*this);
        }
        links.afterPass(*this);
        if (!ended_) SleepMs(10);
    }
    // Needed for every way out of the loop, so that no search thread outlives the call. After a
    // finished join the page is already closed and this finds nothing left to wait for.
    EndJoinPage();
    FreeProviderList(providerList_);
    providerList_ = nullptr;
    // The name goes back even after a cancel, when the returned session is null.
    if (nameOut && nameOutSize) CopyBounded(nameOut, nameOutSize, playerName.Text().c_str());
    return session_;
}

}  // namespace velmora
