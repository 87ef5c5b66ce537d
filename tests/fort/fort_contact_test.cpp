#include <gtest/gtest.h>

#include "fort/fort.h"
#include "support/fort/ascii_fort.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/fort_unit.h"

namespace velmora {
namespace {

using test::FortGameFixture;

int CountMarked(const Fort& fort) {
    int n = 0;
    for (HexCell cell : fort.hexGrid) n += (cell & kHexContactMark) != 0;
    return n;
}

void SetSegment(Fort* fort, float x0, float z0, float x1, float z1) {
    fort->contact.segment[0][0] = x0;
    fort->contact.segment[0][1] = z0;
    fort->contact.segment[1][0] = x1;
    fort->contact.segment[1][1] = z1;
}

// A solid block around the core hex with a seven-hex unit on the core.
const test::AsciiRows kBlockAroundUnit = {
    " o o o o o o o",
    "o o o o o o o",
    " o o u u o o o",
    "o o u U u o o",
    " o o u u o o o",
    "o o o o o o o",
    " o o o o o o o",
};
TEST(FortContact, MarksTheCellsAlongTheSegmentAndCountsEachUnitOnce) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay(kBlockAroundUnit, 13, 13);
    ASSERT_NE(fort, nullptr);
    // Along row 16 from x = -3 to x = 3: the walk visits (15, 16), (16, 16)
    // and (17, 16); each with its six neighbours gives 13 cells, the seven
    // of the unit among them.
    SetSegment(fort, -3.0f, 0.0f, 3.0f, 0.0f);
    fort->MarkContactHexes(0, 1);
    const FortContactState& c = fort->contact;
    EXPECT_EQ(CountMarked(*fort), 13);
    EXPECT_EQ(c.unitHexCount, 7);
    EXPECT_EQ(c.plainHexCount, 6);
    EXPECT_EQ(c.unitHitPoints, int32_t(test::kTestLargeUnitHitPoints));
    EXPECT_EQ(c.unitHexHitPoints, 700);
    EXPECT_EQ(c.plainHexHitPoints, 600);
    EXPECT_EQ(c.total, 150 + 700 + 600);
    EXPECT_FLOAT_EQ(c.unitMassSum, 1.0f + test::kTestUnitMass);
    for (HexPos p : {HexPos{15, 16}, HexPos{16, 16}, HexPos{17, 16}, HexPos{18, 16}, HexPos{14, 15}})
        EXPECT_TRUE(fort->Cell(p) & kHexContactMark) << p.x << "," << p.y;
    EXPECT_FALSE(fort->Cell({19, 16}) & kHexContactMark);
    // Without keep marks the marks go, the sums stay.
    fort->MarkContactHexes(0, 0);
    EXPECT_EQ(CountMarked(*fort), 0);
    EXPECT_EQ(c.total, 1450);
}

TEST(FortContact, ASegmentOffTheGridMarksNothing) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay(kBlockAroundUnit, 13, 13);
    ASSERT_NE(fort, nullptr);
    SetSegment(fort, 200.0f, 200.0f, 200.0f, 200.0f);
    fort->MarkContactHexes(0, 1);
    EXPECT_EQ(CountMarked(*fort), 0);
    EXPECT_EQ(fort->contact.total, 0);
    EXPECT_FLOAT_EQ(fort->contact.unitMassSum, 1.0f);
}

TEST(FortContact, DamageIsSharedOverTheMarkedCellsWithTheCarry) {
    FortGameFixture game;
    // Three marked cells in scan order (16, 15), (17, 15), (16, 16), 33
    // each: the first has 20 hit points.
    Fort* fort = game.BringIntoPlay({" . . o o . .", ". . o o . ."}, 14, 15);
    ASSERT_NE(fort, nullptr);
    fort->Cell({16, 15}) = (fort->Cell({16, 15}) & ~kHexHitPointsMask) | 20u;
    for (HexPos p : {HexPos{16, 15}, HexPos{17, 15}, HexPos{16, 16}}) fort->Cell(p) |= kHexContactMark;
    fort->contact.plainHexCount = 3;
    fort->contact.unitHexCount = 0;
    fort->contact.contactDamage = 100;
    fort->contact.contactTimer = 9;
    fort->ApplyContactDamage(2, 3);
    // 33 > 20: lost. Its left-over 13 spreads in shares of 13 / 6 = 2 with
    // the carry: the three missing neighbours W, NW, NE pass 6 on, so E
    // (17, 15) takes 8, SE (17, 16) and SW (16, 16) take 2 each, and the
    // crater passes nothing to the next marked cell.
    EXPECT_FALSE(fort->Cell({16, 15}) & kHexPresent);
    EXPECT_EQ(HexHitPoints(fort->Cell({17, 15})), 100u - 8u - 33u);
    EXPECT_EQ(HexHitPoints(fort->Cell({16, 16})), 100u - 2u - 33u);
    EXPECT_EQ(HexHitPoints(fort->Cell({17, 16})), 100u - 2u);       // not marked: the spread only
    EXPECT_EQ(fort->contact.contactTimer, 0);
    EXPECT_EQ(fort->lastAttacker, 3);
    EXPECT_GE(fort->AlertLevel(), 120u);
}

TEST(FortContact, NoMarkedCellsAndPausedContact) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o o . ."}, 14, 16);
    ASSERT_NE(fort, nullptr);
    // No marked cell: the divisor becomes 1 and nothing is damaged.
    fort->contact.contactDamage = 50;
    fort->ApplyContactDamage(1, 3);
    EXPECT_EQ(fort->contact.plainHexCount, 1);
    EXPECT_EQ(HexHitPoints(fort->Cell({17, 16})), 100u);
    // A paused contact hands out nothing.
    fort->Cell({17, 16}) |= kHexContactMark;
    fort->kindFlags |= kFortKindContactPaused;
    fort->contact.contactTimer = 5;
    fort->ApplyContactDamage(1, 3);
    EXPECT_EQ(HexHitPoints(fort->Cell({17, 16})), 100u);
    EXPECT_EQ(fort->contact.contactTimer, 0);
}

}  // namespace
}  // namespace velmora
