// Replication traffic and its cost in a four-player game: four fortresses
// with 50 units each and 100 projectiles in flight (25 per owner), all
// state updates through the real senders on the in-process network.
//   bytes per 32 ms tick, per machine and at the host, with every fortress
//   near every player's focus (worst case) and spread 4000 apart with each
//   player looking at its own (spread case);
//   the time one machine takes per tick to apply all remote state (three
//   fortresses, 150 units, 75 projectiles).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench_session.h"
#include "fort/fort.h"
#include "game/game_clock.h"
#include "game/proj_type.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "host/net/direct_play.h"
#include "host/net/loopback_network.h"
#include "host/net/net_service_config.h"
#include "network/fort_motion_smoothing.h"
#include "network/fort_net.h"
#include "network/net_game.h"
#include "network/net_game_links.h"
#include "network/net_game_object.h"
#include "network/net_object_map.h"
#include "network/net_session.h"
#include "network/object_state_store.h"
#include "network/object_state_updates.h"
#include "network/replication_handlers.h"
#include "network/unit_channel.h"
#include "platform/base/clock.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"

namespace velmora {
namespace {

// Plays a four-machine network game inside one process and measures the bytes sent and the time to
// apply what arrives. ReplicationGame connects the machines over a loopback network and gives each
// its own copy of the fortresses and units; Tick changes and sends what each machine owns and
// pumps the network, and Apply then takes in the others' state on one machine. The current machine
// is held in the globals TheNetGame and TheObjectStateStore, so Machine::Use must select a machine
// before work is done on its behalf. Time comes from a manual clock that each pump moves on by one
// tick.
constexpr int kMachines = 4;
constexpr int kUnitsPerFort = 50;
constexpr int kShotsPerOwner = 25;
constexpr uint32_t kTickMs = 32;
const Guid kBenchApplication = {0xBE7C0060, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 12}};

struct Machine {
    std::unique_ptr<NetSession> session;
    NetGame* game = nullptr;
    std::unique_ptr<ObjectStateStore> store;
    std::unique_ptr<Fort> forts[kMachines];  // own fortress at [own], copies else
    std::vector<std::unique_ptr<FortUnit>> units[kMachines];
    std::vector<MovingObject*> shots;  // own projectiles
    uint64_t bytes = 0;

    void Use() {
        TheNetGame = game;
        TheObjectStateStore = store.get();
    }
};

// Four machines, their fortresses, units and projectiles.
class ReplicationGame {
public:
    // Ends with ok false when a session cannot be opened, when the players do not find each other
    // or when a projectile cannot be launched; callers must test ok before the first Tick.
    explicit ReplicationGame(bool spread) {
        SetClock(&clock_);
        NetServiceConfig config;
        config.peerTimeoutMs = 600000;
        config.defaultSearchMs = 100;
        SetNetServiceConfig(config);
        TheGameClock.tickLength = kTickMs;
        TheGameClock.tickCounter = 100;
        network_ = std::make_unique<LoopbackNetwork>();
        for (int i = 0; i < kMachines && ok; ++i) ok = Add(i == 0);
        // At most 2000 pumps of 32 ms, 64 seconds on the manual clock, for each machine to see all
        // four players.
        for (int i = 0; i < 2000 && ok && !Complete(); ++i) Pump();
        ok = ok && Complete();
        if (!ok) return;
        shell_ = ProjTypeAt(20);
        // The entry lives outside this object, so it is copied before being changed and the
        // destructor puts it back.
        savedShell_ = *shell_;
        shell_->index = 20;
        shell_->kind = -1;
        shell_->launchSound = 65535;
        // The owners' projectiles and every machine's copies of the others'.
        for (int n = 0; n < kMachines * kMachines * kShotsPerOwner; ++n)
            pool_.push_back(std::make_unique<MovingObject>(&ActiveObjects[kProjectilePool], &FreeObjects[kProjectilePool]));
        type_.maxHitPoints = 120.0f;
        for (int m = 0; m < kMachines; ++m) {
            Machine& mc = *machines_[m];
            mc.game->ownRow = mc.session->Players().GetLocalPlayerIndex();
            for (int f = 0; f < kMachines; ++f) {
                mc.forts[f] = std::make_unique<Fort>(&fortLists_[m][0], &fortLists_[m][1]);
                Fort& fort = *mc.forts[f];
                fort.authoritative = f == m;
                // The id depends on the owner alone, so the machines agree on it: fortress 2 is
                // 0x02FFFF00 on each of them.
                fort.networkId = uint32_t(f) << 24 | 0x00FFFF00;  // far from the unit ids
                // Spread out, the fortresses stand at x = 0, 4000, 8000 and 12000 with z
                // alternating between 0 and -3000; otherwise each is 100 in x and 50 in z from the
                // one before.
                fort.x = spread ? 4000.0f * float(f) : 100.0f * float(f);
                fort.z = spread ? -3000.0f * float(f % 2) : 50.0f * float(f);
                fort.heading = 0.3f * float(f);
            }
        }
        // Every machine's view of where each player looks.
        for (int m = 0; m < kMachines; ++m)
            for (int other = 0; other < kMachines; ++other) {
                const int row = machines_[other]->game->ownRow;
                // Spread out, each player looks at its own fortress; otherwise all look at
                // fortress 0. The position comes from machine m's copy, the row from the other
                // machine's own player index.
                const Fort& seen = *machines_[m]->forts[spread ? other : 0];
                NetGameFocus(machines_[m]->game)[row] = CameraFocusSlot{1, seen.x, seen.z};
            }
        // Units: the owner registers them; the copies take the id the
        // unit-built event would bring.
        for (int owner = 0; owner < kMachines; ++owner)
            for (int u = 0; u < kUnitsPerFort; ++u)
                for (int k = 0; k < kMachines; ++k) {
                    // With owner 2 the order is 2, 3, 0, 1. The copies read the netId of the
                    // owner's unit, so that unit must already be registered and stored.
                    const int m = (owner + k) % kMachines;  // the owner first
                    Machine& mc = *machines_[m];
                    mc.Use();
                    auto unit = std::make_unique<FortUnit>();
                    unit->type = &type_;
                    unit->fort = mc.forts[owner].get();
                    unit->hitPoints = 120.0f;
                    unit->local = m == owner;
                    UnitChannel::Create(unit.get());
                    UnitChannel::SetInt(unit.get(), 0, kChannelFloats, 1);
                    UnitChannel::SetInt(unit.get(), 1, kChannelFloats, 1);
                    UnitChannel::SetInt(unit.get(), 2, kChannelEvents, 0);
                    if (m == owner) RegisterFortUnitNet(unit.get());
                    else unit->netId = machines_[owner]->units[owner][u]->netId;
                    mc.units[owner].push_back(std::move(unit));
                }
        for (int m = 0; m < kMachines; ++m) {
            Machine& mc = *machines_[m];
            mc.Use();
            const Fort& own = *mc.forts[m];
            for (int s = 0; s < kShotsPerOwner; ++s) {
                const float at[3] = {own.x + float(s), 60.0f, own.z - float(s)};
                MovingObject* o = MovingObject::Launch(&FreeObjects[kProjectilePool], shell_, at, nullptr, 0);
                if (!o) {
                    ok = false;
                    return;
                }
                o->velocity[0] = 1.5f;
                o->lifetime = 1 << 30;
                mc.shots.push_back(o);
            }
        }
    }
    // Takes things down from the users to what they use: the shots are released with their machine
    // selected, the lists are emptied before pool_ frees its objects, channels go before their
    // units, and each game is unbound from its session before the session closes. It also runs
    // after a constructor that stopped early, hence the test of shell_.
    ~ReplicationGame() {
        for (auto& m : machines_) {
            m->Use();
            for (MovingObject* o : m->shots) o->Release();
        }
        for (int n = 0; n < kMovingObjectListCount; ++n) ActiveObjects[n] = FreeObjects[n] = MovingObjectList{};
        pool_.clear();
        for (auto& m : machines_) {
            m->Use();
            for (auto& list : m->units) {
                for (auto& u : list) UnitChannel::Destroy(u.get());
                list.clear();
            }
            BindNetGameSession(m->game, nullptr);
            m->game->session = nullptr;
            m->session->Close();
            m->session.reset();
            CloseNetGame(&m->game);
        }
        if (shell_) *shell_ = savedShell_;
        TheNetGame = nullptr;
        TheObjectStateStore = nullptr;
        network_.reset();
        SetNetServiceConfig(NetServiceConfig{});
        SetClock(nullptr);
    }

    // The owners move their fortresses, change their units and send; every
    // machine pumps. Bytes sent since the last pump are read before each.
    void Tick(int tick) {
        ++TheGameClock.tickCounter;
        for (int m = 0; m < kMachines; ++m) {
            Machine& mc = *machines_[m];
            mc.Use();
            Fort& fort = *mc.forts[m];
            // 0.8 per 32 ms tick is the 25 per second given as velocityX below.
            fort.x += 0.8f;
            fort.heading = WrapHeading(fort.heading + 0.01f);
            fort.velocityX = 25.0f;
            SendFortMotion(&fort);
            int n = 0;
            for (auto& unit : mc.units[m]) {
                // Stays between 61 and 120 and differs from the last tick for each unit, as does
                // the level below, so each send carries a change. With tick 10 and n 5 the hit
                // points are 105 and the level is 75 / 99.
                unit->hitPoints = 120.0f - float((tick + n) % 60);
                const float level[2] = {float((tick * 7 + n) % 100) / 99.0f, 0.0f};
                UnitChannel::SetFloats(unit.get(), 0, level);
                SendFortUnitState(unit.get());
                ++n;
            }
            for (MovingObject* o : mc.shots) {
                o->position[0] += 1.5f;
                SendUnitMotion(o);
            }
        }
        Pump();
    }
    // Applies every remote state on machine m.
    // The remote projectiles machine m applied on its last call.
    int applied = 0;
    void Apply(int m) {
        applied = 0;
        Machine& mc = *machines_[m];
        mc.Use();
        for (int f = 0; f < kMachines; ++f) {
            if (f == m) continue;
            SmoothRemoteFortMotion(mc.forts[f].get(), 0);
            for (auto& unit : mc.units[f]) TakeFortUnitNetState(unit.get());
        }
        // Must come before the walk below, so that projectiles first heard of in this tick are in
        // the list and get their state too.
        CreateRemoteObjectsFromStore();
        // The list holds the projectiles of all four machines. An object is machine m's copy when
        // it is not local and m's own object map leads from its id back to this very object;
        // another machine's copy of the same projectile fails that test.
        for (MovingObject* o = ActiveObjects[kProjectilePool].head; o; o = o->next)
            if (!o->local && NetObjects(mc.game)->Lookup(o->networkId) == o) {
                ApplyUnitNetState(o, 0);
                ++applied;
            }
    }
    void Pump() {
        network_->Settle();
        for (auto& m : machines_) {
            m->Use();
            // Counts from the first pump, connecting included, so a measurement has to call
            // ResetBytes after its warm-up.
            m->bytes += m->session->Rate().windowBytes;
            NetPump(m->session.get());
        }
        network_->Settle();
        clock_.Advance(kTickMs);
    }
    uint64_t Bytes(int m) const { return machines_[m]->bytes; }
    void ResetBytes() {
        for (auto& m : machines_) m->bytes = 0;
    }

    bool ok = true;

private:
    bool Complete() {
        for (auto& m : machines_)
            if (m->session->Players().UsedCount() != kMachines || m->session->Players().GetLocalPlayerIndex() < 0)
                return false;
        return int(machines_.size()) == kMachines;
    }
    // A machine joins machines_ once it is fully set up. On failure the list stays short and ok
    // turns false, so the destructor meets no half-built machine.
    bool Add(bool host) {
        auto m = std::make_unique<Machine>();
        auto* handlers = new HandlerList;
        AddReplicationHandlers(handlers);
        m->session = OpenBenchSession(kBenchApplication, handlers, &clock_, host);
        if (!m->session) return false;
        m->game = CreateNetGame();
        m->store = std::make_unique<ObjectStateStore>(&TheGameClock);
        m->game->session = m->session.get();
        BindNetGameSession(m->game, m->session.get());
        machines_.push_back(std::move(m));
        return true;
    }

    ManualClock clock_{100000};
    std::unique_ptr<LoopbackNetwork> network_;
    std::vector<std::unique_ptr<Machine>> machines_;
    FortList fortLists_[kMachines][2];
    UnitType type_{};
    ProjType* shell_ = nullptr;
    ProjType savedShell_{};
    std::vector<std::unique_ptr<MovingObject>> pool_;
};

// Bytes per tick: the average over 300 ticks after a warm-up of 60.
void BM_ReplicationBytesPerTick(benchmark::State& state) {
    const bool spread = state.range(0) != 0;
    ReplicationGame game(spread);
    if (!game.ok) {
        state.SkipWithError("the game did not start");
        return;
    }
    int tick = 0;
    for (; tick < 60; ++tick) game.Tick(tick);
    game.ResetBytes();
    int64_t ticks = 0;
    for (auto _ : state) {
        game.Tick(tick++);
        for (int m = 0; m < kMachines; ++m) game.Apply(m);
        ++ticks;
    }
    state.counters["host_bytes_per_tick"] = double(game.Bytes(0)) / double(ticks);
    double clients = 0;
    for (int m = 1; m < kMachines; ++m) clients += double(game.Bytes(m));
    state.counters["client_bytes_per_tick"] = clients / double(kMachines - 1) / double(ticks);
    state.SetLabel(spread ? "spread out" : "everything near every focus");
}
BENCHMARK(BM_ReplicationBytesPerTick)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMillisecond);

// The time one copy takes per tick to apply the remote fortresses, units
// and projectiles (sending and pumping are not timed).
void BM_ApplyRemoteStatePerTick(benchmark::State& state) {
    ReplicationGame game(false);
    if (!game.ok) {
        state.SkipWithError("the game did not start");
        return;
    }
    int tick = 0;
    // Apply also runs during the warm-up, so that machine 1 has made its first copies before
    // timing starts.
    for (; tick < 60; ++tick) {
        game.Tick(tick);
        game.Apply(1);
    }
    for (auto _ : state) {
        state.PauseTiming();
        game.Tick(tick++);
        state.ResumeTiming();
        game.Apply(1);
    }
    // Taken from the last Apply: 75 when every remote projectile has arrived, so a lower number
    // means the timing covered less work.
    state.counters["remote_projectiles"] = game.applied;
}
BENCHMARK(BM_ApplyRemoteStatePerTick)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora
