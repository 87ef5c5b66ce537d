/*
 * Checks the rules for building, healing, upgrading and removing fortress hexes, on small hulls
 * drawn as text rows and placed from a given top left cell. Tests bring up a fortress of their
 * own, set the stock where cost matters and ask CanPlaceHex for a result code; the price of the
 * request is read from the fortress's pendingCost. Where a target would hem in an empty cell,
 * FindLinkCell and FindPocketLinkCell name the cell to fill first, and PriceHexWithLinks adds up
 * the whole chain. Rows are staggered, so a diagonal step changes x differently in even and odd
 * rows.
 */
#include <gtest/gtest.h>

#include <functional>

#include "fort/fort.h"
#include "fort/fort_resources.h"
#include "fort/hex_links.h"
#include "fort/hex_neighbours.h"
#include "fort/hex_placement.h"
#include "fort/hex_range.h"
#include "fort/fort_builder.h"
#include "placement_test_util.h"
#include "support/fort/ascii_fort.h"
#include "support/fort/fort_game_fixture.h"

namespace velmora {
namespace {

using test::AsciiRows;
using test::FortGameFixture;
using test::GridCopy;
using test::kBuildingFortFlags;
using test::SetResources;

// Rows 14..18 from x = 14; the core (16, 16) is the third cell of the
// middle row; (17, 16) is held on all six sides.
const AsciiRows kSmallHull = {
    ". . . . . . .",
    " . . o o . . .",
    ". . o o o . .",
    " . . o o . . .",
    ". . . . . . .",
};

// One CanPlaceHex call on kSmallHull. A normal hex costs 1 of each resource and a fortified one 2;
// the pending values are built from these.
struct PlaceCase {
    const char* name;
    HexPos pos;
    // Passed to CanPlaceHex in this order. build 0 asks for removal; build 1 asks for a new hex on
    // an empty cell, and for healing or an upgrade on a present one. interactive 1 is the cursor,
    // which is turned away while a builder command or cooldown is running; the builder's own step
    // passes 0, because its command is still set while it works.
    int build, fortified, allowLink, interactive, priceByHex;
    // Runs after the stock is set to 10 of each, so a case can overwrite it with a short or exact
    // one.
    std::function<void(Fort*)> setup;
    // Refusals differ by request: kPlaceNotAllowed for the grid's border or a missing build flag,
    // kPlaceBuildRefused for a new hex, kPlaceHealRefused for a present one, kPlaceRefused for the
    // core and for removals.
    int expected;
    // A refusal can still carry a price: with no neighbour, too little stock or too great a
    // distance it is 1, while a blocked cell or a busy builder gives 0.
    float pending;  // each of the three
};

// Calling an empty std::function throws std::bad_function_call, so rows that change nothing still
// need a real callable.
void Nothing(Fort*) {}

// (19, 16) is the empty cell just east of the hull, three cells from the core, hence the radius of
// 3 * HexSize; (18, 16) is the present hex at the hull's eastern tip. Upgrading from 100 hit
// points costs 2 * (1 - 100/200) = 1, and healing a fortified hex at 150 of 200 costs 2 * (1 -
// 150/200) = 0.5.
const PlaceCase kPlaceCases[] = {
    {"the core is refused for building", {16, 16}, 1, 0, 1, 1, 0, Nothing, kPlaceRefused, 0},
    {"the core is refused for removal", {16, 16}, 0, 0, 0, 1, 0, Nothing, kPlaceRefused, 0},
    {"x 0 is never placeable", {0, 16}, 1, 0, 1, 1, 0, Nothing, kPlaceNotAllowed, 0},
    {"x 31 is never placeable", {31, 16}, 1, 0, 1, 1, 0, Nothing, kPlaceNotAllowed, 0},
    {"y 0 is never placeable", {16, 0}, 1, 0, 1, 1, 0, Nothing, kPlaceNotAllowed, 0},
    {"y 31 is never placeable", {16, 31}, 1, 0, 1, 1, 0, Nothing, kPlaceNotAllowed, 0},
    {"a fortress that may not build hexes", {19, 16}, 1, 0, 1, 1, 0,
     [](Fort* f) { f->effectiveFlags &= ~kFortMayBuildHexes; }, kPlaceNotAllowed, 0},
    {"next to the hull, affordable", {19, 16}, 1, 0, 1, 1, 0, Nothing, kPlaceNow, 1},
    {"a fortified hex next to the hull", {19, 16}, 1, 1, 1, 1, 0, Nothing, kPlaceNow, 2},
    {"no present neighbour, even though affordable", {20, 20}, 1, 0, 1, 1, 0, Nothing, kPlaceBuildRefused, 1},
    {"a cost exactly equal to the stock is affordable", {19, 16}, 1, 0, 1, 1, 0,
     [](Fort* f) { SetResources(f, 1, 1, 1); }, kPlaceNow, 1},
    {"a stock short by a little is not", {19, 16}, 1, 0, 1, 1, 0,
     [](Fort* f) { SetResources(f, 1, 0.99f, 1); }, kPlaceBuildRefused, 1},
    {"a blocked cell", {19, 16}, 1, 0, 1, 1, 0, [](Fort* f) { f->Cell({19, 16}) |= kHexPlacementBlocked; },
     kPlaceBuildRefused, 0},
    {"a cell beyond the build radius", {19, 16}, 1, 0, 1, 1, 0,
     [](Fort* f) { f->defaultBuildRadius = 7.0f; }, kPlaceBuildRefused, 1},
    {"a cell just within the build radius", {19, 16}, 1, 0, 1, 1, 0,
     [](Fort* f) { f->defaultBuildRadius = 3.0f * HexSize; }, kPlaceNow, 1},
    {"interactive build while a builder command is set", {19, 16}, 1, 0, 1, 1, 0,
     [](Fort* f) { f->builderCommand = 1; }, kPlaceBuildRefused, 0},
    {"interactive build while the cooldown runs", {19, 16}, 1, 0, 1, 1, 0,
     [](Fort* f) { f->builderCooldown = 3; }, kPlaceBuildRefused, 0},
    {"the builder's own step ignores its command", {19, 16}, 1, 0, 1, 0, 1,
     [](Fort* f) { f->builderCommand = 2; }, kPlaceNow, 1},
    {"removal asked of an empty cell", {19, 16}, 0, 0, 0, 1, 0, Nothing, kPlaceRefused, 0},
    {"a leaf hex is removable", {18, 16}, 0, 0, 0, 1, 0, Nothing, kPlaceRemovable, 0},
    {"interactive removal while the cooldown runs", {18, 16}, 0, 0, 0, 1, 0,
     [](Fort* f) { f->builderCooldown = 1; }, kPlaceRefused, 0},
    {"a hex with six present neighbours", {17, 16}, 0, 0, 0, 1, 0, Nothing, kPlaceRefused, 0},
    {"a hex with five present neighbours", {17, 16}, 0, 0, 0, 1, 0,
     [](Fort* f) {
         // The cell word is cleared directly, so the neighbour data has to be refreshed by hand.
         // (17, 16) keeps W, NW, NE, E and SW.
         f->Cell({17, 17}) = 0;
         UpdateHexNeighbours(f, {17, 17});
     },
     kPlaceRefused, 0},
    {"a hex with four present neighbours in one arc", {17, 16}, 0, 0, 0, 1, 0,
     [](Fort* f) {
         // Both cells are cleared before either refresh, so both refreshes see the final grid.
         // (17, 16) keeps W, NW, NE and E, an unbroken run.
         f->Cell({17, 17}) = 0;
         f->Cell({16, 17}) = 0;
         UpdateHexNeighbours(f, {17, 17});
         UpdateHexNeighbours(f, {16, 17});
     },
     kPlaceRemovable, 0},
    {"healing a damaged normal hex is free", {18, 16}, 1, 0, 1, 1, 0,
     [](Fort* f) { f->Cell({18, 16}) = (f->Cell({18, 16}) & ~kHexHitPointsMask) | 40; }, kPlaceHealable, 0},
    {"a whole normal hex needs no healing", {18, 16}, 1, 0, 1, 1, 0, Nothing, kPlaceHealRefused, 0},
    {"upgrade costs the fortified cost times (1 - 100/200)", {18, 16}, 1, 1, 1, 1, 0, Nothing, kPlaceHealable, 1},
    {"a damaged fortified hex costs its missing share", {18, 16}, 1, 0, 1, 1, 0,
     [](Fort* f) { f->Cell({18, 16}) = kHexPresent | kHexFortified | 150; }, kPlaceHealable, 0.5f},
    {"a whole fortified hex", {18, 16}, 1, 1, 1, 1, 0,
     [](Fort* f) { f->Cell({18, 16}) = kHexPresent | kHexFortified | 200; }, kPlaceHealRefused, 0},
    {"heal refused while the builder is busy", {18, 16}, 1, 1, 1, 1, 0,
     [](Fort* f) { f->builderCommand = 3; }, kPlaceHealRefused, 0},
    {"an upgrade the stock cannot pay", {18, 16}, 1, 1, 1, 1, 0,
     [](Fort* f) { SetResources(f, 0.5f, 5, 5); }, kPlaceHealRefused, 1},
};

class CanPlaceHexTable : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(CanPlaceHexTable, GivesTheCodeAndPendingCost) {
    const PlaceCase& c = GetParam();
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay(kSmallHull, 14, 14, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    SetResources(fort, 10, 10, 10);
    c.setup(fort);
    const int r = CanPlaceHex(fort, c.pos, c.build, c.fortified, c.allowLink, c.interactive, c.priceByHex);
    // Generated test names carry only the row's index, so the messages add the case's name.
    EXPECT_EQ(r, c.expected) << c.name;
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(fort->pendingCost[i], c.pending) << c.name << " resource " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, CanPlaceHexTable, ::testing::ValuesIn(kPlaceCases));

TEST(CanPlaceHex, TheCoresLastNeighbourCannotBeRemoved) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o o o ."}, 14, 16, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    // (17, 16) is the core's only neighbour in this one-row hull.
    EXPECT_EQ(CanPlaceHex(fort, {17, 16}, 0, 0, 0, 1, 0), kPlaceRefused);
    // (16, 15) touches the core from the north-east and gives it a second neighbour. (17, 16) may
    // then go, although (18, 16) hangs on it alone.
    fort->SetFortHexQuiet({16, 15}, 2);
    EXPECT_EQ(CanPlaceHex(fort, {17, 16}, 0, 0, 0, 1, 0), kPlaceRemovable) << "the core keeps (16, 15)";
    EXPECT_EQ(CanPlaceHex(fort, {18, 16}, 0, 0, 0, 1, 0), kPlaceRemovable);
}

// The account and the interchangeable stock stand behind a cost that
// exceeds the stock.
TEST(CanPlaceHex, AskTheReserveWhenAStockFallsShort) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay(kSmallHull, 14, 14, kBuildingFortFlags | kFortLocalPlayer);
    ASSERT_NE(fort, nullptr);
    SetResources(fort, 0, 0, 0);
    EXPECT_EQ(CanPlaceHex(fort, {19, 16}, 1, 0, 1, 1, 0), kPlaceBuildRefused) << "no builder, no reserve";

    FortBuilder builder;
    TheFortBuilder = &builder;
    // The budget is a single number, so the missing 1/1/1 is converted by weight; 13 is one short.
    builder.budget = 14;  // 4 + 1 + 9
    EXPECT_EQ(CanPlaceHex(fort, {19, 16}, 1, 0, 1, 1, 0), kPlaceNow);
    builder.budget = 13;
    EXPECT_EQ(CanPlaceHex(fort, {19, 16}, 1, 0, 1, 1, 0), kPlaceBuildRefused);
    // Cleared so that the next part rests on the interchangeable stock alone, and so that the
    // global does not point at a local object after the test.
    TheFortBuilder = nullptr;

    fort->kindFlags |= kFortKindInterchangeable;
    // One ore pays the ore share and 13 more stand in for the missing crystal and rock (4 + 9).
    // With 13 in all, one is lacking.
    SetResources(fort, 0, 14, 0);
    EXPECT_EQ(CanPlaceHex(fort, {19, 16}, 1, 0, 1, 1, 0), kPlaceNow) << "14 ore pay 1/1/1 at the weights";
    SetResources(fort, 0, 13, 0);
    EXPECT_EQ(CanPlaceHex(fort, {19, 16}, 1, 0, 1, 1, 0), kPlaceBuildRefused);
}

// A one-cell gap at (17, 15) held on four sides in one arc: a hex at
// (18, 15) would leave it with five neighbours.
const AsciiRows kGapBehindTarget = {
    ". . . o o . .",
    " . . o . . . .",
    ". . o o . . .",
};
constexpr HexPos kGap{17, 15};
constexpr HexPos kGapTarget{18, 15};

TEST(CanPlaceHex, ATargetThatWouldCloseAGapNeedsALink) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay(kGapBehindTarget, 14, 14, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    SetResources(fort, 10, 10, 10);
    EXPECT_EQ(CanPlaceHex(fort, kGapTarget, 1, 0, 1, 0, 1), kPlaceAfterLinks) << "builder step";
    // With allowLink 0 the need for a link becomes a refusal instead of kPlaceAfterLinks.
    EXPECT_EQ(CanPlaceHex(fort, kGapTarget, 1, 0, 0, 1, 0), kPlaceBuildRefused) << "links not allowed";
    EXPECT_EQ(CanPlaceHex(fort, kGapTarget, 1, 0, 1, 1, 0), kPlaceAfterLinks) << "cursor";
    for (float c : fort->pendingCost) EXPECT_FLOAT_EQ(c, 2.0f) << "the gap and the target";
    EXPECT_EQ(CanPlaceHex(fort, kGapTarget, 1, 0, 1, 1, 1), kPlaceAfterLinks);
    for (float c : fort->pendingCost) EXPECT_FLOAT_EQ(c, 1.0f) << "priced by the target alone";
    // 1.5 crystal covers the target's 1 but not the 2 for gap and target together: the cursor
    // needs the whole chain to be affordable.
    SetResources(fort, 1.5f, 10, 10);
    EXPECT_EQ(CanPlaceHex(fort, kGapTarget, 1, 0, 1, 1, 0), kPlaceBuildRefused) << "the links make it too dear";
}

TEST(FindLinkCell, FindsTheGapThatTheTargetWouldClose) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay(kGapBehindTarget, 14, 14, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    SetResources(fort, 10, 10, 10);
    HexPos link{};
    // kPlaceNow is the answer for the link, not the target: that cell can be built at once.
    ASSERT_EQ(FindLinkCell(fort, kGapTarget.x, kGapTarget.y, &link), kPlaceNow);
    EXPECT_EQ(link, kGap);
    for (float c : fort->pendingCost) EXPECT_FLOAT_EQ(c, 1.0f) << "the link's own cost";
    // The same code comes back when links are needed but cannot be built, so it does not tell the
    // two apart.
    EXPECT_EQ(FindLinkCell(fort, 19, 16, &link), kPlaceBuildRefused) << "a target that needs no link";
}

// Two gaps a target would close: the first in the order W, NW, NE, E, SW,
// SE is taken (SW before SE, unlike the order of the direction numbers).
TEST(FindLinkCell, VisitsSouthWestBeforeSouthEast) {
    FortGameFixture game;
    // Target (17, 16), even row: its SW is (16, 17) and its SE (17, 17).
    // Each of the two is held in one arc of four once the target stands.
    Fort* fort = game.BringIntoPlay({
                                        ". . o . . .",
                                        " . o . o . .",
                                        ". o . o o .",
                                    },
                                    14, 16, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    SetResources(fort, 10, 10, 10);
    ASSERT_EQ(CanPlaceHex(fort, {17, 16}, 1, 0, 1, 0, 1), kPlaceAfterLinks);
    HexPos link{};
    ASSERT_EQ(FindLinkCell(fort, 17, 16, &link), kPlaceNow);
    EXPECT_EQ(link, (HexPos{16, 17}));
}

// (20, 16) next to the target (21, 16) would be pinched between (19, 16)
// and the target; above it two empty cells, (19, 15) and (20, 15), form a
// pocket closed by the target. The pocket's cells are the links.
const AsciiRows kPocketHull = {
    ". . . o o o .",
    " . . o . . o .",
    "o o o o . . .",
};
constexpr HexPos kPocketTarget{21, 16};

TEST(FindPocketLinkCell, FindsAPlaceableCellOfTheEnclosedPocket) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay(kPocketHull, 16, 14, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    SetResources(fort, 10, 10, 10);
    HexPos link{};
    // The arguments are the target, then the neighbour of it where the search starts. (19, 15) has
    // (19, 16), (18, 15), (19, 14) and (20, 14) in an unbroken run, so it can be built right away.
    EXPECT_EQ(FindPocketLinkCell(fort, 21, 16, 20, 16, &link), kPlaceNow);
    EXPECT_EQ(link, (HexPos{19, 15})) << "the first placeable pocket cell in y, then x order";
    // Here kPlaceAfterLinks reports that no closed pocket was found from this start cell.
    EXPECT_EQ(FindPocketLinkCell(fort, 21, 16, 21, 17, &link), kPlaceAfterLinks) << "open to the outside";
    ASSERT_EQ(FindLinkCell(fort, kPocketTarget.x, kPocketTarget.y, &link), kPlaceNow);
    EXPECT_EQ(link, (HexPos{19, 15}));
}

struct PricingCase {
    const char* name;
    AsciiRows rows;
    int left, top;
    HexPos target;
    // Applies to the target alone; links are priced as normal hexes, so gap and fortified target
    // come to 1 + 2 = 3.
    int fortified;
    // 1 when the chain could be completed and priced, 0 when it could not.
    int expected;
    // Per resource, links included: (19, 15), (20, 15) and the target of the pocket make 3.
    float pending;
};

const PricingCase kPricingCases[] = {
    {"a gap and a normal target", kGapBehindTarget, 14, 14, kGapTarget, 0, 1, 2.0f},
    {"a gap and a fortified target", kGapBehindTarget, 14, 14, kGapTarget, 1, 1, 3.0f},
    {"a pocket of two and the target", kPocketHull, 16, 14, kPocketTarget, 0, 1, 3.0f},
    {"a target that needs nothing", kGapBehindTarget, 14, 14, {19, 14}, 0, 1, 1.0f},
    // The straight bay (18..20, 16) behind the target (21, 16) can never be
    // filled: every cell would leave the next one with five neighbours.
    {"a bay that cannot be filled",
     {"o o o o o o o", " o o o o o o .", "o o o . . . .", " o o o o o o .", "o o o o o o o"},
     15, 14, {21, 16}, 0, 0, 0.0f},
};

class PriceHexWithLinksTable : public ::testing::TestWithParam<PricingCase> {};

// Pricing simulates on the real grid and leaves the fortress as it was,
// on success and on failure.
TEST_P(PriceHexWithLinksTable, PricesAndLeavesTheFortressUnchanged) {
    const PricingCase& c = GetParam();
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay(c.rows, c.left, c.top, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    // Three different amounts, and the 7 below, make a swapped or unrestored field show up.
    SetResources(fort, 3, 4, 5);
    fort->rebuildPending = 7;
    const GridCopy before(fort);
    EXPECT_EQ(PriceHexWithLinks(fort, c.target, c.fortified, 0), c.expected) << c.name;
    // After a failure no price is compared, only that the fortress is unchanged.
    if (c.expected) {
        for (float p : fort->pendingCost) EXPECT_FLOAT_EQ(p, c.pending) << c.name;
    }
    // GridCopy holds just the cell words and neighbour masks, so the stock and rebuildPending are
    // checked separately.
    EXPECT_TRUE(before.SameAs(fort)) << c.name;
    EXPECT_FLOAT_EQ(fort->crystal, 3.0f);
    EXPECT_FLOAT_EQ(fort->ore, 4.0f);
    EXPECT_FLOAT_EQ(fort->rock, 5.0f);
    EXPECT_EQ(fort->rebuildPending, 7u);
}

INSTANTIATE_TEST_SUITE_P(Cases, PriceHexWithLinksTable, ::testing::ValuesIn(kPricingCases));

TEST(PlacementHelpers, PresenceAndNeighbours) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o u ."}, 14, 16, kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    EXPECT_EQ(IsHexPresent(fort, {16, 16}), 1);
    EXPECT_EQ(IsHexPresent(fort, {15, 16}), 0);
    EXPECT_EQ(IsHexPresent(fort, {32, 16}), 0);
    EXPECT_EQ(IsNeighbourPresent(fort, {16, 16}, kHexE), 1);
    EXPECT_EQ(IsNeighbourPresent(fort, {16, 16}, kHexW), 0);
    EXPECT_EQ(IsNeighbourPresent(fort, {0, 0}, kHexNW), 0) << "outside the grid";
    EXPECT_EQ(HasPresentNeighbour(fort, {18, 16}), 1);
    EXPECT_EQ(HasPresentNeighbour(fort, {20, 20}), 0);
    EXPECT_EQ(HasOccupiedNeighbour(fort, {18, 16}), 1) << "(17, 16) carries a unit";
    // (16, 16) is present next to it but carries no unit, and presence alone does not count.
    EXPECT_EQ(HasOccupiedNeighbour(fort, {15, 16}), 0);
    // From row 15 the step keeps x at 16; from row 16 below it drops to 15.
    EXPECT_EQ(StepHexDirection({16, 15}, kHexNW), (HexPos{16, 14})) << "odd rows lean towards +x";
    EXPECT_EQ(StepHexDirection({16, 16}, kHexNW), (HexPos{15, 15}));
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// The straight bay (18..20, 16) cannot be filled: the builder's own step
// says links are needed, the cursor, which prices them, refuses (2), and
// the link search finds none.
TEST(CanPlaceHex, ATargetWhoseLinksCannotBeBuiltIsRefused) {
    test::FortGameFixture game;
    Fort* fort = game.BringIntoPlay(
        {"o o o o o o o", " o o o o o o .", "o o o . . . .", " o o o o o o .", "o o o o o o o"}, 15, 14,
        test::kBuildingFortFlags);
    ASSERT_NE(fort, nullptr);
    // Ample stock, so the refusals come from the bay and not from the price.
    test::SetResources(fort, 10, 10, 10);
    // The target touches (20, 15) and (20, 17), so it does not lack a neighbour; it would be the
    // fifth around (20, 16).
    EXPECT_EQ(CanPlaceHex(fort, {21, 16}, 1, 0, 1, 0, 1), kPlaceAfterLinks);
    EXPECT_EQ(CanPlaceHex(fort, {21, 16}, 1, 0, 1, 1, 0), kPlaceBuildRefused);
    HexPos link{};
    EXPECT_EQ(FindLinkCell(fort, 21, 16, &link), kPlaceBuildRefused);
}

}  // namespace
}  // namespace velmora
