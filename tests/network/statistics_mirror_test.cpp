// Statistics booked on four machines: each machine books the events of its
// own fortresses, the setters mirror every change, and all four copies end
// up equal byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_resources.h"
#include "frontend/score_screen.h"
#include "network/fort_replicator.h"
#include "network/game_message_table.h"
#include "network/net_object_registry.h"
#include "replication_machines.h"

namespace velmora {
namespace {

TEST(StatisticsMirrorTest, FourMachinesAgreeAfterEachBooksItsOwnEventsUnderLoss) {
    FaultSettings faults;
    faults.lossPercent = 15;
    faults.reorderPercent = 15;
    testing::ReplicationMachines net(4, faults, AddGameMessageHandlers);
    ASSERT_TRUE(net.Complete(4));
    std::vector<ScoreScreen> scores(4);
    const uint8_t teams[4] = {0, 1, 0, 1};
    for (int m = 0; m < 4; ++m) {
        for (int p = 0; p < 4; ++p) scores[m].records[p][kScoreTeamOffset] = teams[p];
        net[m].onUse = [&scores, m] { Score = &scores[m]; };
    }
    // The owner of each event books it; NetworkStatsArg keeps the others
    // from booking it again.
    for (int m = 0; m < 4; ++m) {
        net[m].Use();
        EXPECT_EQ(NetworkStatsArg(0, m), 0) << "a remote fortress's event is not booked here";
        ASSERT_EQ(NetworkStatsArg(1, m), 1);
    }
    net[0].Use();
    ScoreScreen::RecordFortKill(Score, 1, 0);
    ScoreScreen::AddPlayerStat8(Score, 0, 3);
    net[1].Use();
    ScoreScreen::RecordUnitLoss(Score, 2, 1, 40);
    ScoreScreen::RecordCommandUnitLoss(Score, 0, 0x11, 2);
    net[2].Use();
    ScoreScreen::SetPlayerStat(Score, 2, 15, 1);
    ScoreScreen::AddPlayerStat11(Score, 2, 250);
    net[3].Use();
    ScoreScreen::SetTeamStat(Score, 1, 3, 4);
    ScoreScreen::SetTeamStat(Score, -1, 0, 99);  // nothing, and nothing sent
    ScoreScreen::RecordUnitLoss(Score, 3, 2, 10);
    for (int i = 0; i < 150; ++i) net.Pump(20);
    Score = nullptr;

    for (int m = 1; m < 4; ++m) {
        EXPECT_EQ(std::memcmp(scores[m].records, scores[0].records, sizeof scores[0].records), 0) << m;
        EXPECT_EQ(std::memcmp(scores[m].teamRecords, scores[0].teamRecords, sizeof scores[0].teamRecords), 0) << m;
    }
    const ScoreScreen& s = scores[3];
    EXPECT_EQ(ScoreScreen::PlayerStat(&s, 1, 6), 1);
    EXPECT_EQ(ScoreScreen::PlayerStat(&s, 0, 2), 1);
    EXPECT_EQ(ScoreScreen::PlayerStat(&s, 0, 8), 3);
    EXPECT_EQ(ScoreScreen::PlayerStat(&s, 2, 5), 40);
    EXPECT_EQ(ScoreScreen::PlayerStat(&s, 1, 1), 40);
    EXPECT_EQ(ScoreScreen::PlayerStat(&s, 0, 7), 2);
    EXPECT_EQ(ScoreScreen::PlayerStat(&s, 2, 15), 1);
    EXPECT_EQ(ScoreScreen::TeamStat(&s, 0, 18), 1);
    EXPECT_EQ(ScoreScreen::PlayerStat(&s, 2, 11), 250);
    EXPECT_EQ(ScoreScreen::TeamStat(&s, 1, 3), 4);
    EXPECT_EQ(ScoreScreen::TeamStat(&s, 1, 0), 2) << "two unit kills by team 1";
    EXPECT_EQ(ScoreScreen::TeamStat(&s, 0, 0), 1);
}

// A joiner's fortress caught on the host: the host's copy sends the catch
// to the owner, the owner adds it to its fortress and books it (whole
// units, the fraction carried to the next catch), and every machine's
// figure is what the owner's fortress caught, once, on a lossy link.
TEST(StatisticsMirrorTest, ACatchSeenOnACopyIsBookedOnceByTheOwnerOnEveryMachine) {
    FaultSettings faults;
    faults.lossPercent = 15;
    faults.reorderPercent = 15;
    testing::ReplicationMachines net(3, faults, AddGameMessageHandlers);
    ASSERT_TRUE(net.Complete(3));
    std::vector<ScoreScreen> scores(3);
    for (int m = 0; m < 3; ++m) net[m].onUse = [&scores, m] { Score = &scores[m]; };
    net.StartGame();
    // The game session's start on each machine: fortress messages are taken
    // from now on.
    for (int m = 0; m < 3; ++m) {
        net[m].Use();
        FlushPendingNetMessages(net[m].game, 1);
    }
    FortList active[3], free[3];
    std::vector<std::unique_ptr<Fort>> forts;
    testing::ReplicationMachine& owner = net[1];
    for (int m = 0; m < 3; ++m) forts.push_back(std::make_unique<Fort>(&active[m], &free[m]));
    Fort& own = *forts[1];
    owner.Use();
    own.ownId = uint8_t(owner.Row());
    own.x = -2400.0f;
    own.z = 3100.0f;
    own.heading = 2.2f;
    RegisterFortNet(&own, 0, 0);
    ASSERT_EQ(own.authoritative, 1u);
    const uint32_t reference[3] = {own.networkId, 0, 0};
    for (int m : {0, 2}) {
        net[m].Use();
        forts[m]->ownId = own.ownId;
        NetGameRegistry(net[m].game)->creatingReference = reference;
        RegisterFortNet(forts[m].get(), 0, 0);
        NetGameRegistry(net[m].game)->creatingReference = nullptr;
        // As the copy comes into play: from now on it reports to the owner.
        const FortSpec spec{};
        AnnounceFort(forts[m].get(), &spec, 0);
        ASSERT_EQ(forts[m]->authoritative, 0u);
        ASSERT_NE(forts[m]->replicator, nullptr);
    }
    ASSERT_TRUE(net.BeginBattle());
    const float before = own.crystal;

    // The host's copy catches 50.6 crystal, then 0.6 more.
    for (float amount : {50.6f, 0.6f}) {
        net[0].Use();
        forts[0]->replicator->SendFortIncome(kResourceCrystal, amount);
        for (int i = 0; i < 150; ++i) net.Pump(20);
    }
    Score = nullptr;

    EXPECT_FLOAT_EQ(own.crystal, before + 51.2f) << "the owner's fortress took both catches";
    for (int m = 0; m < 3; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(ScoreScreen::PlayerStat(&scores[m], own.ownId, 11), 51) << "50, then 1 of the carried 1.2";
        EXPECT_EQ(ScoreScreen::PlayerStat(&scores[m], own.ownId, 10), 0);
        EXPECT_EQ(ScoreScreen::PlayerStat(&scores[m], own.ownId, 12), 0);
    }
    for (int m = 0; m < 3; ++m) {
        net[m].Use();
        UnregisterFortNet(forts[m].get());
    }
}

}  // namespace
}  // namespace velmora
