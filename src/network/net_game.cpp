#include "network/net_game.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "game/game_clock.h"
#include "host/net/session_providers.h"
#include "network/net_connection.h"
#include "network/net_console.h"
#include "network/net_game_messages.h"
#include "network/net_game_object.h"
#include "network/net_object_registry.h"
#include "network/net_game_players.h"
#include "network/net_game_start.h"
#include "network/net_id_counters.h"
#include "network/net_session.h"
#include "network/object_state_store.h"
#include "game/game_clock.h"
#include "network/script_messages.h"
#include "network/wire_type_table.h"
#include "network/wizard/connection_wizard.h"
#include "network/wizard/wizard_loop_links.h"
#include "platform/base/clock.h"
#include "platform/base/link_registry.h"
#include "platform/base/run_log.h"

namespace velmora {

// The one network game of the program (null in single player).
NetGame* TheNetGame = nullptr;

int32_t NetHoldFlag = 0;
uint32_t NetOwnerShift = kNetIdRowShift;

namespace {

// The routines of the running network game (each starts null); without a
// game every slot reads as at its start.
const LinkTableRegistration kNetGameLinkTable("NetGame", [] {
    const NetGame* game = TheNetGame;
    auto slot = [game](const char* name, auto member) { return LinkSlotState{name, !game || !(game->*member)}; };
    return LinkSlotList{
        slot("acceptRoutine", &NetGame::acceptRoutine),   slot("leftRoutine", &NetGame::leftRoutine),
        slot("leaveRoutine", &NetGame::leaveRoutine),     slot("chatLog", &NetGame::chatLog),
        slot("playSound", &NetGame::playSound),           slot("playerLeftById", &NetGame::playerLeftById),
        slot("connectionLost", &NetGame::connectionLost), slot("runner", &NetGame::runner)};
});

std::mutex& SessionMapLock() {
    static std::mutex m;
    return m;
}
std::map<const NetSession*, NetGame*>& SessionMap() {
    static std::map<const NetSession*, NetGame*> map;
    return map;
}

}  // namespace

NetGame* NetGameOfSession(const NetSession* session) {
    std::lock_guard<std::mutex> hold(SessionMapLock());
    auto it = SessionMap().find(session);
    return it == SessionMap().end() ? nullptr : it->second;
}

void BindNetGameSession(NetGame* game, NetSession* session) {
    std::lock_guard<std::mutex> hold(SessionMapLock());
    auto& map = SessionMap();
    for (auto it = map.begin(); it != map.end();) it = it->second == game ? map.erase(it) : std::next(it);
    if (session) map[session] = game;
}

NetGame::NetGame() {
    refused = GrowArray::Create(4, 8, 2, 1);
    ResetGameState();
}

NetGame::~NetGame() {
    CloseSession(false);
    GrowArray::Destroy(refused);
    delete console;
    BindNetGameSession(this, nullptr);
    // No network game: nothing is held.
    NetHoldFlag = 0;
}

uint32_t NetGame::Now() const { return gameClock ? gameClock->NowMs() : NowMs(); }

bool NetGame::IsRefused(uint32_t id) const {
    for (int32_t i = 0; i < ListCount(refused); ++i)
        if (*static_cast<uint32_t*>(ArrayAt(refused, i)) == id) return true;
    return false;
}

void NetGame::CallLeaveOnce() {
    if (leaveCalled) return;
    leaveCalled = 1;
    if (leaveRoutine) leaveRoutine(argument);
    if (connectionLost) connectionLost();
}

void NetGame::ChatLog(const char* text) {
    if (chatLog) chatLog(text);
}

void NetGame::SetGameParams(void* arg, AcceptRoutine accept, LeftRoutine left, LeaveRoutine leave) {
    argument = arg;
    acceptRoutine = accept;
    leftRoutine = left;
    leaveRoutine = leave;
}

int32_t NetGame::RefreshLocalRow() {
    ownRow = session ? session->Players().GetLocalPlayerIndex() : -1;
    return ownRow;
}

int32_t NetGame::FindRowBySlot(int32_t slot) const {
    if (!session) return -1;
    for (int32_t row = 0; row < 4; ++row) {
        const PlayerRecord r = session->Players().Row(row);
        if (r.Occupied() && int32_t(r.data0) == slot) return row;
    }
    return -1;
}

int32_t NetGame::GetSlotOfRow(int32_t row) const {
    if (!session || row < 0 || row >= 4) return -1;
    const PlayerRecord r = session->Players().Row(row);
    return r.Occupied() ? int32_t(r.data0) : -1;
}

int32_t NetGameLocalSlot(NetGame* game) {
    // Without a session there is no table (and the row stays as it is).
    if (!game || !game->session) return -1;
    return game->GetSlotOfRow(game->RefreshLocalRow());
}

int NetGame::SetPlayerSlot(int32_t row, int32_t slot) {
    return session ? session->Players().SetPlayerData(row, 0, uint32_t(slot)) : 0;
}

void NetGame::ResetGameState() {
    phaseActive = 1;
    readySent = 0;
    for (int32_t& r : rowReady) r = 0;
    allReadyDeadline = 0;
    for (CameraFocusSlot& row : focus) row = CameraFocusSlot{};
    scriptHandler = nullptr;
    if (session) {
        // Held until the battle begins; without a session nothing is sent
        // anyway, and single-player code must not see a hold.
        NetHoldFlag = 1;
        session->RebuildHandlerTable();
        const NetHandlerEntry* e = session->Handlers().Find(GetWireType(kScriptMessageIndex));
        scriptHandler = e ? e->object : nullptr;
        ClearScriptMessages(FindScriptMessageHandler(this));
    }
    // The fortresses of the last game are gone with their senders; the
    // next game's register afresh (the registry is made again on first use).
    registry.reset();
}

void ForgetNetGameObjects(NetGame* game) {
    if (!game) return;
    game->ResetGameState();
    game->objects.Clear();
    // The states received for the game's objects name ids that no object of
    // the next game has.
    if (game->stateStore) {
        const bool published = TheObjectStateStore == game->stateStore;
        delete game->stateStore;
        game->stateStore = new ObjectStateStore(&TheGameClock);
        if (published) TheObjectStateStore = game->stateStore;
    }
}

void NetGame::CloseSession(bool waitForResends) {
    if (waitForResends && session) {
        NetHoldFlag = 1;
        session->DiscardUnreliable();
        const uint32_t start = Now();
        while (session->QueuedResends() > 0 && Now() - start < kCloseWaitMs) {
            NetPump(session);
            SleepMs(100);
        }
    }
    StopLoadPump(this);
    if (session) {
        if (RunLogEnabled()) LogSessionFigures();
        session->Close();
        BindNetGameSession(this, nullptr);
        delete session;
        session = nullptr;
    }
    scriptHandler = nullptr;
    FreeStateStore();
}

// What the link cost the session (messages sent again, repeats dropped,
// unreliable messages expired unsent, object updates come too late) and
// what it still holds, for runs over a bad link and long runs: as it
// closes, and in a run's state dump under the dump's name (so that a long
// run shows whether what it holds grows). A dump also has the faults the
// link's service object has put on a bad link so far.
void NetGame::LogSessionFigures(const char* dump) const {
    if (dump) LogSessionServiceFaults(session->Service(), dump);
    RunLog("session\t%s%sresends=%u\tduplicates=%u\texpired=%u\tlate=%u\twaiting=%u\tqueued=%u\tsequences=%u"
           "\tarena=%u\trecords=%u\tentries=%u\tsuperseded=%u\twithheld=%u",
           dump ? dump : "", dump ? "\t" : "", session->ResendsSent(), session->DuplicatesDropped(), session->ExpiredUnreliable(),
           stateStore ? stateStore->LateUpdates() : 0u, session->QueuedResends(), session->UnreliablePoolInUse(),
           session->ReceivedSetEntries(), session->Arena().Size() - session->Arena().FreeBytes(),
           stateStore ? stateStore->RecordCount() : 0u, stateStore ? stateStore->EntriesInUse() : 0u,
           session->SupersededUnreliable(), session->WithheldUnreliable());
}

void NetGame::FreeStateStore() {
    if (TheObjectStateStore == stateStore) TheObjectStateStore = nullptr;
    delete stateStore;
    stateStore = nullptr;
}

int NetGame::Start(uint32_t mainWindow, void* instance, bool hostingAllowed, Clock* clock, int32_t players,
                   bool showConsole, ErrorRoutine errorRoutine) {
    (void)mainWindow, (void)instance;
    CloseSession(false);
    maxPlayers = players;
    gameClock = clock;
    world = WorldSelection{};
    consoleHidden = showConsole ? 0 : 1;
    waitState = 0;
    gameOver = 0;
    leaveCalled = 0;
    joinedCount = 0;
    gameStarted = 0;
    GrowArray::Destroy(refused);
    refused = GrowArray::Create(4, 8, 2, 1);
    ResetGameState();

    if (!refused) return 0;
    // The object states of the game's objects, published for the senders
    // and appliers of the state updates.
    stateStore = new ObjectStateStore(&TheGameClock);
    TheObjectStateStore = stateStore;

    NetConnection connection;
    connection.gameClock = clock;
    connection.handlerEntries = NetGameHandlerEntries(&connection.handlerCount);
    if (!refused) return 0;

    char stored[64];
    LoadPlayerName(stored, sizeof stored);
    CopyBounded(playerName, sizeof playerName, stored);

    ConnectionWizard wizard;
    wizard.errorRoutine = errorRoutine;
    wizard.present = PresentConnectionWizard;
    ConnectionRunner* run = runner ? runner : &wizard;
    if (runner) connection.receiveMode = NetSession::ReceiveMode::kInline;
    session = run->Run(&connection, !hostingAllowed, playerName, sizeof playerName);
    ReleaseDirectPlay(&connection);
    if (!session) {
        FreeStateStore();
        return 0;
    }
    BindNetGameSession(this, session);
    ResetGameState();

    if (std::strcmp(stored, playerName) != 0) SavePlayerName(playerName);

    if (!console) console = new NetConsole;
    console->Show(showConsole);
    ConsolePrint(this, "Velmora startup.\r\n");
    if (session->IsHost()) ConsolePrint(this, "Server started for %d players.\r\n", int(maxPlayers));

    InstallPlayerCallbacks(this);
    return 1;
}

// --- the older interface of the frame ---

NetGame* CreateNetGame() { return new NetGame; }

void NetGameSetGameParams(NetGame* game, PlayerLeftRoutine onPlayerLeft, ConnectionLostRoutine onConnectionLost) {
    if (!game) return;
    game->playerLeftById = onPlayerLeft;
    game->connectionLost = onConnectionLost;
    if (onConnectionLost) game->leaveCalled = 0;
}

void CloseNetGame(NetGame** game, int waitForResends) {
    if (!game || !*game) return;
    (*game)->CloseSession(waitForResends != 0);
    delete *game;
    *game = nullptr;
}

bool NetGameHasSession(const NetGame* game) { return game && game->session; }

void NetPump(NetGame* game) {
    if (game && game->session) NetPump(game->session);
}

void PumpNetwork() { NetPump(TheNetGame); }

void ConsolePrint(NetGame* game, const char* format, ...) {
    if (!game || !game->console || !format) return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    game->console->Append(text);
}

SentCameraFocus LastCameraFocus;

void SendCameraFocus(NetGame* game, uint32_t mask, const float eye[3]) {
    ++LastCameraFocus.count;
    LastCameraFocus.mask = mask;
    for (int i = 0; i < 3; ++i) LastCameraFocus.eye[i] = eye[i];
    SendCameraFocusPoint(game, mask, eye[0], eye[2]);
}

}  // namespace velmora
