/*
 * Checks what a collision pass does to a moving object whose path meets a fortress, the ground or
 * a placed shape. A test sets up a target with HitFort or ShapeInSector, makes an object with
 * Shot, calls CollideWithForts and reads the outcome from the global LastHexHit, the object's own
 * fields and the target's hit points. The heights of the path's two ends, sorted into bands by
 * FortResolverList, decide which fortress tests run. Tuning and sector maps are global, so SetUp
 * sets the first and TearDown empties the second.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "fort/fort.h"
#include "fort/last_hex_hit.h"
#include "moving_object_fixture.h"
#include "platform/debug/position_key.h"
#include "unit/moving_object.h"
#include "unit/structure_health.h"
#include "unit/unit_drops.h"
#include "unit/world_structures.h"
#include "world/sector_maps.h"
#include "render/instance/model_instance.h"
#include "world/cell_set.h"
#include "world/collision_shape.h"
#include "world/object_cells.h"

namespace velmora {
namespace {

using test::kHitFlags;
using test::MovingObjectGame;

// Shared by the tuning and the test fortress. Literal heights in the tests depend on it: with a
// top of 2 the upper level is 8, so a flight at 6.5 lies between base and top only while this
// stays near 6.
constexpr float kBase = 6.0f;

class HitTest : public MovingObjectGame {
protected:
    void SetUp() override {
        MovingObjectGame::SetUp();
        TheFortTuning().At(0x1a8) = 0.0f;
        TheFortTuning().At(412) = kBase;
    }
    void TearDown() override {
        // The shapes are locals of the test body and are gone by now. An ASSERT that leaves a test
        // early skips that test's own Clear, so the maps are emptied here before another test can
        // look in them.
        ClearSectorMaps();
        MovingObjectGame::TearDown();
    }
    // A fortress of plain hexes round the core at the base height, taking
    // part in every kind of hit.
    Fort* HitFort(const test::AsciiRows& rows = {"o o o", " o o o", "o o o"}, int left = 15, int top = 15) {
        Fort* fort = game_.BringIntoPlay(rows, left, top, kHitFlags);
        // The tests assert on the result before they use it, because null comes back when the
        // fortress could not be brought into play.
        if (!fort) return nullptr;
        fort->height = kBase;
        // Measured from the base, so the highest level is 6 + 2 = 8.
        fort->topHeight = 2.0f;
        fort->boundingReach = 30.0f;
        // Eight times the reach above: 8 x 30 = 240.
        fort->boundingReach8 = 240.0f;
        for (float& h : fort->heightGrid) h = 1.0f;
        return fort;
    }
    // An object checked this tick, from `from` to `to`.
    MovingObject* Shot(int row, const float from[3], const float to[3], float speed = 1.0f) {
        // Launch places the object at the end of the path. The velocity points straight down
        // whatever the path is; it gives the object a speed, which decides between collecting and
        // damaging in the resource test, and does not move it here.
        MovingObject* o = Launch(row, to[0], to[1], to[2], 0.0f, -speed, 0.0f);
        // Fortress checks and world checks each remember their own last position. Both are set
        // back to the start, so either check sees the whole stretch from `from` to `to`.
        for (int k = 0; k < 3; ++k) o->lastCheckedPosition[k] = o->lastWorldCheckPosition[k] = from[k];
        o->flags = kObjectCollides | kObjectFortChecks | kObjectWorldChecks | kObjectCratersOtherHexes;
        // An untouched hex has 100 hit points, so one full hit leaves the 70 that the tests
        // expect.
        o->damage = 30.0f;
        return o;
    }
};

TEST_F(HitTest, HeightBandsChooseTheResolvers) {
    // Levels: top 2 + 6 = 8, base 6, floor 0. b(y) counts the levels at or
    // above y.
    const float heights[4] = {10.0f, 7.0f, 3.0f, -1.0f};  // b = 0, 1, 2, 3
    // Four entries for each current band, indexed by the last band within them. From 10 down to 3
    // is last 0, current 2: index 8, resolver list 2. Swapping the two ends gives index 2 and list
    // 3, so direction matters.
    const int expected[16] = {0, 1, 3, 3, 1, 1, 3, 3, 2, 2, 4, 0, 2, 2, 0, 0};
    for (int current = 0; current < 4; ++current)
        for (int last = 0; last < 4; ++last)
            EXPECT_EQ(FortResolverList(heights[last], heights[current], 2.0f), expected[last + 4 * current])
                << "last " << last << " current " << current;
    // The levels themselves count as below: y = top is band 1.
    EXPECT_EQ(FortResolverList(8.0f, 8.0f, 2.0f), kResolveHexes);
}

// Both ends lie above the level at 8, which is index 0 of the band table. The pass still moves the
// last checked position up to the object and marks the fortress as nearby, so the next check
// starts from 10 and not from 12.
TEST_F(HitTest, AboveEveryTopNothingIsTested) {
    Fort* fort = HitFort();
    ASSERT_NE(fort, nullptr);
    const float from[3] = {0, 12, 0}, to[3] = {0, 10, 0};
    MovingObject* o = Shot(10, from, to);
    o->CollideWithForts();
    EXPECT_EQ(LastHexHit.kind, kHitNothing);
    EXPECT_EQ(HexHitPoints(fort->Cell(kCoreHex)), 100u);
    EXPECT_EQ(o->lastCheckedPosition[1], 10.0f);
    EXPECT_EQ(o->nearbyCheckCounter, 0);
    EXPECT_TRUE(o->nearbyFortMask & (1u << fort->index));
}

TEST_F(HitTest, ComingDownThroughTheDeckHitsTheHexBelow) {
    Fort* fort = HitFort();
    ASSERT_NE(fort, nullptr);
    const HexCentre c = HexCellCentre(HexPos{15, 16});
    // From above the top to between the base and the floor (index 8): the
    // hex walk finds nothing (above the surface, then below the fortress),
    // the deck plane finds (15, 16).
    const float from[3] = {c.x, 9.0f, c.z}, to[3] = {c.x, 4.0f, c.z};
    MovingObject* o = Shot(10, from, to);
    o->CollideWithForts();
    EXPECT_EQ(LastHexHit.kind, kHitHex);
    EXPECT_EQ(LastHexHit.fort, fort);
    EXPECT_EQ(LastHexHit.x, 15);
    // The object is put back just above the deck, at 6.1, and not left at its end height of 4.
    EXPECT_FLOAT_EQ(o->position[1], kBase + 0.1f);
    EXPECT_EQ(HexHitPoints(fort->Cell(HexPos{15, 16})), 70u);
}

TEST_F(HitTest, ASlowResourceObjectIsCollectedAFastOneDoesDamage) {
    const struct {
        const char* name;
        float speed;
        float crystal;
        uint32_t hitPoints;
    } cases[] = {{"slow", 1.0f, 5.0f, 100u}, {"fast", 200.0f, 0.0f, 70u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fort* fort = HitFort();
        ASSERT_NE(fort, nullptr);
        fort->crystal = 0.0f;
        // This group bit on the row, with an amount on the object, makes the hit a delivery: at
        // speed 1 the fortress gains the 5 crystal and the hex keeps its 100, while at speed 200
        // the hex loses 30 and no crystal arrives.
        Row(11).groupFlags = 0x10000;
        const HexCentre cell = HexCellCentre(HexPos{15, 16});
        const float from[3] = {cell.x, 9.0f, cell.z}, to[3] = {cell.x, 4.0f, cell.z};
        MovingObject* o = Shot(11, from, to, c.speed);
        o->amount = 5.0f;
        o->CollideWithForts();
        EXPECT_FLOAT_EQ(fort->crystal, c.crystal);
        EXPECT_EQ(HexHitPoints(fort->Cell(HexPos{15, 16})), c.hitPoints);
        // Object and fortress are both removed, so the second case starts with a new hex at 100
        // hit points.
        o->Release(0);
        fort->ResetFort();
    }
}

// The hit is still found and recorded; only its effect is gone, as the object's damage drops to 0
// and the hex keeps 100.
TEST_F(HitTest, AFortThatTakesNoDamageZeroesTheShot) {
    Fort* fort = HitFort();
    ASSERT_NE(fort, nullptr);
    fort->damageFlags |= kFortNoDamage;
    const HexCentre c = HexCellCentre(HexPos{15, 16});
    const float from[3] = {c.x, 9.0f, c.z}, to[3] = {c.x, 4.0f, c.z};
    MovingObject* o = Shot(10, from, to);
    o->CollideWithForts();
    EXPECT_EQ(LastHexHit.kind, kHitHex);
    EXPECT_EQ(o->damage, 0.0f);
    EXPECT_EQ(HexHitPoints(fort->Cell(HexPos{15, 16})), 100u);
}

TEST_F(HitTest, TheHexWalkHitsAlongTheDeck) {
    Fort* fort = HitFort();
    ASSERT_NE(fort, nullptr);
    // Level flight between base and top (index 5), west to east into the
    // middle row, with the unit-hit and hex-hit effect bits.
    const HexCentre c = HexCellCentre(HexPos{15, 16});
    const float from[3] = {c.x - 3.0f * HexSize, 6.5f, c.z}, to[3] = {c.x + HexSize, 6.5f, c.z};
    Row(10).impactEffect[0] = 30;
    MovingObject* o = Shot(10, from, to);
    o->flags |= 0x40000 | kObjectDiesAtLifetime;
    o->CollideWithForts();
    EXPECT_EQ(LastHexHit.kind, kHitHex);
    EXPECT_EQ(HexHitPoints(fort->Cell(HexPos{15, 16})), 70u);
    // The path runs on past the centre, so a position west of it shows that the object stopped at
    // the near side of the hex.
    EXPECT_LT(o->position[0], c.x);
    EXPECT_EQ(o->dead, 1u);
    // The impact effect is the fortress's own object, in its frame.
    ASSERT_NE(fort->activeObjects.head, nullptr);
    EXPECT_EQ(fort->activeObjects.head->type, ProjTypeAt(30));
}

TEST_F(HitTest, BelowTheFloorOnBothEndsNoFortIsTested) {
    Fort* fort = HitFort();
    ASSERT_NE(fort, nullptr);
    const float from[3] = {0, -1.0f, 0}, to[3] = {0.1f, -2.0f, 0};
    MovingObject* o = Shot(10, from, to);
    // Both ends are below height 0, where a world check would report a ground hit and hide what
    // the fortress tests did.
    o->flags &= ~kObjectWorldChecks;
    o->CollideWithForts();
    EXPECT_EQ(LastHexHit.kind, kHitNothing);
}

TEST_F(HitTest, TheGroundIsHitAtHeightZero) {
    const struct {
        const char* name;
        float from[3], to[3];
        float expected[3];
    } cases[] = {
        {"crossing", {0, 2, 0}, {4, -2, 8}, {2, 0, 4}},
        {"both ends below: where it is", {0, -1, 0}, {4, -2, 8}, {4, 0, 8}},
        {"both ends at the ground", {0, 0, 0}, {4, 0, 8}, {4, 0, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Row(10).impactEffect[0] = 30;
        MovingObject* o = Shot(10, c.from, c.to);
        o->flags = kObjectCollides | kObjectWorldChecks | 0x800000 | kObjectDiesAtLifetime;
        o->CollideWithForts();
        EXPECT_EQ(LastHexHit.kind, kHitGround);
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(o->position[k], c.expected[k]);
        EXPECT_FLOAT_EQ(o->lastWorldCheckPosition[0], c.expected[0]);
        EXPECT_EQ(o->dead, 1u);
        ASSERT_EQ(CountActive(kEffectPool), 1);
        EXPECT_FLOAT_EQ(ActiveObjects[kEffectPool].head->position[0], c.expected[0]);
        // Effect and object are released, so the count of one effect holds for each case.
        ActiveObjects[kEffectPool].head->Release(0);
        o->Release(0);
    }
}

// A placed object's shape whose top is at height 5: a move ending below it
// hits.
class LedgeShape final : public ObjectCollisionShape {
public:
    // Only the end of the move decides. The contact is optional, and its point keeps the x and z
    // of the end with the height of the ledge.
    int TestPoint(const float from[3], const float to[3], ShapeContact* contact) override {
        (void)from;
        if (to[1] >= 5.0f) return 0;
        if (contact) contact->point[0] = to[0], contact->point[1] = 5.0f, contact->point[2] = to[2];
        return 1;
    }
};

// Gives the shape an instance whose cell set names the one sector of (x, z).
class ShapeInSector {
public:
    ShapeInSector(ObjectCollisionShape* shape, float x, float z) {
        CellSetArray built;
        CellSetArray::Builder b = built.BeginBuild();
        built.AddKey(b, SectorKeyAt(x, z));
        built.EndBuild(b);
        // The instance takes over the released cell set, and the destructor frees it. The shape is
        // attached to this instance, so this helper must stay alive as long as the shape is looked
        // up.
        instance_.cells = MakeCellSet(built).release();
        shape->AttachToModel(&instance_);
    }
    ~ShapeInSector() { FreeObjectCells(&instance_); }

private:
    ModelInstance instance_;
};

TEST_F(HitTest, AWorldShapeInTheSectorStopsTheShot) {
    LedgeShape mountain, building;
    WorldObject deposit;
    deposit.hitPoints = deposit.maxHitPoints = 100.0f;
    deposit.typeParams[kDepositSalvageParam] = 1.0f;
    StructureHealth health(&deposit, kIdentityMatrix4);
    building.health = &health;
    const float from[3] = {100, 8, 100}, to[3] = {102, 4, 100};
    ShapeInSector mountainCells(&mountain, to[0], to[2]), buildingCells(&building, to[0], to[2]);
    ASSERT_TRUE(SectorMaps[kMountainMap].BuildFromList({&mountain}));
    Row(10).impactEffect[0] = 30;
    MovingObject* o = Shot(10, from, to);
    o->flags = kObjectCollides | kObjectWorldChecks | 0x400000 | kObjectDiesAtLifetime;
    o->CollideWithForts();
    EXPECT_EQ(LastHexHit.kind, kHitWorldShape);
    EXPECT_FLOAT_EQ(o->position[1], 5.0f);
    EXPECT_EQ(o->dead, 1u);
    EXPECT_EQ(CountActive(kEffectPool), 1);
    // Another sector holds nothing: the shot flies on.
    MovingObject* far = Shot(10, from, to);
    // Only the end position moves; the shape is listed for the sector of (102, 100).
    far->position[0] = 1000.0f;
    far->CollideWithForts();
    EXPECT_EQ(far->dead, 0u);
    // An ore object's health record takes the damage.
    ASSERT_TRUE(SectorMaps[kOreMap].BuildFromList({&building}));
    // Both ledges cover the same sector and height, so the mountain is removed to leave the ore
    // shape as the only one that can stop the next shot.
    SectorMaps[kMountainMap].Clear();
    MovingObject* ore = Shot(10, from, to);
    ore->CollideWithForts();
    EXPECT_FLOAT_EQ(deposit.hitPoints, 70.0f);
    ResetResourceDropAccumulators();  // the hit's small salvage was saved up
    SectorMaps[kOreMap].Clear();
}

TEST_F(HitTest, ABuildingTakesTheShotsDamageAtTheHitPoint) {
    LedgeShape house;
    WorldObject building;
    building.hitPoints = building.maxHitPoints = 100.0f;
    WorldStructure structure(&building);
    house.structure = &structure;
    const float from[3] = {100, 8, 100}, to[3] = {102, 4, 100};
    ShapeInSector cells(&house, to[0], to[2]);
    ASSERT_TRUE(SectorMaps[kStructureMap].BuildFromList({&house}));
    MovingObject* o = Shot(10, from, to);
    o->damage = 80.0f;  // down to a fifth: the building starts to smoke
    o->CollideWithForts();
    EXPECT_EQ(LastHexHit.kind, kHitBuilding);
    EXPECT_FLOAT_EQ(building.hitPoints, 20.0f);
    EXPECT_GT(structure.smokeEnd, 0u);
    // The structure is declared after the shape and so is destroyed before it; the link is cut
    // first to leave no dangling pointer.
    house.structure = nullptr;
    SectorMaps[kStructureMap].Clear();
}

}  // namespace
}  // namespace velmora
