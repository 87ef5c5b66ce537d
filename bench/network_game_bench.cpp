// A four-machine network game in one process over the in-process network,
// two minutes of game time (3750 ticks of 32 ms) with the game's own message
// table, played as four players play the demo's four-player map:
//  - the fortresses start at the four start places of the map's network
//    mission (a circle of 1000 round the middle, facing it); each player
//    takes on the neighbour of its pair (slots 0 and 1, 2 and 3), flies at
//    the demo fortress's cruising speed (1.5 a tick) until it stands 100
//    from the enemy (the stand-off of the demo's fortress AI, inside the
//    guns' reach), then keeps circling it slowly at that distance;
//  - each fortress starts with the demo design's five units (command unit,
//    two guns, a generator, a plain unit) and builds one more every 8 s
//    (every second one a gun), announced through its replicator; the units'
//    states change as they are hit and charged;
//  - every gun fires a shell each 40 ticks (the demo gun's reload) while
//    the enemy fortress lies within 160 (its reach); the shell is launched
//    and released through the owner's replicator, flies to the enemy at 4 a
//    tick (at least 6 ticks) and its hit is reported to the enemy's owner;
//  - each player's view reports its eye (the view's default 150 at 45
//    degrees: 106 behind the fortress) on the view's timer and levels;
//  - one chat line goes out every 20 s. Every machine applies the others'
//    state each tick.
// The figures:
//   bytes_per_s_<m>: payload bytes machine m's session handed to the
//   network service per second of game time: every datagram it sent
//   (bundles, lone messages, acknowledgements, resends, keep-alives), each
//   counted once with its session header and without the transport's own
//   framing (the service's frame header, ENet, UDP and IP headers); a
//   client's datagram to another client counts once, for the client;
//   datagrams_per_s_<m>: the number of those datagrams per second;
//   link_bytes_per_s_<m> / link_frames_per_s_<m>: what machine m's service
//   put on its links per second, the service's frame headers included (5
//   bytes a frame from a client, 9 from the host): the service joins the
//   players in a star, so a client sends everything to the host and the
//   host forwards what one client sends to another, on top of its own
//   (still without ENet, UDP and IP headers);
//   chat_delay_frames / chat_delay_ms: from the send of a line on machine 1
//   to its display in machine 3's message ring (the mean over the lines);
//   bytes_per_s_for_<kind>: what one kind of traffic costs a machine (the
//   mean of the four): the same game played again without it sends that
//   much less per second (fort: fortress motion, units: unit states and the
//   built units' announcements, shots: shells launched, moved, released
//   and their hits reported, focus: camera focus reports, the points they
//   carry being known to the others all the same). Bundling and
//   acknowledgements count with the kind that causes them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_session.h"
#include "demo_arms.h"
#include "demo_skirmish.h"
#include "demo_world.h"
#include "fort/fort.h"
#include "frontend/front_end_state.h"
#include "game/game_clock.h"
#include "game/proj_type.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "host/net/direct_play.h"
#include "host/net/loopback_network.h"
#include "host/net/net_service_config.h"
#include "network/camera_focus.h"
#include "network/chat_message.h"
#include "network/fort_event_layout.h"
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
constexpr uint32_t kTickMs = 32;
constexpr int kGameTicks = 120000 / kTickMs;
constexpr int kChatEveryTicks = 625;  // every 20 s
constexpr uint32_t kFocusPeriodMs = 200;
constexpr int kFocusFullEvery = 5;
constexpr int kShellRow = demo::kDemoShellRow;
// The demo design's units: the command unit and its ring of four (two of
// them guns); one more is built every 8 s, every second one a gun.
constexpr int kStartUnits = 5;
constexpr int kStartGuns = 2;
constexpr int kBuildEveryTicks = 250;
constexpr int kMaxUnits = 24;
// The demo gun: a shot every 40 ticks while the enemy is within 160; the
// shell seeks its aim point at 4 a tick, for at least 6 ticks.
constexpr int kReloadTicks = 40;
constexpr float kGunReach = 160.0f;
constexpr float kShellSpeed = 4.0f;
constexpr int kShellMinTicks = 6;
// The demo fortress's cruising speed and its AI's stand-off; once there a
// player keeps circling the enemy slowly.
constexpr float kCruise = 1.5f;
constexpr float kCircling = 0.3f;
constexpr float kStandoff = demo::kFortAiStandoff;
// The view's default distance 150 at a pitch of 45 degrees puts the eye
// 106 behind the fortress on the ground.
constexpr float kEyeBehind = 106.0f;
const Guid kBenchApplication = {0xBE7C0077, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 13}};

// Kinds of traffic a game may be played without.
enum Traffic : uint32_t { kTrafficFort = 1, kTrafficUnits = 2, kTrafficShots = 4, kTrafficFocus = 8 };

// Each player's enemy: the neighbour of its pair on the map.
int EnemyOf(int m) { return m ^ 1; }

struct Shot {
    MovingObject* object;
    int bornTick;
    int flightTicks;
    float from[3];
    float to[3];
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
    uint64_t bytesAtStart = 0, datagramsAtStart = 0;

    void Use() {
        TheNetGame = game;
        TheObjectStateStore = store.get();
        MissionMachine = &display;
        Score = &score;
    }
    int32_t Row() const { return session->Players().GetLocalPlayerIndex(); }
    uint64_t Bytes() const { return session->Rate().totalBytes - bytesAtStart; }
    uint64_t Datagrams() const { return session->Rate().totalMessages - datagramsAtStart; }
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
        const std::vector<demo::DemoPlace> places = demo::DemoStartPlaces(kMachines);
        for (int m = 0; m < kMachines; ++m) start_[m] = places[size_t(m)];
        shell_ = ProjTypeAt(kShellRow);
        savedShell_ = *shell_;
        shell_->index = kShellRow;
        shell_->kind = 1;
        shell_->category = 0;
        shell_->launchSound = 65535;
        for (int n = 0; n < kMachines * kMachines * 40; ++n)
            pool_.push_back(std::make_unique<MovingObject>(&ActiveObjects[kProjectilePool], &FreeObjects[kProjectilePool]));
        type_.maxHitPoints = 100.0f;
        // The game starts: each machine resets its network state, then the
        // fortresses register (each owner's first, then its copies) and are
        // announced, which lets their replicators send.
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
            Place(owner, &own);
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
            for (int u = 0; u < kStartUnits; ++u) AddUnit(owner, false);
        }
        for (auto& m : machines_)
            for (auto& f : m->forts)
                if (f && f->replicator) f->replicator->active = 1;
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
        for (auto& m : machines_) {
            m->bytesAtStart = m->session->Rate().totalBytes;
            m->datagramsAtStart = m->session->Rate().totalMessages;
        }
        linksAtStart_ = LinkTraffic();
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
        for (int m = 0; m < kMachines; ++m) Fly(m);
        for (int m = 0; m < kMachines; ++m) {
            Machine& mc = *machines_[m];
            mc.Use();
            Fort& fort = *mc.forts[m];
            if (!(without_ & kTrafficFort)) SendFortMotion(&fort);
            if (tick % kBuildEveryTicks == kBuildEveryTicks - 1 && int(mc.units[m].size()) < kMaxUnits)
                AddUnit(m, !(without_ & kTrafficUnits));
            int n = 0;
            for (auto& unit : mc.units[m]) {
                // Hit and charged in the fight, repaired between.
                const int wear = Fighting(m) ? (tick / 8 + 7 * n) % 50 : 0;
                unit->hitPoints = 100.0f - float(wear);
                if (!(without_ & kTrafficUnits)) SendFortUnitState(unit.get());
                ++n;
            }
            if (!(without_ & kTrafficShots)) Fire(mc, m, tick);
            ReportFocus(mc);
            Apply(m);
        }
        Pump();
    }
    // Sends a chat line from machine `from` to every other machine.
    void Say(int from, const char* text) {
        Machine& mc = *machines_[size_t(from)];
        mc.Use();
        SendChatMessage(mc.session.get(), OthersMask(mc.session.get()), 0, text);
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
    uint64_t Bytes(int m) const { return machines_[size_t(m)]->Bytes(); }
    uint64_t Datagrams(int m) const { return machines_[size_t(m)]->Datagrams(); }
    // What each machine's service put on its links since the start: the
    // host's first, then the clients' in the order they joined; empty when
    // the endpoints cannot be told apart.
    std::vector<LoopbackNetwork::LinkTraffic> LinkTraffic() const {
        std::vector<LoopbackNetwork::LinkTraffic> all = network_->SentPerEndpoint(), out;
        if (all.size() != size_t(kMachines)) return out;
        for (const auto& t : all)
            if (t.listening) out.push_back(t);
        for (const auto& t : all)
            if (!t.listening) out.push_back(t);
        if (out.size() != all.size() || !out[0].listening || out[1].listening) return {};
        if (linksAtStart_.size() == out.size())
            for (size_t i = 0; i < out.size(); ++i) {
                out[i].frames -= linksAtStart_[i].frames;
                out[i].bytes -= linksAtStart_[i].bytes;
            }
        return out;
    }
    int Shells() const { return shells_; }
    int Units(int m) const { return int(machines_[size_t(m)]->units[m].size()); }

    bool ok = true;

private:
    const Fort& Own(int m) const { return *machines_[size_t(m)]->forts[m]; }
    bool Fighting(int m) const {
        const Fort& a = Own(m);
        const Fort& b = Own(EnemyOf(m));
        return std::hypot(a.x - b.x, a.z - b.z) < kGunReach;
    }
    // The fortress at its start place, facing the middle.
    void Place(int m, Fort* fort) const {
        fort->x = start_[m].x;
        fort->z = start_[m].z;
        fort->heading = start_[m].heading;
    }
    // Each owner moves its fortress: towards its enemy until the stand-off,
    // then round it; it turns to face the enemy.
    void Fly(int m) {
        Fort& f = *machines_[size_t(m)]->forts[m];
        const Fort& e = Own(EnemyOf(m));
        const float dx = e.x - f.x, dz = e.z - f.z;
        const float d = std::hypot(dx, dz);
        if (d < 1e-3f) return;
        const float ux = dx / d, uz = dz / d;
        float vx, vz;
        if (d > kStandoff + kCruise) {
            vx = ux * kCruise, vz = uz * kCruise;
        } else {
            vx = -uz * kCircling, vz = ux * kCircling;
        }
        f.x += vx;
        f.z += vz;
        f.velocityX = vx;
        f.velocityZ = vz;
        f.speed = std::hypot(vx, vz);
        f.heading = WrapHeading(std::atan2(ux, uz));
    }
    // A unit comes into service on the owner, and on every copy.
    void AddUnit(int owner, bool announce) {
        const int index = int(machines_[size_t(owner)]->units[owner].size());
        for (int k = 0; k < kMachines; ++k) {
            const int m = (owner + k) % kMachines;  // the owner first
            Machine& mc = *machines_[size_t(m)];
            mc.Use();
            auto unit = std::make_unique<FortUnit>();
            unit->type = &type_;
            unit->fort = mc.forts[owner].get();
            unit->owner = unit->fort;
            unit->hitPoints = 100.0f;
            unit->local = m == owner;
            unit->at = HexPos{uint32_t(12 + index % 8), uint32_t(12 + index / 8)};
            unit->typeIndex = IsGun(index) ? 2 : 1;
            UnitChannel::Create(unit.get());
            UnitChannel::SetInt(unit.get(), 0, kChannelFloats, 1);
            if (m == owner) {
                RegisterFortUnitNet(unit.get());
                if (announce && unit->fort->replicator) unit->fort->replicator->SendUnitBuilt(unit.get());
            } else {
                unit->netId = machines_[size_t(owner)]->units[owner][size_t(index)]->netId;
            }
            mc.units[owner].push_back(std::move(unit));
        }
    }
    static bool IsGun(int unitIndex) {
        if (unitIndex < kStartUnits) return unitIndex >= 1 && unitIndex <= kStartGuns;
        return (unitIndex - kStartUnits) % 2 == 0;
    }
    // The shells in flight move on and end at their target, reporting the
    // hit to the target's owner; then each gun whose reload has passed
    // fires when the enemy is within reach.
    void Fire(Machine& mc, int m, int tick) {
        Fort& own = *mc.forts[m];
        const Fort& enemy = Own(EnemyOf(m));  // as its copy shows it, within the replication's tolerance
        for (size_t i = 0; i < mc.shots.size();) {
            Shot& s = mc.shots[i];
            const int age = tick - s.bornTick;
            if (age >= s.flightTicks) {
                if (Fort* copy = mc.forts[EnemyOf(m)].get(); copy->replicator)
                    copy->replicator->SendHexDamage(kHexDamageIndex, HexPos{16, 16}, 20.0f, s.object);
                s.object->Release();
                mc.shots.erase(mc.shots.begin() + long(i));
                continue;
            }
            const float k = float(age + 1) / float(s.flightTicks);
            for (int c = 0; c < 3; ++c) s.object->position[c] = s.from[c] + (s.to[c] - s.from[c]) * k;
            s.object->position[1] += 40.0f * k * (1.0f - k);
            SendUnitMotion(s.object);
            ++i;
        }
        const float d = std::hypot(enemy.x - own.x, enemy.z - own.z);
        if (d > kGunReach) return;
        int gun = 0;
        for (int u = 0; u < int(mc.units[m].size()); ++u) {
            if (!IsGun(u)) continue;
            ++gun;
            if ((tick + 11 * gun) % kReloadTicks != 0) continue;
            Shot s{};
            s.from[0] = own.x, s.from[1] = 20.0f, s.from[2] = own.z;
            s.to[0] = enemy.x, s.to[1] = 20.0f, s.to[2] = enemy.z;
            s.flightTicks = std::max(kShellMinTicks, int(d / kShellSpeed));
            s.bornTick = tick;
            s.object = MovingObject::Launch(&FreeObjects[kProjectilePool], shell_, s.from, nullptr, 0);
            if (!s.object) continue;
            s.object->homeFort = &own;
            s.object->lifetime = 1 << 30;
            if (own.replicator)
                own.replicator->SendLaunch(s.object->networkId, kShellRow, s.from[0], s.from[1], s.from[2]);
            mc.shots.push_back(s);
            ++shells_;
        }
    }
    // The player view's report: every 200 ms, a full one every fifth, the
    // levels by the distance of each other player's focus from its eye.
    // Played without focus traffic, the others learn the eye all the same
    // (their tiers stay those of the game), only no message carries it.
    void ReportFocus(Machine& mc) {
        const uint32_t now = clock_.NowMs();
        if (now < mc.focusDue) return;
        mc.focusDue = now + kFocusPeriodMs;
        const bool full = ++mc.focusCount % kFocusFullEvery == 0;
        const Fort& own = *mc.forts[size_t(mc.Row())];
        const float eye[3] = {own.x - kEyeBehind * std::sin(own.heading), 106.0f,
                              own.z - kEyeBehind * std::cos(own.heading)};
        if (without_ & kTrafficFocus) {
            for (auto& other : machines_) {
                CameraFocusSlot& slot = NetGameFocus(other->game)[mc.Row()];
                if (other.get() != &mc && slot.active) slot.x = eye[0], slot.z = eye[2];
            }
            return;
        }
        PlayerMask mask =
            NetTieredMask(kNetPeriodRows[0], full, eye[0], eye[2], NetGameFocus(mc.game), kCameraFocusRows);
        mask &= AllButRowMask(mc.Row());
        if (mask) SendCameraFocus(mc.game, mask, eye);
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
            NetPump(m->session.get());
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
    demo::DemoPlace start_[kMachines];
    UnitType type_{};
    ProjType* shell_ = nullptr;
    ProjType savedShell_{};
    std::vector<std::unique_ptr<MovingObject>> pool_;
    std::vector<LoopbackNetwork::LinkTraffic> linksAtStart_;
    int shells_ = 0;
};

struct GameFigures {
    bool ok = false;
    double rate[kMachines] = {};       // bytes per second of game time
    double datagrams[kMachines] = {};  // datagrams per second of game time
    double linkBytes[kMachines] = {};  // bytes put on the links per second
    double linkFrames[kMachines] = {};
    bool links = false;
    int chatLines = 0, delayTicks = 0, lost = 0, shells = 0, units = 0;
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
    for (int m = 0; m < kMachines; ++m) {
        out.rate[m] = double(game.Bytes(m)) / seconds;
        out.datagrams[m] = double(game.Datagrams(m)) / seconds;
    }
    const std::vector<LoopbackNetwork::LinkTraffic> links = game.LinkTraffic();
    out.links = links.size() == size_t(kMachines);
    for (size_t m = 0; out.links && m < links.size(); ++m) {
        out.linkBytes[m] = double(links[m].bytes) / seconds;
        out.linkFrames[m] = double(links[m].frames) / seconds;
    }
    out.shells = game.Shells();
    out.units = game.Units(0);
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
            state.counters["datagrams_per_s_" + std::to_string(m)] = game.datagrams[m];
            if (game.links) {
                state.counters["link_bytes_per_s_" + std::to_string(m)] = game.linkBytes[m];
                state.counters["link_frames_per_s_" + std::to_string(m)] = game.linkFrames[m];
            }
        }
        state.SetLabel("bytes: session datagram payloads per machine per game second; link: the service's frames");
        state.counters["bytes_per_s_worst"] = worst;
        state.counters["shells_fired"] = game.shells;
        state.counters["units_at_end"] = game.units;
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
