#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/game_clock.h"
#include "game/player_view.h"
#include "game/projection.h"
#include "game/world_queries.h"
#include "gameui/game_screen_gui.h"
#include "network/net_game.h"
#include "network/net_game_links.h"
#include "platform/base/clock.h"
#include "platform/debug/position_key.h"
#include "player_view_fixture.h"
#include "render/math/view_matrices.h"
#include "scene/weather/weather_effect.h"
#include "scene/footprint/view_footprint.h"
#include "world/cell_set.h"
#include "world/collision_shape.h"
#include "world/height_grid.h"
#include "world/object_cells.h"
#include "world/world_model.h"

namespace velmora {
namespace {

using test::PlayerViewFixture;
namespace cam = test::camera;

class PlayerViewUpdateTest : public PlayerViewFixture {
protected:
    void SetUp() override {
        PlayerViewFixture::SetUp();
        SetClock(&clock_);
        fort_ = AddFort();
        view_ = std::make_unique<PlayerView>();
        view_->Attach(fort_, true);
        CurrentPlayerView = view_.get();
        Tick();  // the snap of the attach
    }
    void TearDown() override {
        if (TheNetGame) CloseNetGame(&TheNetGame);
        SetClock(nullptr);
        view_.reset();
        PlayerViewFixture::TearDown();
    }
    // One frame of n ticks.
    void Frame(uint32_t ticks, int paused = 0) {
        TheGameClock.ticks = ticks;
        for (TickIndex = 0; TickIndex < ticks; ++TickIndex) view_->Update(paused);
        TickIndex = 0;
    }
    void Tick() { Frame(1); }

    ManualClock clock_{0};
    Fort* fort_ = nullptr;
    std::unique_ptr<PlayerView> view_;
};

TEST_F(PlayerViewUpdateTest, TheWheelStepsFourTimesUnlessACameraMoveRuns) {
    struct Case {
        int wheel;
        bool middle;
        bool moving;
        float distance, pitch;
    } cases[] = {
        {1, false, false, cam::kPreset0Distance, cam::kPreset0Pitch - 4 * cam::kPitchStep},
        {-1, false, false, cam::kPreset0Distance, cam::kPreset0Pitch + 4 * cam::kPitchStep},
        {1, true, false, cam::kPreset0Distance + 4 * cam::kDistanceStep, cam::kPreset0Pitch},
        {-2, true, false, cam::kPreset0Distance - 8 * cam::kDistanceStep, cam::kPreset0Pitch},
        {1, false, true, cam::kPreset0Distance, cam::kPreset0Pitch},
    };
    for (const Case& c : cases) {
        view_->presetDistance[0] = cam::kPreset0Distance;
        view_->presetPitch[0] = cam::kPreset0Pitch;
        view_->presetMoving = c.moving;
        if (c.middle)
            Hold({4});
        else
            ClearKeys();
        WheelCount = c.wheel;
        Tick();
        EXPECT_NEAR(view_->presetDistance[0], c.distance, 1e-4f) << c.wheel << c.middle << c.moving;
        EXPECT_NEAR(view_->presetPitch[0], c.pitch, 1e-5f) << c.wheel << c.middle << c.moving;
        EXPECT_EQ(WheelCount, 0);  // drained at the full update either way
        if (!c.moving) {
            EXPECT_EQ(view_->distance, view_->presetDistance[0]);
        }
    }
}

TEST_F(PlayerViewUpdateTest, ZoomIsBoundedByTheFortRadiusAndTheMaximum) {
    Hold({36});  // Home: closer
    for (int i = 0; i < 40; ++i) Tick();
    EXPECT_EQ(view_->presetDistance[0], 20.0f * cam::kMinDistanceFactor);
    Hold({35});  // End: farther
    for (int i = 0; i < 80; ++i) Tick();
    EXPECT_EQ(view_->presetDistance[0], cam::kMaxDistance);
}

TEST_F(PlayerViewUpdateTest, CtrlBlocksThePageKeys) {
    Hold({34});
    Tick();
    EXPECT_NEAR(view_->presetPitch[0], cam::kPreset0Pitch - cam::kPitchStep, 1e-6f);
    Hold({17, 33});
    Tick();
    EXPECT_NEAR(view_->presetPitch[0], cam::kPreset0Pitch - cam::kPitchStep, 1e-6f);
    view_->viewButtons = kViewPitchUp;  // the on-screen buttons too
    Tick();
    EXPECT_NEAR(view_->presetPitch[0], cam::kPreset0Pitch - cam::kPitchStep, 1e-6f);
    ClearKeys();
    Tick();
    EXPECT_NEAR(view_->presetPitch[0], cam::kPreset0Pitch, 1e-6f);
}

TEST_F(PlayerViewUpdateTest, OneShotKeysActOncePerFrameWhateverTheTickCount) {
    Press({67});  // C
    Frame(5);
    EXPECT_EQ(view_->attackCameraEnabled, 1u);
    EXPECT_EQ(sound_.classDefault, std::vector<int>{168});
    Press({88});  // X
    const int32_t arcs = FiringArcDisplay;
    Frame(3);
    EXPECT_EQ(FiringArcDisplay, 1 - arcs);
    // E pressed while W is held: the angle is locked.
    ClearKeys();
    ScriptedInput.keys = {87, 69, 0, 0};
    ScriptedInput.keysThisFrame = {0, 69, 0, 0};
    Frame(2);
    EXPECT_EQ(view_->angleMode, 2u);
}

TEST_F(PlayerViewUpdateTest, TurningAndRecentring) {
    const float s = cam::kTurnStep * 0.125f;
    Hold({69});  // E
    Frame(3);
    EXPECT_NEAR(view_->angle, -3 * s, 1e-6f);
    EXPECT_EQ(view_->viewMotions, uint32_t(kViewTurnLeft));
    ClearKeys();
    Frame(2);
    EXPECT_NEAR(view_->angle, -s, 1e-6f);
    Frame(2);
    EXPECT_EQ(view_->angle, 0.0f);
}

TEST_F(PlayerViewUpdateTest, ARemoteFortressAlwaysSnapsAndSendsItsFocusAtOnce) {
    view_->ToggleTargetLevel();  // preset 1, moving
    Tick();
    EXPECT_LT(view_->distance, cam::kPreset1Distance);  // a local one smooths
    fort_->authoritative = 0;
    TheNetGame = CreateNetGame();
    NetGameFocus(TheNetGame)[1] = {1, 0.0f, 0.0f};
    LastCameraFocus = {};
    view_->focusTimer.next = 100000;  // far in the future
    Tick();
    Tick();
    EXPECT_EQ(view_->distance, cam::kPreset1Distance);
    EXPECT_EQ(view_->pitch, cam::kPreset1Pitch);
    EXPECT_EQ(LastCameraFocus.count, 2);
}

TEST_F(PlayerViewUpdateTest, FocusLevelsByDistanceOnTheTimer) {
    TheNetGame = CreateNetGame();
    LastCameraFocus = {};
    view_->focusTimer.next = 0;
    view_->focusTimer.countdown = 5;
    Tick();  // places the eye
    const float* e = view_->eye;
    CameraFocusSlot* focus = NetGameFocus(TheNetGame);
    focus[0] = {1, e[0] + 1000.0f, e[2]};   // d^2 1e6: 3
    focus[1] = {1, e[0], e[2] + 4000.0f};   // 1.6e7: 2 (full 3)
    focus[2] = {1, e[0] + 100000.0f, e[2]};  // 1e10: 1 (full 2)
    focus[3] = {0, e[0], e[2]};             // inactive
    LastCameraFocus = {};
    clock_.Set(200);
    Tick();
    EXPECT_EQ(LastCameraFocus.count, 1);
    EXPECT_EQ(LastCameraFocus.mask, 3u | (2u << 2) | (1u << 4));
    Tick();  // before the next 200 ms
    EXPECT_EQ(LastCameraFocus.count, 1);
    clock_.Set(400);
    Frame(1, 1);  // paused: never sends
    EXPECT_EQ(LastCameraFocus.count, 1);
    for (uint32_t t = 400; t <= 800; t += 200) {
        clock_.Set(t);
        Tick();
    }
    // The fifth message since the start is a full one.
    EXPECT_EQ(LastCameraFocus.count, 4);
    EXPECT_EQ(LastCameraFocus.mask, 3u | (3u << 2) | (2u << 4));
}

TEST_F(PlayerViewUpdateTest, AfterAPauseTheFocusGoesOutOnceAndThenOnTheTimer) {
    TheNetGame = CreateNetGame();
    NetGameFocus(TheNetGame)[1] = {1, 0.0f, 0.0f};
    view_->focusTimer.next = 0;
    Tick();  // due at once
    LastCameraFocus = {};
    // Two seconds without an update (a load, a held game): the ticks that
    // follow, one a frame, send once, not once for each period missed.
    for (uint32_t t = 2000; t < 2200; t += 33) {
        clock_.Set(t);
        Tick();
    }
    EXPECT_EQ(LastCameraFocus.count, 1);
    clock_.Set(2200);
    Tick();
    EXPECT_EQ(LastCameraFocus.count, 2);
    clock_.Set(2390);
    Tick();
    EXPECT_EQ(LastCameraFocus.count, 2);
}

TEST_F(PlayerViewUpdateTest, SmoothToMovesBothByTheSlowerFraction) {
    struct Case {
        uint32_t snap;
        float p, d, tp, rp, td, rd;
        float ep, ed;
        int arrived;
    } cases[] = {
        {1, 0.5f, 100.0f, 0.9f, 0.01f, 300.0f, 1.0f, 0.9f, 300.0f, 1},
        {0, 0.5f, 100.0f, 0.52f, 0.05f, 110.0f, 20.0f, 0.52f, 110.0f, 1},
        {0, 0.5f, 100.0f, 0.6f, 0.05f, 200.0f, 20.0f, 0.52f, 120.0f, 0},
        // A zero rate whose value has arrived does not hold the other back.
        {0, 0.5f, 100.0f, 0.5f, 0.0f, 150.0f, 10.0f, 0.5f, 110.0f, 0},
        {0, 0.5f, 100.0f, 0.5f, 0.0f, 100.0f, 0.0f, 0.5f, 100.0f, 1},
    };
    for (const Case& c : cases) {
        view_->snap = c.snap;
        view_->pitch = c.p;
        view_->distance = c.d;
        EXPECT_EQ(view_->SmoothTo(c.tp, c.rp, c.td, c.rd), c.arrived) << c.td;
        EXPECT_NEAR(view_->pitch, c.ep, 1e-5f) << c.td;
        EXPECT_NEAR(view_->distance, c.ed, 1e-3f) << c.td;
    }
}

TEST_F(PlayerViewUpdateTest, TheAttackCameraHoldsBetweenTheEnterAndTheLeaveRange) {
    Fort* enemy = AddFort(0.0f, 0.0f, 1);
    Fort* friendly = AddFort(0.0f, 10.0f, 0);
    (void)friendly;
    view_->attackCameraEnabled = 1;
    struct Step {
        float z;
        uint32_t state;
    } steps[] = {{0.9f * 105.0f, 2}, {107.0f, 2}, {111.0f, 1}, {107.0f, 1}};
    for (const Step& s : steps) {
        enemy->z = s.z;
        view_->CheckAttackCamera();
        EXPECT_EQ(view_->attackState, s.state) << s.z;
    }
    enemy->z = 94.5f;
    view_->CheckAttackCamera();
    EXPECT_NEAR(view_->attackDistance, (94.5f + 40.0f) * 1.5f + 25.0f, 1e-3f);
    EXPECT_EQ(friendly->attackRangeMark, 0u);
}

// A wall behind the fortress (a placed mountain whose shape is 120 high
// over x -50..50, z -150..-100, its model frame elsewhere), ground of
// height 100 under the line behind the fortress (a surface without a
// height grid: listed in the scene's cell index, never met by a ray) and a
// ledge of height 300 off the camera's line, listed too (ledges are never
// asked for the ground).
class FlatSurface : public CollisionShape {
public:
    explicit FlatSurface(float height) : height_(height) {}
    float HeightAt(float, float) const override { return height_; }

private:
    float height_;
};

class ObstacleTest : public PlayerViewUpdateTest {
protected:
    void SetUp() override {
        PlayerViewUpdateTest::SetUp();
        InitWorld();
        ModelTypeCount = 2;
        ModelTypes[0] = ModelType{};
        ModelTypes[0].category = kCategoryMountain;
        ModelTypes[1] = ModelType{};
        ModelTypes[1].category = kCategoryLedge;
    }
    void TearDown() override {
        TheViewFootprint.Reset();
        FreeWorld();
        ModelTypeCount = 0;
        PlayerViewUpdateTest::TearDown();
    }
    // A placed object of model type `type` with a flat shape of `height`
    // over the rectangle, its model frame moved by `offset`.
    WorldObject* Place(uint32_t type, float x0, float z0, float x1, float z1, float height,
                       const float offset[3]) {
        WorldObject* o = TakeFreeWorldObject(0);
        if (!o) return nullptr;
        PlacementRecord r;
        r.modelType = type;
        o->InitFromRecord(r);
        auto grid = std::make_unique<HeightGrid>(x0 - offset[0], z0 - offset[2], x1 - offset[0], z1 - offset[2], 5.0f);
        for (int32_t row = 0; row < grid->rows; ++row)
            for (int32_t column = 0; column < grid->columns; ++column)
                grid->SetSample(column, row, height - offset[1]);
        auto* shape = new ObjectCollisionShape;
        Matrix4 m = kIdentityMatrix4;
        m.m[12] = offset[0], m.m[13] = offset[1], m.m[14] = offset[2];
        shape->SetMatrix(m);
        shape->box[0] = x0, shape->box[1] = x1, shape->box[2] = z0, shape->box[3] = z1;
        shape->SetOwnGrid(std::move(grid));
        shape->owner = o;
        o->collider = shape;
        return o;
    }
    // Lists the object in the cell index under the sectors of the rectangle.
    static void ListInCells(WorldObject* o, float x0, float z0, float x1, float z1) {
        const uint32_t low = PackPositionKey(x0, z0), high = PackPositionKey(x1, z1);
        CellSetArray built;
        CellSetArray::Builder b = built.BeginBuild();
        for (int32_t row = PositionKeyCellY(low); row <= PositionKeyCellY(high); ++row)
            for (int32_t column = PositionKeyCellX(low); column <= PositionKeyCellX(high); ++column)
                built.AddKey(b, SectorKey(column, row));
        built.EndBuild(b);
        FreeObjectCells(&o->instance);
        o->instance.cells = MakeCellSet(built).release();
    }
    void AddWall() {
        // The wall's model frame sits elsewhere: the segment and the hit
        // go through its placement.
        const float offset[3] = {10.0f, 20.0f, -30.0f};
        ASSERT_NE(Place(0, -50.0f, -150.0f, 50.0f, -100.0f, 120.0f, offset), nullptr);
        WorldObject* ground = TakeFreeWorldObject(0);
        ASSERT_NE(ground, nullptr);
        ground->InitFromRecord(PlacementRecord{});
        ground->collider = new FlatSurface(100.0f);
        ListInCells(ground, -64.0f, -448.0f, 64.0f, 0.0f);
        const float none[3] = {0.0f, 0.0f, 0.0f};
        WorldObject* ledge = Place(1, 30.0f, -320.0f, 60.0f, -280.0f, 300.0f, none);
        ASSERT_NE(ledge, nullptr);
        ListInCells(ledge, 30.0f, -320.0f, 60.0f, -280.0f);
        ASSERT_EQ(TheViewFootprint.CollectCellObjects(), 1);
    }
};

TEST_F(ObstacleTest, TheCameraIsLiftedOverABoxBetweenItAndTheFortress) {
    view_->focusX = view_->focusZ = 0.0f;
    view_->cameraDistance = 200.0f;
    view_->cameraPitch = 0.5f;
    EXPECT_EQ(view_->LiftOverObstacles(0.0f), 0);  // nothing in the world
    EXPECT_EQ(view_->cameraPitch, 0.5f);
    AddWall();
    const float at[3] = {0.0f, 0.0f, -120.0f};
    EXPECT_EQ(GroundHeightAt(at), 100.0f);
    EXPECT_EQ(view_->LiftOverObstacles(0.0f), 1);
    EXPECT_GT(view_->cameraPitch, 0.5f);
    // The line of sight at the lifted pitch passes over the wall.
    view_->PlaceEye(view_->cameraPitch - 3.1415927f * 0.16666667f, 0.0f, 202.0f);
    float t;
    EXPECT_EQ(RayHitWorldShapes(view_->target, view_->eye, &t), 0);
}

TEST_F(ObstacleTest, RayHitsGiveTheNearestDistance) {
    AddWall();
    // Just under the wall's top: the grid reports the surface point of the
    // first solid cell, within a cell of the wall's face 100 away (taken
    // in the model's frame, 30 nearer, the hit would be some 70 away).
    const float from[3] = {0.0f, 115.0f, 0.0f};
    const float to[3] = {0.0f, 115.0f, -300.0f};
    float t = 0.0f;
    ASSERT_EQ(RayHitWorldShapes(from, to, &t), 1);
    EXPECT_GE(t, 100.0f);
    EXPECT_LE(t, 106.0f);
    const float over[3] = {0.0f, 130.0f, -300.0f};
    const float high[3] = {0.0f, 130.0f, 0.0f};
    EXPECT_EQ(RayHitWorldShapes(high, over, &t), 0);
    // A ledge meets rays though it is never asked for the ground: its face
    // 80 away, its top 10 above.
    const float ledgeFrom[3] = {45.0f, 290.0f, -200.0f}, ledgeTo[3] = {45.0f, 290.0f, -400.0f};
    ASSERT_EQ(RayHitWorldShapes(ledgeFrom, ledgeTo, &t), 1);
    EXPECT_NEAR(t, 81.0f, 6.0f);
    const float nowhere[3] = {5000.0f, 0.0f, 5000.0f};
    EXPECT_EQ(GroundHeightAt(nowhere), 0.0f);
    const float underLedge[3] = {40.0f, 0.0f, -300.0f};
    EXPECT_EQ(GroundHeightAt(underLedge), 100.0f);
}

TEST_F(PlayerViewUpdateTest, ScreenToPlaneInvertsTheProjectionAndRefusesTheSky) {
    fort_->heading = 0.4f;
    view_->Snap();
    const ScreenViewport viewport{0, 0, 640, 480};
    const float points[][3] = {{0.0f, 50.0f, 0.0f}, {30.0f, 50.0f, 40.0f}, {-60.0f, 50.0f, 10.0f}};
    for (const auto& p : points) {
        int32_t screen[3];
        ProjectToScreen(CombinedMatrix, p, screen, viewport);
        float back[3];
        ASSERT_EQ(view_->ScreenToPlane(screen[0], screen[1], back, 50.0f), 1) << p[0];
        // Within the ground spanned by one pixel of rounding.
        EXPECT_NEAR(back[0], p[0], 3.0f) << p[0];
        EXPECT_EQ(back[1], 50.0f);
        EXPECT_NEAR(back[2], p[2], 3.0f) << p[0];
    }
    float out[3] = {1, 1, 1};
    // The row whose ray rises (the projection flips y for the screen).
    EXPECT_EQ(view_->ScreenToPlane(320, 479, out, 50.0f), 0);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_EQ(view_->ScreenToPlane(700, 200, out, 50.0f), 0);  // outside the view
}

TEST_F(PlayerViewUpdateTest, ASnapScattersTheWeatherRoundTheFortressAtFlightHeight) {
    fort_->x = 120.0f;
    fort_->z = -30.0f;
    view_->Snap();  // no weather: nothing to scatter
    CreateWeatherEffect(1);
    ASSERT_NE(TheWeatherEffect, nullptr);
    view_->Snap();
    EXPECT_EQ(TheWeatherEffect->ParticleResets(), 1);
    EXPECT_EQ(TheWeatherEffect->ParticleCentre()[0], 120.0f);
    EXPECT_EQ(TheWeatherEffect->ParticleCentre()[1], TheFortTuning().FlightHeight());
    EXPECT_EQ(TheWeatherEffect->ParticleCentre()[2], -30.0f);
    // Without a followed fortress a snap does nothing.
    view_->followed = nullptr;
    view_->Snap();
    EXPECT_EQ(TheWeatherEffect->ParticleResets(), 1);
    DeleteWeatherEffect();
}

TEST_F(PlayerViewUpdateTest, TheBuildCameraAndItsReturn) {
    Press({66});  // B: into the build view with the auto build camera
    Tick();
    EXPECT_EQ(view_->viewMode, 1u);
    EXPECT_EQ(view_->cameraMode, 2u);
    ClearKeys();
    for (int i = 0; i < 100; ++i) Tick();
    EXPECT_NEAR(view_->distance, 20.0f * 3.0f, 1e-3f);
    EXPECT_NEAR(view_->pitch, 1.0f, 1e-5f);
    Press({66});
    Tick();
    EXPECT_EQ(view_->cameraMode, 1u);
    ClearKeys();
    for (int i = 0; i < 100; ++i) Tick();
    EXPECT_EQ(view_->cameraMode, 0u);
    EXPECT_EQ(view_->distance, cam::kPreset0Distance);
}

// In build mode the build camera holds the fortress in view at its own
// distance: End and the wheel do not move it. V turns the auto build
// camera off; once the camera is back on the player's preset, End and the
// middle-button wheel zoom again while the view stays in build mode.
TEST_F(PlayerViewUpdateTest, BuildModeZoomsOnceTheAutoBuildCameraIsOff) {
    Press({66});  // B: build mode with the auto build camera
    Tick();
    ClearKeys();
    for (int i = 0; i < 100; ++i) Tick();
    ASSERT_EQ(view_->cameraMode, 2u);
    const float built = view_->distance;
    Hold({35});  // End
    for (int i = 0; i < 10; ++i) Tick();
    EXPECT_EQ(view_->presetDistance[0], cam::kPreset0Distance) << "the build camera keeps its distance";
    EXPECT_EQ(view_->distance, built);
    Press({86});  // V: the auto build camera off
    Tick();
    ClearKeys();
    EXPECT_EQ(view_->autoBuildCamera, 0u);
    for (int i = 0; i < 100; ++i) Tick();
    ASSERT_EQ(view_->cameraMode, 0u);
    EXPECT_EQ(view_->viewMode, 1u) << "still in build mode";
    Hold({35});
    for (int i = 0; i < 3; ++i) Tick();
    EXPECT_NEAR(view_->presetDistance[0], cam::kPreset0Distance + 3 * cam::kDistanceStep, 1e-3f);
    EXPECT_EQ(view_->distance, view_->presetDistance[0]);
    Hold({4});  // the middle button held, the wheel turned towards the user
    WheelCount = -1;
    Tick();
    EXPECT_NEAR(view_->presetDistance[0], cam::kPreset0Distance - cam::kDistanceStep, 1e-3f);
}

}  // namespace
}  // namespace velmora
