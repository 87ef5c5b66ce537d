// End to end through the real scene on both headless devices: a world of a
// ground model and a mountain (files written by the support writers, loaded
// with LoadUnitModel), indexed by the view footprint, under haze, drawn by
// RenderScene with its real calls (the simulation step aside: this fixture
// runs no game), with and without a fortress from the fortress fixture
// carrying a unit. The pictures (each looked at once; a mismatch saves a
// PNG) show the haze sky above the horizon, the ground below, the mountain,
// the fortress and its unit; two runs give the same picture.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_mesh.h"
#include "game/player_view.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/fort_unit.h"
#include "world/ground_grid.h"
#include "world/ground_projection.h"
#include "render/material/ground_textures.h"
#include "world/object_cells.h"
#include "gameui/viewport/viewport_3d.h"
#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/host_texture.h"
#include "host/d3d/host_viewport.h"
#include "host/display/palette.h"
#include "host/display/surface.h"
#include "model_fixture.h"
#include "target_picture.h"
#include "render/fog/fog_controller.h"
#include "scene/footprint/view_footprint.h"
#include "render/instance/lod_object.h"
#include "render/material/ground_materials.h"
#include "platform/trig/vector_math.h"
#include "render/math/view_matrices.h"
#include "render/model/model_slots.h"
#include "scene/render_scene.h"
#include "scene/sky/sky.h"
#include "world/world_loading.h"
#include "world/world_model.h"
#include "game/session_pools.h"
#include "unit/moving_object.h"
#include "unit/structure_health.h"
#include "unit/world_structures.h"
#include "support/surface_picture.h"

namespace velmora {
namespace {

constexpr int kSceneWidth = 32;
constexpr int kSceneHeight = 24;

// A flat quad of half size h at height y, in one colour (the ground lies in
// the x-z plane).
ModelDesc FlatQuad(const std::string& material, float r, float g, float b, float h) {
    const uint32_t colour = 0xFF000000u | (uint32_t(r * 255) << 16) | (uint32_t(g * 255) << 8) | uint32_t(b * 255);
    std::vector<ModelVertexDesc> v = {{-h, 0, -h, 0, colour}, {h, 0, -h, 0, colour}, {h, 0, h, 0, colour},
                                      {-h, 0, h, 0, colour}};
    return SingleRecordModel(PlainMaterial(material, r, g, b, 1), v, {{0, 1, 2, 0}, {0, 2, 3, 0}});
}

// A standing quad (a "mountain" face) of half width h and height 2h.
ModelDesc StandingQuad(const std::string& material, float r, float g, float b, float h) {
    const uint32_t colour = 0xFF000000u | (uint32_t(r * 255) << 16) | (uint32_t(g * 255) << 8) | uint32_t(b * 255);
    std::vector<ModelVertexDesc> v = {{-h, 0, 0, 0, colour}, {h, 0, 0, 0, colour}, {h, 2 * h, 0, 0, colour},
                                      {-h, 2 * h, 0, 0, colour}};
    return SingleRecordModel(PlainMaterial(material, r, g, b, 1), v, {{0, 1, 2, 0}, {0, 2, 3, 0}});
}

// Goldens, by device: sky (haze grey) above, the mountain in red, the ground
// in green below the horizon.
const std::vector<std::string>* Golden(bool hardware);

// The same picture on both devices: the haze sky is white without table
// fog; the mountain stands on the horizon.
const std::vector<std::string> kScene = {
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", "WWWWWWWWWWWWWRRRRRRRWWWWWWWWWWWW", "WWWWWWWWWWWWWRRRRRRRWWWWWWWWWWWW",
    "WWWWWWWWWWWWWRRRRRRRWWWWWWWWWWWW", "GGGGGGGGGGGGGRRRRRRRGGGGGGGGGGGG", "GGGGGGGGGGGGGRRRRRRRGGGGGGGGGGGG",
    "GGGGGGGGGGGGGRRRRRRRGGGGGGGGGGGG", "GGGGGGGGGGGGGRRRRRRRGGGGGGGGGGGG", "GGGGGGGGGGGGGRRRRRRRGGGGGGGGGGGG",
    "GGGGGGGGGGGGGRRRRRRRGGGGGGGGGGGG", "GGGGGGGGGGGGGRRRRRRRGGGGGGGGGGGG", "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG",
    "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG", "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG", "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG",
    "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG", "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG", "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGG",
};


class SceneEndToEnd : public ModelTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        const float base[12] = {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000};
        SceneLod.Init(base, 0.7f, 1.5f);
        SceneLod.SelectDetailSet(0);
        LodByDistance = 1;
        InitWorld();
        ModelTypeCount = 1;
        ModelTypes[0] = ModelType{};
        ModelTypes[0].category = kCategoryTerrain;
        keptView_ = ViewMatrix;
        keptProjection_ = ProjectionMatrix;
    }
    void TearDown() override {
        const uint32_t none[3] = {};
        SetGroundTextures(nullptr, nullptr, none, none);
        if (groundTexture_) groundTexture_->Release();
        groundTexture_ = nullptr;
        TheSceneCalls() = kept_;
        ResetSceneCalls();
        UnitModelTable[test::kTestSmallUnitModel] = nullptr;  // ours, freed with table_
        fortGame_.reset();
        fort_ = nullptr;
        TheViewFootprint.Reset();
        GroundInstance.model = nullptr;
        GroundInstancePointer = nullptr;
        FreeWorld();
        ModelTypeCount = 0;
        CurrentPlayerView = nullptr;
        TheFogController.Release();
        TheFogController = FogController{};
        ViewMatrix = keptView_;
        ProjectionMatrix = keptProjection_;
        FreeModelTable(table_, 8);
        ModelTest::TearDown();
    }

    // `wear`: the mountain is a deposit (100 hit points, salvage), worn by
    // that much through its health's damage before the frames are drawn.
    TargetPicture Run(bool withFort = false, float wear = 0.0f) {
        CreateDisplay(GetParam());
        HostD3DDevice* device = info_->device;
        SetPictureViewport(info_->viewport, kSceneWidth, kSceneHeight);
        ViewRect = ViewRectangle{0, 0, kSceneWidth, kSceneHeight};

        WriteUnt("ground", FlatQuad("grass", 0, 0.8f, 0, 400));
        WriteUnt("mountain", StandingQuad("rock", 0.8f, 0, 0, 6));
        Model* ground = LoadUnitModel("ground.unt", 0, table_, 8, 0, kModelKindUF, 0);
        Model* mountain = LoadUnitModel("mountain.unt", 1, table_, 8, 0, kModelKindUF, 0);
        EXPECT_TRUE(ground && mountain);
        GroundInstance.model = ground;
        GroundInstancePointer = &GroundInstance;
        GroundColour = 0x0000CC00u;

        WorldObject* rock = TakeFreeWorldObject(0);
        PlacementRecord record;
        record.position[2] = 40.0f;
        record.model = mountain;
        rock->InitFromRecord(record);
        rock->instance.sphereRadius = 8.0f;
        // The sectors the mountain's vertices touch, as a world load finds them.
        ComputeObjectCells(&rock->instance, nullptr);
        EXPECT_NE(rock->instance.cells, nullptr);
        EXPECT_EQ(TheViewFootprint.CollectCellObjects(), 1);
        if (wear > 0.0f) {
            rock->hitPoints = rock->maxHitPoints = 100.0f;
            rock->typeParams[kDepositSalvageParam] = 10.0f;
            StructureHealth* health = MakeStructureHealth(rock);
            EXPECT_NE(health, nullptr);
            if (health) health->ApplyDamage(rock->position, wear);
            EXPECT_GT(rock->hitPoints, 0.0f);
        }
        // The ground is drawn from its grid's patches, with the ground
        // model's texture (here one green texel block for every tile).
        EXPECT_EQ(LoadGroundGrid(&TheViewFootprint.groundGrid, "", TheViewFootprint.worldRect, 1, device), 1);
        SetGroundProjection(GroundViewport{0, 0, uint32_t(kSceneWidth), uint32_t(kSceneHeight)});
        groundTexture_ = HostTexture::Create();
        std::vector<uint16_t> green(8 * 8, uint16_t(0x0660));  // 0, 204, 0 in 5-6-5
        EXPECT_EQ(groundTexture_->LoadPixels(reinterpret_cast<const uint8_t*>(green.data()), 16, 8, 8,
                                             D3dTextureFormat{false, 16, 0xF800, 0x07E0, 0x001F, 0}, nullptr, false,
                                             0, 0),
                  kD3dOk);
        D3dTextureHandle handle = 0;
        EXPECT_EQ(groundTexture_->GetHandle(device, &handle), kD3dOk);
        const uint32_t materials[3] = {}, textures[3] = {handle, handle, handle};
        SetGroundTextures(info_->direct3D, device, materials, textures);
        if (withFort) {
            fortGame_ = std::make_unique<test::FortGameFixture>();
            fort_ = fortGame_->BringIntoPlay({". o o o o", " o o o o o", ". o o o o"}, 14, 15);
            EXPECT_NE(fort_, nullptr);
            if (fort_) {
                fort_->x = -8.0f;
                fort_->z = 25.0f;
                RebuildFort(fort_, 0, 1);
                // A unit on it, with a blue model of its own.
                WriteUnt("unit", StandingQuad("paint", 0, 0, 0.9f, 1.5f));
                DestroyModel(UnitModelTable[test::kTestSmallUnitModel]);  // the fixture's empty one
                UnitModelTable[test::kTestSmallUnitModel] = nullptr;
                Model* unitModel = LoadUnitModel("unit.unt", 2, table_, 8, 0, kModelKindUF, 0);
                UnitModelTable[test::kTestSmallUnitModel] = unitModel;
                UnitTypeAt(test::kTestUnitSmall)->scaleRangeFactor = 1.0f;  // the small table draws nothing at 0
                auto* unit = new FortUnit;
                const HexPos at{16, 16};
                EXPECT_EQ(BuildFortUnit(unit, fort_, fort_, &at, 0, UnitTypeAt(test::kTestUnitSmall), 1, nullptr), 1);
                fort_->UpdateRenderTransform();
            }
        }

        // The camera: 10 up, looking along +z and a little down.
        const float eye[3] = {0.0f, 10.0f, 0.0f};
        const float angles[2] = {0.12f, 0.0f};
        BuildViewMatrix(eye, angles);
        const float n = 0.5f, f = 300.0f;
        ProjectionMatrix = Matrix4{};
        ProjectionMatrix.m[0] = 1.5f;
        ProjectionMatrix.m[5] = 2.0f;
        ProjectionMatrix.m[10] = f / (f - n);
        ProjectionMatrix.m[11] = 1.0f;
        ProjectionMatrix.m[14] = -n * f / (f - n);
        // As the player view makes it: the full product (the ground's points
        // are projected with it).
        MultiplyMatrices(CombinedMatrix, ViewMatrix, ProjectionMatrix);
        D3dMatrix projection;
        std::memcpy(projection.m, ProjectionMatrix.m, sizeof projection.m);
        const D3dMatrix identity = D3dIdentityMatrix();
        device->SetTransform(D3DTRANSFORMSTATE_VIEW, &identity);
        device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
        device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        view_.eye[0] = eye[0], view_.eye[1] = eye[1], view_.eye[2] = eye[2];
        CurrentPlayerView = &view_;
        ViewFootprintInputs in{};
        for (int i = 0; i < 3; ++i) {
            in.right[i] = ViewMatrix.m[i * 4 + 0];
            in.up[i] = ViewMatrix.m[i * 4 + 1];
            in.forward[i] = ViewMatrix.m[i * 4 + 2];
            in.origin[i] = eye[i] - in.forward[i] * 10.0f;
        }
        in.normalised[0] = 0.70710678f, in.normalised[1] = 0.70710678f, in.normalised[2] = -0.70710678f;
        in.reach[0] = 300.0f, in.reach[1] = 400.0f;
        in.rings = 5;
        SetViewFootprintInputs(in);

        TheFogController.Init(info_->direct3D, device, 0, info_->driver.hardware);
        TheFogController.SetMode(2, 60.0f, 200.0f);
        ModelInstance::CacheVertexPositions(&rock->instance);
        SetUpSkyFills();

        kept_ = TheSceneCalls();
        // No game runs in this fixture: no simulation step.
        TheSceneCalls().simulationFrame = [](uint32_t) {};
        TargetPicture picture;
        const int32_t groundDraws = TheViewFootprint.groundGrid.DrawCount();
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_EQ(RenderScene(), 1);
            picture = ReadTargetPicture(info_, kSceneWidth, kSceneHeight, ChannelLetter);
        }
        EXPECT_GT(TheViewFootprint.visibleCount, 0);
        // The pieces a worn deposit shed lie in view too.
        int32_t pieces = 0;
        if (wear > 0.0f)
            for (MovingObject* m = ActiveObjects[kResourcePool].head; m; m = m->next) ++pieces;
        EXPECT_EQ(TheViewFootprint.drawnObjects, (withFort ? 2 : 1) + pieces)
            << "the mountain (and the fortress, and the pieces)";
        EXPECT_EQ(TheViewFootprint.groundGrid.DrawCount() - groundDraws, 3);
        return picture;
    }

    Model* table_[8] = {};
    HostTexture* groundTexture_ = nullptr;
    std::unique_ptr<test::FortGameFixture> fortGame_;
    Fort* fort_ = nullptr;
    PlayerView view_;
    SceneCalls kept_{};
    Matrix4 keptView_, keptProjection_;
};

TEST_P(SceneEndToEnd, SkyGroundAndMountainUnderHaze) {
    const TargetPicture first = Run();
    const std::string name = GetParam() ? "scene_16" : "scene_8";
    const std::vector<std::string>* golden = Golden(GetParam());
    if (golden && first.lines == *golden && test::SavePicturesAsked()) SaveTargetPicture(first, "scene", name);
    if (!golden || first.lines != *golden) {
        std::string text;
        for (const std::string& l : first.lines) text += "        \"" + l + "\",\n";
        ADD_FAILURE() << name << " differs (saved as " << SaveTargetPicture(first, "scene", name) << "):\n" << text;
    }
    // A second run from scratch draws the same picture.
    TearDown();
    SetUp();
    const TargetPicture second = Run();
    EXPECT_EQ(second.rgb, first.rgb);
}

// The fortress (five rows of hexes at flying height, seen nearly edge-on,
// untextured: lit grey on the 16-bit device, the palette's nearest colours
// on the 8-bit one) stands in front of the mountain, its blue unit on top;
// its shadow lies on the ground below it: on the 8-bit (software) device a
// black screen door, on the 16-bit one a blended darker green that keeps
// its letter.
std::vector<std::string> WithFort(char fortLetter, char unitLetter, bool hardware, bool stippledShadow) {
    std::vector<std::string> rows = *Golden(hardware);
    const std::string unit(3, unitLetter);
    for (int y = 10; y < 13; ++y) {
        const char g = rows[size_t(y)][0];
        rows[size_t(y)] = std::string(7, g) + unit + std::string(3, g) + "RRRRRRR" + std::string(12, g);
    }
    rows[13] = "GGG" + std::string(4, fortLetter) + unit + std::string(7, fortLetter) + "RRRGGGGGGGGGGGG";
    rows[14] = "GGGG" + std::string(13, fortLetter) + "RRRGGGGGGGGGGGG";
    if (stippledShadow) {
        rows[17] = "GGGGGGGGG.G.G.GGGGGGGGGGGGGGGGGG";
        rows[18] = "GGGG.G.G.G.G.G.GGGGGGGGGGGGGGGGG";
        rows[19] = "GGGGG.G.G.G.G.GGGGGGGGGGGGGGGGGG";
        rows[20] = "GGGGGGGG.G.G.GGGGGGGGGGGGGGGGGGG";
    }
    return rows;
}

uint64_t PictureHash(const TargetPicture& picture) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (uint32_t c : picture.rgb)
        for (int i = 0; i < 4; ++i) h = (h ^ ((c >> (8 * i)) & 0xFF)) * 0x100000001B3ull;
    return h;
}

TEST_P(SceneEndToEnd, AFortressWithAUnitInFrontOfTheMountain) {
    const TargetPicture picture = Run(true);
    const bool hardware = GetParam();
    const std::string name = hardware ? "scene_fort_16" : "scene_fort_8";
    // Each picture looked at once; the hash pins the shades the letters
    // cannot tell apart (the blended shadow).
    const uint64_t golden = hardware ? 0xce0c94b8bb1a57fdull : 0x532bbcf62233c145ull;
    const bool same = picture.lines == (hardware ? WithFort('W', 'B', true, false) : WithFort('m', 'm', false, true)) &&
                      PictureHash(picture) == golden;
    if (same && test::SavePicturesAsked()) SaveTargetPicture(picture, "scene", name);
    if (!same) {
        std::string text;
        for (const std::string& l : picture.lines) text += "        \"" + l + "\",\n";
        ADD_FAILURE() << name << " differs (hash " << std::hex << PictureHash(picture) << ", saved as "
                      << SaveTargetPicture(picture, "scene", name) << "):\n" << text;
    }
    // Below the fortress the ground is darker: blended (no black pixel) on
    // the hardware-like device, black stipple (no other shade, and nothing
    // white) on the software device.
    const uint32_t ground = picture.rgb[size_t(23 * kSceneWidth)];
    int darker = 0, black = 0, white = 0;
    for (int y = 15; y < kSceneHeight; ++y)
        for (int x = 0; x < kSceneWidth; ++x) {
            const uint32_t c = picture.rgb[size_t(y * kSceneWidth + x)];
            const uint32_t g = (c >> 8) & 0xFF;
            if (c == 0) ++black;
            else if (g + 16 < ((ground >> 8) & 0xFF) && ((c >> 16) & 0xFF) < 64) ++darker;
            if (ChannelLetter((c >> 16) & 0xFF, g, c & 0xFF) == 'W') ++white;
        }
    EXPECT_EQ(white, 0);
    if (hardware) {
        EXPECT_GT(darker, 10);
        EXPECT_EQ(black, 0);
    } else {
        EXPECT_GT(black, 10);
        EXPECT_EQ(darker, 0);
    }
}

// A deposit worn through its health's damage (what a drill and the shots
// that strike it call) is drawn darker, the more the more it is worn;
// nothing else of the picture changes.
TEST_P(SceneEndToEnd, AWornDepositIsDrawnDarkerTheMoreItIsWorn) {
    CreateMovingObjectPools();
    const float wear[3] = {0.0f, 50.0f, 85.0f};
    TargetPicture pictures[3];
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            TearDown();
            SetUp();
        }
        pictures[i] = Run(false, wear[i]);
        for (StructureHealth* h : std::vector<StructureHealth*>(StructureHealthRecords)) RemoveStructureHealth(h);
    }
    for (int n = 0; n < kMovingObjectListCount; ++n) {
        FreeMovingObjectPool(MovingObjectRegistries[n]);
        DestroyGrowArrayHolder(&MovingObjectRegistries[n]);
        ActiveObjects[n] = FreeObjects[n] = MovingObjectList{};
    }
    // The mountain's face: rows 7 to 16, columns 13 to 19 of the picture.
    auto inFace = [](int x, int y) { return x >= 13 && x <= 19 && y >= 7 && y <= 16; };
    int64_t light[3] = {};
    for (int i = 0; i < 3; ++i)
        for (int y = 0; y < kSceneHeight; ++y)
            for (int x = 0; x < kSceneWidth; ++x) {
                const uint32_t c = pictures[i].rgb[size_t(y * kSceneWidth + x)];
                if (inFace(x, y))
                    light[i] += int64_t((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF);
                else
                    EXPECT_EQ(c, pictures[0].rgb[size_t(y * kSceneWidth + x)]) << i << ": " << x << ", " << y;
            }
    // The 8-bit device shows the nearest of its palette's colours: half
    // worn may still take the whole face's red there.
    if (GetParam()) {
        EXPECT_LT(light[1], light[0] * 9 / 10) << "half worn";
        EXPECT_LT(light[2], light[1]) << "nearly spent";
    } else {
        EXPECT_LE(light[1], light[0]) << "half worn";
        EXPECT_LT(light[2], light[0] * 9 / 10) << "nearly spent";
    }
    if (test::SavePicturesAsked())
        for (int i = 1; i < 3; ++i)
            SaveTargetPicture(pictures[i], "scene",
                              std::string(GetParam() ? "scene_worn_16_" : "scene_worn_8_") + std::to_string(i));
}

INSTANTIATE_TEST_SUITE_P(BothDevices, SceneEndToEnd, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Hardware16" : "Software8";
                         });

// The ground is drawn by patches whose corners take the fog: on the 16-bit
// device the ground's farthest row, at the horizon, is fogged white.
const std::vector<std::string> kScene16 = [] {
    std::vector<std::string> rows = kScene;
    rows[10] = "WWWWWWWWWWWWWRRRRRRRWWWWWWWWWWWW";
    return rows;
}();

const std::vector<std::string>* Golden(bool hardware) { return hardware ? &kScene16 : &kScene; }

}  // namespace
}  // namespace velmora
