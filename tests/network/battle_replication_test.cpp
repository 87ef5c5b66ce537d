// Two machines with the game's own message table meet the start of a
// battle as the program does: each resets its game's network state and runs
// the start-of-battle step every frame until the host gives the word. From
// then on each machine reports where its player looks, and the owner of a
// fortress sends its motion to the players who look near it: the copy on
// the other machine follows the fortress, away from the origin and turned,
// and comes to rest where the owner's stopped.
#include <gtest/gtest.h>

#include <cmath>

#include "fort/fort.h"
#include "game/game_clock.h"
#include "network/fort_net.h"
#include "network/fort_replicator.h"
#include "network/game_message_table.h"
#include "network/net_object_registry.h"
#include "network/object_state_updates.h"
#include "network/player_mask.h"
#include "replication_machines.h"
#include "support/scoped_flight_tuning.h"

namespace velmora {
namespace {

constexpr float kBattleCentreX = -3100.0f;
constexpr float kBattleCentreZ = 5200.0f;
constexpr float kBattleRadius = 450.0f;

void BattlePathAt(int tick, float* x, float* z, float* heading) {
    const double a = 0.9 + 0.012 * tick;
    *x = float(kBattleCentreX + kBattleRadius * std::cos(a));
    *z = float(kBattleCentreZ + kBattleRadius * std::sin(a));
    *heading = WrapHeading(float(a + 1.5707963));
}

TEST(BattleReplicationTest, ACopyFollowsItsOwnersFortressOnceTheBattleHasBegun) {
    testing::ReplicationMachines net(2, {}, AddGameMessageHandlers);
    ASSERT_TRUE(net.Complete(2));
    testing::ReplicationMachine& owner = net[0];
    testing::ReplicationMachine& copy = net[1];
    TheGameClock.tickLength = 32;
    TheGameClock.tickCounter = 300;
    // Its fortresses fly at up to 30 a tick.
    test::ScopedFlightTuning tuning(20.0f);

    net.StartGame();
    FortList activeA, freeA, activeB, freeB;
    Fort ownerFort(&activeA, &freeA), copyFort(&activeB, &freeB);
    BattlePathAt(0, &ownerFort.x, &ownerFort.z, &ownerFort.heading);
    owner.Use();
    RegisterFortNet(&ownerFort, 0, 0);
    ASSERT_EQ(ownerFort.authoritative, 1u);
    ASSERT_NE(ownerFort.networkId, 0u);
    // The copy is made from the owner's full-fortress record.
    copy.Use();
    const uint32_t reference[3] = {ownerFort.networkId, 0, 0};
    NetGameRegistry(copy.game)->creatingReference = reference;
    RegisterFortNet(&copyFort, 0, 0);
    NetGameRegistry(copy.game)->creatingReference = nullptr;
    ASSERT_EQ(copyFort.authoritative, 0u);
    ASSERT_EQ(copyFort.networkId, ownerFort.networkId);

    ASSERT_TRUE(net.BeginBattle());
    // The copy's player looks at the middle of the fortress's curve; its
    // view tells the others where (unreliable, level 3 to the owner).
    copy.Use();
    const float eye[3] = {kBattleCentreX, 400.0f, kBattleCentreZ};
    SendCameraFocus(copy.game, RowLevelMask(owner.Row(), 3), eye);
    for (int i = 0; i < 10; ++i) net.Pump(10);
    const CameraFocusSlot seen = NetGameFocus(owner.game)[copy.Row()];
    ASSERT_EQ(seen.active, 1) << "the start of the battle switches the other row on";
    EXPECT_FLOAT_EQ(seen.x, kBattleCentreX);
    EXPECT_FLOAT_EQ(seen.z, kBattleCentreZ);

    // The owner flies its fortress (as UpdateFort sends it each tick), then
    // stops; the copy is placed each tick as its UpdateFort places it.
    for (int tick = 0; tick < 360; ++tick) {
        ++TheGameClock.tickCounter;
        owner.Use();
        BattlePathAt(std::min(tick, 300), &ownerFort.x, &ownerFort.z, &ownerFort.heading);
        ownerFort.velocityX = float(std::min(tick, 300)) * 0.05f;
        SendFortMotion(&ownerFort);
        net.Pump(32);
        copy.Use();
        SmoothRemoteFortMotion(&copyFort, 0);
        if (tick == 150) {
            // Under way, the copy keeps close to the owner's track.
            EXPECT_LT(std::hypot(copyFort.x - ownerFort.x, copyFort.z - ownerFort.z), 40.0f);
        }
    }
    EXPECT_NEAR(copyFort.x, ownerFort.x, 0.5f);
    EXPECT_NEAR(copyFort.z, ownerFort.z, 0.5f);
    EXPECT_NEAR(WrapHeading(copyFort.heading - ownerFort.heading), 0.0f, 0.01f);
    EXPECT_FLOAT_EQ(copyFort.velocityX, 300.0f * 0.05f);  // the motion fields came across too
    owner.Use();
    UnregisterFortNet(&ownerFort);
    copy.Use();
    UnregisterFortNet(&copyFort);
}

}  // namespace
}  // namespace velmora
