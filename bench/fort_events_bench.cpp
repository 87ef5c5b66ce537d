// Fortress events in a four-player game: four fortresses, one owned by each
// machine, each holding copies of the other three, under a scripted battle
// run through the fortress code itself. Per fortress and 32 ms tick: two hex
// builds (rebuilding what the craters took), a crater that empties a piece
// of 130 hexes every 50 ticks, a unit built every 10 ticks and one lost
// every 10 ticks, and 100 launches per second, each object released 20
// ticks later. Every event is applied on the three copies.
//   Counters: bytes on the wire per machine and tick (average and the worst
//   tick), and at the host when it relays every client's broadcasts (a
//   client-server session); a reliable message costs its type byte, its
//   4-byte sequence and its payload once per destination.
// The time of one copy applying a batch of 126 emptied hexes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "fort/fort.h"
#include "game/proj_type.h"
#include "game/session_pools.h"
#include "game/unit_data.h"
#include "network/fort_event_layout.h"
#include "network/fort_replicator.h"
#include "network/net_game.h"
#include "network/net_game_links.h"
#include "network/net_game_object.h"
#include "network/net_object_registry.h"
#include "platform/base/byte_io.h"
#include "support/fort/ascii_fort.h"
#include "support/fort/fort_design_files.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "unit/ptr_array.h"

namespace velmora {
namespace {

using namespace velmora::test;

constexpr int kMachines = 4;
constexpr int kSparkRow = 4;
constexpr int kCraterEvery = 50;
constexpr int kUnitEvery = 10;
constexpr int kLaunchesPerSecond = 100;
constexpr int kObjectTicks = 20;
constexpr double kTickSeconds = 0.032;
constexpr size_t kReliableOverhead = 1 + 4;  // type byte and sequence

struct Sent {
    int machine = 0;
    MessageIndex index = 0;
    std::vector<uint8_t> payload;
    bool toOwner = false;
};
std::vector<Sent> Outbox;
int CurrentMachine = 0;

// Records what a fortress's sender puts on the wire instead of sending it.
class CountingReplicator final : public FortReplicator {
public:
    using FortReplicator::FortReplicator;

protected:
    int Transmit(MessageIndex index, const uint8_t* payload, size_t length, bool toOwner) override {
        Outbox.push_back(Sent{CurrentMachine, index, std::vector<uint8_t>(payload, payload + length), toOwner});
        return 1;
    }
};
std::unique_ptr<FortReplicator> MakeCounting(NetGame* game, Fort* fort, uint32_t netId) {
    return std::make_unique<CountingReplicator>(game, fort, netId);
}

// A keep round the core, a bridge down from it and a piece of 128 hexes on
// the bridge: cratering the bridge's middle hex empties 130 hexes.
bool BridgeCell(int x, int y) {
    if (y >= 14 && y <= 18) return x >= 14 && x <= 18;
    if (y >= 19 && y <= 21) return x == 16;
    if (y >= 22 && y <= 31) return x >= 4 && x <= 16 && !(y == 31 && (x == 4 || x == 5));
    return false;
}

class Battle {
public:
    Battle() {
        FortDesign design;
        design.name = "keep";
        design.techLevel = 2.0f;
        FortDesignFromAscii(&design, {". o o #", " o o o"}, 15, 16);
        RegisterFortDesign(&design);
        ProjType& spark = *ProjTypeAt(kSparkRow);
        spark.fortCheckPeriod = spark.worldCheckPeriod = spark.pullPeriod = 32;
        for (int i = 0; i < kMachines; ++i) {
            games_.push_back(CreateNetGame());
            games_.back()->ownRow = i;
            NetGameRegistry(games_.back())->replicatorFactory = MakeCounting;
        }
        for (int i = 0; i < kMachines; ++i) {
            Use(i);
            FlushPendingNetMessages(games_[size_t(i)], 1);
            Fort* fort = TheFortFreeList.first;
            FortSpec spec;
            spec.designName = "keep";
            spec.x = 600.0f * float(i + 1);
            spec.z = -400.0f * float(i + 1);
            spec.heading = 0.7f * float(i + 1);
            spec.team = spec.ownId = uint8_t(i);
            spec.flags = kFortPresent;
            if (fort && fort->InitFortFromSpec(spec, 3, 0)) owners_[i] = fort;
        }
        Deliver();
        ok = true;
        for (int i = 0; i < kMachines; ++i) ok = ok && owners_[i];
    }
    ~Battle() {
        TheNetGame = nullptr;
        for (NetGame*& g : games_) CloseNetGame(&g);
    }

    void Use(int i) {
        TheNetGame = games_[size_t(i)];
        CurrentMachine = i;
    }

    // One tick of every owner's script, then every copy applies.
    void Tick() {
        for (int i = 0; i < kMachines; ++i) {
            Use(i);
            Fort* f = owners_[i];
            // Rebuilding what the last crater took, two hexes a tick.
            for (int built = 0; built < 2 && cursor_[i] < 1024; ++cursor_[i]) {
                const HexPos p{uint32_t(cursor_[i] % 32), uint32_t(cursor_[i] / 32)};
                if (!BridgeCell(int(p.x), int(p.y)) || f->IsHexPresent(p)) continue;
                f->SetFortHex(p, 2, 0);
                ++built;
            }
            if (tick_ % kCraterEvery == kCraterEvery - 1 && f->IsHexPresent(HexPos{16, 20})) {
                f->CraterFortHex(HexPos{16, 20}, 1);
                cursor_[i] = 0;
            }
            if (tick_ % kUnitEvery == 0) BuildUnit(f);
            if (tick_ % kUnitEvery == kUnitEvery / 2) LoseUnit(f);
            launchCredit_[i] += kLaunchesPerSecond * kTickSeconds;
            for (; launchCredit_[i] >= 1.0; launchCredit_[i] -= 1.0) {
                const HexPos at{uint32_t(14 + (tick_ + int(launchCredit_[i] * 8)) % 5), uint32_t(14 + tick_ % 5)};
                if (MovingObject* o = f->SpawnEffectAtHex(at, kSparkRow)) objects_[i].push_back({o, tick_});
            }
            auto& list = objects_[i];
            while (!list.empty() && tick_ - list.front().second >= kObjectTicks) {
                list.front().first->Release(0);
                list.erase(list.begin());
            }
        }
        ++tick_;
        Deliver();
    }

    // Applies every recorded send on its destinations and counts its bytes.
    void Deliver() {
        for (int i = 0; i < kMachines; ++i) machineBytes[i] = 0;
        hostBytes = 0;
        std::vector<Sent> sends;
        sends.swap(Outbox);
        for (const Sent& s : sends) {
            const size_t size = kReliableOverhead + s.payload.size();
            const uint32_t fortId = s.payload.size() >= 4 ? LoadU32LE(s.payload.data()) : 0;
            const int ownerRow = int(fortId >> 28);
            int destinations = 0;
            for (int j = 0; j < kMachines; ++j) {
                if (j == s.machine || (s.toOwner && j != ownerRow)) continue;
                ++destinations;
                Use(j);
                RegistryApplyOrHold(NetGameRegistry(games_[size_t(j)]), s.index, s.payload.data(), s.payload.size());
            }
            machineBytes[s.machine] += size * size_t(destinations);
            // The host sends its own and takes in and forwards each client's.
            hostBytes += s.machine == 0 ? size * size_t(destinations) : size * size_t(1 + std::max(0, destinations - 1));
        }
    }

    bool ok = false;
    size_t machineBytes[kMachines] = {};
    size_t hostBytes = 0;

private:
    void BuildUnit(Fort* f) {
        for (uint32_t c = 0; c < 1024; ++c) {
            const HexPos p{c / 32, c % 32};
            if (!f->IsHexPresent(p) || f->UnitAt(p)) continue;
            auto* unit = new FortUnit;
            if (!BuildFortUnit(unit, f, f, &p, 0, UnitTypeAt(kTestUnitSmall), 1, nullptr)) delete unit;
            return;
        }
    }
    void LoseUnit(Fort* f) {
        for (int k = 0; f->units && k < f->units->count; ++k) {
            auto* unit = static_cast<FortUnit*>(f->units->data[k]);
            if (unit && unit != f->commandUnit && !unit->destroyed) {
                DiscardFortUnit(unit);
                return;
            }
        }
    }

    std::vector<NetGame*> games_;
    Fort* owners_[kMachines] = {};
    int cursor_[kMachines] = {};
    double launchCredit_[kMachines] = {};
    std::vector<std::pair<MovingObject*, int>> objects_[kMachines];
    int tick_ = 0;
};

void BM_FortEventBytesPerTick(benchmark::State& state) {
    FortGameFixture game;
    CreateMovingObjectPools();
    Battle battle;
    if (!battle.ok) {
        state.SkipWithError("the fortresses did not come into play");
        return;
    }
    double total = 0.0, host = 0.0;
    size_t worst = 0, worstHost = 0;
    int64_t ticks = 0;
    for (auto _ : state) {
        battle.Tick();
        for (int i = 0; i < kMachines; ++i) {
            total += double(battle.machineBytes[i]);
            worst = std::max(worst, battle.machineBytes[i]);
        }
        host += double(battle.hostBytes);
        worstHost = std::max(worstHost, battle.hostBytes);
        ++ticks;
    }
    state.counters["bytes_per_tick_per_machine"] = total / double(ticks * kMachines);
    state.counters["worst_tick_machine"] = double(worst);
    state.counters["host_bytes_per_tick"] = host / double(ticks);
    state.counters["worst_tick_host"] = double(worstHost);
    for (int n = 0; n < kMovingObjectListCount; ++n) {
        FreeMovingObjectPool(MovingObjectRegistries[n]);
        DestroyGrowArrayHolder(&MovingObjectRegistries[n]);
        ActiveObjects[n] = FreeObjects[n] = MovingObjectList{};
    }
}
BENCHMARK(BM_FortEventBytesPerTick)->Iterations(500)->Unit(benchmark::kMillisecond);

void BM_ApplyHexBatchOfThe126OnACopy(benchmark::State& state) {
    FortGameFixture game;
    CreateMovingObjectPools();
    Battle battle;
    if (!battle.ok) {
        state.SkipWithError("the fortresses did not come into play");
        return;
    }
    // Machine 1's copy of machine 0's fortress, with the whole bridge.
    for (int t = 0; t < 120; ++t) battle.Tick();
    battle.Use(1);
    Fort* copy = nullptr;
    for (Fort* f = TheFortList.first; f; f = f->next)
        if (!f->authoritative && (f->networkId >> 28) == 0 && f->replicator &&
            NetGameRegistry(TheNetGame)->FindFort(f->networkId) == f)
            copy = f;
    if (!copy) {
        state.SkipWithError("no copy");
        return;
    }
    std::vector<HexPos> cells;
    for (uint32_t c = 0; c < 1024 && cells.size() < size_t(kHexBatchCapacity); ++c) {
        const HexPos p{c % 32, c / 32};
        if (BridgeCell(int(p.x), int(p.y)) && p.y >= 22) cells.push_back(p);
    }
    std::vector<uint8_t> batch(kHexBatchHeaderSize + 2 * cells.size());
    StoreU32LE(batch.data(), copy->networkId);
    StoreU32LE(batch.data() + 4, 0);  // unordered: applied at once
    batch[8] = uint8_t(cells.size());
    for (size_t k = 0; k < cells.size(); ++k) {
        batch[kHexBatchHeaderSize + 2 * k] = uint8_t(cells[k].x);
        batch[kHexBatchHeaderSize + 2 * k + 1] = uint8_t(cells[k].y);
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (const HexPos& p : cells) copy->SetFortHex(p, 2, 1);
        state.ResumeTiming();
        benchmark::DoNotOptimize(copy->replicator->ApplyEvent(kHexBatchIndex, batch.data(), batch.size()));
    }
    state.counters["hexes"] = double(cells.size());
    for (int n = 0; n < kMovingObjectListCount; ++n) {
        FreeMovingObjectPool(MovingObjectRegistries[n]);
        DestroyGrowArrayHolder(&MovingObjectRegistries[n]);
        ActiveObjects[n] = FreeObjects[n] = MovingObjectList{};
    }
}
BENCHMARK(BM_ApplyHexBatchOfThe126OnACopy)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora
