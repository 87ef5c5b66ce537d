// The session layer as a whole: reliable 20-byte messages per second between
// two sessions on the in-process network (send, bundle, ring, dispatch, ack,
// retire) with the byte budget lifted; four sessions at 10 % loss
// (throughput and resends per message); and over the real network on
// 127.0.0.1 the delay the layer adds from NetSend to the receiver's handler
// with both sides pumping every millisecond or every 32 ms tick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "host/net/direct_play.h"
#include "host/net/loopback_network.h"
#include "host/net/net_service_config.h"
#include "network/net_session.h"
#include "platform/base/byte_io.h"
#include "platform/base/clock.h"

namespace velmora {
namespace {

// Starts a hosting session and one or more joining sessions in this process, lets them exchange
// small reliable messages and measures until the handlers have seen them. Start creates the
// sessions and then fills the shared tallies in the same order, so tallies[0] belongs to the host
// and tallies[1] to the first client. CountingHandler finds its tally by session pointer, and the
// benchmark loops poll those tallies while PumpAll drives the sessions and moves time on. The
// clock and the service configuration are global and have to be in place before Start.
const Guid kBenchApplication = {0xBE7C0058, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 11}};

WireType BenchType() { return GetWireType(20); }

// Handled messages per session, and the send times for the delay.
struct Tally {
    NetSession* session = nullptr;
    uint64_t handled = 0;
    std::vector<double> delaysMs;
};
std::vector<Tally> tallies;
// Turned on only after Start in the delay benchmark; the other payloads are all zero and carry no
// send index.
bool recordDelays = false;
std::chrono::steady_clock::time_point sentAt[4096];

class CountingHandler final : public NetMessageHandler {
public:
    int Handle(NetSession* s, const uint32_t*, const uint32_t*, uint32_t, const uint8_t* data, size_t length) override {
        // Messages handled while Start is still joining sessions find no tally and go uncounted,
        // because the list is filled last.
        for (Tally& t : tallies)
            if (t.session == s) {
                ++t.handled;
                if (recordDelays && length >= 4) {
                    // The payload begins with the send index, reduced here exactly as the sender
                    // reduces it when it stamps sentAt.
                    const uint32_t i = LoadU32LE(data) % 4096;
                    t.delaysMs.push_back(
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sentAt[i]).count());
                }
            }
        return 1;
    }
};

// Each session gets a list of its own, but the handlers made from it all report into the shared
// tallies.
HandlerList* Handlers() {
    auto* list = new HandlerList;
    list->Add(BenchType(), [] () -> NetMessageHandler* { return new CountingHandler; });
    return list;
}

// Returns null if the provider cannot be created. Otherwise the caller owns the reference taken by
// QueryInterface, which is why the first interface can be released here.
IDirectPlay2* Make(const Guid& provider) {
    IDirectPlay* first = nullptr;
    if (DirectPlayCreate(&provider, &first, nullptr) != DP_OK) return nullptr;
    void* dp = nullptr;
    first->QueryInterface(IID_IDirectPlay2, &dp);
    first->Release();
    return static_cast<IDirectPlay2*>(dp);
}

// A host and clients as NetSessions on one provider.
struct Sessions {
    std::vector<std::unique_ptr<NetSession>> all;

    bool Start(const Guid& provider, int clients, Clock* clock, NetSession::ReceiveMode mode) {
        tallies.clear();
        IDirectPlay2* dp = Make(provider);
        auto host = std::make_unique<HostingNetSession>(dp, Handlers(), clock, mode);
        // Make's reference is given up only after the session has been constructed with the
        // pointer; an earlier release could destroy the object first.
        dp->Release();
        DPSESSIONDESC2 desc;
        desc.guidApplication = kBenchApplication;
        desc.dwMaxPlayers = 4;
        desc.sessionName = "Bench";
        if (!host->Open(desc, true, "Host", "Host")) return false;
        all.push_back(std::move(host));
        for (int i = 0; i < clients; ++i) {
            IDirectPlay2* c = Make(provider);
            std::vector<DPSESSIONDESC2> found;
            // The host may not answer the first search, so the search is repeated up to 20 times,
            // each with a 200 ms timeout, until something is found.
            for (int attempt = 0; attempt < 20 && found.empty(); ++attempt) {
                DPSESSIONDESC2 d;
                d.guidApplication = kBenchApplication;
                c->EnumSessions(
                    &d, 200,
                    [](const DPSESSIONDESC2* s, uint32_t*, uint32_t flags, void* context) {
                        // A timeout call reports the end of the wait, not a session, so there is
                        // nothing to copy.
                        if (!(flags & DPESC_TIMEDOUT)) static_cast<std::vector<DPSESSIONDESC2>*>(context)->push_back(*s);
                        return true;
                    },
                    &found, 0);
            }
            auto session = std::make_unique<JoiningNetSession>(c, Handlers(), clock, mode);
            c->Release();
            if (found.empty() || !session->Open(found[0], false, "Client", "Client")) return false;
            all.push_back(std::move(session));
        }
        for (auto& s : all) tallies.push_back(Tally{s.get()});
        const int32_t players = clients + 1;
        // A session is ready once it lists every player and knows its own index. With 1 ms per
        // round the limit is 20 seconds, simulated under a ManualClock and slept through
        // otherwise.
        for (int round = 0; round < 20000; ++round) {
            bool ready = true;
            for (auto& s : all)
                ready = ready && s->Players().UsedCount() == players && s->Players().GetLocalPlayerIndex() >= 0;
            if (ready) return true;
            PumpAll(clock, 1);
        }
        return false;
    }
    // Every session is pumped once before time moves. A ManualClock is advanced without waiting,
    // so simulated time costs no real time; with any other clock the thread sleeps.
    void PumpAll(Clock* clock, uint32_t ms) {
        for (auto& s : all) NetPump(s.get());
        if (auto* manual = dynamic_cast<ManualClock*>(clock)) manual->Advance(ms);
        else std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    // True when no session still queues a message for resending, which means that the
    // acknowledgements have come back too.
    bool Retired() const {
        for (auto& s : all)
            if (s->QueuedResends()) return false;
        return true;
    }
};

void BM_ReliableMessagesBetweenTwoSessions(benchmark::State& state) {
    // Declared outside the inner block so that it outlives the sessions, which were given its
    // address.
    ManualClock clock(100000);
    SetClock(&clock);
    {
        SetNetServiceConfig(NetServiceConfig{});
        LoopbackNetwork network;
        // Declared before the sessions so that it is destroyed after them.
        Sessions net;
        if (!net.Start(LoopbackNetwork::kProviderGuid, 1, &clock, NetSession::ReceiveMode::kInline)) {
            state.SkipWithError("sessions did not start");
            return;
        }
        for (auto& s : net.all) s->MutableLink().byteBudget = 0xFFFFFFFFu;
        uint8_t payload[20] = {};
        constexpr int kBatch = 200;
        uint64_t total = 0;
        for (auto _ : state) {
            // The tally keeps running across iterations, so the target is relative: from 200
            // handled, the next batch waits for 400.
            const uint64_t target = tallies[1].handled + kBatch;
            for (int i = 0; i < kBatch; ++i)
                NetSend(net.all[0].get(), RowLevelMask(1, 2), BenchType(), payload, sizeof payload, true, nullptr);
            while (tallies[1].handled < target || !net.Retired()) net.PumpAll(&clock, 1);
            total += kBatch;
        }
        state.SetItemsProcessed(int64_t(total));
        net.all.clear();
    }
    SetClock(nullptr);
}
BENCHMARK(BM_ReliableMessagesBetweenTwoSessions)->Unit(benchmark::kMillisecond);

void BM_FourSessionsAtTenPercentLoss(benchmark::State& state) {
    ManualClock clock(100000);
    SetClock(&clock);
    {
        NetServiceConfig config;
        // Ten minutes, so that simulated time spent on lost packets does not count as a silent
        // peer.
        config.peerTimeoutMs = 600000;
        config.faults.seed = 10;
        config.faults.lossPercent = 10;
        SetNetServiceConfig(config);
        LoopbackNetwork network;
        Sessions net;
        if (!net.Start(LoopbackNetwork::kProviderGuid, 3, &clock, NetSession::ReceiveMode::kInline)) {
            state.SkipWithError("sessions did not start");
            return;
        }
        uint8_t payload[20] = {};
        constexpr int kPerSession = 100;
        uint64_t sent = 0, simulatedMs = 0;
        uint32_t resendsBefore = 0;
        // Joining under loss can cause resends as well; they are subtracted later so that the
        // ratio covers only the measured loop.
        for (auto& s : net.all) resendsBefore += s->ResendsSent();
        for (auto _ : state) {
            uint64_t target = 0;
            for (auto& t : tallies) target += t.handled;
            for (int i = 0; i < kPerSession; ++i)
                for (auto& s : net.all) {
                    NetSend(s.get(), s->Players().GroupMask(2), BenchType(), payload, sizeof payload, true, nullptr);
                    // Counts deliveries, not calls: one send is expected at the three other
                    // sessions.
                    sent += 3;
                }
            // With four sessions this adds 3 * 100 * 4 = 1200 deliveries to the sum already
            // handled.
            target += 3 * kPerSession * net.all.size();
            for (;;) {
                uint64_t handled = 0;
                for (auto& t : tallies) handled += t.handled;
                if (handled >= target && net.Retired()) break;
                net.PumpAll(&clock, 5);
                simulatedMs += 5;
            }
        }
        uint32_t resends = 0;
        for (auto& s : net.all) resends += s->ResendsSent();
        state.SetItemsProcessed(int64_t(sent));
        state.counters["resends_per_message"] = double(resends - resendsBefore) / double(sent ? sent : 1);
        // For example, 1200 deliveries in 300 simulated ms give 4000 per second. The divisor falls
        // back to 1 if no time has passed.
        state.counters["messages_per_simulated_s"] = double(sent) * 1000.0 / double(simulatedMs ? simulatedMs : 1);
        net.all.clear();
    }
    // The configuration is global, so the loss and the long timeout would otherwise carry over to
    // whatever runs next.
    SetNetServiceConfig(NetServiceConfig{});
    SetClock(nullptr);
}
BENCHMARK(BM_FourSessionsAtTenPercentLoss)->Unit(benchmark::kMillisecond);

// The real network: each side pumps every `pumpMs`; delays of 400 messages.
void BM_DelayOverTheNetwork(benchmark::State& state) {
    const uint32_t pumpMs = uint32_t(state.range(0));
    SetClock(nullptr);
    NetServiceConfig config;
    config.searchPortBase = 47760;
    config.searchPortCount = 4;
    config.loopbackOnly = true;
    SetNetServiceConfig(config);
    Sessions net;
    SystemClock clock;
    if (!net.Start(kTcpProviderGuid, 1, &clock, NetSession::ReceiveMode::kThread)) {
        state.SkipWithError("sessions did not start");
        return;
    }
    recordDelays = true;
    for (auto _ : state) {
        tallies[1].delaysMs.clear();
        uint32_t next = 0;
        auto lastSend = std::chrono::steady_clock::now();
        while (tallies[1].delaysMs.size() < 400) {
            const auto now = std::chrono::steady_clock::now();
            // At most one message goes out per pass, at least 2 ms after the last. With 32 ms
            // pumps the sleep sets the pace instead, so 400 messages take about 13 seconds.
            if (next < 400 && now - lastSend >= std::chrono::milliseconds(2)) {
                uint8_t payload[20] = {};
                StoreU32LE(payload, next);
                // Stamped before NetSend, so the time is there however soon the handler runs, and
                // the time spent in NetSend counts as delay.
                sentAt[next % 4096] = now;
                NetSend(net.all[0].get(), RowLevelMask(1, 2), BenchType(), payload, sizeof payload, true, nullptr);
                ++next;
                lastSend = now;
            }
            net.PumpAll(&clock, pumpMs);
        }
    }
    recordDelays = false;
    std::vector<double> d = tallies[1].delaysMs;
    std::sort(d.begin(), d.end());
    // With 400 sorted samples these are d[200] and, below, d[396].
    state.counters["p50_ms"] = d[d.size() / 2];
    state.counters["p99_ms"] = d[d.size() * 99 / 100];
    net.all.clear();
    SetNetServiceConfig(NetServiceConfig{});
}
// One iteration already gathers all 400 samples, and a second would clear them.
BENCHMARK(BM_DelayOverTheNetwork)->Arg(1)->Arg(32)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
