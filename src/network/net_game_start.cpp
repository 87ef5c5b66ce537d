/*
 * Holds a network game at the start of battle until the occupied rows are ready, and sends files
 * to the other players while keeping the session serviced. The frame's start step runs ReadyCheck,
 * which announces this machine; RowReady collects the rows and, on the host, sets a short
 * deadline, after which the host broadcasts the go-ahead. Host and clients then pass through
 * EnterBattle, which ends the phase. During loads, a file observer pumps the session between
 * reads.
 */
#include "network/net_game_start.h"

#include "network/file_transfer.h"

#include <cstdio>
#include <vector>

#include "network/file_transfer.h"
#include "network/camera_focus.h"
#include "network/net_console.h"
#include "network/net_game.h"
#include "network/net_game_messages.h"
#include "network/net_game_object.h"
#include "network/net_session.h"
#include "network/net_wait_pump.h"
#include "network/object_state_store.h"
#include "network/object_state_updates.h"
#include "network/wire_type_table.h"
#include "host/net/net_service_config.h"
#include "platform/base/clock.h"
#include "platform/base/link_registry.h"
#include "platform/file/file_observer.h"

namespace velmora {

namespace {

NetIdsAssignedRoutine g_netIdsAssigned = nullptr;
// Null: every object counts as named.
const LinkTableRegistration kNetIdsAssignedRoutineLinkTable("NetIdsAssignedRoutine", [] {
    return LinkSlotList{{"netIdsAssigned", g_netIdsAssigned == nullptr}};
});

constexpr uint32_t kLoadPumpIntervalMs = 50;
// Ticks after which an object state record that nobody used is purged.
constexpr int32_t kStateRecordAgeTicks = 32;

// Ends the ready phase on this machine: the load pump stops, the hold on the frame is lifted, and
// the camera rows of the other occupied players are switched on. With phaseActive at 0, later
// ReadyCheck calls return at once.
void EnterBattle(NetGame* game) {
    StopLoadPump(game);
    game->phaseActive = 0;
    const int32_t local = game->ownRow;
    if (game->session)
        for (int32_t row = 0; row < 4; ++row)
            if (row != local && game->session->Players().Row(row).Occupied()) SetPlayerCameraActive(game, row, true);
    NetHoldFlag = 0;
    game->ChatLog("Prepare for battle!.");
}

}  // namespace

// The observer of file reads that keeps the session serviced during loads.
// Its interval is counted on the link's clock: the other machines and the
// link keep real time while a load holds this program's frames, also in a
// run whose game clock steps per frame (for a player both clocks are one).
class NetLoadPump final : public FileObserver {
public:
    explicit NetLoadPump(NetGame* game) : game_(game), linkClock_(GetNetServiceConfig().clock), last_(LinkNow()) {}
    void OnFileData(int direction, const char*, long) override {
        if (direction != 1 || !game_->session) return;
        const uint32_t now = LinkNow();
        if (now - last_ < kLoadPumpIntervalMs) return;
        // The time is noted before pumping, so a file read made inside NetPump falls within the 50
        // ms and does not pump again.
        last_ = now;
        NetPump(game_->session);
    }

private:
    // Without a link clock the game's own time serves.
    uint32_t LinkNow() const { return linkClock_ ? linkClock_->NowMs() : game_->Now(); }

    // The order of these fields matters: last_ is initialised through LinkNow, which reads the two
    // before it.
    NetGame* game_;
    Clock* linkClock_;
    uint32_t last_;
};

void SetNetIdsAssignedRoutine(NetIdsAssignedRoutine routine) { g_netIdsAssigned = routine; }

// A second call while a pump exists does nothing, so one observer is registered per game.
void StartLoadPump(NetGame* game) {
    if (!game || game->loadPump) return;
    game->loadPump = new NetLoadPump(game);
    AddFileObserver(game->loadPump);
}

void StopLoadPump(NetGame* game) {
    if (!game || !game->loadPump) return;
    // The observer is taken off the list before it is deleted, or the next file read would call a
    // freed object.
    RemoveFileObserver(game->loadPump);
    delete game->loadPump;
    game->loadPump = nullptr;
}

// Runs once per start step while the phase is active. It returns 1 when the start has failed and
// the leave routine was called, and 0 while waiting or once the battle is entered. Clients watch
// only the server, whereas the host watches each occupied row and alone decides when the start
// happens.
int ReadyCheck(NetGame* game) {
    if (!game || !game->phaseActive || !game->session) return 0;
    NetSession* session = game->session;
    const int32_t local = game->RefreshLocalRow();
    if (game->gameOver) {
        game->CallLeaveOnce();
        return 1;
    }
    if (local < 0) return 0;
    // The announcement waits until the assigned routine, if there is one, agrees. readySent is set
    // only after a successful send, so a failed one is tried again on the next call.
    if (!game->readySent && (!g_netIdsAssigned || g_netIdsAssigned(game))) {
        if (SendReadyCheck(session, uint8_t(local), 0)) {
            game->readySent = 1;
            RowReady(game, local, 0);
        }
    }
    KeepAlive& alive = session->KeepAliveRecord();
    if (!session->IsHost()) {
        if (!alive.ServerAlive()) {
            SendReadyCheck(session, uint8_t(local), 1);
            game->CallLeaveOnce();
            return 1;
        }
        return 0;
    }
    for (int32_t row = 0; row < 4; ++row) {
        if (row == local || !session->Players().Row(row).Occupied()) continue;
        if (!alive.RowAlive(row)) {
            // One silent player ends the start for everybody: the host sends the all-rows message
            // with flag 1, which AllReady takes as giving up.
            SendReadyCheck(session, kAllRowsReady, 1);
            game->CallLeaveOnce();
            return 1;
        }
    }
    // Zero means no deadline is set. The signed difference keeps the comparison right across the
    // wrap: a deadline of 0x10 seen at 0xFFFFFFF0 gives -32, so it is not due yet. If the send
    // fails, the phase stays active and the next call tries again.
    if (game->allReadyDeadline && int32_t(game->Now() - game->allReadyDeadline) >= 0) {
        if (SendReadyCheck(session, kAllRowsReady, 0)) EnterBattle(game);
    }
    return 0;
}

// Marks a row ready; a flag of 1 is a withdrawal and leaves the row as it was. Both ReadyCheck,
// for the local row, and the message side come through here, so the host counts itself like the
// others.
void RowReady(NetGame* game, int32_t row, int32_t flag) {
    if (!game || flag == 1 || row < 0 || row >= 4) return;
    game->rowReady[row] = 1;
    NetSession* session = game->session;
    if (row != game->ownRow && session) {
        char line[64];
        std::snprintf(line, sizeof line, "%s stands ready.", session->Players().Row(row).name);
        game->ChatLog(line);
        if (game->readySent && game->playSound) game->playSound(NetGame::kReadySound);
    }
    if (session && session->IsHost()) {
        // Empty rows do not hold up the start, but one occupied row that is not ready does.
        for (int32_t r = 0; r < 4; ++r)
            if (session->Players().Row(r).Occupied() && !game->rowReady[r]) return;
        game->allReadyDeadline = game->Now() + NetGame::kAllReadyDelayMs;
        // A sum that wraps to exactly 0 would read as no deadline: 0xFFFFFF06 plus 250 is 0, so it
        // becomes 1.
        if (!game->allReadyDeadline) game->allReadyDeadline = 1;
    }
}

void AllReady(NetGame* game, int32_t flag) {
    if (!game) return;
    if (flag != 0) {
        // The host gave up the start: the battle is left.
        StopLoadPump(game);
        game->phaseActive = 0;
        game->gameOver = 1;
        return;
    }
    EnterBattle(game);
}

// Non-zero means the start was abandoned in this step. Otherwise remote objects are created from
// the stored states even while players are still awaited.
uint32_t NetGameStartStep(NetGame* game) {
    if (!game) return 0;
    if (!game->phaseActive) return 0;
    if (ReadyCheck(game)) return 1;
    // The objects the other machines made before the battle appear from
    // their first update; once it runs, their launches come as events.
    if (TheObjectStateStore) CreateRemoteObjectsFromStore();
    return 0;
}

// Nothing is purged while the ready check runs. Afterwards, the ids of the purged records are used
// to release the objects that belonged to them.
void ApplyPendingUnitCreates() {
    NetGame* game = TheNetGame;
    if (!game || !TheObjectStateStore || game->phaseActive) return;
    // Records unused for a second are gone; so are their objects.
    std::vector<uint32_t> purged;
    if (TheObjectStateStore->Purge(kStateRecordAgeTicks, &purged) > 0) ReleaseRemoteObjectsOf(purged);
}


namespace {

// The transfer handler's report of one file; the overall one (row -1)
// counts.
void OnFileReport(void* user, const char*, int32_t row, int32_t ok) {
    // Reports for single rows are skipped, so a file sent to three players counts once.
    if (row != -1) return;
    auto* t = static_cast<FileSendTicket*>(user);
    if (!ok) t->succeeded = 0;
    if (--t->outstanding <= 0) t->done = 1;
}

}  // namespace

// Blocks until the transfers report or the wait ends for another reason, and returns 1 only if all
// of them succeeded. deadlineMs is a length of time counted from the start of the wait, not a
// point in time.
int SendFilesAndWait(NetGame* game, const char* const* files, int32_t count, uint32_t deadlineMs, FileWaitEnd* why) {
    FileWaitEnd end = FileWaitEnd::kNoSender;
    int result = 0;
    NetSession* session = game ? game->session : nullptr;
    FileTransferSender* sender = nullptr;
    FileTransferHandler* handler = FindFileTransferHandler(session);
    if (session && !handler) {
        const NetHandlerEntry* e = session->Handlers().Find(GetWireType(kFileTransferIndex));
        sender = e ? dynamic_cast<FileTransferSender*>(e->object) : nullptr;
    }
    if (handler || sender) {
        // The game owns the ticket through a pointer, so the reference stays valid when the list
        // grows and a late report still finds its ticket.
        game->fileTickets.push_back(std::make_unique<FileSendTicket>());
        FileSendTicket& state = *game->fileTickets.back();
        end = FileWaitEnd::kFailed;
        int started = 0;
        if (handler) {
            // Each file to every other player under its own name; a file
            // that cannot be started fails the whole.
            state.outstanding = count;
            // The full count is set before the first send, so a report arriving inside SendFile
            // cannot finish the ticket while files remain to be started.
            for (int32_t i = 0; i < count; ++i) {
                if (files && files[i] &&
                    handler->SendFile(session, session->Players().GroupMask(2), files[i], files[i], OnFileReport,
                                      &state)) {
                    started = 1;
                } else {
                    state.succeeded = 0;
                    // A file that did not start is counted off here: with three files and one
                    // failure, two reports are still awaited.
                    --state.outstanding;
                }
            }
            // With no files, or none started, nothing is left to wait for. Zero files then count
            // as success, while failed starts have already cleared succeeded.
            if (state.outstanding <= 0) state.done = 1;
            started = started || state.done;
        } else {
            started = sender->StartSend(
                files, count,
                [](void* context, int ok) {
                    auto* s = static_cast<FileSendTicket*>(context);
                    s->done = 1;
                    s->succeeded = ok;
                },
                &state);
        }
        const uint32_t start = game->Now();
        // True as soon as one receiver falls silent, or when no other player is left. A client can
        // judge only by the server's signs of life.
        auto othersGone = [&] {
            const int32_t local = session->Players().GetLocalPlayerIndex();
            int32_t others = 0;
            for (int32_t row = 0; row < 4; ++row) {
                if (row == local || !session->Players().Row(row).Occupied()) continue;
                if (session->IsHost() ? !session->KeepAliveRecord().RowAlive(row)
                                      : !session->KeepAliveRecord().ServerAlive())
                    return true;
                ++others;
            }
            return others == 0;
        };
        while (started && !state.done) {
            NetPump(session);
            // Checked straight after the pump, so a transfer that finished there is not reported
            // as lost or late by the tests below.
            if (state.done) break;
            if (game->gameOver) {
                end = FileWaitEnd::kSessionLost;
                break;
            }
            if (othersGone()) {
                end = FileWaitEnd::kReceiverGone;
                break;
            }
            if (!CurrentNetWaitServices().DispatchPending(game->console) ||
                (game->console && game->console->Closed())) {
                end = FileWaitEnd::kCancelled;
                break;
            }
            if (game->Now() - start >= deadlineMs) {
                end = FileWaitEnd::kDeadline;
                break;
            }
            SleepMs(50);
        }
        // A finished ticket overrides whatever reason ended the loop.
        if (state.done) {
            result = state.succeeded ? 1 : 0;
            end = result ? FileWaitEnd::kDone : FileWaitEnd::kFailed;
        }
    }
    if (why) *why = end;
    return result;
}

}  // namespace velmora
