// End to end: three fortresses on a test-built world run the real tick
// order (each fortress's tick, then fortress-against-fortress and
// fortress-against-world collision): two meet head on and bounce apart with
// damage, the third rams a wall and is stopped. Two runs from the same
// start give the same state.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_collision.h"
#include "fort/fort_mesh.h"
#include "fort/fort_tick.h"
#include "game/unit_data.h"
#include "platform/base/game_random.h"
#include "world/model_manager.h"
#include "shape_model_fixture.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/recording_fakes.h"
#include "world/collision_data.h"
#include "world/collision_shape.h"
#include "world/object_cells.h"
#include "world/sector_maps.h"
#include "world/world_collision_response.h"

namespace velmora {
namespace {


struct CollisionOutcome {
    float state[3][4] = {};  // x, z, velocity x, velocity z
    int32_t hexPoints[3] = {};
    float deepestWallApproach = -1e9f;  // the largest z the rammer's outline reached
    bool operator==(const CollisionOutcome& o) const {
        return std::memcmp(state, o.state, sizeof state) == 0 && std::memcmp(hexPoints, o.hexPoints, sizeof hexPoints) == 0;
    }
};

CollisionOutcome RunCollisionScenario(int32_t* fullPoints) {
    test::FortGameFixture game;
    test::RecordingSoundSink sounds;
    GameSrand(2024);
    FortTuning& t = TheFortTuning();
    t.At(0xe8) = 0.5f, t.At(0xec) = 0.25f, t.At(0xf0) = 0.5f, t.At(0xf8) = 0.0f;
    t.At(0x100) = 0.3f, t.At(0x108) = 50.0f, t.At(0x110) = 0.0f;
    // Flight without thrust or damping: a fortress keeps its velocity.
    t.At(0x94) = 10.0f, t.At(0x98) = 1.0f, t.At(0x9C) = 1.0f;
    const uint32_t flags =
        kFortPresent | kFortDrawn | kFortMayFly | kFortCollidesWithForts | kFortCollidesWithWorld;
    Fort* forts[3];
    for (int i = 0; i < 3; ++i) {
        forts[i] = game.BringIntoPlay(test::kSolidBlock, 14, 14, flags, uint8_t(i));
        EXPECT_NE(forts[i], nullptr);
        if (!forts[i]) return {};
        EXPECT_EQ(BuildFortress(forts[i]), 1);
        forts[i]->mass = 100.0f;
        forts[i]->maxTurnRate = 0.05f;
    }
    *fullPoints = test::HexPointsLeft(*forts[0]);
    // Two head on along z = 0 (a little apart in z so that their straight
    // edges do not lie on one line), the third towards a wall at z = 200.
    forts[0]->x = -40, forts[0]->z = 0, forts[0]->velocityX = 0.5f;
    forts[1]->x = 40, forts[1]->z = 1, forts[1]->velocityX = -0.5f;
    forts[2]->x = 0, forts[2]->z = 150, forts[2]->velocityZ = 0.5f;

    test::ShapeModels models;
    ModelManager bank;
    ModelInstance wallInstance;
    wallInstance.model = models.Box("wall", {-40, 0, -20}, {40, 40, 20});
    wallInstance.local.m[14] = 200.0f;
    WorldCollider* made = nullptr;
    MakeMountainShape(&bank, &wallInstance, 20.0f, &made, nullptr);
    std::unique_ptr<ObjectCollisionShape> wall(dynamic_cast<ObjectCollisionShape*>(made));
    EXPECT_NE(wall, nullptr);
    if (!wall) return {};
    SectorMaps[kFortMountainMap].BuildFromList({wall.get()});
    SectorMaps[kFortMountainMap].Widen(1);

    CollisionOutcome out;
    for (uint32_t tick = 0; tick < 400; ++tick) {
        test::FortGameFixture::SetTime(test::kTestGameStartMs + 32 * tick);
        for (Fort* f = TheFortList.first; f; f = f->next) UpdateFort(f);
        CheckFortressCollisions();
        CheckFortressWorldCollisions();
        if (forts[2]->worldOutline.built)
            out.deepestWallApproach = std::max(out.deepestWallApproach, forts[2]->worldOutline.box[3]);
    }
    for (int i = 0; i < 3; ++i) {
        out.state[i][0] = forts[i]->x, out.state[i][1] = forts[i]->z;
        out.state[i][2] = forts[i]->velocityX, out.state[i][3] = forts[i]->velocityZ;
        out.hexPoints[i] = test::HexPointsLeft(*forts[i]);
    }
    ClearSectorMaps();
    wall.reset();
    FreeObjectCells(&wallInstance);
    return out;
}

TEST(FortCollisionEndToEnd, TwoBounceApartOneStopsAtTheWallAndRunsRepeat) {
    int32_t full = 0;
    const CollisionOutcome first = RunCollisionScenario(&full);
    ASSERT_GT(full, 0);
    // The pair: thrown back the way each came, both damaged.
    EXPECT_LT(first.state[0][2], 0.0f);
    EXPECT_GT(first.state[1][2], 0.0f);
    EXPECT_LT(first.state[0][0], first.state[1][0]);
    EXPECT_LT(first.hexPoints[0], full);
    EXPECT_LT(first.hexPoints[1], full);
    // The rammer: stopped at the wall's face (z = 180), damaged.
    EXPECT_LE(first.state[2][3], 0.0f);
    EXPECT_LT(first.deepestWallApproach, 183.0f);
    EXPECT_GT(first.deepestWallApproach, 179.0f);
    EXPECT_LT(first.hexPoints[2], full);
    const CollisionOutcome second = RunCollisionScenario(&full);
    EXPECT_TRUE(first == second);
}

}  // namespace
}  // namespace velmora
