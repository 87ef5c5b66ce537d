// Three machines on 28,800-baud links (2,880 bytes a second each), every
// fortress flying, as in a three-player modem game: the host's fortress
// flies over a hill whose deposit its flight wears, and the deposit sends
// its health state to both joiners (reliable, each with a newer serial)
// fifteen times a second for eight seconds. Only the newest matters: a
// newer one takes the place of the one still waiting for a joiner, so the
// host never holds more than one for each joiner, and each joiner ends
// with the last one. The fortresses' own states keep their share of every
// link meanwhile: no machine's copy of a fortress stands still while its
// owner flies it. (Each health state and each unacknowledged one again
// went before the fortresses' states, which found no room in the
// datagrams: the joiners' copies of the host's fortress stood still for
// two to four seconds and then jumped.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "fort/fort.h"
#include "fort_object_support.h"
#include "game/game_clock.h"
#include "game/unit_data.h"
#include "network/fort_net.h"
#include "network/fort_replicator.h"
#include "network/game_message_table.h"
#include "network/net_object_registry.h"
#include "network/object_state_updates.h"
#include "network/player_mask.h"
#include "network/replication_machines.h"
#include "network/world_object_messages.h"
#include "platform/base/byte_io.h"
#include "support/fort/fort_game_fixture.h"
#include "support/scoped_flight_tuning.h"
#include "unit/moving_object.h"
#include "unit/structure_health.h"
#include "world/world_model.h"

namespace velmora {
namespace {

using testing::ReplicationMachines;

// The health states each machine received: their serials in arrival order.
std::map<const NetSession*, std::vector<uint32_t>>& HealthSerials() {
    static std::map<const NetSession*, std::vector<uint32_t>> serials;
    return serials;
}

// Takes the place of the game's health-state handler: in one process the
// machines share the deposit, so a joiner's copy would find the owner's
// serial already there.
class HealthRecorder final : public NetMessageHandler {
public:
    int Handle(NetSession* session, const uint32_t*, const uint32_t*, uint32_t, const uint8_t* data,
               size_t length) override {
        if (length != kHealthStatePayload) return 0;
        HealthSerials()[session].push_back(LoadU32LE(data + 4));
        return 1;
    }
};

NetMessageHandler* MakeHealthRecorder() { return new HealthRecorder; }

void GameHandlersRecordingHealth(HandlerList* list) {
    AddGameMessageHandlers(list);
    list->Add(GetWireType(kHealthStateIndex), MakeHealthRecorder);
}

// Each machine's fortress flies its own circle, away from the origin and
// turned.
void PathAt(int machine, int tick, float* x, float* z, float* heading) {
    const double a = 0.7 + 2.1 * machine + 0.01 * tick;
    *x = float(-2600.0 + 600.0 * std::cos(a));
    *z = float(4100.0 + 600.0 * std::sin(a));
    *heading = WrapHeading(float(a + 1.5707963));
}

TEST(HealthBurstOnAModem, TheNewestHealthStateTakesTheWaitingOnesPlaceAndTheFortressesKeepTheirShare) {
    test::FortGameFixture fixture;
    // The moving objects: the deposit's drops, and shots.
    test::ObjectPools pools;
    HealthSerials().clear();
    // A modem's datagrams take their time: 150 ms, give or take 50.
    FaultSettings modem;
    modem.delayMs = 150;
    modem.jitterMs = 50;
    ReplicationMachines net(3, modem, GameHandlersRecordingHealth, 288);
    ASSERT_TRUE(net.Complete(3));
    TheGameClock.tickLength = 32;
    TheGameClock.tickCounter = 300;
    test::ScopedFlightTuning tuning(20.0f);

    net.StartGame();
    FortList active[3][3], spare[3][3];
    std::vector<std::unique_ptr<Fort>> owned(3);
    std::vector<std::unique_ptr<Fort>> copies(9);  // [machine * 3 + owner]
    for (int m = 0; m < 3; ++m) {
        owned[m] = std::make_unique<Fort>(&active[m][m], &spare[m][m]);
        PathAt(m, 0, &owned[m]->x, &owned[m]->z, &owned[m]->heading);
        net[m].Use();
        RegisterFortNet(owned[m].get(), 0, 0);
        ASSERT_NE(owned[m]->networkId, 0u);
    }
    for (int m = 0; m < 3; ++m)
        for (int o = 0; o < 3; ++o) {
            if (m == o) continue;
            auto& c = copies[size_t(m * 3 + o)];
            c = std::make_unique<Fort>(&active[m][o], &spare[m][o]);
            net[m].Use();
            const uint32_t reference[3] = {owned[o]->networkId, 0, 0};
            NetGameRegistry(net[m].game)->creatingReference = reference;
            RegisterFortNet(c.get(), 0, 0);
            NetGameRegistry(net[m].game)->creatingReference = nullptr;
            ASSERT_EQ(c->networkId, owned[o]->networkId);
        }
    ASSERT_TRUE(net.BeginBattle());
    // Every player looks at the middle of the flights.
    const float eye[3] = {-2600.0f, 400.0f, 4100.0f};
    for (int m = 0; m < 3; ++m) {
        net[m].Use();
        for (int o = 0; o < 3; ++o)
            if (o != m) SendCameraFocus(net[m].game, RowLevelMask(net[o].Row(), 3), eye);
    }
    for (int i = 0; i < 10; ++i) net.Pump(10);

    // Shots hang over the middle of the flights, where every player looks:
    // each of the host's is sent to both joiners five times a second, at
    // the level of what is nearest a player's view (above the fortresses').
    MovingObjectList shotsActive, shotsSpare;
    std::vector<std::unique_ptr<MovingObject>> shots;
    net[0].Use();
    for (int k = 0; k < 4; ++k) {
        shots.push_back(std::make_unique<MovingObject>(&shotsActive, &shotsSpare));
        MovingObject& shot = *shots.back();
        shot.type = ProjTypeAt(test::kShotRow);
        shot.position[0] = eye[0] + 20.0f * float(k);
        shot.position[1] = 150.0f;
        shot.position[2] = eye[2] - 15.0f * float(k);
        BindUnitNet(&shot, 1, 0);
        ASSERT_NE(shot.networkId, 0u);
    }

    // The host's deposit (the host runs the world's objects).
    net[0].Use();
    WorldObject deposit;
    deposit.hitPoints = deposit.maxHitPoints = 1.0e6f;
    deposit.typeParams[kDepositSalvageParam] = 10.0f;
    deposit.typeParams[kDepositDebrisClassParam] = 4.0f;
    StructureHealth* health = MakeStructureHealth(&deposit);
    ASSERT_NE(health, nullptr);
    ASSERT_EQ(health->local, 1);
    ASSERT_NE(health->netId, 0u);

    // For each copy, how long it went without a newer state of its
    // fortress (the placement goes a second past the newest it has, and
    // then the copy stands still).
    struct Stand {
        uint32_t newest = 0;
        uint32_t since = 0;
        uint32_t longest = 0;
    };
    Stand stands[9];
    uint32_t burstSent = 0, mostWaiting = 0;
    // Thirty seconds of flight; the host's fortress wears the deposit from
    // the tenth second to the eighteenth, about fifteen times a second.
    const int ticks = 30000 / 32;
    for (int tick = 0; tick < ticks; ++tick) {
        ++TheGameClock.tickCounter;
        const uint32_t now = net.clock.NowMs();
        for (int m = 0; m < 3; ++m) {
            net[m].Use();
            PathAt(m, tick, &owned[m]->x, &owned[m]->z, &owned[m]->heading);
            SendFortMotion(owned[m].get());
        }
        net[0].Use();
        for (auto& shot : shots) SendUnitMotion(shot.get());
        if (tick >= 10000 / 32 && tick < 18000 / 32 && tick % 2 == 0) {
            net[0].Use();
            const float point[3] = {owned[0]->x, 20.0f, owned[0]->z};
            health->ApplyDamage(point, 1.0f);
            ++burstSent;
            mostWaiting = std::max(mostWaiting, net[0].session->QueuedResends());
        }
        net.Pump(32);
        for (int m = 0; m < 3; ++m)
            for (int o = 0; o < 3; ++o) {
                if (m == o) continue;
                Fort* c = copies[size_t(m * 3 + o)].get();
                net[m].Use();
                SmoothRemoteFortMotion(c, 0);
                Stand& s = stands[m * 3 + o];
                if (tick < 1000 / 32 || c->netSmoothing.newer.time != s.newest) {
                    s.newest = c->netSmoothing.newer.time;
                    s.since = now;
                }
                s.longest = std::max(s.longest, now - s.since);
            }
    }
    // Nothing more is made: what waits goes.
    for (int i = 0; i < 300; ++i) net.Pump(32);

    // The burst was reliable and fifteen a second: at most one for each
    // joiner waited at the host (38 did), and each joiner got fewer than
    // were made (it got all 125), the last among them.
    EXPECT_EQ(burstSent, 125u);
    EXPECT_EQ(health->sequence, burstSent);
    EXPECT_LE(mostWaiting, 2u);
    for (int j = 1; j < 3; ++j) {
        const std::vector<uint32_t>& got = HealthSerials()[net[j].session.get()];
        ASSERT_FALSE(got.empty()) << "joiner " << j;
        EXPECT_LT(got.size(), size_t(burstSent)) << "joiner " << j;
        EXPECT_EQ(*std::max_element(got.begin(), got.end()), health->sequence) << "joiner " << j;
    }
    // Every copy had a newer state of its fortress within every second, so
    // none stood still while its owner flew (the joiners' copies of the
    // host's fortress went 1.4 s without one, and stood).
    for (int m = 0; m < 3; ++m)
        for (int o = 0; o < 3; ++o)
            if (m != o) {
                EXPECT_LE(stands[m * 3 + o].longest, FortMotionSmoothing::kMostAheadMs)
                    << "machine " << m << "'s copy of " << o;
            }

    RemoveStructureHealth(health);
    net[0].Use();
    for (auto& shot : shots) ReleaseUnitNet(shot.get());
    for (int m = 0; m < 3; ++m) {
        net[m].Use();
        UnregisterFortNet(owned[m].get());
        for (int o = 0; o < 3; ++o)
            if (o != m) UnregisterFortNet(copies[size_t(m * 3 + o)].get());
    }
}

}  // namespace
}  // namespace velmora
