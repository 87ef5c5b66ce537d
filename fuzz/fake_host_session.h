// A host's session on a fake service for the fuzz targets that drive a
// session: this machine is player 0x101, and three players (0x102 to
// 0x104) have joined and are in its table. Header only, as fuzz_support.h.
#pragma once

#include <cstdlib>
#include <memory>

#include "network/fake_direct_play.h"
#include "network/net_session.h"

namespace velmora::fuzz {

// `handlers`: the session's table (taken; null: the session's own
// messages only). Aborts when the session does not open: a target that
// fed nothing to the session would prove nothing.
inline std::unique_ptr<NetSession> OpenHostOfThree(testing::FakeDirectPlay& dp, Clock* clock,
                                                   HandlerList* handlers = nullptr) {
    dp.localId = 0x101;
    auto session = std::make_unique<HostingNetSession>(&dp, handlers, clock, NetSession::ReceiveMode::kInline);
    DPSESSIONDESC2 desc;
    if (!session->Open(desc, true, "Me", "Me")) std::abort();
    dp.Join(0x102, "A");
    dp.Join(0x103, "B");
    dp.Join(0x104, "C");
    NetPump(session.get());
    return session;
}

}  // namespace velmora::fuzz
