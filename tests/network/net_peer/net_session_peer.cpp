// One machine of the four-process session-layer test, host or client:
//   net_session_peer host   <search port> <clients> <messages per pair> <seed>
//   net_session_peer client <search port> <name>    <messages per pair> <seed>
// Every machine sends the given number of reliable messages to every other
// player through its NetSession over the real network on 127.0.0.1, with the
// seeded loss, duplication and reordering of the service's fault injector.
// A client that has everything and whose resends are all acked tells the
// host "done"; the host, once all are done and its own resends acked, sends
// "finish", and each client leaves. Every step is bounded in time; the
// program says what it saw on standard output and exits 0 when its part went
// as expected.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/net/direct_play.h"
#include "host/net/net_service_config.h"
#include "network/net_session.h"
#include "platform/base/byte_io.h"
#include "support/net_peer/loopback_service.h"
#include "support/net_peer/peer_say.h"
#include "support/net_peer/session_peer.h"

namespace {

using namespace velmora;
using namespace velmora::test;

const Guid kApplication = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 10}};

WireType DataType() { return GetWireType(20); }
WireType DoneType() { return GetWireType(21); }
WireType FinishType() { return GetWireType(22); }

// What arrived, filled by the handlers (one session per program).
struct Arrivals {
    std::set<std::pair<uint32_t, uint32_t>> data;  // (sender row, counter)
    uint32_t handledTwice = 0;
    uint32_t wrongSender = 0;
    std::set<uint32_t> done;  // ids that said done
    bool finish = false;
} arrivals;

class DataHandler final : public NetMessageHandler {
public:
    int Handle(NetSession* session, const uint32_t* from, const uint32_t*, uint32_t, const uint8_t* data,
               size_t length) override {
        if (length != 8) return 0;
        const uint32_t row = LoadU32LE(data);
        if (session->Players().IdOfRow(int32_t(row)) != 0 && session->Players().IdOfRow(int32_t(row)) != *from)
            ++arrivals.wrongSender;
        if (!arrivals.data.insert({row, LoadU32LE(data + 4)}).second) ++arrivals.handledTwice;
        return 1;
    }
};

class ControlHandler final : public NetMessageHandler {
public:
    int Handle(NetSession*, const uint32_t* from, const uint32_t*, uint32_t wireType, const uint8_t*, size_t) override {
        if (wireType == DoneType()) arrivals.done.insert(*from);
        else arrivals.finish = true;
        return 1;
    }
};

using Clock = std::chrono::steady_clock;

// Pumps every millisecond until the condition holds or the time is up.
template <class Condition>
bool PumpUntil(NetSession* s, Condition done, int seconds) {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (Clock::now() >= end) return false;
        NetPump(s);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool TableComplete(NetSession* s, int32_t players) {
    return s->Players().UsedCount() == players && s->Players().GetLocalPlayerIndex() >= 0 && ServiceKnowsTable(s);
}

// Sends the data messages a few per millisecond, pumping, until all are
// queued; then pumps until every one from the others arrived and every own
// resend is acked.
bool Exchange(NetSession* s, uint32_t perPair, int32_t players) {
    const int32_t me = s->Players().GetLocalPlayerIndex();
    uint32_t next = 0;
    const size_t expected = size_t(players - 1) * perPair;
    return PumpUntil(
        s,
        [&] {
            for (int k = 0; k < 4 && next < perPair; ++k, ++next)
                for (int32_t to = 0; to < players; ++to) {
                    if (to == me) continue;
                    uint8_t payload[8];
                    StoreU32LE(payload, uint32_t(me));
                    StoreU32LE(payload + 4, next);
                    if (!NetSend(s, RowLevelMask(to, 2), DataType(), payload, 8, true, nullptr)) {
                        Say("send refused");
                        std::exit(9);
                    }
                }
            return next >= perPair && arrivals.data.size() >= expected && s->QueuedResends() == 0;
        },
        90);
}

int Report(NetSession* s, uint32_t perPair, int32_t players, bool ok) {
    const size_t expected = size_t(players - 1) * perPair;
    const bool good = ok && arrivals.data.size() == expected && arrivals.handledTwice == 0 && arrivals.wrongSender == 0;
    Say("row %d received %zu of %zu, handled twice %u, wrong sender %u, resends sent %u, duplicates dropped %u: %s",
        s->Players().GetLocalPlayerIndex(), arrivals.data.size(), expected, arrivals.handledTwice,
        arrivals.wrongSender, s->ResendsSent(), s->DuplicatesDropped(), good ? "ok" : "FAILED");
    return good ? 0 : 5;
}

HandlerList* Handlers() {
    auto* list = new HandlerList;
    list->Add(DataType(), [] () -> NetMessageHandler* { return new DataHandler; });
    list->Add(DoneType(), [] () -> NetMessageHandler* { return new ControlHandler; });
    list->Add(FinishType(), [] () -> NetMessageHandler* { return new ControlHandler; });
    return list;
}

int RunHost(IDirectPlay2* dp, int32_t clients, uint32_t perPair) {
    HostingNetSession session(dp, Handlers(), nullptr);
    DPSESSIONDESC2 desc;
    desc.guidApplication = kApplication;
    desc.dwMaxPlayers = 4;
    desc.sessionName = "Layer";
    if (!session.Open(desc, true, "Host", "Host")) return 2;
    Say("hosting %u", session.LocalId());
    const int32_t players = clients + 1;
    if (!PumpUntil(&session, [&] { return TableComplete(&session, players); }, 30)) {
        Say("only %d players joined", session.Players().UsedCount());
        return 3;
    }
    const bool exchanged = Exchange(&session, perPair, players);
    const bool allDone = PumpUntil(&session, [&] { return int32_t(arrivals.done.size()) == clients; }, 60);
    Say("clients done: %zu of %d", arrivals.done.size(), clients);
    const int result = Report(&session, perPair, players, exchanged && allDone);
    const uint8_t none = 0;
    NetSend(&session, session.Players().GroupMask(2), FinishType(), &none, 1, true, nullptr);
    // The clients leave once they have the finish; their rows' entries go with them.
    const bool left = PumpUntil(&session, [&] { return session.Players().UsedCount() == 1; }, 30);
    Say(left ? "all left, resends %u, arena used %u" : "not all left, resends %u, arena used %u",
        session.QueuedResends(), session.Arena().UsedBlockCount());
    const bool empty = session.QueuedResends() == 0 && session.Arena().UsedBlockCount() == 0;
    session.Close();
    return result != 0 ? result : (left && empty ? 0 : 6);
}

int RunClient(IDirectPlay2* dp, const char* me, uint32_t perPair) {
    const std::vector<DPSESSIONDESC2> found = FindSessions(dp, kApplication, 40);
    if (found.empty()) return 2;
    JoiningNetSession session(dp, Handlers(), nullptr);
    if (!session.Open(found[0], false, me, me)) return 3;
    Say("joined %u", session.LocalId());
    const int32_t players = 4;
    if (!PumpUntil(&session, [&] { return TableComplete(&session, players); }, 30)) {
        Say("table incomplete: %d players", session.Players().UsedCount());
        return 4;
    }
    const bool exchanged = Exchange(&session, perPair, players);
    const uint8_t none = 0;
    NetSend(&session, RowLevelMask(0, 3), DoneType(), &none, 1, true, nullptr);
    const bool finished = PumpUntil(&session, [&] { return arrivals.finish && session.QueuedResends() == 0; }, 60);
    Say(finished ? "finish, resends %u, arena used %u" : "no finish, resends %u, arena used %u",
        session.QueuedResends(), session.Arena().UsedBlockCount());
    const int result = Report(&session, perPair, players, exchanged && finished);
    const bool empty = session.QueuedResends() == 0 && session.Arena().UsedBlockCount() == 0;
    session.Close();
    return result != 0 ? result : (empty ? 0 : 6);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: net_session_peer host|client <search port> <clients|name> <per pair> <seed>\n");
        return 1;
    }
    NetServiceConfig config = LoopbackServiceConfig(argv[2], 10000);
    config.faults.seed = uint32_t(std::atoi(argv[5]));
    config.faults.lossPercent = 30;
    config.faults.duplicatePercent = 30;
    config.faults.reorderPercent = 30;
    SetNetServiceConfig(config);
    IDirectPlay2* dp = CreateTcpService();
    if (!dp) return 1;
    const uint32_t perPair = uint32_t(std::atoi(argv[4]));
    const int result = std::strcmp(argv[1], "host") == 0 ? RunHost(dp, std::atoi(argv[3]), perPair)
                                                         : RunClient(dp, argv[3], perPair);
    dp->Release();
    return result;
}
