// A fortress designed in the builder builds a fortified hex that needs a
// link, tick by tick, paid from the builder's account and its stocks.
#include <gtest/gtest.h>

#include "fort/builder_command.h"
#include "fort/fort.h"
#include "fort/fort_resources.h"
#include "fort/hex_links.h"
#include "fort/hex_placement.h"
#include "fort/fort_builder.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "placement_test_util.h"
#include "support/fort/ascii_fort.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/recording_fakes.h"

namespace velmora {
namespace {

using test::FortGameFixture;
using test::FortToAscii;
using test::JoinRows;
using test::kBuildingFortFlags;
using test::RecordingSoundSink;
using test::SetResources;

float ValuePoints(int32_t account, const Fort* fort) {
    return float(account) + kCrystalWeight * fort->crystal + kOreWeight * fort->ore + kRockWeight * fort->rock;
}

TEST(BuilderEndToEnd, AFortifiedHexWithALinkCostsWhatItWasPriced) {
    FortGameFixture game;  // fixed seed, hand-set program clock
    Fort* fort = game.BringIntoPlay({". . . o o . .", " . . o . . . .", ". . o o . . ."}, 14, 14,
                                    kBuildingFortFlags | kFortLocalPlayer);
    ASSERT_NE(fort, nullptr);
    CurrentPlayerView->followed = fort;
    RecordingSoundSink sounds;
    FortBuilder builder;
    builder.budget = 30;
    TheFortBuilder = &builder;
    SetResources(fort, 1, 0, 2);
    const HexPos target{18, 15};

    // What the cursor shows before the click.
    ASSERT_EQ(CanPlaceHex(fort, target, 1, 1, 1, 1, 0), kPlaceAfterLinks);
    const float priced[3] = {fort->pendingCost[0], fort->pendingCost[1], fort->pendingCost[2]};
    EXPECT_FLOAT_EQ(priced[0], 1.0f + 2.0f) << "the link and the fortified target";
    const float before = ValuePoints(builder.budget, fort);

    SetBuilderCommand(fort, target, kBuilderBuildFortified);
    int ticks = 0;
    uint32_t now = test::kTestGameStartMs;
    while ((fort->builderCommand != kBuilderIdle || ticks == 0) && ticks < 100) {
        ExecuteBuilderCommand(fort);
        ++ticks;
        now += 32;
        FortGameFixture::SetTime(now);
        EXPECT_GE(builder.budget, 0) << "tick " << ticks;
    }
    ASSERT_EQ(fort->builderCommand, kBuilderIdle);
    // The link at tick 1, the target after the normal delay of 4, idle
    // after the fortified delay of 8.
    EXPECT_EQ(ticks, 1 + 4 + 8);
    EXPECT_EQ(JoinRows(FortToAscii(*fort, 14, 14, 7, 3)), JoinRows({". . . o o . .", " . . o o # . .", ". . o o . . ."}));
    const float lost = before - ValuePoints(builder.budget, fort);
    EXPECT_FLOAT_EQ(lost, kCrystalWeight * priced[0] + kOreWeight * priced[1] + kRockWeight * priced[2]);
    EXPECT_EQ(sounds.played.size(), 2u) << "one build sound per hex";
    EXPECT_FLOAT_EQ(fort->mass, 10.0f + 6 * 1.0f + 2.0f) << "five hexes and the link, and the fortified hex";
    TheFortBuilder = nullptr;
    CurrentPlayerView->followed = nullptr;
}

}  // namespace
}  // namespace velmora
