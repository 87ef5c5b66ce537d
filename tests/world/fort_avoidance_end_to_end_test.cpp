// End to end: three computer fortresses, each driven by a test-assembled
// AI script that switches avoidance on and leaves a move target, fly north
// through the real tick order (each fortress's tick, the moving objects,
// fortress-against-fortress and fortress-against-world collision) in three
// lanes far apart: one meets a shot, one a fortress that stands in its way,
// one a mountain. With avoidance they turn away: the shot passes farther
// off, the fortress and the mountain are not touched; with the modes off
// the same start flies straight into all three. Two runs from the same
// start give the same state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_collision.h"
#include "fort/fort_mesh.h"
#include "fort/fort_tick.h"
#include "game/proj_type.h"
#include "game/session_pools.h"
#include "game/unit_data.h"
#include "platform/base/game_random.h"
#include "platform/trig/fast_trig.h"
#include "world/model_manager.h"
#include "script/script_image.h"
#include "script/script_vm.h"
#include "shape_model_fixture.h"
#include "support/fort/fort_game_fixture.h"
#include "support/script_writer.h"
#include "unit/moving_object.h"
#include "world/collision_data.h"
#include "world/collision_shape.h"
#include "world/object_cells.h"
#include "world/sector_maps.h"
#include "world/world_collision_response.h"

namespace velmora {
namespace {

using test::ScriptAssembler;

constexpr int kShotRow = 7;
constexpr float kLaneShot = 0.0f, kLaneFort = 1000.0f, kLaneMountain = 2000.0f;
constexpr float kWallFace = 130.0f;  // the mountain's south face (z)
constexpr int kTicks = 300;

struct Outcome {
    // x, z, heading, velocity x, velocity z of the three flyers.
    float state[3][5] = {};
    float shotPosition[3] = {};
    float nearestShot = 1e9f;      // the shot's least distance from the first flyer
    float nearestFort = 1e9f;      // the second flyer's least distance from the fortress ahead
    float deepestApproach = -1e9f; // the largest z the third flyer's outline reached
    float largestTurn[3] = {};     // the largest heading away from north
    bool sawShot = false, sawFort = false, sawTerrain = false;
    bool fortContact = false;      // a fortress contact gave the cooldowns
    std::vector<uint32_t> scriptFaults;

    bool SameState(const Outcome& o) const {
        return std::memcmp(state, o.state, sizeof state) == 0 &&
               std::memcmp(shotPosition, o.shotPosition, sizeof shotPosition) == 0;
    }
};

// The AI: avoidance modes (terrain, fortresses, projectiles) all `mode`,
// every scale 1, a move target and forward thrust; then it waits.
std::shared_ptr<ScriptImage> AiImage(int8_t mode) {
    ScriptAssembler ai;
    ai.Emit("set_i8", {test::Var(0x61), test::I8(mode)});
    ai.Emit("set_i8", {test::Var(0x62), test::I8(mode)});
    ai.Emit("set_i8", {test::Var(0x63), test::I8(mode)});
    for (uint16_t scale : {0x66, 0x67, 0x68}) ai.Emit("set_i8", {test::Var(scale), test::I8(1)});
    ai.Emit("set_i8", {test::Var(0x81), test::I8(1)});
    ai.Emit("set_i8", {test::Var(0x4c), test::I8(1)});
    ai.Label("wait").Emit("yield").Emit("jump", {test::Code("wait")});
    auto image = std::make_shared<ScriptImage>();
    image->code = ai.BuildCode();
    return image;
}

void SetTuning() {
    FortTuning& t = TheFortTuning();
    // A small flight model: top speed 0.5 a tick, turn rate up to 0.1.
    const std::pair<size_t, float> values[] = {
        {0xA4, 0.01f}, {0xB4, 1}, {0xBC, 0.1f}, {0xB0, 1}, {0xC0, 20}, {0x78, 1}, {0x8C, 1}, {0x7C, 0.5f},
        {0x94, 2}, {0x88, 1}, {0x98, 4}, {0x9C, 2}, {0xA0, 1},
        // Contacts.
        {0xe8, 0.5f}, {0xec, 0.25f}, {0xf0, 0.5f}, {0x100, 0.3f}, {0x108, 50.0f},
        // Avoidance: reaches 200, threats met early, dodge arcs of 1 and 0.5.
        {0x1d4, 40000}, {0x1d8, 1}, {0x1dc, 0.001f}, {0x1e0, 0.001f}, {0x1e4, 1},
        {0x204, 40000}, {0x208, 1}, {0x20c, 0.1f}, {0x210, 0.1f}, {0x214, 1},
        {0x218, 1.0f}, {0x21c, 0.5f}, {0x1f0, 0.3f}, {0x1f8, 0.3f},
        // Terrain: a sweep of 50 ticks at top speed, one radius wide.
        {0x1fc, 0.04f}, {0x200, 1.0f}, {0x1f4, 1.0f}};
    for (auto [offset, value] : values) t.At(offset) = value;
}

void UpdateMovingObjects() {
    for (int n = 0; n < kMovingObjectListCount; ++n) {
        MovingObject* o = ActiveObjects[n].head;
        while (o) {
            o->Update();
            o->UpdateLifetime();
            if (n < 2) o->CollideWithForts();
            o = o->dead ? o->Release(0) : o->next;
        }
    }
}

Outcome RunScenario(int8_t mode) {
    Outcome out;
    test::FortGameFixture game;
    CreateMovingObjectPools();
    GameSrand(77);
    SetTuning();
    const uint32_t solid = kFortPresent | kFortDrawn | kFortCollidesWithForts | kFortCollidesWithWorld;
    const uint32_t flyer = solid | kFortMayFly | kFortScriptSteered;
    const std::shared_ptr<ScriptImage> image = AiImage(mode);
    Fort* flyers[3] = {};
    const float lanes[3] = {kLaneShot, kLaneFort, kLaneMountain};
    for (int i = 0; i < 3; ++i) {
        Fort* f = game.BringIntoPlay(test::kSolidBlock, 14, 14, flyer, uint8_t(i));
        EXPECT_NE(f, nullptr);
        if (!f) return out;
        EXPECT_EQ(BuildFortress(f), 1);
        EXPECT_NE(f->scriptMachine, nullptr);
        if (!f->scriptMachine) return out;
        f->scriptMachine->image = image;
        f->x = lanes[i];
        f->mass = 100.0f;
        // The two rates the avoidance reads have no writer in the fortress
        // code yet: the values of this flight model.
        f->thrustAcceleration = 0.25f;
        f->thrustDeceleration = 0.125f;
        flyers[i] = f;
    }
    Fort* standing = game.BringIntoPlay(test::kSolidBlock, 14, 14, solid, 3);
    EXPECT_NE(standing, nullptr);
    if (!standing) return out;
    EXPECT_EQ(BuildFortress(standing), 1);
    standing->x = kLaneFort + 4.0f;
    standing->z = 130.0f;
    standing->mass = 100.0f;

    // The shot: coming south down the first lane, to be dodged, hitting
    // nothing.
    ProjType& row = *ProjTypeAt(kShotRow);
    std::memset(&row, 0, sizeof row);
    row.index = kShotRow;
    row.dodge = 1;
    row.radius = 1.0f;
    row.dodgeSpeedFactor = 1.0f;
    row.launchSound = 65535;
    const float at[3] = {kLaneShot + 3.0f, 10.0f, 200.0f}, v[3] = {0.0f, 0.0f, -1.0f};
    MovingObject* shot = MovingObject::LaunchWithVelocity(&FreeObjects[kProjectilePool], &row, at, v);
    EXPECT_NE(shot, nullptr);
    if (!shot) return out;

    // The mountain: 80 wide, 40 deep, across the third lane.
    test::ShapeModels models;
    ModelManager bank;
    ModelInstance wallInstance;
    wallInstance.model = models.Box("wall", {-40, 0, -20}, {40, 40, 20});
    wallInstance.local.m[12] = kLaneMountain + 5.0f;
    wallInstance.local.m[14] = kWallFace + 20.0f;
    WorldCollider* made = nullptr;
    MakeMountainShape(&bank, &wallInstance, 20.0f, &made, nullptr);
    std::unique_ptr<ObjectCollisionShape> wall(dynamic_cast<ObjectCollisionShape*>(made));
    EXPECT_NE(wall, nullptr);
    if (!wall) return out;
    SectorMaps[kFortMountainMap].BuildFromList({wall.get()});
    SectorMaps[kFortMountainMap].Widen(1);
    TallMountainList = {wall.get()};

    for (int tick = 0; tick < kTicks; ++tick) {
        test::FortGameFixture::SetTime(test::kTestGameStartMs + 32 * uint32_t(tick));
        for (Fort* f = TheFortList.first; f; f = f->next) UpdateFort(f);
        UpdateMovingObjects();
        CheckFortressCollisions();
        CheckFortressWorldCollisions();
        const float sx = shot->position[0] - flyers[0]->x, sz = shot->position[2] - flyers[0]->z;
        out.nearestShot = std::min(out.nearestShot, std::sqrt(sx * sx + sz * sz));
        const float fx = standing->x - flyers[1]->x, fz = standing->z - flyers[1]->z;
        out.nearestFort = std::min(out.nearestFort, std::sqrt(fx * fx + fz * fz));
        if (flyers[2]->worldOutline.built)
            out.deepestApproach = std::max(out.deepestApproach, flyers[2]->worldOutline.box[3]);
        out.fortContact = out.fortContact || standing->builderCooldown > 0;
        for (int i = 0; i < 3; ++i) {
            float off = flyers[i]->heading;
            WrapAngle(off);
            out.largestTurn[i] = std::max(out.largestTurn[i], std::fabs(off));
        }
        out.sawShot = out.sawShot || flyers[0]->avoidance.results[kAvoidProjectiles];
        out.sawFort = out.sawFort || flyers[1]->avoidance.results[kAvoidForts];
        out.sawTerrain = out.sawTerrain || flyers[2]->avoidance.results[kAvoidTerrain];
    }
    for (int i = 0; i < 3; ++i) {
        const Fort& f = *flyers[i];
        const float s[5] = {f.x, f.z, f.heading, f.velocityX, f.velocityZ};
        std::memcpy(out.state[i], s, sizeof s);
        out.scriptFaults.push_back(uint32_t(f.scriptMachine->fault));
    }
    std::memcpy(out.shotPosition, shot->position, sizeof out.shotPosition);

    ClearSectorMaps();
    wall.reset();
    FreeObjectCells(&wallInstance);
    for (Fort* f = TheFortList.first; f;) f = f->ResetFort();
    for (int n = 0; n < kMovingObjectListCount; ++n) {
        FreeMovingObjectPool(MovingObjectRegistries[n]);
        DestroyGrowArrayHolder(&MovingObjectRegistries[n]);
        ActiveObjects[n] = FreeObjects[n] = MovingObjectList{};
    }
    return out;
}

TEST(FortAvoidanceEndToEnd, ComputerFortressesTurnFromAShotAFortressAndAMountainAndRunsRepeat) {
    const Outcome plain = RunScenario(0);
    const Outcome first = RunScenario(1);
    for (uint32_t fault : first.scriptFaults) EXPECT_EQ(fault, uint32_t(ScriptFault::None));
    for (uint32_t fault : plain.scriptFaults) EXPECT_EQ(fault, uint32_t(ScriptFault::None));

    // Without avoidance: straight north into the shot, the fortress and
    // the mountain.
    EXPECT_FALSE(plain.sawShot || plain.sawFort || plain.sawTerrain);
    EXPECT_LT(plain.largestTurn[0], 0.05f);  // the others are turned by their contacts only
    EXPECT_LT(plain.nearestShot, 5.0f);
    EXPECT_TRUE(plain.fortContact);
    EXPECT_GT(plain.deepestApproach, kWallFace - 1.0f);

    // With it: each turns away and nothing is touched.
    EXPECT_TRUE(first.sawShot);
    EXPECT_TRUE(first.sawFort);
    EXPECT_TRUE(first.sawTerrain);
    for (float turn : first.largestTurn) EXPECT_GT(turn, 0.3f);
    EXPECT_GT(first.nearestShot, plain.nearestShot + 8.0f);
    EXPECT_FALSE(first.fortContact);
    EXPECT_GT(first.nearestFort, plain.nearestFort);
    EXPECT_LT(first.deepestApproach, kWallFace - 1.0f);

    const Outcome second = RunScenario(1);
    EXPECT_TRUE(first.SameState(second));
}

}  // namespace
}  // namespace velmora
