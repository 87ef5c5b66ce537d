// The session service on 127.0.0.1: unguaranteed 100-byte datagrams per
// second host to client and client to client (relayed by the host), and the
// one-way delay of a message sent directly to the host and relayed to
// another client (the difference is what the relay adds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "host/net/direct_play.h"
#include "host/net/net_service_config.h"
#include "platform/base/event.h"

namespace velmora {
namespace {

// Each benchmark builds its own Trio: the host opens a session on the loopback address, and the
// two clients find it by the application GUID below and join it. Throughput then sends bursts and
// counts what DrainCount takes from the receiving client. The delay benchmark writes a
// steady_clock stamp into the first eight bytes of a message, and DrainCount subtracts it on
// arrival. All three players live in one process, so both readings come from the same clock.
const Guid kBenchApplication = {0xBE7C0001, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};

// The caller owns the reference returned. QueryInterface adds a reference of its own, so the first
// interface can be released at once.
IDirectPlay2* Make() {
    IDirectPlay* first = nullptr;
    if (DirectPlayCreate(&kTcpProviderGuid, &first, nullptr) != DP_OK) return nullptr;
    void* dp = nullptr;
    first->QueryInterface(IID_IDirectPlay2, &dp);
    first->Release();
    return static_cast<IDirectPlay2*>(dp);
}

// A host and two clients on 127.0.0.1.
struct Trio {
    // Null until Start or Join fills them, so the destructor can clean up after a start that
    // stopped halfway.
    IDirectPlay2* host = nullptr;
    IDirectPlay2* a = nullptr;
    IDirectPlay2* b = nullptr;
    DPID hostId = 0, aId = 0, bId = 0;
    // One per player, handed to CreatePlayer. As members they are destroyed only after the
    // destructor body has released the interfaces.
    Event events[3];

    bool Start() {
        NetServiceConfig config;
        config.searchPortBase = 47700;
        config.searchPortCount = 8;
        config.loopbackOnly = true;
        SetNetServiceConfig(config);
        host = Make();
        DPSESSIONDESC2 desc;
        desc.guidApplication = kBenchApplication;
        desc.dwMaxPlayers = 4;
        desc.sessionName = "Bench";
        if (host->Open(&desc, DPOPEN_CREATE) != DP_OK) return false;
        DPNAME name;
        name.lpszShortNameA = "Host";
        if (host->CreatePlayer(&hostId, &name, &events[0], nullptr, 0, 0) != DP_OK) return false;
        // The clients join one after the other, and b is not tried when a fails.
        return Join(&a, &aId, &events[1]) && Join(&b, &bId, &events[2]);
    }
    // Opens the first session the enumeration finds. The interface is stored before anything can
    // fail, so the destructor releases it even when Join returns false.
    bool Join(IDirectPlay2** dp, DPID* id, Event* event) {
        *dp = Make();
        std::vector<DPSESSIONDESC2> found;
        DPSESSIONDESC2 desc;
        desc.guidApplication = kBenchApplication;
        (*dp)->EnumSessions(
            &desc, 200,
            [](const DPSESSIONDESC2* d, uint32_t*, uint32_t flags, void* c) {
                // DirectPlay also calls back when the enumeration time runs out, and that call
                // describes no session to copy.
                if (!(flags & DPESC_TIMEDOUT)) static_cast<std::vector<DPSESSIONDESC2>*>(c)->push_back(*d);
                return true;
            },
            &found, 0);
        if (found.empty() || (*dp)->Open(&found[0], DPOPEN_JOIN) != DP_OK) return false;
        DPNAME name;
        name.lpszShortNameA = "Client";
        return (*dp)->CreatePlayer(id, &name, event, nullptr, 0, 0) == DP_OK;
    }
    ~Trio() {
        // The clients go first, while the host's session still exists.
        for (IDirectPlay2* dp : {a, b, host})
            if (dp) dp->Release();
    }
};

// Polls until Receive has nothing more to give, so it returns without waiting for messages still
// on their way.
uint32_t DrainCount(IDirectPlay2* dp, std::vector<int64_t>* delays = nullptr) {
    uint32_t n = 0;
    uint8_t buffer[1300];
    for (;;) {
        DPID from, to;
        // Set again for each message, because Receive takes the buffer's capacity here and writes
        // the message's length back.
        uint32_t size = sizeof buffer;
        if (dp->Receive(&from, &to, DPRECEIVE_ALL, buffer, &size) != DP_OK) return n;
        // Player id 0 marks DirectPlay's system messages, which would otherwise be counted as
        // delivered datagrams.
        if (from == 0) continue;
        ++n;
        if (delays && size >= 8) {
            int64_t sent;
            std::memcpy(&sent, buffer, 8);
            delays->push_back(std::chrono::steady_clock::now().time_since_epoch().count() - sent);
        }
    }
}

void Throughput(benchmark::State& state, bool relayed) {
    Trio trio;
    if (!trio.Start()) {
        state.SkipWithError("no session");
        return;
    }
    IDirectPlay2* from = relayed ? trio.a : trio.host;
    const DPID fromId = relayed ? trio.aId : trio.hostId;
    uint8_t payload[100] = {};
    uint64_t delivered = 0, sent = 0;
    for (auto _ : state) {
        for (int i = 0; i < 64; ++i) {
            // A negative result is a failure, so only accepted sends enter the total that the
            // delivered share is measured against.
            if (from->Send(fromId, trio.bId, DPSEND_TRYONCE, payload, sizeof payload) >= 0) ++sent;
        }
        delivered += DrainCount(trio.b);
    }
    // Gives the last burst time to arrive. The sleep comes after the measured loop, so it does not
    // lower the rate.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    delivered += DrainCount(trio.b);
    state.counters["delivered/s"] = benchmark::Counter(double(delivered), benchmark::Counter::kIsRate);
    state.counters["delivered %"] = sent ? 100.0 * double(delivered) / double(sent) : 0.0;
}

void BM_HostToClientUnguaranteed(benchmark::State& state) { Throughput(state, false); }
void BM_ClientToClientRelayed(benchmark::State& state) { Throughput(state, true); }

// One message at a time, timed from Send to Receive: to the host directly,
// then to the other client through the host.
void BM_OneWayDelay(benchmark::State& state) {
    Trio trio;
    if (!trio.Start()) {
        state.SkipWithError("no session");
        return;
    }
    std::vector<int64_t> direct, relayed;
    uint8_t payload[100] = {};
    for (auto _ : state) {
        for (int kind = 0; kind < 2; ++kind) {
            IDirectPlay2* to = kind == 0 ? trio.host : trio.b;
            const DPID toId = kind == 0 ? trio.hostId : trio.bId;
            const int64_t now = std::chrono::steady_clock::now().time_since_epoch().count();
            std::memcpy(payload, &now, 8);
            trio.a->Send(trio.aId, toId, DPSEND_TRYONCE, payload, sizeof payload);
            std::vector<int64_t>& out = kind == 0 ? direct : relayed;
            const size_t before = out.size();
            // An unguaranteed message may be lost, so the wait ends after 100 ms and then adds no
            // sample.
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
            while (out.size() == before && std::chrono::steady_clock::now() < end) DrainCount(to, &out);
        }
    }
    // Takes a copy, so sorting leaves the caller's samples in order. The rank is rounded down:
    // with 2000 samples, p 0.99 gives 0.99 * 1999 = 1979.01, so element 1979.
    auto percentile = [](std::vector<int64_t> v, double p) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return double(v[size_t(p * double(v.size() - 1))]) / 1000.0;
    };
    state.counters["direct p50 us"] = percentile(direct, 0.5);
    state.counters["direct p99 us"] = percentile(direct, 0.99);
    state.counters["relayed p50 us"] = percentile(relayed, 0.5);
    state.counters["relayed p99 us"] = percentile(relayed, 0.99);
}

BENCHMARK(BM_HostToClientUnguaranteed)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_ClientToClientRelayed)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_OneWayDelay)->UseRealTime()->Iterations(2000);

}  // namespace
}  // namespace velmora
