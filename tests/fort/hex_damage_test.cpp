/*
 * Drives the fortress damage code with small forts drawn as text rows and compares hit points,
 * unit state and return values with numbers worked out by hand. The cases go from damage spreading
 * between neighbouring hexes, through the knock on a flying fort, hits sent to a remote owner and
 * projectile flags, to unit shields and the fort-wide shield. Each test builds its own
 * FortGameFixture, changes type or tuning rows if it needs to, brings a fort into play and then
 * calls the entry point under test. Globals such as LastHexHit, TickIndex and Score carry part of
 * the results or conditions.
 */
#include "fort/hex_damage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fort/fort.h"
#include "game/game_clock.h"
#include "fort/fort_flags.h"
#include "fort/last_hex_hit.h"
#include "fort/shield_effect_table.h"
#include "frontend/front_end_state.h"
#include "game/unit_data.h"
#include "network/fort_replicator.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "support/fort/recording_fakes.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"

namespace velmora {
namespace {

using test::FortGameFixture;

uint32_t Hp(const Fort* f, uint32_t x, uint32_t y) { return HexHitPoints(f->Cell(HexPos{x, y})); }
bool Present(const Fort* f, uint32_t x, uint32_t y) { return f->IsHexPresent(HexPos{x, y}); }

// A block of plain hexes whose centre (20, 16) has all six neighbours: a
// hex held that firmly becomes a crater (present, 0 hit points) when lost.
const test::AsciiRows kPlainBlock = {
    "o o o o o",
    " o o o o o",
    "o o o o o",
    " o o o o o",
    "o o o o o",
};
// Rows 14 to 18 and columns 18 to 22, which puts (20, 16) in the middle. Moving the block means
// moving kCentre and the literal ranges in the tests that scan it.
constexpr int kBlockLeft = 18, kBlockTop = 14;
constexpr HexPos kCentre{20, 16};

struct SpreadCase {
    const char* name;
    // Indexed by the direction number given to StepHexDirection, so entry k belongs to the
    // neighbour in direction k.
    int32_t damage;
    // Expected hit points of the centre's six neighbours (0 for a crater).
    uint32_t neighbours[6];
    bool centreCratered;
};

// A plain hex holds 100 points, and what it cannot take is divided by six in whole numbers: 112
// leaves 12, so 2 each, while 105 leaves 5, and 5 / 6 is 0.
TEST(HexDamageSpread, LeftOverIsSharedWithTheCarry) {
    const SpreadCase cases[] = {
        {"less than the hit points", 40, {100, 100, 100, 100, 100, 100}, false},
        {"exactly the hit points: crater, nothing left", 100, {100, 100, 100, 100, 100, 100}, true},
        {"left-over 5: shares of 0 spread nothing", 105, {100, 100, 100, 100, 100, 100}, true},
        {"left-over 12: two to each neighbour", 112, {98, 98, 98, 98, 98, 98}, true},
    };
    for (const SpreadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new game for each case, because the hit leaves the fort damaged and the next case
        // counts from full hit points.
        FortGameFixture game;
        Fort* fort = game.BringIntoPlay(kPlainBlock, kBlockLeft, kBlockTop);
        ASSERT_NE(fort, nullptr);
        // The return value is the carry that no neighbour took, not the remainder of the division:
        // for 105 the 5 points that make no whole share are dropped and the result is still 0.
        EXPECT_EQ(ApplyHexDamageSpread(fort, 20, 16, c.damage, 1, 3), 0);
        EXPECT_TRUE(Present(fort, 20, 16));
        EXPECT_EQ((fort->Cell(kCentre) & kHexCrater) != 0, c.centreCratered);
        EXPECT_EQ(Hp(fort, 20, 16), c.centreCratered ? 0u : 100u - uint32_t(c.damage));
        for (int k = 0; k < kHexDirectionCount; ++k) {
            const HexPos n = StepHexDirection(kCentre, k);
            EXPECT_EQ(Hp(fort, n.x, n.y), c.neighbours[k]) << "neighbour " << k;
        }
        EXPECT_EQ(fort->lastAttacker, 3);
        // The alert is raised by the hit itself, so it is expected even in the case of 40, where
        // no hex is lost.
        EXPECT_GE(fort->AlertLevel(), 120u);
    }
}

TEST(HexDamageSpread, MissingNeighboursPassTheirShareOn) {
    FortGameFixture game;
    // (20, 16) has only its E and SE neighbours: it is lost, W, NW and NE
    // hand their shares of 2 on, so E takes 8 and SE 2; SW is missing too
    // and returns its 2 as the left-over.
    Fort* fort = game.BringIntoPlay({". o o", " . o o"}, 19, 16);
    ASSERT_NE(fort, nullptr);
    EXPECT_EQ(ApplyHexDamageSpread(fort, 20, 16, 112, 1, 3), 2);
    // With only two neighbours to hold it, the hex is removed outright instead of staying as a
    // crater.
    EXPECT_FALSE(Present(fort, 20, 16));
    // The carry grows by one share at each gap: 2 from W, 2 from NW and 2 from NE join E's own 2,
    // so 100 - 8 = 92. Once E has absorbed it, the carry starts again from nothing, and SE takes
    // just its own 2.
    EXPECT_EQ(Hp(fort, 21, 16), 92u);
    EXPECT_EQ(Hp(fort, 20, 17), 98u);
}

TEST(HexDamageSpread, ALivingUnitNeighbourTakesAllOfIt) {
    FortGameFixture game;
    // Installs itself as the game's sound sink on construction, so it has to exist before the hit
    // that should be heard.
    test::RecordingSoundSink sounds;
    // A unit (50 hit points) east of the centre: the whole left-over of 80
    // goes to it; it dies and keeps the excess 30 as its blast.
    Fort* fort = game.BringIntoPlay({"o o o", " o o o", "o o u", " o o o", "o o o"}, 19, 14);
    ASSERT_NE(fort, nullptr);
    FortUnit* unit = fort->UnitAt(HexPos{21, 16});
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(ApplyHexDamageSpread(fort, 20, 16, 180, 1, 3), 0);
    EXPECT_TRUE(fort->Cell(kCentre) & kHexCrater);
    // Hit points stop at 0 rather than going to 50 - 80 = -30; the missing 30 is kept in
    // blastDamage instead. The unit is only marked for removal, so the pointer can still be read
    // here.
    EXPECT_EQ(unit->hitPoints, 0.0f);
    EXPECT_EQ(unit->removalRequested, 1u);
    EXPECT_EQ(unit->blastDamage, 30.0f);
    for (int k = 0; k < kHexDirectionCount; ++k) {
        const HexPos n = StepHexDirection(kCentre, k);
        // The living unit takes the left-over whole, so the five plain neighbours must not have
        // received an even share of it.
        if (!(n == HexPos{21, 16})) {
            EXPECT_EQ(Hp(fort, n.x, n.y), 100u) << "neighbour " << k;
        }
    }
    ASSERT_FALSE(sounds.played.empty());
    EXPECT_EQ(sounds.played.back().id, 2);  // a unit of tech level 2
    // A dying unit absorbs nothing more: the damage comes back.
    EXPECT_EQ(ApplyHexDamageSpread(fort, 21, 16, 25, 1, 3), 25);
}

// A unit killed by spreading damage on a later tick of a frame is marked
// the same, but its positional loss sound waits for a first tick.
TEST(HexDamageSpread, AUnitLostOnALaterTickOfAFramePlaysNoSound) {
    FortGameFixture game;
    test::RecordingSoundSink sounds;
    Fort* fort = game.BringIntoPlay({"o o o", " o o o", "o o u", " o o o", "o o o"}, 19, 14);
    ASSERT_NE(fort, nullptr);
    FortUnit* unit = fort->UnitAt(HexPos{21, 16});
    ASSERT_NE(unit, nullptr);
    // Set after the fort is in play, so that only the hit runs on a later tick, and put back to 0
    // straight after the call because the variable outlives this test.
    TickIndex = 2;
    EXPECT_EQ(ApplyHexDamageSpread(fort, 20, 16, 180, 1, 3), 0);
    TickIndex = 0;
    EXPECT_EQ(unit->removalRequested, 1u);
    // Only positional sounds are ruled out; other kinds of call may still be recorded.
    for (const auto& p : sounds.played) EXPECT_NE(p.call, test::RecordingSoundSink::kAt) << p.id;
}

// Kind 1 passes the damage on unscaled. Kinds 2 and 3 multiply it by the unit type's contactFactor
// and then by a tuning value of their own: kind 2 gives 20 x 0.5 x 0.25 = 2.5 and leaves 47.5,
// kind 3 gives 20 x 0.5 x 2 = 20 and leaves 30.
TEST(HexDamageSpread, ContactKindsScaleWhatReachesAUnit) {
    const struct {
        int kind;
        float expectedHitPoints;
    } cases[] = {{1, 50.0f - 20.0f}, {2, 50.0f - 20.0f * 0.5f * 0.25f}, {3, 50.0f - 20.0f * 0.5f * 2.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        FortGameFixture game;
        TheFortTuning().At(0xf4) = 0.25f;
        TheFortTuning().At(0x10c) = 2.0f;
        UnitTypeAt(test::kTestUnitSmall)->contactFactor = 0.5f;
        Fort* fort = game.BringIntoPlay({"u"}, 16, 16);
        ASSERT_NE(fort, nullptr);
        EXPECT_EQ(ApplyHexDamageSpread(fort, 16, 16, 20, c.kind, 3), 0);
        EXPECT_FLOAT_EQ(fort->UnitAt(kCoreHex)->hitPoints, c.expectedHitPoints);
    }
}

TEST(HexDamageSpread, BorderHexesSpreadOnlyInsideTheGrid) {
    FortGameFixture game;
    // A load may leave hexes on the rim; their outside neighbours hold
    // nothing and pass their shares on.
    Fort* fort = game.BringIntoPlay({"o o", " o o"}, 0, 0);
    ASSERT_NE(fort, nullptr);
    // (0, 0): W, NW, NE, SW outside or missing; E (1, 0) and SE (0, 1) present.
    const int32_t left = ApplyHexDamageSpread(fort, 0, 0, 112, 1, 3);
    EXPECT_FALSE(Present(fort, 0, 0));
    // The left-over is 12, so shares are 2: W, NW and NE hand theirs on, and E takes 3 x 2 + 2 =
    // 8.
    EXPECT_EQ(Hp(fort, 1, 0), 100u - 8u);
    EXPECT_EQ(Hp(fort, 0, 1), 100u - 2u);
    // SW comes last in the walk and has nobody after it to pass its share to, so that 2 is
    // returned.
    EXPECT_EQ(left, 2);
    // A position off the grid absorbs nothing: the whole damage comes back, and the negative
    // coordinate must not be used as an index.
    EXPECT_EQ(ApplyHexDamageSpread(fort, -1, 40, 7, 1, 3), 7);
}

// At 200 damage the factor 200 x 0.005 is 1, so m is just massFactor times the distance. With 0.1,
// m = 1.004 and t comes to about 0.241 radians, above the limit, so the roll stops at 0.1396,
// which is 8 degrees.
TEST(HexDamage, KnockTiltsAFlyingFortFromTwoHundred) {
    const struct {
        const char* name;
        float damage;
        uint32_t flags;
        float massFactor;
        float expectedRoll;
    } cases[] = {
        {"199 never knocks", 199.0f, kFortPresent | kFortDrawn, 0.01f, 0.0f},
        {"200 on a fortress that does not fly", 200.0f, kFortPresent, 0.01f, 0.0f},
        // m = 0.01 x 10.04 x 200 x 0.005 = 0.1004; t = (1 - 1/(m^2 + 1)) x 0.48.
        {"200 flying", 200.0f, kFortPresent | kFortDrawn, 0.01f, (1.0f - 1.0f / (0.1004f * 0.1004f + 1.0f)) * 0.48f},
        {"a heavy knock stops at 8 degrees", 200.0f, kFortPresent | kFortDrawn, 0.1f, 0.13962634f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FortGameFixture game;
        Fort* fort = game.BringIntoPlay({"o"}, 20, 16, c.flags);
        ASSERT_NE(fort, nullptr);
        fort->massFactor = c.massFactor;
        // Both angles start from zero so that the values read afterwards are the knock alone.
        fort->pitch = fort->roll = 0.0f;
        // (20, 16) lies 10.04 along +x from the centre: the second tilt only.
        KnockFortFromHit(fort, HexPos{20, 16}, c.damage, nullptr);
        EXPECT_NEAR(fort->roll, c.expectedRoll, 1e-5f);
        EXPECT_NEAR(fort->pitch, 0.0f, 1e-6f);
    }
}

// Records the hits a fortress owned elsewhere sends to its owner.
class HitRecorder final : public FortReplicator {
public:
    // The recorder hooks itself into the fort and unhooks on destruction, so the fort must outlive
    // it. In the test below it is declared after the game and is therefore destroyed first.
    explicit HitRecorder(Fort* fort) : fort_(fort) { fort->replicator = this; }
    ~HitRecorder() override { fort_->replicator = nullptr; }
    void SendHexDamage(int message, HexPos pos, float damage, const MovingObject* projectile) override {
        // Stores the projectile's network id instead of its pointer, with 0 standing for no
        // projectile.
        sends.push_back({message, pos, damage, projectile ? int(projectile->networkId) : 0});
    }
    struct Send {
        int message;
        HexPos pos;
        float damage;
        int projectile;
    };
    std::vector<Send> sends;

private:
    Fort* fort_;
};

// Each entry point has its own message number. Without a projectile only the cell entry point
// still sends; the other two apply the damage locally even though the fort is not authoritative.
TEST(HexDamage, AFortOwnedElsewhereGetsTheHitSent) {
    enum Entry { kNeighbours, kCell, kUnitOrCrater };
    const struct {
        const char* name;
        Entry entry;
        bool withProjectile;
        int expectedMessage;  // 0: applied here
    } cases[] = {
        {"neighbours with a projectile", kNeighbours, true, 38},
        {"neighbours without projectile", kNeighbours, false, 0},
        {"the cell with a projectile", kCell, true, 37},
        {"the cell without projectile still sends", kCell, false, 37},
        {"unit or crater with a projectile", kUnitOrCrater, true, 36},
        {"unit or crater without projectile", kUnitOrCrater, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FortGameFixture game;
        FortGameFixture::OpenNetworkGame();
        Fort* fort = game.BringIntoPlay(kPlainBlock, kBlockLeft, kBlockTop);
        ASSERT_NE(fort, nullptr);
        // Clearing this marks the fort as owned by another machine; the default would let each hit
        // be applied here.
        fort->authoritative = 0;
        HitRecorder recorder(fort);
        MovingObjectList shotLists[2];
        MovingObject shot(&shotLists[0], &shotLists[1]);
        shot.networkId = 77;
        shot.shooterId = 1;
        MovingObject* projectile = c.withProjectile ? &shot : nullptr;
        // Reset so that finding this fort in LastHexHit further down proves that the current case
        // wrote it.
        LastHexHit = LastHexHitRecord{};
        if (c.entry == kNeighbours) DamageHexCell(fort, kCentre, 60.0f, projectile);
        if (c.entry == kCell) DamageHexCellAt(fort, kCentre, 60.0f, projectile);
        if (c.entry == kUnitOrCrater) ApplyHexDamage(fort, kCentre, 60.0f, projectile);
        if (c.expectedMessage) {
            ASSERT_EQ(recorder.sends.size(), 1u);
            EXPECT_EQ(recorder.sends[0].message, c.expectedMessage);
            EXPECT_EQ(recorder.sends[0].pos, kCentre);
            EXPECT_EQ(recorder.sends[0].damage, 60.0f);
            EXPECT_EQ(recorder.sends[0].projectile, c.withProjectile ? 77 : 0);
            // The hit is remembered locally although its damage is left to the owner.
            EXPECT_EQ(LastHexHit.fort, fort);
            for (uint32_t y = 14; y <= 18; ++y)
                for (uint32_t x = 18; x <= 22; ++x) EXPECT_EQ(Hp(fort, x, y), 100u);
        } else {
            EXPECT_TRUE(recorder.sends.empty());
            // For the neighbours entry the 60 is split six ways, so the east hex drops by 10 to
            // 90. For the unit-or-crater entry the centre itself takes all 60 and keeps 40.
            const uint32_t damaged = c.entry == kNeighbours ? Hp(fort, 21, 16) : Hp(fort, 20, 16);
            EXPECT_EQ(damaged, c.entry == kNeighbours ? 90u : 40u);
        }
    }
}

// Whose fort fired is decided by comparing firingFort with the fort that is hit. Units and hexes
// have separate bits for own and other forts, so a shot may pass one check and fail the other.
TEST(HexDamage, ProjectileFlagsDecideWhatItHits) {
    const struct {
        const char* name;
        uint32_t flags;
        bool ownFort;
        bool unitHit;
        bool hexHit;
    } cases[] = {
        {"another fort's shot without damage bits", 0, false, false, false},
        {"units of other forts", kObjectDamagesOtherUnits, false, true, false},
        {"own units need their own bit", kObjectDamagesOtherUnits, true, false, false},
        {"own units", kObjectDamagesOwnUnits, true, true, false},
        {"craters other forts", kObjectCratersOtherHexes, false, false, true},
        {"craters its own fort", kObjectCratersOwnHexes, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FortGameFixture game;
        // With this factor at 1 the 20 damage reaches the unit in full, giving 50 - 20 = 30.
        UnitTypeAt(test::kTestUnitSmall)->armour[0] = 1.0f;
        Fort* fort = game.BringIntoPlay({"u o"}, 16, 16);
        ASSERT_NE(fort, nullptr);
        MovingObjectList shotLists[2];
        MovingObject shot(&shotLists[0], &shotLists[1]);
        shot.flags = c.flags;
        shot.firingFort = c.ownFort ? fort : nullptr;
        ApplyHexDamage(fort, kCoreHex, 20.0f, &shot);
        // The kind of thing hit is recorded even when the shot's flags keep it from doing damage.
        EXPECT_EQ(LastHexHit.kind, kHitUnit);
        EXPECT_EQ(fort->UnitAt(kCoreHex)->hitPoints, c.unitHit ? 30.0f : 50.0f);
        ApplyHexDamage(fort, HexPos{17, 16}, 20.0f, &shot);
        EXPECT_EQ(LastHexHit.kind, kHitHex);
        EXPECT_EQ(Hp(fort, 17, 16), c.hexHit ? 80u : 100u);
    }
}

TEST(HexDamage, NoDamageFlagZeroesEveryHit) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({"u o"}, 16, 16);
    ASSERT_NE(fort, nullptr);
    // No projectile is passed below, so projectile flags play no part and this fort flag alone has
    // to stop both the unit and the hex damage.
    fort->damageFlags |= kFortNoDamage;
    DamageHexCellAt(fort, kCoreHex, 20.0f, nullptr);
    DamageHexCellAt(fort, HexPos{17, 16}, 20.0f, nullptr);
    EXPECT_EQ(fort->UnitAt(kCoreHex)->hitPoints, 50.0f);
    EXPECT_EQ(Hp(fort, 17, 16), 100u);
}

// A hit report from another machine carries its damage as a float: one too
// big for whole points takes everything, and one below zero must not raise
// a hex's points past its field into the cell's other bits.
TEST(HexDamage, HitsBeyondWholePointsAreClampedNotWrapped) {
    struct Case {
        const char* name;
        // Converting a float outside the int range is undefined in C++, and 3.0e9 already lies
        // above 2147483647, so the clamp has to happen while the value is still a float.
        float damage;
        bool centreLost;
    } const cases[] = {
        {"far beyond an int", 2.96187e26f, true},
        {"just beyond an int", 3.0e9f, true},
        {"below zero", -50.0f, false},
        {"the lowest float", -3.0e38f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FortGameFixture game;
        Fort* fort = game.BringIntoPlay(kPlainBlock, kBlockLeft, kBlockTop);
        ASSERT_NE(fort, nullptr);
        // Copies the raw cells, not just their hit points, so that a change to the other bits
        // packed into a cell shows up too.
        std::vector<HexCell> before(std::begin(fort->hexGrid), std::end(fort->hexGrid));
        ApplyHexDamage(fort, kCentre, c.damage, nullptr);
        EXPECT_EQ(Hp(fort, 20, 16) == 0u, c.centreLost);
        for (size_t i = 0; i < before.size(); ++i) {
            const HexCell now = fort->hexGrid[i];
            // No cell may gain points, which is how a wrapped or negative subtraction would
            // appear, in the centre or in a neighbour reached by the spread.
            EXPECT_LE(HexHitPoints(now), HexHitPoints(before[i])) << "cell " << i;
            if (!c.centreLost) {
                EXPECT_EQ(now, before[i]) << "cell " << i;
            }
        }
    }
}

TEST(HexDamage, AHitIsCountedForAPlayerShooterOnly) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({"o o o"}, 15, 16);
    ASSERT_NE(fort, nullptr);
    MovingObjectList shotLists[2];
    MovingObject shot(&shotLists[0], &shotLists[1]);
    shot.shooterId = 2;
    DamageHexCellAt(fort, kCoreHex, 1.0f, &shot);
    // 0x12 has the same low four bits as player 2, so a count that looked at those bits alone
    // would give 2 below instead of 1.
    shot.shooterId = 0x12;  // a structure's
    DamageHexCellAt(fort, kCoreHex, 1.0f, &shot);
    DamageHexCellAt(fort, kCoreHex, 1.0f, nullptr);
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, 2, 9), 1);
}

// A shielding unit on the core cell with energy 100: S = 100 x factor.
struct ShieldCase {
    const char* name;
    float factor;
    // Written to the type's areaFootprint, which is where the effect row is looked up.
    int effectRow;     // shield-effect row of the unit's type
    uint32_t inBand;   // the walk found the object in its band
    float damage;
    float expectedLeft;
    float expectedEnergy;
    // 0 when nothing was absorbed, 3 for an ordinary row and 4 for the flag-1 row.
    int expectedCode;
};

// With S = 100 and d = 50 half the strength is used, so half the energy stays: 50. With S = 25 the
// unit stops 25, passes on 25 and is empty. Row 4 passes on the same amounts, but its energy stays
// at 100.
TEST(HexShields, UnitsAbsorbByTheirEnergy) {
    const ShieldCase cases[] = {
        {"S > d keeps the rest in proportion", 1.0f, 0, 1, 50.0f, 0.0f, 50.0f, 3},
        {"S = d absorbs all and leaves no energy", 0.5f, 0, 1, 50.0f, 0.0f, 0.0f, 3},
        {"S < d drains all and passes the rest", 0.25f, 0, 1, 50.0f, 25.0f, 0.0f, 3},
        {"a flag-1 row keeps its energy", 1.0f, 4, 1, 50.0f, 0.0f, 100.0f, 4},
        {"a flag-1 row that cannot hold it", 0.25f, 4, 1, 50.0f, 25.0f, 100.0f, 4},
        {"S = 0 absorbs nothing", 0.0f, 0, 1, 40.0f, 40.0f, 100.0f, 0},
        {"S = d = 0 divides by nothing", 0.0f, 0, 1, 0.0f, 0.0f, 100.0f, 0},
        {"a unit out of the band does not shield", 1.0f, 0, 0, 40.0f, 40.0f, 100.0f, 0},
    };
    for (const ShieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        FortGameFixture game;
        Fort* fort = game.BringIntoPlay({"u"}, 16, 16);
        ASSERT_NE(fort, nullptr);
        FortUnit* unit = fort->UnitAt(kCoreHex);
        ASSERT_NE(unit, nullptr);
        unit->energyLevel = 100.0f;
        unit->shield = UnitShield{1, c.factor, 0.0f, 1.0f, c.inBand, 0};
        // its shield covers the cell, above every hit
        fort->footprints.RemoveUnit(unit);
        // Replaces the footprint entry made when the fort came into play; the old one is taken out
        // first so the unit is not entered twice.
        fort->footprints.AddUnit(unit, 1000.0f, kCoreHex.x, kCoreHex.y);
        UnitTypeAt(test::kTestUnitSmall)->areaFootprint = uint8_t(c.effectRow);
        // Starts at a value no case expects, so a path that forgets to write the code fails even
        // where 0 is right.
        int code = -1;
        const float left = AbsorbHexHit(fort, kCoreHex, c.damage, 0.0f, nullptr, &code);
        EXPECT_FLOAT_EQ(left, c.expectedLeft);
        EXPECT_FLOAT_EQ(unit->energyLevel, c.expectedEnergy);
        // The case with S and d both zero would give 0 / 0, which is NaN, if the proportion were
        // computed without a check.
        EXPECT_FALSE(std::isnan(unit->energyLevel));
        EXPECT_EQ(code, c.expectedCode);
        EXPECT_EQ(unit->shield.absorbed, c.expectedCode != 0 ? 1u : 0u);
        // The alert rises even when the shield stops nothing, as in the out-of-band case.
        EXPECT_GE(fort->AlertLevel(), 120u);
    }
}

TEST(HexShields, EffectRowsOutsideTheTableUseRowZero) {
    UnitType type{};
    const struct {
        uint8_t row;
        int16_t flag;
    } cases[] = {{0, 0}, {4, 1}, {27, 0}, {28, 0}, {200, 0}};
    for (const auto& c : cases) {
        type.areaFootprint = c.row;
        EXPECT_EQ(ShieldEffectRowOf(&type).flag, c.flag) << int(c.row);
    }
    // A null type is accepted as well and gives an unflagged row.
    EXPECT_EQ(ShieldEffectRowOf(nullptr).flag, 0);
    // Flags are checked to be 0 or 1, so their sum is the number of flagged rows. A sum of 1
    // together with row 4 being set means that no other row is flagged.
    int flagged = 0;
    for (const ShieldEffectRow& row : ShieldEffectTable) {
        EXPECT_EQ(row.value, 0);
        EXPECT_TRUE(row.flag == 0 || row.flag == 1);
        flagged += row.flag;
    }
    EXPECT_EQ(ShieldEffectTable[4].flag, 1);
    EXPECT_EQ(flagged, 1);
}

TEST(HexShields, TheFortWideShieldDrainsItsShieldUnits) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({"u u o"}, 15, 16);
    ASSERT_NE(fort, nullptr);
    FortUnit* a = fort->UnitAt(HexPos{15, 16});
    FortUnit* b = fort->UnitAt(kCoreHex);
    // Make both class-6 shield units; row 6 drains 0.5 per point and sets
    // the countdown to 12.
    UnitType& shieldRow = *UnitTypeAt(6);
    shieldRow.typeParams[0] = 0.5f;
    // The fraction is cut off, not rounded, when it becomes the countdown: 12.9 gives 12.
    shieldRow.typeParams[1] = 12.9f;
    // Both units are of this one type, so a single write turns both into shield units. Their drain
    // parameters then come from the row numbered like the class, not from their own type's row.
    UnitTypeAt(test::kTestUnitSmall)->unitClass = 6;
    a->energyLevel = b->energyLevel = 10.0f;
    int code = 0;
    AbsorbFortHit(fort, 60.0f, nullptr, &code);
    EXPECT_EQ(code, kHexHitShieldHeld);
    EXPECT_FLOAT_EQ(a->energyLevel, 10.0f - 30.0f * 0.5f);  // may go below 0
    EXPECT_FLOAT_EQ(b->energyLevel, -5.0f);
    EXPECT_EQ(fort->absorbedHitCountdown, 12);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Damage is handed from hex to hex, so the first thing checked is that the call returns at all
// when every hex can pass its excess on to others that are still standing.
TEST(HexDamageSpread, AHugeHitAtTheCoreOfAFullFortEnds) {
    FortGameFixture game;
    test::AsciiRows rows;
    for (int y = 1; y <= 30; ++y) {
        // Rows start at y = 1, and the leading space falls on odd grid rows, the same stagger as
        // in the hand-drawn forts.
        std::string row = (y & 1) ? " " : "";
        for (int x = 1; x <= 30; ++x) row += x > 1 ? " o" : "o";
        rows.push_back(row);
    }
    Fort* fort = game.BringIntoPlay(rows, 1, 1);
    ASSERT_NE(fort, nullptr);
    int before = 0;
    for (HexCell cell : fort->hexGrid) before += (cell & kHexPresent) ? 1 : 0;
    // 30 x 30 hexes confirm that the whole drawing was loaded; at 100 points each they hold the
    // 90000 used as the bound below.
    ASSERT_EQ(before, 900);
    DamageHexCellAt(fort, kCoreHex, 100000.0f, nullptr);
    int left = 0, hitPoints = 0;
    for (HexCell cell : fort->hexGrid)
        if (cell & kHexPresent) ++left, hitPoints += int(HexHitPoints(cell));
    // 90000 hit points could not take 100000: the core stays, and what is
    // left standing is a fraction of the fortress.
    EXPECT_TRUE(fort->IsHexPresent(kCoreHex));
    // A loose bound on purpose: it shows that points were lost without fixing how far the spread
    // gets.
    EXPECT_LT(hitPoints, 90000);
}

}  // namespace
}  // namespace velmora
