#include "network/keep_alive.h"

#include "network/net_session.h"
#include "network/wire_type_table.h"
#include "platform/base/clock.h"

namespace velmora {

KeepAlive::KeepAlive(Clock* clock) : clock_(clock) { Reset(); }

uint32_t KeepAlive::Now() const { return clock_ ? clock_->NowMs() : NowMs(); }

void KeepAlive::Reset() {
    const uint32_t now = Now();
    serverHeard_ = now;
    for (uint32_t& t : rowHeard_) t = now;
    nextPing_ = now;
}

void KeepAlive::Step(NetSession* session) {
    const uint32_t now = Now();
    if (int32_t(now - nextPing_) < 0) return;
    const int32_t local = session->Players().GetLocalPlayerIndex();
    if (local < 0) return;
    // Every machine pings every other one: a client the host and, through
    // it, the other clients too, so that each machine can tell a player who
    // is gone (NetSession::kSilentRowMs) from one who has nothing to say
    // to it for a while (a joiner on the set-up screen).
    const uint8_t ping = kPingByte;
    NetSend(session, session->Players().GroupMask(3), GetWireType(kKeepAliveIndex), &ping, 1, false, nullptr);
    nextPing_ = now + (local == 0 ? kClientPingMs : kServerPingMs);
}

void KeepAlive::Heard(int32_t row) {
    const uint32_t now = Now();
    if (row == 0) serverHeard_ = now;
    if (row >= 0 && row < kNetRowCount) rowHeard_[row] = now;
}

bool KeepAlive::ServerAlive() const { return int32_t(serverHeard_ + kServerTimeoutMs - Now()) >= 0; }

bool KeepAlive::RowAlive(int32_t row) const {
    if (row < 0 || row >= kNetRowCount) return false;
    return int32_t(rowHeard_[row] + kRowTimeoutMs - Now()) >= 0;
}

}  // namespace velmora
