// The network game object: the session and what the game keeps beside it
// from the connection screen until CloseNetGame (player counts, the wait
// for the host's start, the start-of-battle ready check, the console).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "network/camera_focus.h"
#include "network/net_id_counters.h"
#include "network/net_object_map.h"
#include "platform/base/grow_array.h"

namespace velmora {

class Clock;
class NetSession;
class NetConsole;
class NetMessageHandler;
class ObjectStateStore;
class NetLoadPump;
class NetObjectRegistry;
struct NetConnection;

// Message 10: the host's world choice.
struct WorldSelection {
    uint32_t selected = 0;  // the marker: 0 while none is stored
    uint32_t world = 0;
    uint32_t night = 0;
    uint32_t playerCount = 0;
};

// What NetGame::Start is given to meet the other players: the wizard by
// default, a scripted stand-in in tests.
class ConnectionRunner {
public:
    virtual ~ConnectionRunner() = default;
    // The open session, or null (cancelled or failed); the name the player
    // entered goes to nameOut.
    virtual NetSession* Run(NetConnection* connection, bool joinOnly, char* nameOut, uint32_t nameOutSize) = 0;
};

// What one SendFilesAndWait waits for: the transfers still to report, and
// the result. The game keeps it until it is deleted, since a transfer the
// wait gave up on may still report.
struct FileSendTicket {
    int32_t outstanding = 0;
    int done = 0;
    int succeeded = 1;
};

class NetGame {
public:
    // (argument, row, name): above 0 accepts the player.
    using AcceptRoutine = int (*)(void* argument, int32_t row, const char* name);
    using LeftRoutine = void (*)(void* argument, const char* name);
    using LeaveRoutine = void (*)(void* argument);
    using ErrorRoutine = void (*)(const char* text);
    using ChatLogRoutine = void (*)(const char* text);
    using SoundRoutine = void (*)(int32_t sound);

    static constexpr uint32_t kAllReadyDelayMs = 250;
    static constexpr uint32_t kCloseWaitMs = 8000;
    static constexpr int32_t kReadySound = 152;

    NetGame();
    ~NetGame();
    NetGame(const NetGame&) = delete;
    NetGame& operator=(const NetGame&) = delete;

    int Start(uint32_t mainWindow, void* instance, bool hostingAllowed, Clock* gameClock, int32_t maxPlayers,
              bool showConsole, ErrorRoutine errorRoutine);
    // 0 waiting, 1 started, 2 cancelled, 3 full.
    int32_t PollStart();
    void SetGameParams(void* argument, AcceptRoutine accept, LeftRoutine left, LeaveRoutine leave);
    int32_t FindRowBySlot(int32_t slot) const;
    int32_t GetSlotOfRow(int32_t row) const;
    int SetPlayerSlot(int32_t row, int32_t slot);
    void ResetGameState();
    void CloseSession(bool waitForResends);
    // Deletes the game's object-state store (and unpublishes it).
    void FreeStateStore();
    void LogSessionFigures(const char* dump = nullptr) const;
    // The local row (-1 while unknown), refreshed from the table.
    int32_t RefreshLocalRow();
    uint32_t Now() const;

    // --- fields, in the game's order ---
    NetSession* session = nullptr;
    ObjectStateStore* stateStore = nullptr;
    Clock* gameClock = nullptr;
    WorldSelection world;
    int32_t maxPlayers = 4;
    int32_t joinedCount = 0;
    int32_t gameStarted = 0;
    int32_t consoleHidden = 1;
    int32_t waitState = 0;
    NetConsole* console = nullptr;
    GrowArray* refused = nullptr;  // DirectPlay ids, 4 bytes each
    void* argument = nullptr;
    AcceptRoutine acceptRoutine = nullptr;
    LeftRoutine leftRoutine = nullptr;
    LeaveRoutine leaveRoutine = nullptr;
    int32_t phaseActive = 0;
    int32_t readySent = 0;
    int32_t rowReady[4] = {};
    uint32_t allReadyDeadline = 0;
    int32_t gameOver = 0;
    int32_t leaveCalled = 0;
    NetMessageHandler* scriptHandler = nullptr;
    NetLoadPump* loadPump = nullptr;

    // Where the other players look (message 14), one row per player.
    CameraFocusSlot focus[4];
    // This machine's row and the id -> object map of the replicated objects.
    int32_t ownRow = 0;
    NetIdCounters idCounters;
    NetObjectMap objects;
    // The fortress messages' registry (made on first use; see NetGameRegistry).
    std::unique_ptr<NetObjectRegistry> registry;

    // Where the game's texts and sounds go (the in-game chat log and the
    // sound bank); tests read the log.
    ChatLogRoutine chatLog = nullptr;
    SoundRoutine playSound = nullptr;
    // The frame's routines of the older form (the owner row of a player
    // who left, and the connection being lost).
    int (*playerLeftById)(uint32_t ownerRow) = nullptr;
    int (*connectionLost)() = nullptr;
    // Meeting the others (null: the connection wizard).
    ConnectionRunner* runner = nullptr;
    // The file sends of SendFilesAndWait (see FileSendTicket).
    std::vector<std::unique_ptr<FileSendTicket>> fileTickets;
    // Names longer than this are cut.
    char playerName[64] = {};

    // Whether a DirectPlay id is on the refused list.
    bool IsRefused(uint32_t id) const;
    // Calls the leave routine (and the older lost routine) once.
    void CallLeaveOnce();
    void ChatLog(const char* text);
};

// The game of a session (several games live in one process in tests).
NetGame* NetGameOfSession(const NetSession* session);
void BindNetGameSession(NetGame* game, NetSession* session);

}  // namespace velmora
