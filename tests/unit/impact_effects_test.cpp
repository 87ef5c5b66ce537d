/*
 * Checks what a moving object does at impact by calling its two effect methods directly, with no
 * flight or collision. Each test fills in a projectile row, launches an object from it, writes the
 * hit into the global LastHexHit and then looks at the forts, units or object pools. The effects
 * read that global when called, so a new hit has to be set up before the call it is meant for. The
 * row is read at that moment too, which lets one object run through several effect kinds.
 */
#include <gtest/gtest.h>

#include "fort/fort.h"
#include "fort/last_hex_hit.h"
#include "moving_object_fixture.h"
#include "platform/base/game_random.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"
#include "unit/moving_object.h"

namespace velmora {
namespace {

using test::MovingObjectGame;

class ImpactTest : public MovingObjectGame {
protected:
    // A hit on cell (x, y) of the fortress, as the resolvers leave it.
    static void HitOn(Fort* fort, uint32_t x, uint32_t y, int kind) {
        LastHexHit.fort = fort;
        LastHexHit.x = int32_t(x);
        LastHexHit.y = int32_t(y);
        // The unit is looked up when the hit is set up, and is null on a free or missing cell.
        // After a step that plants or replaces a unit, call this again, or the hit still names the
        // former occupant.
        LastHexHit.unit = fort->UnitAt(HexPos{x, y});
        LastHexHit.kind = kind;
    }
};

TEST_F(ImpactTest, ResourceObjectsMergeWithinAThousandUnits) {
    TheFortTuning().At(56) = 5.0f;   // crystal thresholds 5, 20, 50, 100
    TheFortTuning().At(60) = 20.0f;
    TheFortTuning().At(64) = 50.0f;
    TheFortTuning().At(68) = 100.0f;
    // The limit is strict: 999 apart merges, exactly 1000 does not.
    const struct {
        float distance;
        bool merges;
    } cases[] = {{999.0f, true}, {1000.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        Row(12).groupFlags = 0x10000;
        Row(12).effectKind = 7;
        MovingObject* big = Launch(12, 0, 0, 0, 0, 0, 0, kResourcePool);
        big->amount = 30.0f;
        big->age = 40;
        MovingObject* small = Launch(12, c.distance, 0, 0, 0, 0, 0, kResourcePool);
        small->amount = 25.0f;
        small->age = 40;
        // Merging is tried only when the lifetime runs out; the last step of this test shows
        // another hit kind just killing the object.
        LastHexHit.kind = kHitLifetimeEnd;
        small->ApplyKindEffect();
        if (c.merges) {
            EXPECT_EQ(small->dead, 1u);
            // The survivor takes the sum, 30 + 25 = 55, and its age starts again from 0.
            EXPECT_FLOAT_EQ(big->amount, 55.0f);
            EXPECT_EQ(big->age, 0);
            EXPECT_EQ(big->type, ProjTypeAt(53 + 2));  // reaches 5, 20 and 50
        } else {
            EXPECT_EQ(small->dead, 0u);
            EXPECT_EQ(small->age, 0);  // lives another lifetime
            EXPECT_FLOAT_EQ(big->amount, 30.0f);
        }
        // Both go back before the next round, so each case starts with just its own pair.
        big->Release(0);
        small->Release(0);
    }
    // After any other event the object only dies.
    MovingObject* o = Launch(12, 0, 0, 0, 0, 0, 0, kResourcePool);
    LastHexHit.kind = kHitGround;
    o->ApplyKindEffect();
    EXPECT_EQ(o->dead, 1u);
}

TEST_F(ImpactTest, KindFiveDamagesTheNeighboursInTheGrid) {
    Fort* fort = game_.BringIntoPlay({"o o", " o o"}, 0, 0);
    ASSERT_NE(fort, nullptr);
    Row(10).effectKind = 5;
    Row(10).effectDamage = 10.0f;
    MovingObject* o = Launch(10, 0, 0, 0);
    o->flags = kObjectCratersOtherHexes;
    HitOn(fort, 0, 0, kHitHex);
    o->ApplyKindEffect();
    EXPECT_EQ(HexHitPoints(fort->Cell(HexPos{0, 0})), 100u);  // the cell itself is not
    // Each neighbour loses the full 10, from 100 to 90.
    EXPECT_EQ(HexHitPoints(fort->Cell(HexPos{1, 0})), 90u);
    EXPECT_EQ(HexHitPoints(fort->Cell(HexPos{0, 1})), 90u);
    EXPECT_EQ(HexHitPoints(fort->Cell(HexPos{1, 1})), 100u);  // not a neighbour of (0, 0)
}

TEST_F(ImpactTest, KindThreePlantsAUnitOrFallsBackToDamage) {
    Fort* firing = game_.BringIntoPlay({"o"}, 16, 16, kFortPresent | kFortDrawn, 1);
    ASSERT_NE(firing, nullptr);
    // The map starts at column 15, so its first row is free, unit, free at x = 15, 16 and 17. The
    // steps below build on each other: the first fills (15, 16), which leaves (17, 16) as the only
    // free neighbour of the core for the second.
    Fort* struck = game_.BringIntoPlay({"o u o", " u u"}, 15, 16, kFortPresent | kFortDrawn, 2);
    ASSERT_NE(struck, nullptr);
    Row(10).effectKind = 3;
    Row(10).effectUnitType = int16_t(test::kTestUnitSmall);
    Row(10).effectDamage = 15.0f;
    MovingObject* o = Launch(10, 0, 0, 0);
    o->firingFort = firing;
    o->flags = kObjectDamagesOtherUnits;
    // A free cell: the unit is planted there, owned by the firing fortress.
    HitOn(struck, 15, 16, kHitHex);
    o->ApplyKindEffect();
    FortUnit* planted = struck->UnitAt(HexPos{15, 16});
    ASSERT_NE(planted, nullptr);
    EXPECT_EQ(planted->owner, firing);
    // An occupied cell with a free neighbour: the neighbour (17, 16).
    HitOn(struck, 16, 16, kHitUnit);
    o->ApplyKindEffect();
    ASSERT_NE(struck->UnitAt(HexPos{17, 16}), nullptr);
    EXPECT_EQ(struck->UnitAt(HexPos{17, 16})->owner, firing);
    // Now every neighbour of (16, 16) is occupied or missing: the hit cell
    // takes the damage (its own unit, 50 - 15).
    FortUnit* own = struck->UnitAt(kCoreHex);
    // With this factor at 1 the unit loses the whole 15.
    UnitTypeAt(test::kTestUnitSmall)->armour[0] = 1.0f;
    HitOn(struck, 16, 16, kHitUnit);
    o->ApplyKindEffect();
    EXPECT_FLOAT_EQ(own->hitPoints, 35.0f);
    // A taken-over unit on the hit cell is left alone.
    HitOn(struck, 17, 16, kHitUnit);
    // This unit was planted two steps earlier, so it stands on the struck fortress but belongs to
    // the firing one.
    const float before = struck->UnitAt(HexPos{17, 16})->hitPoints;
    o->ApplyKindEffect();
    EXPECT_FLOAT_EQ(struck->UnitAt(HexPos{17, 16})->hitPoints, before);
    // A hit on the firing fortress itself places nothing.
    HitOn(firing, 16, 16, kHitHex);
    // The only cell here is free, so nothing but the fortress being the shooter's own prevents
    // planting.
    o->ApplyKindEffect();
    EXPECT_EQ(firing->UnitAt(kCoreHex), nullptr);
}

TEST_F(ImpactTest, TypeTwentyFiveTakesTheUnitOver) {
    Fort* firing = game_.BringIntoPlay({"o"}, 16, 16, kFortPresent | kFortDrawn, 1);
    Fort* struck = game_.BringIntoPlay({"o u o"}, 15, 16, kFortPresent | kFortDrawn, 2);
    ASSERT_TRUE(firing && struck);
    *UnitTypeAt(25) = *UnitTypeAt(test::kTestUnitSmall);
    Row(10).effectKind = 3;
    // Type 25 replaces the occupant in place. Another type would go to a free neighbour, and here
    // both (15, 16) and (17, 16) are free.
    Row(10).effectUnitType = 25;
    MovingObject* o = Launch(10, 0, 0, 0);
    o->firingFort = firing;
    FortUnit* old = struck->UnitAt(kCoreHex);
    ASSERT_NE(old, nullptr);
    HitOn(struck, 16, 16, kHitUnit);
    o->ApplyKindEffect();
    FortUnit* now = struck->UnitAt(kCoreHex);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->owner, firing);
    EXPECT_EQ(now->type, UnitTypeAt(25));
    // Any of the six hex directions will do; the test does not pin which.
    EXPECT_LE(now->facingIndex, 5u);
    // The command unit is never taken.
    struck->commandUnit = now;
    HitOn(struck, 16, 16, kHitUnit);
    // The unit now belongs to the first firing fortress, so a third one shoots. The unit is then
    // foreign to the shooter, and only its being the command unit can save it.
    o->firingFort = struck == firing ? nullptr : game_.BringIntoPlay({"o"}, 16, 16, kFortPresent | kFortDrawn, 3);
    o->ApplyKindEffect();
    EXPECT_EQ(struck->UnitAt(kCoreHex), now);
    struck->commandUnit = nullptr;
    // A missing cell takes nothing.
    HitOn(struck, 20, 16, kHitHex);
    o->ApplyKindEffect();
    EXPECT_EQ(struck->UnitAt(HexPos{20, 16}), nullptr);
}

TEST_F(ImpactTest, EffectChoiceByResultKindAndFlags) {
    const struct {
        const char* name;
        int result;
        int kind;
        uint32_t groupFlags;
        // The bit that lets an effect appear depends on what was hit and whose it is: 0x10000 for
        // a unit, 0x40000 for another fortress's hex, 0x80000 for the shooter's own hex, 0x100000
        // for a shield.
        uint32_t objectFlags;
        bool ownFort;
        int expectedType;  // 0: none
    } cases[] = {
        {"hex hit on another fort", 1, kHitHex, 0, 0x40000, false, 41},
        {"hex hit on the own fort uses the next bit", 1, kHitHex, 0, 0x40000, true, 0},
        {"own fort with its bit", 1, kHitHex, 0, 0x80000, true, 41},
        {"shield drained", 3, kHitShield, 0, 0x100000, false, 43},
        {"unit hit, plain", 1, kHitUnit, 0, 0x10000, false, 41},
        {"unit hit with choice flag: second type", 1, kHitUnit, 0x800000, 0x10000, false, 42},
        {"unit hit on a plain unit becomes 78", 4, kHitUnit, 0, 0x10000, false, 78},
        {"chance 0 drops it", 1, kHitHex, 0x400, 0x40000, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fort* fort = game_.BringIntoPlay({"u o"}, 16, 16);
        ASSERT_NE(fort, nullptr);
        ProjType& t = Row(10);
        // Four different types, so the one that appears tells which slot was used. The slot is the
        // result less one: result 3 gives 43. The choice flag moves result 1 on to 42, and on a
        // plain unit result 4 ends as 78 instead of 65.
        t.impactEffect[0] = 41;
        t.impactEffect[1] = 42;
        t.impactEffect[2] = 43;
        t.impactEffect[3] = 65;
        t.groupFlags = c.groupFlags;
        // Serves as the chance only where group flag 0x400 is set; the other cases raise their
        // effect despite the 0.
        t.effectValue = 0.0f;
        MovingObject* o = Launch(10, fort->x, fort->height + 1.0f, fort->z);
        o->flags = c.objectFlags;
        // No firing fortress counts as a hit on another one.
        o->firingFort = c.ownFort ? fort : nullptr;
        // The unit stands at x = 16 and the free hex at x = 17.
        HitOn(fort, c.kind == kHitUnit ? 16 : 17, 16, c.kind);
        // New effects go in at the head of the list, so an unchanged head means none was raised.
        const MovingObject* before = fort->activeObjects.head;
        o->ImpactEffects(c.result);
        MovingObject* effect = fort->activeObjects.head;
        if (effect == before) effect = nullptr;  // nothing new
        if (c.expectedType) {
            ASSERT_NE(effect, nullptr);
            EXPECT_EQ(effect->type, ProjTypeAt(c.expectedType));
            EXPECT_NEAR(effect->position[1], 1.0f, 1e-5f);  // in the fortress's frame
        } else {
            EXPECT_EQ(effect, nullptr);
        }
        o->Release(0);
        fort->ResetFort();
    }
}

TEST_F(ImpactTest, EnergyGroupEffectsAndPushes) {
    Fort* fort = game_.BringIntoPlay({"u u"}, 16, 16);
    ASSERT_NE(fort, nullptr);
    FortUnit* unit = fort->UnitAt(kCoreHex);
    ASSERT_NE(unit, nullptr);
    Row(10).effectKind = 4;
    Row(10).effectValue = 12.7f;
    MovingObject* o = Launch(10, 0, 0, 0, 3.0f, 0, 4.0f);
    HitOn(fort, 16, 16, kHitUnit);
    o->ApplyKindEffect();
    // The fraction is cut off, not rounded: 12.7 gives 12.
    EXPECT_EQ(unit->actionOffCountdown, 12);
    Row(10).effectKind = 1;
    o->ApplyKindEffect();
    EXPECT_EQ(unit->energyOffCountdown, 12);
    // A hex hit does not reach a unit.
    HitOn(fort, 16, 16, kHitHex);
    // Cleared because the call before left 12 here; otherwise the check could not tell whether the
    // hex hit set it.
    unit->energyOffCountdown = 0;
    o->ApplyKindEffect();
    EXPECT_EQ(unit->energyOffCountdown, 0);
    // Kind 6 pushes: timer = rise speed, push += v x pull / seek speed.
    Row(10).effectKind = 6;
    Row(10).rise = 9.5f;
    Row(10).pull = 2.0f;
    Row(10).seekSpeed = 4.0f;
    fort->tick.push[0] = 7.0f;  // stale: cleared while the timer is 0
    fort->timers[0] = 0;
    // The velocity is (3, 0, 4) and the factor 2 / 4, so the push is 1.5 along x and 2 along z,
    // the latter kept in push[1]. Had the stale 7 stayed, the first would be 8.5. The timer drops
    // the fraction of 9.5.
    o->ApplyKindEffect();
    EXPECT_EQ(fort->timers[0], 9u);
    EXPECT_FLOAT_EQ(fort->tick.push[0], 1.5f);
    EXPECT_FLOAT_EQ(fort->tick.push[1], 2.0f);
    o->ApplyKindEffect();  // the timer runs: the push adds up
    EXPECT_FLOAT_EQ(fort->tick.push[0], 3.0f);
}

TEST_F(ImpactTest, KindTwoDamagesTheWholeEnergyGroup) {
    Fort* fort = game_.BringIntoPlay({"u u"}, 16, 16);
    ASSERT_NE(fort, nullptr);
    UnitTypeAt(test::kTestUnitSmall)->armour[0] = 1.0f;
    Row(10).effectKind = 2;
    Row(10).effectDamage = 60.0f;  // more than a unit's 50
    MovingObject* o = Launch(10, 0, 0, 0);
    o->flags = kObjectDamagesOtherUnits;
    FortUnit* a = fort->UnitAt(kCoreHex);
    FortUnit* b = fort->UnitAt(HexPos{17, 16});
    (void)b;
    HitOn(fort, 16, 16, kHitUnit);
    ASSERT_NE(a->energyGroup, nullptr);
    // Taken before the effect, so the checks cover the group as it stood when hit. The loop can
    // still read its members afterwards, since they are only marked for removal.
    const int members = a->energyGroup->count;
    ASSERT_GE(members, 1);
    o->ApplyKindEffect();
    for (int i = 0; i < members; ++i)
        EXPECT_EQ(static_cast<FortUnit*>(a->energyGroup->data[i])->removalRequested, 1u) << i;
    // A group of two, for example, makes 3.
    EXPECT_EQ(CountActive(kProjectilePool), 1 + members);  // the shot and one raised effect each
}

}  // namespace
}  // namespace velmora
