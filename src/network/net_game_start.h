// The start of a network battle: every machine reports ready once its
// objects have their net ids, the host announces all-ready 250 ms after the
// last row, and silent machines end the wait. Also the network's helpers of
// the game's loading: the load pump, the pending unit creations and the
// wait for a file transfer.
#pragma once

#include <cstdint>

namespace velmora {

class NetGame;

// 1 when the battle may begin or must be left.
uint32_t NetGameStartStep(NetGame* game);
int ReadyCheck(NetGame* game);
void RowReady(NetGame* game, int32_t row, int32_t flag);
void AllReady(NetGame* game, int32_t flag);

// Whether every fortress, every unit on it and every moving object of this
// machine already has its net id (the ready message waits for it). The
// fortress registry installs the real question; until then all are named.
using NetIdsAssignedRoutine = bool (*)(NetGame* game);
void SetNetIdsAssignedRoutine(NetIdsAssignedRoutine routine);

// Keeps the session serviced while files are read (at most every 50 ms).
void StartLoadPump(NetGame* game);
void StopLoadPump(NetGame* game);

void ApplyPendingUnitCreates();

// The sending side of a file transfer as the wait drives it: it starts the
// transfer and later reports through the routine (1 success, 0 failure).
class FileTransferSender {
public:
    using DoneRoutine = void (*)(void* context, int succeeded);
    virtual ~FileTransferSender() = default;
    // 1 started (done may already have been called), 0 refused.
    virtual int StartSend(const char* const* files, int32_t count, DoneRoutine done, void* context) = 0;
};

// Why a file wait ended.
enum class FileWaitEnd { kDone, kNoSender, kFailed, kReceiverGone, kSessionLost, kCancelled, kDeadline };

// Sends the files through the session's transfer handler and pumps until it
// reports, the receivers go (left or silent), the session is lost, the
// player cancels (a quit request is passed on) or the deadline passes.
// 1 when the transfer succeeded.
int SendFilesAndWait(NetGame* game, const char* const* files, int32_t count, uint32_t deadlineMs = 120000,
                     FileWaitEnd* why = nullptr);

}  // namespace velmora
