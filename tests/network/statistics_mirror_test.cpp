// Statistics booked on four machines: each machine books the events of its
// own fortresses, the setters mirror every change, and all four copies end
// up equal byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frontend/score_screen.h"
#include "network/game_message_table.h"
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

}  // namespace
}  // namespace velmora
