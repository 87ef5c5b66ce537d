// A four-machine network game in one process over the in-process network,
// two minutes of game time (3750 ticks of 32 ms) with the game's own message
// table: the start of the battle runs its ready check, each machine flies
// its fortress on a circle, its 20 units change state, it fires a shell
// every half second (each lives three seconds), its player's view reports
// its focus on the view's timer, and one chat line goes out every 20 s.
// Every machine applies the others' state each tick.
//   bytes_per_s_<m>: bytes machine m's session sent per second of game time;
//   chat_delay_frames / chat_delay_ms: from the send of a line on machine 1
//   to its display in machine 3's message ring (the mean over the lines);
//   bytes_per_s_for_<kind>: what one kind of traffic costs a machine (the
//   mean of the four): the same game played again without it sends that
//   much less per second (fort: fortress motion, units: unit states, shots:
//   shells made, moved and ended, focus: camera focus reports). Bundling
//   and acknowledgements count with the kind that causes them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_session.h"
#include "fort/fort.h"
#include "frontend/front_end_state.h"
#include "game/game_clock.h"
#include "game/proj_type.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "host/net/direct_play.h"
#include "host/net/loopback_network.h"
#include "host/net/net_service_config.h"
#include "network/chat_message.h"
#include "network/fort_net.h"
#include "network/fort_replicator.h"
#include "network/game_message_table.h"
#include "network/net_game.h"
#include "network/net_game_links.h"
#include "network/net_game_messages.h"
#include "network/net_game_object.h"
#include "network/net_game_start.h"
#include "network/net_object_map.h"
#include "network/net_object_registry.h"
#include "network/net_session.h"
#include "network/net_update_timer.h"
#include "network/object_state_store.h"
#include "network/object_state_updates.h"
#include "network/rate_statistics.h"
#include "network/unit_channel.h"
#include "platform/base/clock.h"
#include "script/script_vm.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"

namespace velmora {
namespace {

constexpr int kMachines = 4;
constexpr int kUnitsPerFort = 20;
constexpr uint32_t kTickMs = 32;
constexpr int kGameTicks = 120000 / kTickMs;
constexpr int kFireEveryTicks = 16;    // about every half second
constexpr int kShotLifeTicks = 94;     // about three seconds
constexpr int kChatEveryTicks = 625;   // every 20 s
constexpr uint32_t kFocusPeriodMs = 200;
constexpr int kFocusFullEvery = 5;
constexpr int kShellRow = 20;
const Guid kBenchApplication = {0xBE7C0077, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 13}};

// Kinds of traffic a game may be played without.
enum Traffic : uint32_t { kTrafficFort = 1, kTrafficUnits = 2, kTrafficShots = 4, kTrafficFocus = 8 };

struct Shot {
    MovingObject* object;
    int bornTick;
};

struct Machine {
    std::unique_ptr<NetSession> session;
    NetGame* game = nullptr;
    std::unique_ptr<ObjectStateStore> store;
    ScriptVM display;
    ScoreScreen score;
    std::unique_ptr<Fort> forts[kMachines];  // own fortress at [own], copies else
    FortList fortLists[2];
    std::vector<std::unique_ptr<FortUnit>> units[kMachines];
    std::vector<Shot> shots;
    uint32_t focusDue = 0;
    int focusCount = 0;
    uint64_t bytes = 0;
    uint64_t seenTotal = 0;
    uint32_t seenMs = 0;

    // Adds what the session sent since the last look. Its rate counter
    // restarts about every second (before the sends of the call that
    // restarts it), so it is read after every call that may send.
    void Observe() {
        const RateStatistics& r = session->Rate();
        const uint64_t total = r.accumulatedBytes + r.windowBytes;
        bytes += r.accumulatedMs < seenMs || total < seenTotal ? total : total - seenTotal;
        seenTotal = total;
        seenMs = r.accumulatedMs;
    }

    void Use() {
        TheNetGame = game;
        TheObjectStateStore = store.get();
        MissionMachine = &display;
        Score = &score;
    }
    int32_t Row() const { return session->Players().GetLocalPlayerIndex(); }
};

class NetworkGame {
public:
    explicit NetworkGame(uint32_t without = 0) : without_(without) {
        SetClock(&clock_);
        NetServiceConfig config;
        config.peerTimeoutMs = 600000;
        config.defaultSearchMs = 100;
        SetNetServiceConfig(config);
        TheGameClock.tickLength = kTickMs;
        TheGameClock.tickCounter = 100;
        network_ = std::make_unique<LoopbackNetwork>();
        for (int i = 0; i < kMachines && ok; ++i) ok = Add(i == 0);
        for (int i = 0; i < 2000 && ok && !Complete(); ++i) Pump();
        ok = ok && Complete();
        if (!ok) return;
        shell_ = ProjTypeAt(kShellRow);
        savedShell_ = *shell_;
        shell_->index = kShellRow;
        shell_->kind = -1;
        shell_->launchSound = 65535;
        for (int n = 0; n < kMachines * kMachines * 8; ++n)
            pool_.push_back(std::make_unique<MovingObject>(&ActiveObjects[kProjectilePool], &FreeObjects[kProjectilePool]));
        type_.maxHitPoints = 120.0f;
        // The game starts: each machine resets its network state, then the
        // fortresses register (each owner's first, then its copies).
        for (auto& m : machines_) {
            m->Use();
            m->game->ownRow = m->Row();
            m->game->ResetGameState();
        }
        for (int owner = 0; owner < kMachines; ++owner) {
            Machine& om = *machines_[owner];
            om.Use();
            om.forts[owner] = std::make_unique<Fort>(&om.fortLists[0], &om.fortLists[1]);
            Fort& own = *om.forts[owner];
            Place(owner, 0, &own);
            RegisterFortNet(&own, 0, 0);
            const uint32_t reference[3] = {own.networkId, 0, 0};
            for (int m = 0; m < kMachines; ++m) {
                if (m == owner) continue;
                Machine& mc = *machines_[m];
                mc.Use();
                mc.forts[owner] = std::make_unique<Fort>(&mc.fortLists[0], &mc.fortLists[1]);
                NetGameRegistry(mc.game)->creatingReference = reference;
                RegisterFortNet(mc.forts[owner].get(), 0, 0);
                NetGameRegistry(mc.game)->creatingReference = nullptr;
            }
            for (int u = 0; u < kUnitsPerFort; ++u)
                for (int k = 0; k < kMachines; ++k) {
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
                    if (m == owner) RegisterFortUnitNet(unit.get());
                    else unit->netId = machines_[owner]->units[owner][size_t(u)]->netId;
                    mc.units[owner].push_back(std::move(unit));
                }
        }
        // The start-of-battle ready check, frame by frame.
        for (int frame = 0; frame < 1000 && ok; ++frame) {
            bool held = false;
            for (auto& m : machines_) {
                m->Use();
                NetGameStartStep(m->game);
                held = held || m->game->phaseActive;
            }
            if (!held) break;
            Pump();
        }
        for (auto& m : machines_) ok = ok && !m->game->phaseActive;
        ResetBytes();
    }
    ~NetworkGame() {
        for (auto& m : machines_) {
            m->Use();
            for (Shot& s : m->shots) s.object->Release();
        }
        for (int n = 0; n < kMovingObjectListCount; ++n) ActiveObjects[n] = FreeObjects[n] = MovingObjectList{};
        pool_.clear();
        for (auto& m : machines_) {
            m->Use();
            for (auto& list : m->units) {
                for (auto& u : list) UnitChannel::Destroy(u.get());
                list.clear();
            }
            for (auto& f : m->forts)
                if (f) UnregisterFortNet(f.get());
            BindNetGameSession(m->game, nullptr);
            m->game->session = nullptr;
            m->session->Close();
            m->session.reset();
            CloseNetGame(&m->game);
        }
        if (shell_) *shell_ = savedShell_;
        TheNetGame = nullptr;
        TheObjectStateStore = nullptr;
        MissionMachine = nullptr;
        Score = nullptr;
        network_.reset();
        SetNetServiceConfig(NetServiceConfig{});
        SetClock(nullptr);
    }

    // One tick of game time on every machine, then every machine pumps.
    void Tick(int tick) {
        ++TheGameClock.tickCounter;
        for (int m = 0; m < kMachines; ++m) {
            Machine& mc = *machines_[m];
            mc.Use();
            Fort& fort = *mc.forts[m];
            Place(m, tick, &fort);
            fort.velocityX = 25.0f;
            if (!(without_ & kTrafficFort)) SendFortMotion(&fort);
            mc.Observe();
            int n = 0;
            for (auto& unit : mc.units[m]) {
                unit->hitPoints = 120.0f - float((tick / 8 + n) % 60);
                if (!(without_ & kTrafficUnits)) SendFortUnitState(unit.get());
                mc.Observe();
                ++n;
            }
            if (!(without_ & kTrafficShots)) Fire(mc, tick);
            if (!(without_ & kTrafficFocus)) ReportFocus(mc);
            Apply(m);
            mc.Observe();
        }
        Pump();
    }
    // Sends a chat line from machine `from` to every other machine.
    void Say(int from, const char* text) {
        Machine& mc = *machines_[size_t(from)];
        mc.Use();
        SendChatMessage(mc.session.get(), OthersMask(mc.session.get()), 0, text);
        mc.Observe();
    }
    // Whether machine m's message ring shows a line ending in the text.
    bool Shows(int m, const char* text) const {
        const size_t n = std::strlen(text);
        for (const auto& line : machines_[size_t(m)]->display.messageLines) {
            const size_t l = std::strlen(line);
            if (l >= n && std::strcmp(line + l - n, text) == 0) return true;
        }
        return false;
    }
    uint64_t Bytes(int m) const { return machines_[size_t(m)]->bytes; }
    void ResetBytes() {
        for (auto& m : machines_) {
            m->Observe();
            m->bytes = 0;
        }
    }

    bool ok = true;

private:
    // Fortress m flies a circle of its own, 3000 apart.
    static void Place(int m, int tick, Fort* fort) {
        const float a = 0.6f * float(m) + 0.004f * float(tick);
        fort->x = 3000.0f * float(m) + 400.0f * std::cos(a);
        fort->z = -1500.0f + 400.0f * std::sin(a);
        fort->heading = WrapHeading(a + 1.5707963f);
    }
    void Fire(Machine& mc, int tick) {
        for (size_t i = 0; i < mc.shots.size();) {
            if (tick - mc.shots[i].bornTick >= kShotLifeTicks) {
                mc.shots[i].object->Release();
                mc.Observe();
                mc.shots.erase(mc.shots.begin() + long(i));
            } else {
                mc.shots[i].object->position[0] += 6.0f;
                SendUnitMotion(mc.shots[i].object);
                mc.Observe();
                ++i;
            }
        }
        if (tick % kFireEveryTicks != 0) return;
        const Fort& own = *mc.forts[size_t(mc.Row())];
        const float at[3] = {own.x, 60.0f, own.z};
        if (MovingObject* o = MovingObject::Launch(&FreeObjects[kProjectilePool], shell_, at, nullptr, 0)) {
            o->velocity[0] = 6.0f;
            o->lifetime = 1 << 30;
            mc.shots.push_back({o, tick});
        }
        mc.Observe();
    }
    // The player view's report: every 200 ms, a full one every fifth, the
    // levels by the distance of each other player's focus from its eye.
    void ReportFocus(Machine& mc) {
        const uint32_t now = clock_.NowMs();
        if (now < mc.focusDue) return;
        mc.focusDue = now + kFocusPeriodMs;
        const bool full = ++mc.focusCount % kFocusFullEvery == 0;
        const Fort& own = *mc.forts[size_t(mc.Row())];
        const float eye[3] = {own.x, 300.0f, own.z - 200.0f};
        PlayerMask mask =
            NetTieredMask(kNetPeriodRows[0], full, eye[0], eye[2], NetGameFocus(mc.game), kCameraFocusRows);
        mask &= AllButRowMask(mc.Row());
        if (mask) SendCameraFocus(mc.game, mask, eye);
        mc.Observe();
    }
    void Apply(int m) {
        Machine& mc = *machines_[size_t(m)];
        for (int f = 0; f < kMachines; ++f) {
            if (f == m) continue;
            SmoothRemoteFortMotion(mc.forts[f].get(), 0);
            for (auto& unit : mc.units[f]) TakeFortUnitNetState(unit.get());
        }
        ApplyPendingUnitCreates();
        for (MovingObject* o = ActiveObjects[kProjectilePool].head; o; o = o->next)
            if (!o->local && NetObjects(mc.game)->Lookup(o->networkId) == o) ApplyUnitNetState(o, 0);
    }
    void Pump() {
        network_->Settle();
        for (auto& m : machines_) {
            m->Use();
            m->Observe();
            NetPump(m->session.get());
            m->Observe();
        }
        network_->Settle();
        clock_.Advance(kTickMs);
    }
    bool Complete() {
        for (auto& m : machines_)
            if (m->session->Players().UsedCount() != kMachines || m->Row() < 0) return false;
        return int(machines_.size()) == kMachines;
    }
    bool Add(bool host) {
        auto m = std::make_unique<Machine>();
        HandlerList* handlers = MakeGameHandlerList();
        m->session = OpenBenchSession(kBenchApplication, handlers, &clock_, host);
        if (!m->session) return false;
        m->game = CreateNetGame();
        m->store = std::make_unique<ObjectStateStore>(&TheGameClock);
        SetNetGameSession(m->game, m->session.get());
        machines_.push_back(std::move(m));
        return true;
    }

    uint32_t without_ = 0;
    ManualClock clock_{100000};
    std::unique_ptr<LoopbackNetwork> network_;
    std::vector<std::unique_ptr<Machine>> machines_;
    UnitType type_{};
    ProjType* shell_ = nullptr;
    ProjType savedShell_{};
    std::vector<std::unique_ptr<MovingObject>> pool_;
};

struct GameFigures {
    bool ok = false;
    double rate[kMachines] = {};  // bytes per second of game time
    int chatLines = 0, delayTicks = 0, lost = 0;
    double MeanRate() const {
        double sum = 0;
        for (double r : rate) sum += r;
        return sum / kMachines;
    }
};

// Two minutes of the game, without the kinds of traffic named.
GameFigures PlayTwoMinutes(uint32_t without) {
    GameFigures out;
    NetworkGame game(without);
    if (!game.ok) return out;
    out.ok = true;
    int sentAt = -1, line = 0;
    char text[32] = {};
    for (int tick = 0; tick < kGameTicks; ++tick) {
        if (sentAt < 0 && tick % kChatEveryTicks == kChatEveryTicks / 2) {
            std::snprintf(text, sizeof text, "line %d", ++line);
            game.Say(1, text);
            sentAt = tick;
        }
        game.Tick(tick);
        if (sentAt >= 0 && game.Shows(3, text)) {
            out.delayTicks += tick - sentAt + 1;
            ++out.chatLines;
            sentAt = -1;
        } else if (sentAt >= 0 && tick - sentAt > kChatEveryTicks) {
            ++out.lost;
            sentAt = -1;
        }
    }
    const double seconds = double(kGameTicks) * kTickMs / 1000.0;
    for (int m = 0; m < kMachines; ++m) out.rate[m] = double(game.Bytes(m)) / seconds;
    return out;
}

void BM_FourMachineGameTwoMinutes(benchmark::State& state) {
    for (auto _ : state) {
        const GameFigures game = PlayTwoMinutes(0);
        if (!game.ok) {
            state.SkipWithError("the game did not start");
            return;
        }
        double worst = 0;
        for (int m = 0; m < kMachines; ++m) {
            worst = std::max(worst, game.rate[m]);
            state.counters["bytes_per_s_" + std::to_string(m)] = game.rate[m];
        }
        state.counters["bytes_per_s_worst"] = worst;
        state.counters["chat_lines"] = game.chatLines;
        state.counters["chat_lines_lost"] = game.lost;
        state.counters["chat_delay_frames"] = game.chatLines ? double(game.delayTicks) / game.chatLines : 0.0;
        state.counters["chat_delay_ms"] = game.chatLines ? double(game.delayTicks) * kTickMs / game.chatLines : 0.0;
        const struct {
            Traffic kind;
            const char* name;
        } kinds[] = {{kTrafficFort, "fort"}, {kTrafficUnits, "units"}, {kTrafficShots, "shots"}, {kTrafficFocus, "focus"}};
        for (const auto& k : kinds) {
            const GameFigures without = PlayTwoMinutes(k.kind);
            if (without.ok)
                state.counters[std::string("bytes_per_s_for_") + k.name] = game.MeanRate() - without.MeanRate();
        }
    }
}
BENCHMARK(BM_FourMachineGameTwoMinutes)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace velmora
