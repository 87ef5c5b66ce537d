// The keep-alive record: when each machine was last heard, and the pings
// that tell the others this one is still there. Every machine pings every
// other player once a second (a client's pings to the other clients go
// through the host); a row is alive while it was heard within the last
// minute. The start-of-battle ready check asks.
#pragma once

#include <cstdint>

#include "network/net_id_counters.h"

namespace velmora {

class NetSession;
class Clock;

class KeepAlive {
public:
    static constexpr uint32_t kServerTimeoutMs = 60000;
    static constexpr uint32_t kRowTimeoutMs = 60000;
    static constexpr uint32_t kClientPingMs = 1000;
    static constexpr uint32_t kServerPingMs = 1000;
    static constexpr uint8_t kPingByte = 0x4B;

    explicit KeepAlive(Clock* clock = nullptr);
    void Reset();

    // Once per pump: sends the ping when it is due.
    void Step(NetSession* session);
    // A ping arrived from a row (row 0: the server).
    void Heard(int32_t row);

    bool ServerAlive() const;
    bool RowAlive(int32_t row) const;
    uint32_t NextPingTime() const { return nextPing_; }

private:
    uint32_t Now() const;

    Clock* clock_;
    uint32_t serverHeard_ = 0;
    uint32_t rowHeard_[kNetRowCount] = {};
    uint32_t nextPing_ = 0;
};

}  // namespace velmora
