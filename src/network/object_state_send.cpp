/*
 * Decides whether and to whom a state goes, and sends it. Callers get a session, turn a position
 * and a period row into a player mask, then send to that mask. A null session or an empty mask
 * passes through as nothing to do. The destination functions use TheNetGame unchecked, so the
 * session should come from StateUpdateSession.
 */
#include "network/object_state_send.h"

#include "network/net_game.h"
#include "network/net_game_links.h"
#include "network/net_session.h"
#include "network/net_update_timer.h"
#include "network/wire_type_table.h"

namespace velmora {

namespace {

PlayerMask WithoutOwnRow(NetSession* session, PlayerMask mask) {
    // A negative index means this machine has no row, so nothing is masked out.
    const int32_t own = session->Players().GetLocalPlayerIndex();
    return own >= 0 ? mask & AllButRowMask(own) : mask;
}
}  // namespace

NetSession* StateUpdateSession() {
    if (!TheNetGame || NetHoldFlag) return nullptr;
    return NetGameSession(TheNetGame);
}

PlayerMask DueStateDestination(NetSession* session, NetUpdateTimer* timer, uint32_t now, bool forceFull, float x,
                               float z, bool* full) {
    bool isFull = false;
    // Step is tested last, so a missing session doesn't advance the timer.
    if (!session || !timer || !timer->Step(now, forceFull, &isFull)) return 0;
    if (full) *full = isFull;
    const NetPeriodRow* row = timer->Row();
    return WithoutOwnRow(session, NetTieredMask(*row, isFull, x, z, NetGameFocus(TheNetGame), kCameraFocusRows));
}

PlayerMask FullStateDestination(NetSession* session, int32_t timerKind, float x, float z) {
    // The kind indexes the period table directly.
    if (!session || timerKind < 0 || timerKind >= kNetPeriodRowCount) return 0;
    return WithoutOwnRow(session,
                         NetTieredMask(kNetPeriodRows[timerKind], true, x, z, NetGameFocus(TheNetGame), kCameraFocusRows));
}

int SendObjectState(NetSession* session, PlayerMask mask, const ObjectStateHeader& header, const uint8_t* data) {
    if (!session || !mask) return 0;
    uint8_t message[kObjectStateMaxMessage];
    const size_t n = WriteObjectState(message, header, data);
    return NetSend(session, mask, GetWireType(kObjectStateIndex), message, n, false, nullptr);
}

}  // namespace velmora
