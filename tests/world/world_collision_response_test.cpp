// Fortress against the world: a fortress flying into a wall's sector
// bounces off it with contact damage; one moving away is left alone; the
// contact of a single point stays finite.
#include "world/world_collision_response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_collision.h"
#include "fort/fort_mesh.h"
#include "game/unit_data.h"
#include "world/model_manager.h"
#include "shape_model_fixture.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/recording_fakes.h"
#include "unit/world_structures.h"
#include "world/collision_data.h"
#include "world/cell_set.h"
#include "world/collision_shape.h"
#include "world/object_cells.h"
#include "world/sector_maps.h"
#include "world/world_contacts.h"

namespace velmora {
namespace {


class WorldCollisionResponseTest : public ::testing::Test {
protected:
    void SetUp() override {
        FortTuning& t = TheFortTuning();
        t.At(0x100) = 0.5f;  // world restitution
        t.At(0x108) = 50.0f;  // world contact damage scale
        t.At(0x110) = 0.0f;  // world lever factor
        fort = game.BringIntoPlay(test::kSolidBlock, 14, 14, kFortPresent | kFortDrawn | kFortCollidesWithWorld);
        ASSERT_NE(fort, nullptr);
        ASSERT_EQ(BuildFortress(fort), 1);
        fort->mass = 100.0f;
        fort->x = 4.0f;
        fort->z = 1.0f;
        full = test::HexPointsLeft(*fort);
        // A wall 40 x 40 standing at x = 30, cut at height 20: its outline
        // runs from x = 10 to 50.
        instance.model = models.Box("wall", {-20, 0, -20}, {20, 40, 20});
        instance.local.m[12] = 30.0f;
        WorldCollider* made = nullptr;
        MakeMountainShape(&bank, &instance, 20.0f, &made, nullptr);
        shape.reset(dynamic_cast<ObjectCollisionShape*>(made));
        ASSERT_NE(shape, nullptr);
        ASSERT_EQ(shape->tall, 1u);
        SectorMaps[kFortMountainMap].BuildFromList({shape.get()});
        SectorMaps[kFortMountainMap].Widen(1);
        ASSERT_NE(SectorMaps[kFortMountainMap].Find(SectorKeyAt(fort->x, fort->z)), nullptr);
    }
    void TearDown() override {
        ClearSectorMaps();
        shape.reset();
        FreeObjectCells(&instance);
    }
    test::FortGameFixture game;
    test::RecordingSoundSink sounds;
    test::ShapeModels models;
    ModelManager bank;
    ModelInstance instance;
    std::unique_ptr<ObjectCollisionShape> shape;
    Fort* fort = nullptr;
    int32_t full = 0;
};

TEST_F(WorldCollisionResponseTest, AFortressFlyingIntoTheWallBouncesWithDamage) {
    fort->velocityX = 1.0f;
    CheckFortressWorldCollisions();
    EXPECT_LT(fort->velocityX, 0.0f);               // thrown back
    EXPECT_GT(fort->velocityX, -1.0f);              // by half (restitution 0.5)
    EXPECT_NEAR(fort->worldOutline.contactNormal[0], 1.0f, 1e-3f);  // into the wall
    EXPECT_LT(fort->x, 4.0f);
    EXPECT_LT(test::HexPointsLeft(*fort), full);
    EXPECT_EQ(fort->builderCooldown, kContactCooldownTicks);
    EXPECT_EQ(fort->placementCooldown, kContactCooldownTicks);
    ASSERT_FALSE(sounds.played.empty());
    EXPECT_EQ(sounds.played.back().id, 16);
    EXPECT_NEAR(sounds.played.back().x, 10.0f, 0.5f);
}

TEST_F(WorldCollisionResponseTest, MovingAwayOrWithoutTheFlagNothingHappens) {
    fort->velocityX = -1.0f;
    CheckFortressWorldCollisions();
    EXPECT_EQ(fort->velocityX, -1.0f);
    EXPECT_EQ(test::HexPointsLeft(*fort), full);
    EXPECT_EQ(fort->builderCooldown, 0);
    fort->velocityX = 1.0f;
    fort->effectiveFlags &= ~kFortCollidesWithWorld;
    CheckFortressWorldCollisions();
    EXPECT_EQ(fort->velocityX, 1.0f);
    // A fortress simulated elsewhere is tested by its owner.
    fort->effectiveFlags |= kFortCollidesWithWorld;
    fort->authoritative = 0;
    CheckFortressWorldCollisions();
    EXPECT_EQ(fort->velocityX, 1.0f);
    EXPECT_TRUE(sounds.played.empty());
}

TEST_F(WorldCollisionResponseTest, DamageFlagOneBouncesWithoutDamage) {
    fort->damageFlags = kFortNoWorldContactDamage;
    fort->velocityX = 1.0f;
    CheckFortressWorldCollisions();
    EXPECT_LT(fort->velocityX, 0.0f);
    EXPECT_EQ(test::HexPointsLeft(*fort), full);
}

TEST_F(WorldCollisionResponseTest, AHardHitPlaysTheHeavySound) {
    TheFortTuning().At(0x108) = 400.0f;
    fort->velocityX = 3.0f;
    CheckFortressWorldCollisions();
    bool heavy = false;
    for (const auto& p : sounds.played) heavy = heavy || p.id == 23;
    EXPECT_TRUE(heavy);
}

// One contact point: the segment is that point twice and the normal runs
// from the centre to it, or up the z axis when it is the centre.
TEST_F(WorldCollisionResponseTest, OneContactPointGivesAFiniteContact) {
    const struct {
        float x, z;
        float nx, nz;
    } rows[] = {{9.0f, 1.0f, 1.0f, 0.0f}, {4.0f, 4.0f, 0.0f, 1.0f}, {4.0f, 1.0f, 0.0f, 1.0f}};
    for (const auto& r : rows) {
        fort->x = 4.0f, fort->z = 1.0f;
        WorldContacts.Clear();
        WorldContacts.Add(r.x, r.z, &shape->parts[0], 0);
        WorldContacts.Add(r.x, r.z, &shape->parts[0], 0);
        ComputeWorldContact(fort);
        EXPECT_FLOAT_EQ(fort->worldOutline.contactSegment[0][0], r.x);
        EXPECT_FLOAT_EQ(fort->worldOutline.contactSegment[1][0], r.x);
        EXPECT_NEAR(fort->worldOutline.contactNormal[0], r.nx, 1e-5f) << r.x << " " << r.z;
        EXPECT_NEAR(fort->worldOutline.contactNormal[1], r.nz, 1e-5f) << r.x << " " << r.z;
        fort->velocityX = 0.5f, fort->velocityZ = 0.5f;
        RespondToWorldCollision(fort);
        EXPECT_TRUE(std::isfinite(fort->velocityX) && std::isfinite(fort->velocityZ));
        EXPECT_TRUE(std::isfinite(fort->turnRate) && std::isfinite(fort->x) && std::isfinite(fort->z));
    }
    WorldContacts.Clear();
}

}  // namespace
}  // namespace velmora
