#include <gtest/gtest.h>

#include "fort/fort.h"
#include "fort/fort_resources.h"
#include "fort/fort_builder.h"
#include "frontend/front_end_state.h"
#include "placement_test_util.h"
#include "support/fort/fort_game_fixture.h"

namespace velmora {
namespace {

using test::FortGameFixture;
using test::kBuildingFortFlags;
using test::SetResources;

enum Mode { kPlain, kInterchangeable, kAccount, kBuilderNotDesigning, kBuilderNotLocal };

struct CostCase {
    const char* name;
    Mode mode;
    float stock[3];
    int32_t account;
    float cost[3];
    bool affordable;
    float stockAfter[3];
    int32_t accountAfter;
};

const CostCase kCostCases[] = {
    {"plain: covered", kPlain, {2, 2, 2}, 0, {1, 2, 0}, true, {1, 0, 2}, 0},
    {"plain: short, no reserve; a charge goes below 0", kPlain, {1, 1, 1}, 0, {2, 0, 0}, false, {-1, 1, 1}, 0},
    {"interchangeable: 1 crystal against 0 crystal and 4 ore", kInterchangeable, {0, 4, 0}, 0, {1, 0, 0}, true,
     {0, 0, 0}, 0},
    // Weighted stock 17, cost 8: the 9 left keep the proportions 4 : 4 : 9.
    {"interchangeable: the rest kept in the stock's proportions", kInterchangeable, {1, 4, 1}, 0, {2, 0, 0}, true,
     {9.0f / 17, 36.0f / 17, 9.0f / 17}, 0},
    {"interchangeable: covered, paid as asked", kInterchangeable, {2, 2, 2}, 0, {1, 1, 1}, true, {1, 1, 1}, 0},
    {"interchangeable: too dear, nothing charged", kInterchangeable, {0, 3, 0}, 0, {1, 0, 0}, false, {0, 3, 0}, 0},
    {"interchangeable: an empty stock is never divided by", kInterchangeable, {0, 0, 0}, 0, {0, 0, 0.5f}, false,
     {0, 0, 0}, 0},
    // Weighted stock 0 and a cost of 0 that one stock in debt does not
    // cover: affordable, but there is nothing to share out.
    {"interchangeable: a weighted stock of 0 is never divided by", kInterchangeable, {-1, 4, 0}, 0, {0, 0, 0}, true,
     {-1, 4, 0}, 0},
    {"interchangeable: a stock in debt is never divided by", kInterchangeable, {-3, 4, 0}, 0, {0, 0, 0}, false,
     {-3, 4, 0}, 0},
    {"account: an exact balance of 0 is affordable", kAccount, {0, 0, 0}, 14, {1, 1, 1}, true, {0, 0, 0}, 0},
    // The account's debt is taken from the stock: the value paid is the cost's.
    {"account: one short", kAccount, {0, 0, 0}, 13, {1, 1, 1}, false, {0, -1, 0}, 0},
    {"account: the account pays before the stock", kAccount, {5, 5, 5}, 100, {1, 1, 1}, true, {5, 5, 5}, 86},
    {"account: the stock covers what the account cannot", kAccount, {5, 5, 5}, 5, {1, 2, 1}, true, {5, 4, 4}, 0},
    {"account: a shortfall first, then the stock", kAccount, {1, 0, 3}, 6, {2, 0, 0}, true, {0, 0, 3}, 2},
    {"account: the account never stays negative", kAccount, {0, 0, 0}, 3, {2, 0, 0}, false, {-1, -1, 0}, 0},
    {"builder open but not designing: plain", kBuilderNotDesigning, {0, 4, 0}, 100, {1, 0, 0}, false, {-1, 4, 0}, 100},
    {"builder designing, not the local player's fortress", kBuilderNotLocal, {0, 4, 0}, 100, {1, 0, 0}, false,
     {-1, 4, 0}, 100},
};

class AffordAndCharge : public ::testing::TestWithParam<CostCase> {};

TEST_P(AffordAndCharge, JudgesThenPays) {
    const CostCase& c = GetParam();
    FortGameFixture game;
    uint32_t flags = kBuildingFortFlags;
    if (c.mode == kAccount || c.mode == kBuilderNotDesigning) flags |= kFortLocalPlayer;
    Fort* fort = game.BringIntoPlay({". . o ."}, 14, 16, flags);
    ASSERT_NE(fort, nullptr);
    SetResources(fort, c.stock[0], c.stock[1], c.stock[2]);
    if (c.mode == kInterchangeable) fort->kindFlags |= kFortKindInterchangeable;
    FortBuilder builder;
    builder.budget = c.account;
    builder.mode = c.mode == kBuilderNotDesigning ? 1 : 0;
    if (c.mode == kAccount || c.mode == kBuilderNotDesigning || c.mode == kBuilderNotLocal) TheFortBuilder = &builder;

    const bool exceeds = c.cost[0] > c.stock[0] || c.cost[1] > c.stock[1] || c.cost[2] > c.stock[2];
    if (exceeds) {
        EXPECT_EQ(CanAffordWithReserve(fort, c.cost[0], c.cost[1], c.cost[2]), c.affordable) << c.name;
    }
    EXPECT_EQ(CanAffordCost(fort, c.cost), c.affordable) << c.name;
    ChargeFortCost(fort, c.cost[0], c.cost[1], c.cost[2]);
    EXPECT_FLOAT_EQ(fort->crystal, c.stockAfter[0]) << c.name;
    EXPECT_FLOAT_EQ(fort->ore, c.stockAfter[1]) << c.name;
    EXPECT_FLOAT_EQ(fort->rock, c.stockAfter[2]) << c.name;
    EXPECT_EQ(builder.budget, c.accountAfter) << c.name;
    if (c.mode == kAccount) {
        // Account and stock together lose the cost's value, no more, no less.
        const float lost = float(c.account - builder.budget) + 4 * (c.stock[0] - fort->crystal) +
                           (c.stock[1] - fort->ore) + 9 * (c.stock[2] - fort->rock);
        EXPECT_FLOAT_EQ(lost, 4 * c.cost[0] + c.cost[1] + 9 * c.cost[2]) << c.name;
    }
    TheFortBuilder = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Cases, AffordAndCharge, ::testing::ValuesIn(kCostCases));

TEST(RefundUnitCost, GoesToTheAccountInAccountModeElseToTheStock) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o ."}, 14, 16, kBuildingFortFlags | kFortLocalPlayer);
    ASSERT_NE(fort, nullptr);
    SetResources(fort, 1, 1, 1);
    RefundUnitCost(fort, 1.5f, 2.5f, 0.5f);
    EXPECT_FLOAT_EQ(fort->crystal, 2.5f);
    EXPECT_FLOAT_EQ(fort->ore, 3.5f);
    EXPECT_FLOAT_EQ(fort->rock, 1.5f);
    FortBuilder builder;
    builder.budget = 10;
    TheFortBuilder = &builder;
    RefundUnitCost(fort, 1.5f, 2.5f, 0.5f);
    EXPECT_EQ(builder.budget, 10 + 6 + 2 + 4) << "trunc(6) + trunc(2.5) + trunc(4.5)";
    EXPECT_FLOAT_EQ(fort->crystal, 2.5f);
    TheFortBuilder = nullptr;
}

struct ResourceCase {
    uint32_t kind;
    int stat;
    float crystal, ore, rock;
};

// The catch is the player's gathered figure in a game against the
// computer as in a network game: whole units booked, the fractions adding
// up over catches (three catches of 2.7 book 2, 3 and 3: 8 of 8.1).
TEST(AddFortResource, AddsByKindAndBooksPlayerSlotsInEveryGame) {
    const ResourceCase cases[] = {{kResourceCrystal, 11, 2.7f, 0, 0}, {kResourceOre, 10, 0, 2.7f, 0},
                                  {kResourceRock, 12, 0, 0, 2.7f}};
    for (const bool network : {false, true}) {
        for (const ResourceCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "network " << network << ", kind " << c.kind);
            FortGameFixture game;
            Fort* fort = game.BringIntoPlay({". . o ."}, 14, 16, kBuildingFortFlags, 2);
            ASSERT_NE(fort, nullptr);
            if (network) game.OpenNetworkGame();
            SetResources(fort, 0, 0, 0);
            AddFortResource(fort, c.kind, 2.7f);
            EXPECT_FLOAT_EQ(fort->crystal, c.crystal);
            EXPECT_FLOAT_EQ(fort->ore, c.ore);
            EXPECT_FLOAT_EQ(fort->rock, c.rock);
            EXPECT_EQ(ScoreScreen::PlayerStat(Score, 2, c.stat), 2) << "the whole units";
            AddFortResource(fort, c.kind, 2.7f);
            EXPECT_EQ(ScoreScreen::PlayerStat(Score, 2, c.stat), 5) << "5.4: the fraction carried";
            AddFortResource(fort, c.kind, 2.7f);
            EXPECT_EQ(ScoreScreen::PlayerStat(Score, 2, c.stat), 8) << "8.1";
            for (int other : {10, 11, 12}) {
                if (other != c.stat) {
                    EXPECT_EQ(ScoreScreen::PlayerStat(Score, 2, other), 0);
                }
            }
        }
    }
}

TEST(AddFortResource, BooksNothingForTeamIdsOrIdsBeyondTheFourPlayers) {
    FortGameFixture game;
    game.OpenNetworkGame();
    for (uint8_t id : {uint8_t(0x12), uint8_t(4), uint8_t(9), uint8_t(255)}) {
        Fort* fort = game.BringIntoPlay({". . o ."}, 14, 16, kBuildingFortFlags, id);
        ASSERT_NE(fort, nullptr);
        SetResources(fort, 0, 0, 0);
        AddFortResource(fort, kResourceOre, 5.0f);
        EXPECT_FLOAT_EQ(fort->ore, 5.0f);
        for (int p = 0; p < kScorePlayerCount; ++p) EXPECT_EQ(ScoreScreen::PlayerStat(Score, p, 10), 0) << int(id);
        fort->ResetFort();
    }
    Fort* fort = game.BringIntoPlay({". . o ."}, 14, 16, kBuildingFortFlags, 0);
    ASSERT_NE(fort, nullptr);
    SetResources(fort, 0, 0, 0);
    AddFortResource(fort, 0x80000, 5.0f);  // no such kind
    EXPECT_FLOAT_EQ(fort->ore + fort->crystal + fort->rock, 0.0f);
}

}  // namespace
}  // namespace velmora
