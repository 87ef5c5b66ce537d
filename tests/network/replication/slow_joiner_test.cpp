// A game of four whose host and two joiners are on a fast network and
// whose third player states 14,400 baud, the slowest link the game offers:
// every fortress flies, and the fast joiners' shots hang where everyone
// looks, so what they send the slow joiner (through the host) is more than
// his link carries. The host's own messages to him share his link with
// those relays: he has a fresh state of every fortress within every second
// (the host's as well as the joiners'), hears in time that a player left,
// and the others have fresh states of his fortress; what reaches his link
// stays within it; the fast players keep their pace. (The host's copies
// for him waited for room the relays always took first: he got nothing of
// the host's for as long as the game went on, never learned that a player
// had left, and, held in the start of the battle, sent nothing of his own
// fortress either.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include "fort/fort.h"
#include "fort_object_support.h"
#include "game/game_clock.h"
#include "game/unit_data.h"
#include "host/net/link_budget.h"
#include "host/net/relayed_states.h"
#include "network/fort_motion_smoothing.h"
#include "network/fort_net.h"
#include "network/fort_replicator.h"
#include "network/game_message_table.h"
#include "network/net_game_start.h"
#include "network/net_object_registry.h"
#include "network/object_state_updates.h"
#include "network/player_mask.h"
#include "network/relayed_state_rule.h"
#include "network/replication_machines.h"
#include "support/fort/fort_game_fixture.h"
#include "support/scoped_flight_tuning.h"
#include "unit/moving_object.h"

namespace velmora {
namespace {

using testing::ReplicationMachines;

constexpr int kMachines = 4;
constexpr int kSlow = 1;     // the joiner at 14,400 baud
constexpr int kLeaving = 3;  // the fast joiner who leaves mid-flight
constexpr uint32_t kSlowHundredBaud = 144;

// Each machine's fortress flies its own circle, away from the origin and
// turned.
void PathAt(int machine, int tick, float* x, float* z, float* heading) {
    const double a = 0.4 + 1.6 * machine + 0.01 * tick;
    *x = float(3100.0 + 500.0 * std::cos(a));
    *z = float(-1800.0 + 500.0 * std::sin(a));
    *heading = WrapHeading(float(a + 1.5707963));
}

TEST(SlowJoinerBesideFastPlayers, TheHostsOwnMessagesAndItsRelaysShareHisLinkAndBothKeepFlowing) {
    test::FortGameFixture fixture;
    test::ObjectPools pools;
    // The host's relays carry the newest states it has, as in the program.
    const RelayedStates before = TheRelayedStates();
    InstallRelayedStateRule();
    ReplicationMachines net({0, kSlowHundredBaud, 0, 0}, {}, AddGameMessageHandlers);
    ASSERT_TRUE(net.Complete(kMachines));
    TheGameClock.tickLength = 32;
    TheGameClock.tickCounter = 300;
    test::ScopedFlightTuning tuning(20.0f);

    net.StartGame();
    FortList active[kMachines][kMachines], spare[kMachines][kMachines];
    std::vector<std::unique_ptr<Fort>> owned(kMachines);
    std::vector<std::unique_ptr<Fort>> copies(kMachines * kMachines);  // [machine * kMachines + owner]
    for (int m = 0; m < kMachines; ++m) {
        owned[size_t(m)] = std::make_unique<Fort>(&active[m][m], &spare[m][m]);
        Fort& f = *owned[size_t(m)];
        PathAt(m, 0, &f.x, &f.z, &f.heading);
        net[size_t(m)].Use();
        RegisterFortNet(&f, 0, 0);
        ASSERT_NE(f.networkId, 0u);
    }
    for (int m = 0; m < kMachines; ++m)
        for (int o = 0; o < kMachines; ++o) {
            if (m == o) continue;
            auto& c = copies[size_t(m * kMachines + o)];
            c = std::make_unique<Fort>(&active[m][o], &spare[m][o]);
            net[size_t(m)].Use();
            const uint32_t reference[3] = {owned[size_t(o)]->networkId, 0, 0};
            NetGameRegistry(net[size_t(m)].game)->creatingReference = reference;
            RegisterFortNet(c.get(), 0, 0);
            NetGameRegistry(net[size_t(m)].game)->creatingReference = nullptr;
            ASSERT_EQ(c->networkId, owned[size_t(o)]->networkId);
        }
    // Every player looks at the middle of the flights.
    const float eye[3] = {3100.0f, 400.0f, -1800.0f};

    // Shots of the host and of the fast joiners hang where everyone looks:
    // each is sent to every other player five times a second. The two fast
    // joiners' alone come to more than the slow joiner's link carries.
    MovingObjectList shotsActive, shotsSpare;
    std::vector<std::unique_ptr<MovingObject>> shots;
    std::vector<int> shotOwner;
    for (int m : {0, 2, 3}) {
        net[size_t(m)].Use();
        const int count = m == 0 ? 4 : 10;
        for (int k = 0; k < count; ++k) {
            shots.push_back(std::make_unique<MovingObject>(&shotsActive, &shotsSpare));
            MovingObject& shot = *shots.back();
            shot.type = ProjTypeAt(test::kShotRow);
            shot.position[0] = eye[0] + 15.0f * float(k) - 40.0f * float(m);
            shot.position[1] = 150.0f;
            shot.position[2] = eye[2] - 12.0f * float(k) + 25.0f * float(m);
            BindUnitNet(&shot, 1, 0);
            ASSERT_NE(shot.networkId, 0u);
            shotOwner.push_back(m);
        }
    }

    // For each copy, how long it went without a newer state of its
    // fortress, and how many newer ones it got.
    struct Stand {
        uint32_t newest = 0;
        uint32_t since = 0;
        uint32_t longest = 0;
        uint32_t states = 0;
    };
    Stand stands[kMachines * kMachines];
    // What reached the slow joiner's link, second by second (as the
    // in-process network counts it: every frame with its headers).
    struct Arrived {
        uint32_t at;
        uint64_t bytes;
    };
    std::deque<Arrived> arrived;
    uint64_t mostInASecond = 0, firstArrived = 0, lastArrived = 0;
    const auto arrivedAtSlow = [&] {
        // The endpoints in the order the machines were made, the host's
        // first.
        return net.Network().SentPerEndpoint()[kSlow].arrivedBytes;
    };

    // The battle begins as in the game, each machine running its start
    // step every frame, and once in the battle each player tells the
    // others where he looks; the fortresses and shots send their states
    // from the start of the battle on.
    const int ticks = 30000 / 32;
    const int settleTicks = 3000 / 32;   // in the battle, copies from their first state
    const int leaveTick = 20000 / 32;    // the fourth player leaves
    uint32_t leftAt = 0, learnedAt = 0;
    uint32_t inBattleAt[kMachines] = {};
    for (int tick = 0; tick < ticks; ++tick) {
        ++TheGameClock.tickCounter;
        const uint32_t now = net.clock.NowMs();
        for (int m = 0; m < kMachines; ++m) {
            if (inBattleAt[m]) continue;
            net[size_t(m)].Use();
            NetGameStartStep(net[size_t(m)].game);
            if (net[size_t(m)].game->phaseActive) continue;
            inBattleAt[m] = now;
            for (int o = 0; o < kMachines; ++o)
                if (o != m) SendCameraFocus(net[size_t(m)].game, RowLevelMask(net[size_t(o)].Row(), 3), eye);
        }
        const bool left = tick >= leaveTick;
        if (tick == leaveTick) {
            net[kLeaving].Use();
            net[kLeaving].session->Close();
            leftAt = now;
        }
        for (int m = 0; m < kMachines; ++m) {
            if (left && m == kLeaving) continue;
            net[size_t(m)].Use();
            PathAt(m, tick, &owned[size_t(m)]->x, &owned[size_t(m)]->z, &owned[size_t(m)]->heading);
            SendFortMotion(owned[size_t(m)].get());
        }
        for (size_t k = 0; k < shots.size(); ++k) {
            if (left && shotOwner[k] == kLeaving) continue;
            net[size_t(shotOwner[k])].Use();
            SendUnitMotion(shots[k].get());
        }
        net.Pump(32);
        if (left && !learnedAt && net[kSlow].session->Players().UsedCount() == kMachines - 1) learnedAt = now;

        if (tick == settleTicks) firstArrived = arrivedAtSlow();
        if (tick >= settleTicks) {
            const uint64_t total = arrivedAtSlow();
            arrived.push_back(Arrived{now, total});
            while (now - arrived.front().at > 1000) arrived.pop_front();
            mostInASecond = std::max(mostInASecond, total - arrived.front().bytes);
            lastArrived = total;
        }
        for (int m = 0; m < kMachines; ++m)
            for (int o = 0; o < kMachines; ++o) {
                if (m == o || m == kLeaving || (o == kLeaving && left)) continue;
                Fort* c = copies[size_t(m * kMachines + o)].get();
                net[size_t(m)].Use();
                SmoothRemoteFortMotion(c, 0);
                Stand& s = stands[m * kMachines + o];
                if (tick < settleTicks || c->netSmoothing.newer.time != s.newest) {
                    if (tick >= settleTicks) ++s.states;
                    s.newest = c->netSmoothing.newer.time;
                    s.since = now;
                }
                s.longest = std::max(s.longest, now - s.since);
            }
    }

    // Every copy had a newer state of its fortress within every second and
    // a half (the newest it has never older than that), so none stood
    // still for more than half a second while its owner flew (a copy is
    // placed up to a second past its newest state): the slow joiner's
    // copies of the host's fortress and of the fast joiners', and the
    // others' copies of his.
    for (int m = 0; m < kMachines; ++m)
        for (int o = 0; o < kMachines; ++o) {
            if (m == o || m == kLeaving) continue;
            EXPECT_LE(stands[m * kMachines + o].longest, FortMotionSmoothing::kMostAheadMs * 3 / 2)
                << "machine " << m << "'s copy of " << o << "'s fortress";
        }
    // The slow joiner entered the battle with the others (held at its
    // start, waiting for the host's word, he sent nothing of his fortress
    // and after a minute without the host's pings left the game).
    for (int m = 0; m < kMachines; ++m) {
        EXPECT_NE(inBattleAt[m], 0u) << "machine " << m << " never entered the battle";
        if (inBattleAt[m] && inBattleAt[0]) {
            EXPECT_LE(inBattleAt[m] - inBattleAt[0], 1000u) << "machine " << m;
        }
    }
    // The fast players keep their pace: the states of the host's fortress
    // reach the fast joiner some ten times a second (a fortress's period is
    // 100 ms), the slow joiner's link notwithstanding, and the host has
    // the fast joiner's as often.
    const double flown = double(ticks - settleTicks) * 32 / 1000;
    EXPECT_GE(double(stands[2 * kMachines + 0].states) / flown, 8.0) << "the fast joiner's copy of the host's";
    EXPECT_GE(double(stands[0 * kMachines + 2].states) / flown, 8.0) << "the host's copy of the fast joiner's";
    // The slow joiner heard that the fourth player left (the host's table,
    // a guaranteed message of its own, behind the relays), within a few of
    // his link's seconds.
    ASSERT_NE(leftAt, 0u);
    EXPECT_NE(learnedAt, 0u) << "the slow joiner never learned that the fourth player left";
    if (learnedAt) {
        EXPECT_LE(learnedAt - leftAt, 3000u);
    }
    // What came to his link stayed within it (its budget, and a datagram
    // that began within it up to the ceiling), and the link was used.
    const LinkBudget slowLink(kSlowHundredBaud);
    EXPECT_LE(mostInASecond, slowLink.Ceiling());
    EXPECT_GE(double(lastArrived - firstArrived) / flown, 0.6 * slowLink.Budget());

    net[0].Use();
    for (size_t k = 0; k < shots.size(); ++k)
        if (shotOwner[k] != kLeaving) {
            net[size_t(shotOwner[k])].Use();
            ReleaseUnitNet(shots[k].get());
        }
    for (int m = 0; m < kMachines; ++m) {
        net[size_t(m)].Use();
        UnregisterFortNet(owned[size_t(m)].get());
        for (int o = 0; o < kMachines; ++o)
            if (o != m) UnregisterFortNet(copies[size_t(m * kMachines + o)].get());
    }
    TheRelayedStates() = before;
}

}  // namespace
}  // namespace velmora
