/*
 * Copies a slot's chosen fortress file into the CFD folder and exchanges fortress files between
 * the machines before a network game loads. DistributeFortFiles sends the files of the slots this
 * machine answers for, announces itself ready, and waits until all players are ready or one
 * cancels. The host then starts the load pump; another machine first reports the outcome and waits
 * for its acknowledgement. These waits run through PumpUntil, which keeps messages moving and
 * gives up when WaitBroken says so.
 */
#include <cstdio>
#include <new>
#include <vector>

#include "frontend/front_end_state.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/setup/start_game_from_setup.h"
#include "network/game_message_handlers.h"
#include "network/net_game.h"
#include "network/net_game_object.h"
#include "network/net_game_start.h"
#include "network/net_session.h"
#include "network/net_wait_pump.h"
#include "platform/base/clock.h"
#include "platform/file/file_system.h"

namespace velmora {

namespace {

constexpr int kPathOffset = 113, kPathSize = 32;

// Why a wait for the other machines ended early.
bool WaitBroken(NetGame* game, uint32_t start, uint32_t limitMs) {
    NetSession* session = game->session;
    if (!session || game->gameOver || game->leaveCalled) return true;
    const int32_t local = session->Players().GetLocalPlayerIndex();
    for (int32_t row = 0; row < 4; ++row) {
        if (row == local || !session->Players().Row(row).Occupied()) continue;
        // The host watches every other occupied row, while another machine watches the server
        // alone, so a silent fellow player does not end its wait here.
        if (session->IsHost() ? !session->KeepAliveRecord().RowAlive(row) : !session->KeepAliveRecord().ServerAlive())
            return true;
    }
    if (!CurrentNetWaitServices().DispatchPending(game->console)) return true;
    return game->Now() - start >= limitMs;
}

// Pumps until done() holds, the cancel flag is raised or the wait breaks;
// whether done() held.
template <typename Done>
bool PumpUntil(NetGame* game, uint32_t limitMs, Done done) {
    const uint32_t start = game->Now();
    for (;;) {
        // Pumping comes first and the test for a broken wait last, so a message that completes the
        // wait still counts when it arrives just as the limit passes.
        NetPump(game);
        if (done()) return true;
        if (WaitBroken(game, start, limitMs)) return false;
        SleepMs(10);
    }
}

// Sends one fortress file to the other players through the network game's
// file wait, which ends on the transfer's report, the receivers going, the
// session lost, a cancel or its deadline.
int SendFortFileAndWait(NetGame* game, const char* path) {
    const char* files[1] = {path};
    return SendFilesAndWait(game, files, 1, kReadyWaitMs);
}

// A missing handler counts as a cancel, which ends the waits instead of letting them run to their
// limit.
bool Cancelled(NetGame* game) {
    auto* h = static_cast<ReadyHandler*>(FindGameHandler(game->session, 59));
    return !h || h->notReady;
}

}  // namespace

bool CopyFortToCFD(SetupScreen* s, int32_t slot) {
    FileSystem* files = GameFileSystem();
    if (!s || slot < 0 || slot >= kSetupSlotCount || !files) return false;
    const char* source = s->chosen[slot].path;
    GameFile* in = files->OpenFile(source, "rb", "MultPlay", __LINE__);
    if (!in) {
        ShowSetupMessage("Cannot open %s", source);
        return false;
    }
    // The source is read whole and closed before the target is opened, since opening with "wb"
    // empties the file; a slot whose path already names its own copy keeps its contents.
    std::vector<uint8_t> bytes;
    const bool read = in->ReadAll(bytes);
    files->CloseFile(&in);
    char name[24];
    std::snprintf(name, sizeof name, "CFD\\CFF%d", slot);
    if (!read) {
        ShowSetupMessage("Cannot open %s", source);
        return false;
    }
    GameFile* out = files->OpenFile(name, "wb", "MultPlay", __LINE__);
    if (!out) {
        ShowSetupMessage("Cannot open %s", name);
        return false;
    }
    // An empty source passes without a call to Write and leaves an empty copy.
    const bool written = bytes.empty() || out->Write(bytes.data(), 1, bytes.size()) == bytes.size();
    const bool clean = out->Error() == 0;
    files->CloseFile(&out);
    if (!written || !clean) {
        // A partly written copy is removed so that it cannot be taken for a whole fortress.
        files->RemoveLooseFile(name);
        ShowSetupMessage("Cannot open %s", name);
        return false;
    }
    return true;
}

int DistributeFortFiles(SetupScreen* s) {
    NetGame* game = TheNetGame;
    if (!s || !game || !game->session || !Score) return 0;
    if (!FindGameHandler(game->session, 59)) return 0;
    const bool host = s->localSlot == 0;
    for (int k = 0; k < kSetupSlotCount; ++k) {
        // Computer slots have no machine of their own, so the host sends for them: with computers
        // in slots 2 and 3 it sends 0, 2 and 3, and the player in slot 1 sends 1.
        if (k != s->localSlot && !(host && s->slots[k].type == kSetupComputer)) continue;
        char path[kPathSize + 1] = {};
        CopySetupText(path, sizeof path, reinterpret_cast<const char*>(Score->records[k] + kPathOffset));
        if (!SendFortFileAndWait(game, path)) {
            SendReadyToAll(game, 0);
            return 0;
        }
    }
    if (!SendReadyToAll(game, 1)) return 0;
    if (host) {
        const bool all = PumpUntil(game, kReadyWaitMs, [game] { return Cancelled(game) || AllPlayersReady(game); });
        // The wait also succeeds on a cancel, so the cancel has to be asked for again.
        if (!all || Cancelled(game)) return 0;
        StartLoadPump(game);
        return 1;
    }
    const bool settled = PumpUntil(game, kReadyWaitMs, [game] { return AllPlayersReady(game) || Cancelled(game); });
    const bool cancelled = !settled || Cancelled(game);
    if (!SendReady(game, cancelled ? 0 : 1)) return 0;
    // The report is acknowledged once no reliable message waits for its
    // acknowledgement any more.
    const bool acknowledged =
        PumpUntil(game, kReadyAckWaitMs, [game] { return game->session->CountResends(0) == 0; });
    if (!acknowledged) {
        SendReady(game, 0);
        return 0;
    }
    // A cancelled machine leaves only here, after its report of 0 has been acknowledged.
    if (cancelled) return 0;
    StartLoadPump(game);
    return 1;
}

}  // namespace velmora
