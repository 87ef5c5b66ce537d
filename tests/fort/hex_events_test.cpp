/*
 * Runs single hex events (crater, scrap, heal, set, push) on small fortresses drawn as text and
 * checks what they leave behind: grid, mass, units, refunds, sounds and network sends.
 * BringIntoPlay turns a picture into a Fort; a table covers the plain grid results, and separate
 * tests cover the side effects. In the pictures '.' is an empty cell, 'o' a normal hex, '#' a
 * fortified one, 'x' a crater and 'u' a hex with a unit; odd rows are indented by a space. A
 * recording fake has to exist before the event it is to observe.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "fort/fort.h"
#include "fort/hex_neighbours.h"
#include "fort/fort_builder.h"
#include "frontend/front_end_state.h"
#include "game/game_clock.h"
#include "game/unit_data.h"
#include "support/fort/ascii_fort.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "support/fort/recording_fakes.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"

namespace velmora {
namespace {

using test::AsciiRows;
using test::FortGameFixture;
using test::RecordingReplicator;
using test::RecordingSoundSink;

// The window drawn and compared spans columns 14 to 20 and rows 14 to 18. kTop is even, so a
// picture placed there begins with an unindented row.
constexpr int kLeft = 14;
constexpr int kTop = 14;
constexpr int kWidth = 7;
constexpr int kHeight = 5;

// Follows the next links from the head, so a null head gives 0.
int ActiveObjectCount(const Fort* fort) {
    int n = 0;
    for (MovingObject* o = fort->activeObjects.head; o; o = o->next) ++n;
    return n;
}

// One hex event on a pictured fortress (rows 14..18 from x = 14; the core
// hex (16, 16) is the third cell of the middle row).
struct HexEventCase {
    const char* name;
    AsciiRows before;
    std::function<void(Fort*)> event;
    AsciiRows after;
    // Fits 10 plus 1 for each normal hex or crater and 2 for each fortified hex in the after
    // picture: "o o #" gives 10 + 1 + 1 + 2 = 14. A unit adds nothing.
    float massAfter;
    // Counts units still linked to the fortress. One that is merely marked for removal still
    // counts, hence the 1 in the core hex case.
    int unitsAfter;
};

// The crater cases turn on the neighbours of the hit cell. A hex with five stays as a crater; with
// four or fewer it goes, unless it is the core. Losing (17, 16) between (16, 16) and (18, 16)
// drops the far side, except where a ring of hexes still joins it to the core. The 0 hit point
// case has another cause: (18, 16) would still be joined through (17, 15), but it is already a
// crater and goes with its neighbour.
const HexEventCase kHexEventCases[] = {
    {"crater of a leaf hex empties it",
     {". . . . . . .",
      " . . . . . . .",
      ". . o o o . .",
      " . . . . . . .",
      ". . . . . . ."},
     [](Fort* f) { f->CraterFortHex({18, 16}, 1, 1, 1, 0, 3, 0); },
     {". . . . . . .",
      " . . . . . . .",
      ". . o o . . .",
      " . . . . . . .",
      ". . . . . . ."},
     12.0f, 0},
    {"a hex held by five neighbours stays as a crater",
     {". . . . . . .",
      " . . o o . . .",
      ". . o o o . .",
      " . . . o . . .",
      ". . . . . . ."},
     [](Fort* f) { f->CraterFortHex({17, 16}, 1, 1, 1, 0, 3, 0); },
     {". . . . . . .",
      " . . o o . . .",
      ". . o x o . .",
      " . . . o . . .",
      ". . . . . . ."},
     16.0f, 0},
    {"a cut-off piece falls with its unit",
     {". . . . . . .",
      " . . . . . . .",
      ". . o o o u .",
      " . . . . . . .",
      ". . . . . . ."},
     [](Fort* f) { f->CraterFortHex({17, 16}, 1, 1, 1, 2, 3, 0); },
     {". . . . . . .",
      " . . . . . . .",
      ". . o . . . .",
      " . . . . . . .",
      ". . . . . . ."},
     11.0f, 0},
    {"a piece still joined round the other side stays",
     {". . o o o . .",
      " . o . . o . .",
      ". . o o o . .",
      " . . . . . . .",
      ". . . . . . ."},
     [](Fort* f) { f->CraterFortHex({17, 16}, 1, 1, 1, 2, 3, 0); },
     {". . o o o . .",
      " . o . . o . .",
      ". . o . o . .",
      " . . . . . . .",
      ". . . . . . ."},
     17.0f, 0},
    {"a neighbour left at 0 hit points goes in the same call",
     {". . . . . . .",
      " . . o o . . .",
      ". . o o x . .",
      " . . . . . . .",
      ". . . . . . ."},
     [](Fort* f) { f->CraterFortHex({17, 16}, 1, 1, 1, 0, 3, 0); },
     {". . . . . . .",
      " . . o o . . .",
      ". . o . . . .",
      " . . . . . . .",
      ". . . . . . ."},
     13.0f, 0},
    {"the core hex is never cratered: only its unit is marked",
     {". . . . . . .",
      " . . . . . . .",
      ". . u o . . .",
      " . . . . . . .",
      ". . . . . . ."},
     [](Fort* f) { f->CraterFortHex({16, 16}, 1, 1, 1, 0, 3, 0); },
     {". . . . . . .",
      " . . . . . . .",
      ". . u o . . .",
      " . . . . . . .",
      ". . . . . . ."},
     12.0f, 1},
    {"an empty cell is not cratered",
     {". . o o . . ."},
     [](Fort* f) { f->CraterFortHex({18, 14}, 1, 1, 1, 2, 3, 0); },
     {". . o o . . ."},
     12.0f, 0},
    {"scrapping the core hex does nothing",
     {". . . . . . .", " . . . . . . .", ". . # o . . ."},
     [](Fort* f) { f->ScrapHexOrUnit({16, 16}, 0, 0); },
     {". . . . . . .", " . . . . . . .", ". . # o . . ."},
     13.0f, 0},
    {"scrapping a fortified hex makes it normal",
     {". . . . . . .", " . . . . . . .", ". . o o # . ."},
     [](Fort* f) { f->ScrapHexOrUnit({18, 16}, 0, 0); },
     {". . . . . . .", " . . . . . . .", ". . o o o . ."},
     13.0f, 0},
    {"healing a crater makes it whole",
     {". . . . . . .", " . . . . . . .", ". . o o x . ."},
     [](Fort* f) { f->HealFortHex({18, 16}, 0); },
     {". . . . . . .", " . . . . . . .", ". . o o o . ."},
     13.0f, 0},
    {"healing with the upgrade flag fortifies",
     {". . . . . . .", " . . . . . . .", ". . o o o . ."},
     [](Fort* f) { f->HealFortHex({18, 16}, 1); },
     {". . . . . . .", " . . . . . . .", ". . o o # . ."},
     14.0f, 0},
    {"healing an empty cell writes nothing into it",
     {". . . . . . .", " . . . . . . .", ". . o o . . ."},
     [](Fort* f) { f->HealFortHex({18, 16}, 1); },
     {". . . . . . .", " . . . . . . .", ". . o o . . ."},
     12.0f, 0},
    {"setting normal and fortified hexes",
     {". . . . . . .", " . . . . . . .", ". . o o . . ."},
     [](Fort* f) {
         // Kind 2 makes a normal hex and kind 3 a fortified one. Kind 7 must leave (20, 16) empty,
         // which the mass confirms: 10 + 3 + 2 = 15.
         f->SetFortHex({18, 16}, 2, 0);
         f->SetFortHex({19, 16}, 3, 0);
         f->SetFortHex({20, 16}, 7, 0);
     },
     {". . . . . . .", " . . . . . . .", ". . o o o # ."},
     15.0f, 0},
    {"positions outside the grid change nothing",
     {". . . . . . .", " . . . . . . .", ". . o o o . ."},
     [](Fort* f) {
         // The grid is 32 by 32, so 32 is the first bad value on either axis. Coordinates are
         // unsigned: 0xFFFFFFFF and 0xFFFFFFF0 are what -1 and -16 wrap to. Most of these
         // positions pair a bad coordinate with a good one, since one good coordinate must not be
         // enough.
         f->SetFortHex({32, 16}, 2, 1);
         f->SetFortHex({16, 0xFFFFFFFFu}, 3, 1);
         f->HealFortHex({40, 3}, 1);
         f->ScrapHexOrUnit({16, 32}, 1, 1);
         f->CraterFortHex({0xFFFFFFF0u, 16}, 1, 1, 1, 2, 3, 0);
         f->EmptyFortHex({33, 33});
     },
     {". . . . . . .", " . . . . . . .", ". . o o o . ."},
     13.0f, 0},
};

TEST(HexEvents, CaseTable) {
    for (const HexEventCase& c : kHexEventCases) {
        SCOPED_TRACE(c.name);
        // A new game for each case keeps state from leaking into the next one.
        FortGameFixture game;
        Fort* fort = game.BringIntoPlay(c.before, kLeft, kTop);
        ASSERT_NE(fort, nullptr);
        c.event(fort);
        AsciiRows expected = c.after;
        // Pads a short picture to the five rows of the window. The comparison is on text, so the
        // indent matters: after a one-row picture, i = 1 is row 15, which is odd and starts with a
        // space.
        expected.resize(kHeight);
        for (size_t i = c.after.size(); i < size_t(kHeight); ++i)
            expected[i] = ((kTop + int(i)) & 1) ? " . . . . . . ." : ". . . . . . .";
        EXPECT_EQ(test::JoinRows(test::FortToAscii(*fort, kLeft, kTop, kWidth, kHeight)), test::JoinRows(expected));
        EXPECT_FLOAT_EQ(fort->mass, c.massAfter);
        EXPECT_EQ(fort->units->count, c.unitsAfter);
        // The neighbour masks are current after every event.
        uint32_t masks[kFortCellCount];
        // The copy must come first. RebuildNeighbourMasks overwrites the array in place, so
        // without it the rebuilt masks would be compared with themselves.
        std::copy(std::begin(fort->neighbourMask), std::end(fort->neighbourMask), masks);
        RebuildNeighbourMasks(fort);
        EXPECT_TRUE(std::equal(std::begin(masks), std::end(masks), std::begin(fort->neighbourMask)));
        // No flood or contact mark outlives an event.
        for (HexCell cell : fort->hexGrid) EXPECT_EQ(cell & (kHexFloodMark | kHexContactMark), 0u);
    }
}

// The row runs from the core (16, 16) to (19, 16), with the fortified hex at (18, 16). The hits go
// from the outer end inward, so none of them cuts off a piece and each count comes from a direct
// hit.
TEST(HexEvents, LostHexesAreMarkedAndCounted) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o o # o ."}, kLeft, 16);
    ASSERT_NE(fort, nullptr);
    // By attack with the lost mark.
    fort->CraterFortHex({19, 16}, 1, 1, 1, 0, 3, 0);
    // A lost fortified hex counts in both totals, so the two hits give 2 lost hexes and 1 lost
    // fortified hex. The cell keeps its lost marks although no hex stands there any more.
    fort->CraterFortHex({18, 16}, 1, 1, 1, 0, 3, 0);
    EXPECT_EQ(fort->Cell({19, 16}), kHexLost);
    EXPECT_EQ(fort->Cell({18, 16}), kHexLost | kHexLostFortified);
    EXPECT_EQ(fort->lostHexes, 2);
    EXPECT_EQ(fort->lostFortifiedHexes, 1);
    EXPECT_EQ(fort->lastHexLossTime, test::kTestGameStartMs);
    // The fortified hex lost to an attack leaves its debris effect.
    ASSERT_EQ(ActiveObjectCount(fort), 1);
    EXPECT_EQ(fort->activeObjects.head->effectType, 75);
    EXPECT_FLOAT_EQ(fort->activeObjects.head->position[1], 0.5f + 0.1f);  // just above the given height
    // Not by attack: no mark, the cost comes back to the stocks.
    fort->CraterFortHex({17, 16}, 0, 0, 1, 0, 3, 0);
    // A loss outside an attack leaves the cell at plain 0, and the 1/1/1 cost of a normal hex goes
    // to the fortress's own stocks.
    EXPECT_EQ(fort->Cell({17, 16}), 0u);
    EXPECT_FLOAT_EQ(fort->crystal, 1.0f);
    EXPECT_FLOAT_EQ(fort->ore, 1.0f);
    EXPECT_FLOAT_EQ(fort->rock, 1.0f);
    EXPECT_FLOAT_EQ(fort->hexCost[0], 1.0f);  // the core hex is left
}

TEST(HexEvents, RefundsGoToTheOpenBuilderForTheLocalPlayersFortress) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o o # . ."}, kLeft, 16, kFortPresent | kFortDrawn | kFortLocalPlayer);
    ASSERT_NE(fort, nullptr);
    FortBuilder builder;
    // The global points at a local object. It is set after the ASSERT and cleared at the end, so
    // no early return can leave it dangling.
    TheFortBuilder = &builder;
    fort->ScrapHexOrUnit({18, 16}, 0, 0);  // fortified cost 2/2/2: 8 + 2 + 18
    EXPECT_EQ(builder.budget, 28);
    // The three costs are weighted 4, 1 and 9, which makes 14 for a normal hex, and 28 + 14 = 42.
    // The fortified hex is thus paid back in two steps: the scrap made it normal, and this call
    // removes it.
    fort->CraterFortHex({18, 16}, 0, 0, 0, 0, 3, 0);  // normal cost 1/1/1: 4 + 1 + 9
    EXPECT_EQ(builder.budget, 42);
    EXPECT_FLOAT_EQ(fort->crystal + fort->ore + fort->rock, 0.0f);
    TheFortBuilder = nullptr;
}

// (17, 16) is the one link between the core and the cells (18, 16) to (20, 16). Breaking it drops
// three hexes and the unit; with the hit hex itself that makes 4 lost hexes.
TEST(HexEvents, CutOffPieceTakesItsUnitsAtOnceAndPushesTheFortress) {
    FortGameFixture game;
    RecordingSoundSink sounds;
    Fort* fort = game.BringIntoPlay({". . o o o u o"}, kLeft, 16);
    ASSERT_NE(fort, nullptr);
    ASSERT_EQ(fort->units->count, 1);
    // Read before the event, because the sound is expected at the height the fortress had with the
    // unit still on it.
    const float topWithUnit = fort->topHeight;
    fort->CraterFortHex({17, 16}, 1, 1, 1, 2, 3, 0);
    EXPECT_EQ(fort->units->count, 0);
    EXPECT_EQ(fort->occupancy[(HexPos{19, 16}).Index()], nullptr);
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, 0, 4), 1) << "the unit is booked lost";
    // The fallen hexes are lost hexes: three of them with the cratered one.
    EXPECT_EQ(fort->lostHexes, 4);
    // The unit on the fallen piece: tech level 2 plays variant 2.
    ASSERT_EQ(sounds.played.size(), 1u);
    EXPECT_EQ(sounds.played[0].id, 2);
    EXPECT_FLOAT_EQ(sounds.played[0].y, topWithUnit);
    // Three hexes fell (18, 19, 20): push 0.1 + 0.03 away from the blown hex.
    EXPECT_NEAR(fort->velocityX, -0.13f, 1e-4f);
    EXPECT_NEAR(fort->velocityZ, 0.0f, 1e-4f);
    // The blown hex lies on the core's own row, so the push runs through the centre and must not
    // turn the fortress.
    EXPECT_NEAR(fort->turnRate, 0.0f, 1e-3f);
    EXPECT_EQ(fort->lastAttacker, 3);
    EXPECT_GE(fort->AlertLevel(), 300u);
}

// Kind 3 starts from 0.5 and kind 2 from 0.1, and each fallen hex adds 0.01. Here (18, 16) alone
// falls, which gives 0.51 and 0.11, negative because the blown hex lies on the +x side. Kind 0
// gives no push, and neither does kind 3 without the attack flag.
TEST(HexEvents, PushKindThreeIsStrongerAndNoPushWithoutAttack) {
    struct Case {
        int byAttack, pushKind;
        float velocityX;
    } cases[] = {{1, 3, -0.51f}, {1, 2, -0.11f}, {1, 0, 0.0f}, {0, 3, 0.0f}};
    for (const Case& c : cases) {
        FortGameFixture game;
        Fort* fort = game.BringIntoPlay({". . o o o . ."}, kLeft, 16);
        ASSERT_NE(fort, nullptr);
        fort->CraterFortHex({17, 16}, c.byAttack, 0, 0, c.pushKind, 3, 0);
        EXPECT_NEAR(fort->velocityX, c.velocityX, 1e-4f) << c.byAttack << " " << c.pushKind;
    }
}

TEST(HexEvents, UnitLossSoundVariantFollowsTheTechLevel) {
    struct Case {
        int row, variant;
    } cases[] = {{test::kTestUnitWeapon, 0}, {test::kTestUnitLarge, 1}, {test::kTestUnitSmall, 2}};
    for (const Case& c : cases) {
        FortGameFixture game;
        RecordingSoundSink sounds;
        // The core hex and its ring: a hit on the core hits only its unit.
        Fort* fort = game.BringIntoPlay({" . o o . . . .", ". o o o . . .", " . o o . . . ."}, kLeft, 15);
        ASSERT_NE(fort, nullptr);
        // The unit is placed by hand so that its type can change with the case. The hits below
        // merely mark it for removal, which is why the pointer can still be read after them.
        auto* unit = new FortUnit;
        const HexPos at{16, 16};
        ASSERT_EQ(BuildFortUnit(unit, fort, fort, &at, 0, UnitTypeAt(c.row), 1, nullptr), 1);
        fort->CraterFortHex(at, 1, 0, 0, 0, 3, 0);
        ASSERT_EQ(sounds.played.size(), 1u) << c.row;
        EXPECT_EQ(sounds.played[0].id, c.variant) << c.row;
        EXPECT_EQ(unit->removalRequested, 1u);
        EXPECT_EQ(unit->lastAttacker, 3);
        // Without the attack flag no sound; nor on a later tick of the frame.
        fort->CraterFortHex(at, 0, 0, 0, 0, 3, 0);
        EXPECT_EQ(sounds.played.size(), 1u);
        // TickIndex is a global, raised for one call and put back at once so that the next case
        // starts on tick 0 again. The sink adds up over all three hits, so a count that stays at 1
        // shows that the later two were silent.
        TickIndex = 1;
        fort->CraterFortHex(at, 1, 0, 0, 0, 3, 0);
        TickIndex = 0;
        EXPECT_EQ(sounds.played.size(), 1u);
        EXPECT_EQ(unit->removalRequested, 1u);
    }
}

TEST(HexEvents, ScrappingAUnitMarksItForRemovalWithoutRefund) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o o u . ."}, kLeft, 16);
    ASSERT_NE(fort, nullptr);
    FortUnit* unit = fort->occupancy[(HexPos{18, 16}).Index()];
    ASSERT_NE(unit, nullptr);
    // The last argument is 1 here and 0 in the table's scrapping cases. The unit gets a removal
    // request but is not freed by the call, so its flags can be read afterwards.
    fort->ScrapHexOrUnit({18, 16}, 0, 1);
    EXPECT_EQ(unit->removalRequested, 1u);
    EXPECT_EQ(unit->lossFlag, 0u);
    EXPECT_EQ(unit->craterFlag, 1u);
    EXPECT_EQ(unit->refundFlag, 0u);
    EXPECT_GE(fort->AlertLevel(), 300u);
    EXPECT_TRUE(fort->Cell({18, 16}) & kHexPresent);  // the hex stays
}

// The fortress is on side 1, the last argument. Another side is recorded at once together with the
// time. Its own side replaces that attacker after more than 30000 ms, so 30000 still protects the
// old entry and 30001 does not.
TEST(HexEvents, SideIdRule) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o . . . ."}, kLeft, 16, kFortPresent, 1);
    ASSERT_NE(fort, nullptr);
    fort->NoteAttacker(2);
    EXPECT_EQ(fort->lastAttacker, 2);
    EXPECT_EQ(fort->lastAttackTime, test::kTestGameStartMs);
    FortGameFixture::SetTime(test::kTestGameStartMs + 30000);
    fort->NoteAttacker(1);  // own side within 30000 ms: the attacker stays
    EXPECT_EQ(fort->lastAttacker, 2);
    FortGameFixture::SetTime(test::kTestGameStartMs + 30001);
    fort->NoteAttacker(1);
    EXPECT_EQ(fort->lastAttacker, 1);
    // Still the time of the hit by side 2: accepting the own side as attacker does not renew it.
    EXPECT_EQ(fort->lastAttackTime, test::kTestGameStartMs);
    // Game times compare by unsigned difference across the wrap.
    fort->lastAttackTime = 0xFFFFF000u;
    fort->lastAttacker = 2;
    // 0x1000 - 0xFFFFF000 wraps to 0x2000, or 8192 ms, which is inside the 30000. Comparing the
    // two times directly would put the new one far before the old.
    FortGameFixture::SetTime(0x1000);
    fort->NoteAttacker(1);
    EXPECT_EQ(fort->lastAttacker, 2);
}

TEST(HexEvents, RemoteFortressTakesHexSetsOnlyFromTheNetwork) {
    FortGameFixture game;
    FortGameFixture::OpenNetworkGame();
    Fort* fort = game.BringIntoPlay({". . o o . . ."}, kLeft, 16);
    ASSERT_NE(fort, nullptr);
    RecordingReplicator net(fort);
    // With authoritative at 0 this machine does not decide about the fortress. The last argument
    // of SetFortHex marks a set that came from the network: the local call with 0 is dropped and
    // the one with 1 is applied.
    fort->authoritative = 0;
    fort->SetFortHex({18, 16}, 3, 0);
    EXPECT_EQ(fort->Cell({18, 16}), 0u);
    fort->SetFortHex({18, 16}, 3, 1);
    EXPECT_EQ(fort->Cell({18, 16}), kHexPresent | kHexFortified | 200u);
    EXPECT_EQ(ActiveObjectCount(fort), 0);  // no effect from a network set
    EXPECT_EQ(fort->rebuildPending, 0u);
    EXPECT_TRUE(net.sends.empty());
}

// Each recorded send keeps cellThen, the cell's value at the moment of sending. Checking it
// against the cell after the call proves the order: first the message, then the change to the
// grid.
TEST(HexEvents, EveryHexEventIsSentBeforeItsCellChanges) {
    FortGameFixture game;
    FortGameFixture::OpenNetworkGame();
    Fort* fort = game.BringIntoPlay({". . . . . . .",
                                     " . . o . . . .",
                                     ". . o o x o .",
                                     " . . . . . . .",
                                     ". . . . . . ."},
                                    kLeft, kTop);
    ASSERT_NE(fort, nullptr);
    RecordingReplicator net(fort);

    fort->SetFortHex({15, 17}, 2, 0);
    ASSERT_EQ(net.sends.size(), 1u);
    EXPECT_EQ(net.sends[0].kind, RecordingReplicator::kHexSet);
    EXPECT_EQ(net.sends[0].a, 2);
    EXPECT_EQ(net.sends[0].cellThen & kHexPresent, 0u);
    EXPECT_TRUE(fort->Cell({15, 17}) & kHexPresent);

    fort->HealFortHex({18, 16}, 0);
    ASSERT_EQ(net.sends.size(), 2u);
    EXPECT_EQ(net.sends[1].kind, RecordingReplicator::kHexHealth);
    EXPECT_EQ(net.sends[1].a, 0);
    EXPECT_TRUE(net.sends[1].cellThen & kHexCrater);
    EXPECT_FALSE(fort->Cell({18, 16}) & kHexCrater);

    // Losing (17, 16) cuts off (18, 16) and (19, 16): one batch for the loss.
    net.sends.clear();
    // The list has just been cleared, so front and back belong to this event. (17, 16) has
    // neighbours to the W and NW and a separate one to the E, so its loss splits the fortress. The
    // batch holds the hit hex and the two that fall, 3 in all, between one open and one flush.
    fort->CraterFortHex({17, 16}, 1, 1, 1, 2, 3, 0);
    ASSERT_EQ(net.Count(RecordingReplicator::kOpenBatch), 1);
    ASSERT_EQ(net.Count(RecordingReplicator::kFlushBatch), 1);
    EXPECT_EQ(net.sends.front().kind, RecordingReplicator::kOpenBatch);
    EXPECT_EQ(net.sends.back().kind, RecordingReplicator::kFlushBatch);
    EXPECT_EQ(net.sends.back().a, 1);
    EXPECT_EQ(net.Count(RecordingReplicator::kAddToBatch), 3);
    for (const RecordingReplicator::Send& s : net.sends)
        if (s.kind == RecordingReplicator::kAddToBatch) {
            EXPECT_TRUE(s.cellThen & kHexPresent);
        }

    // A hex held by five neighbours becomes a crater: the health message
    // goes out while the cell is still whole.
    Fort* held = game.BringIntoPlay({". . . . . . .",
                                     " . . o o . . .",
                                     ". . o o o . .",
                                     " . . . o . . ."},
                                    kLeft, kTop);
    ASSERT_NE(held, nullptr);
    RecordingReplicator heldNet(held);
    held->CraterFortHex({17, 16}, 1, 1, 1, 0, 3, 0);
    ASSERT_EQ(heldNet.Count(RecordingReplicator::kHexHealth), 1);
    for (const RecordingReplicator::Send& s : heldNet.sends)
        if (s.kind == RecordingReplicator::kHexHealth) {
            EXPECT_EQ(s.a, 1);
            EXPECT_FALSE(s.cellThen & kHexCrater);
        }
    EXPECT_TRUE(held->Cell({17, 16}) & kHexCrater);
}

// Unlike the network tests, this one does not call OpenNetworkGame. A set, a loss with a cut-off
// piece and a heal must then all stay local.
TEST(HexEvents, SinglePlayerSendsNothing) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o o o . ."}, kLeft, 16);
    ASSERT_NE(fort, nullptr);
    RecordingReplicator net(fort);
    fort->SetFortHex({19, 16}, 2, 0);
    fort->CraterFortHex({17, 16}, 1, 1, 1, 2, 3, 0);
    fort->HealFortHex({16, 16}, 1);
    EXPECT_TRUE(net.sends.empty());
}

TEST(HexEvents, UnitsOfACutOffPieceAreFreedOnlyAfterTheRunningUnitWalk) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o o o u ."}, kLeft, 16);
    ASSERT_NE(fort, nullptr);
    FortUnit* unit = fort->occupancy[(HexPos{19, 16}).Index()];
    ASSERT_NE(unit, nullptr);
    // While a walk is open, a destroyed unit is unlinked and flagged but its memory is held back,
    // so code that stands on that unit in the list does not read freed memory.
    BeginFortUnitWalk(fort);
    fort->CraterFortHex({17, 16}, 1, 1, 1, 0, 3, 0);
    // Unlinked at once, still readable until the walk ends.
    EXPECT_EQ(fort->units->count, 0);
    EXPECT_EQ(unit->destroyed, 1u);
    EXPECT_EQ(fort->deferredUnitFreeCount, 1);
    // Releases the units held back. The unit pointer must not be read after this call, so the
    // count alone is checked.
    EndFortUnitWalk(fort);
    EXPECT_EQ(fort->deferredUnitFreeCount, 0);
}

TEST(HexEvents, PushFromAHexScalesWithStrength) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o o . . ."}, kLeft, 16);
    ASSERT_NE(fort, nullptr);
    // The push points from the hex towards the core with the given strength: 0.2 from a hex on the
    // +x side gives -0.2.
    fort->PushFortFromHex({17, 16}, 0.2f);
    EXPECT_NEAR(fort->velocityX, -0.2f, 1e-5f);
    EXPECT_NEAR(fort->velocityZ, 0.0f, 1e-4f);
    // Turned half round, the same hex pushes the other way.
    fort->velocityX = 0.0f;
    // Half a turn carries the hex to the -x side, so the sign flips. The velocity was set back to
    // 0 first so that the second push is measured by itself.
    fort->heading = 3.1415927f;
    fort->PushFortFromHex({17, 16}, 0.2f);
    EXPECT_NEAR(fort->velocityX, 0.2f, 1e-4f);
}

}  // namespace
}  // namespace velmora
