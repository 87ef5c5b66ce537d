// End to end through the real code on both headless devices: models written
// as files are loaded into a table with LoadUnitModel and drawn with
// DrawModelInstance and the render buckets. Golden pictures (each looked at
// once; a mismatch saves a PNG): an animated model at three distances showing
// its three levels, a texture-animated model at two times, and a translucent
// pair over an opaque model in bucket order.
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <utility>

#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/host_viewport.h"
#include "host/d3d/host_material.h"
#include "host/display/palette.h"
#include "host/display/surface.h"
#include "model_fixture.h"
#include "target_picture.h"
#include "render/buckets/render_buckets.h"
#include "scene/footprint/view_footprint.h"
#include "render/instance/draw_model_instance.h"
#include "render/fog/fog_controller.h"
#include "render/instance/lod_object.h"
#include "render/instance/model_instance.h"
#include "render/material/material_record.h"
#include "render/texture/texture_record.h"
#include "render/math/matrix4.h"
#include "render/math/view_matrices.h"
#include "render/model/model_slots.h"
#include "support/execute_buffer_upload.h"
#include "support/surface_picture.h"

namespace velmora {
namespace {

constexpr int kWidth = 32;
constexpr int kHeight = 24;

#include "model_drawing_goldens.inc"

void ExpectPicture(const TargetPicture& picture, const std::string& name) {
    const auto found = kGoldens.find(name);
    if (found != kGoldens.end() && picture.lines == found->second) {
        if (test::SavePicturesAsked()) SaveTargetPicture(picture, "drawing", name);
        return;
    }
    std::string text;
    for (const std::string& l : picture.lines) text += "         \"" + l + "\",\n";
    ADD_FAILURE() << name << " differs (saved as " << SaveTargetPicture(picture, "drawing", name) << "):\n"
                  << "        {\"" << name << "\",\n         {\n" << text << "         }},\n";
}

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// A square of half size h in the plane z = 0, in one colour.
ModelDesc Square(const std::string& material, float r, float g, float b, float a, float h) {
    const uint32_t colour = (uint32_t(a * 255) << 24) | (uint32_t(r * 255) << 16) | (uint32_t(g * 255) << 8) |
                            uint32_t(b * 255);
    std::vector<ModelVertexDesc> v = {{-h, -h, 0, 0, colour}, {h, -h, 0, 0, colour}, {h, h, 0, 0, colour},
                                      {-h, h, 0, 0, colour}};
    return SingleRecordModel(PlainMaterial(material, r, g, b, a), v, {{0, 1, 2, 0}, {0, 2, 3, 0}});
}

// Three levels, coarsest first: a red, a green and a blue square; the blue
// one's part slides right by 1 per time unit on channel 0.
ModelDesc ThreeLevelModel() {
    ModelDesc model;
    model.lods = 3;
    const ModelDesc levels[3] = {Square("coarse", 1, 0, 0, 1, 2), Square("middle", 0, 1, 0, 1, 2),
                                 Square("fine", 0, 0, 1, 1, 2)};
    for (const ModelDesc& level : levels) {
        model.materials.push_back(level.materials[0]);
        model.slots.push_back(level.slots[0]);
    }
    std::array<uint32_t, 34> key{};
    for (int i : {1, 6, 11, 16}) key[size_t(i)] = Bits(1.0f);  // base matrix identity
    key[18] = Bits(1.0f);                                        // axis y, rate 0
    for (int i : {21, 22, 23}) key[size_t(i)] = Bits(1.0f);     // scale 1
    key[30] = Bits(1.0f);                                        // x moves 1 per unit
    ModelPartDesc& part = model.slots[2].object->records[0].parts[0];
    part.channel = 0;
    part.keys.push_back(key);
    return model;
}

class ModelDrawingGolden : public ModelTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        const float base[12] = {10, 20, 30, 10, 20, 30, 10, 20, 30, 10, 20, 30};
        SceneLod.Init(base, 0.7f, 1.5f);
        SceneLod.SelectDetailSet(0);
        LodByDistance = 1;
        ViewMatrix = kIdentityMatrix4;
    }
    void TearDown() override {
        FreeModelTable(table_, 8);
        ModelTest::TearDown();
    }
    void BeginFrame() {
        HostD3DDevice* device = info_->device;
        HostViewport* viewport = info_->viewport;
        SetPictureViewport(viewport, kWidth, kHeight);
        ClearTargetPicture(info_, kWidth, kHeight);
        D3dMatrix projection{};
        const float n = 0.5f, f = 100.0f;
        projection.m[0] = 1.5f;
        projection.m[5] = 2.0f;
        projection.m[10] = f / (f - n);
        projection.m[11] = 1.0f;
        projection.m[14] = -n * f / (f - n);
        const D3dMatrix identity = D3dIdentityMatrix();
        device->SetTransform(D3DTRANSFORMSTATE_VIEW, &identity);
        device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
        device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        device->BeginScene();
    }
    TargetPicture EndFrame() {
        info_->device->EndScene();
        return ReadTargetPicture(info_, kWidth, kHeight, ChannelLetter);
    }
    std::string Name(const char* what) const { return std::string(what) + (GetParam() ? "_16" : "_8"); }

    Model* table_[8] = {};
};

TEST_P(ModelDrawingGolden, AnAnimatedModelShowsItsThreeLevelsAtThreeDistances) {
    CreateDisplay(GetParam());
    WriteUnt("levels", ThreeLevelModel());
    Model* model = LoadUnitModel("levels.unt", 0, table_, 8, 0, kModelKindUF, 0);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->lodCount, 3);
    ModelInstance instance;
    instance.model = model;
    struct Case {
        const char* name;
        float z, time;
    } cases[] = {{"near", 8, 0}, {"near_later", 8, 1.0f}, {"middle", 15, 0}, {"far", 25, 0}};
    std::vector<TargetPicture> pictures;
    for (const Case& c : cases) {
        instance.local.m[14] = c.z;
        instance.channelTimes[0] = c.time;
        BeginFrame();
        EXPECT_EQ(DrawModelInstance(&instance, 1, 0), 1);
        pictures.push_back(EndFrame());
        ExpectPicture(pictures.back(), Name(c.name));
    }
    EXPECT_TRUE(gReports.empty()) << gReports[0];
}

TEST_P(ModelDrawingGolden, ATextureAnimatedModelAtTwoTimes) {
    CreateDisplay(GetParam());
    // The second frame's own palette (the 16-bit image's) turns its
    // greens red, so the two frames differ in the 16-bit picture too.
    ModelDesc cube = CubeModel();
    ASSERT_TRUE(cube.materials[0].texture && cube.materials[0].texture->frames.size() == 2);
    std::array<uint8_t, 768>& palette = cube.materials[0].texture->frames[1].palette;
    for (size_t i = 1; i < 256; ++i) std::swap(palette[3 * i], palette[3 * i + 1]);
    WriteUnt("cube", cube);
    Model* model = LoadUnitModel("cube.unt", 0, table_, 8, 0, kModelKindUF, 0);
    ASSERT_NE(model, nullptr);
    ModelInstance instance;
    instance.model = model;
    // Turned to show three faces, 6 units in front of the eye.
    const float ay = 0.5f, ax = 0.35f;
    Matrix4 turnY = kIdentityMatrix4, turnX = kIdentityMatrix4;
    turnY.m[0] = std::cos(ay), turnY.m[2] = -std::sin(ay), turnY.m[8] = std::sin(ay), turnY.m[10] = std::cos(ay);
    turnX.m[5] = std::cos(ax), turnX.m[6] = std::sin(ax), turnX.m[9] = -std::sin(ax), turnX.m[10] = std::cos(ax);
    MultiplyMatrix4x4(&turnY, &turnX, &instance.local);
    instance.local.m[14] = 6.0f;
    const struct {
        const char* name;
        float time;
    } cases[] = {{"texture_first", 0.0f}, {"texture_second", 0.3f}, {"texture_wrapped", 0.55f}};
    std::vector<TargetPicture> pictures;
    for (const auto& c : cases) {
        instance.channelTimes[1] = c.time;  // the texture's channel
        BeginFrame();
        EXPECT_EQ(DrawModelInstance(&instance, 1, 0), 1);
        pictures.push_back(EndFrame());
        ExpectPicture(pictures.back(), Name(c.name));
    }
    // The set's material and the buffer's texture-handle pair name the frame
    // of the last draw (0.55 s: frame 2 of 2 wraps round to frame 0).
    const BufferRecord& record = model->recordLists[0][0];
    ASSERT_NE(record.patches, nullptr);
    const MaterialRecord* skin = record.patches->material;
    ASSERT_TRUE(skin && skin->texture && skin->texture->frameCount == 2);
    D3dMaterialData data;
    ASSERT_EQ(skin->material->GetMaterial(&data), kD3dOk);
    EXPECT_EQ(data.texture, skin->texture->frames[0].handle);
    const uint8_t* pair = record.handle.buffer->Bytes() + record.patches->offset;
    uint32_t state = 0, value = 0;
    std::memcpy(&state, pair, 4);
    std::memcpy(&value, pair + 4, 4);
    EXPECT_EQ(state, uint32_t(D3DRENDERSTATE_TEXTUREHANDLE));
    EXPECT_EQ(value, skin->texture->frames[0].handle);
    instance.channelTimes[1] = 0.3f;
    EXPECT_EQ(DrawModelInstance(&instance, 0, 0), 1);  // matrices only: nothing patched
    std::memcpy(&value, pair + 4, 4);
    EXPECT_EQ(value, skin->texture->frames[0].handle);
    // The second frame differs from the first; 0.55 wraps round to the first.
    EXPECT_NE(pictures[0].rgb, pictures[1].rgb);
    EXPECT_EQ(pictures[0].rgb, pictures[2].rgb);
    EXPECT_TRUE(gReports.empty()) << gReports[0];
}

TEST_P(ModelDrawingGolden, ATranslucentPairOverAnOpaqueModelInBucketOrder) {
    CreateDisplay(GetParam());
    WriteUnt("wall", Square("wall", 1, 0, 0, 1, 3));
    WriteUnt("glassg", Square("glassg", 0, 1, 0, 1, 1.5f));
    WriteUnt("glassb", Square("glassb", 0, 0, 1, 1, 1.5f));
    Model* wall = LoadUnitModel("wall.unt", 0, table_, 8, 0, kModelKindUF, 0);
    Model* green = LoadUnitModel("glassg.unt", 1, table_, 8, 0, kModelKindUF, 0);
    Model* blue = LoadUnitModel("glassb.unt", 2, table_, 8, 0, kModelKindUF, 0);
    ASSERT_TRUE(wall && green && blue);
    green->SetAlpha(0.5f);
    blue->SetAlpha(0.5f);
    ModelInstance w, g, b;
    w.model = wall;
    w.local.m[14] = 12.0f;
    g.model = green;
    g.local.m[12] = -1.0f;
    g.local.m[14] = 8.0f;
    b.model = blue;
    b.local.m[12] = 0.5f;
    b.local.m[13] = 0.5f;
    b.local.m[14] = 6.0f;
    RenderBuckets buckets;
    buckets.sortingOn = 1;
    buckets.textureBlendMode = info_->TextureBlendMode;
    // The nearer glass is added first: sorting draws the farther one first.
    EXPECT_EQ(buckets.AddSortedInstance(&b, 5), 1);
    EXPECT_EQ(buckets.AddSortedInstance(&g, 6), 1);
    EXPECT_EQ(buckets.AddInstance(&w, 3), 1);
    BeginFrame();
    buckets.DrawAll(info_->device, &kIdentityMatrix4);
    ExpectPicture(EndFrame(), Name("translucent"));
    EXPECT_TRUE(gReports.empty()) << gReports[0];
}

TEST_P(ModelDrawingGolden, PerVertexFogPatchesColoursAndSwitchesTheDeviceStateOnce) {
    CreateDisplay(GetParam());
    WriteUnt("wall", Square("wall", 1, 0, 0, 1, 3));
    Model* wall = LoadUnitModel("wall.unt", 0, table_, 8, 0, kModelKindUF, 0);
    ASSERT_NE(wall, nullptr);
    ExecuteBufferWriter state;
    state.StateRender({{D3DRENDERSTATE_FOGENABLE, 1}});
    state.Exit();
    ExecuteBufferWriter restore;
    restore.StateRender({{D3DRENDERSTATE_FOGENABLE, 0}});
    restore.Exit();
    FogController& fog = TheFogController;
    const FogController kept = fog;
    fog.fogOnBuffer = UploadExecuteBuffer(info_->device, state);
    fog.fogOffBuffer = UploadExecuteBuffer(info_->device, restore);
    ASSERT_TRUE(fog.fogOnBuffer && fog.fogOffBuffer);
    fog.mode = 1;
    fog.start = fog.startSquared = 0.0f;
    fog.end = 1000.0f;
    fog.scale = 1.0f;
    for (int i = 0; i < kFogRampSize; ++i) fog.ramp[i] = 0xFF000000u | uint32_t(i);
    ModelInstance fogged, plain;
    fogged.model = plain.model = wall;
    fogged.local.m[14] = plain.local.m[14] = 5.0f;
    // Positions for two of the square's four vertices (taken through the
    // instance's camera matrix: depths 5 and 6); only those two change.
    fogged.cachedPositions = new float[6]{0, 0, 0, 0, 0, 1};
    fogged.cachedPositionCount = 2;
    const BufferRecord& record = wall->recordLists[0][0];
    auto colour = [&record](int v) {
        uint32_t c;
        std::memcpy(&c, record.handle.buffer->Bytes() + record.vertexOffset + 32 * v + 16, 4);
        return c;
    };
    const uint32_t before = colour(3);
    BeginFrame();
    uint32_t on = 9;
    EXPECT_EQ(DrawModelInstance(&fogged, 1, 0), 1);
    info_->device->GetRenderState(D3DRENDERSTATE_FOGENABLE, &on);
    EXPECT_EQ(on, 1u);
    EXPECT_EQ(fog.fogOnActive, 1);
    EXPECT_EQ(colour(0), 0xFF000000u | 25u);  // the ramp entry of depth squared
    EXPECT_EQ(colour(1), 0xFF000000u | 36u);
    EXPECT_EQ(colour(3), before);
    // Haze the device cannot show: nothing is patched.
    fog.noFog = 1;
    fogged.cachedPositions[2] = 2.0f;
    EXPECT_EQ(DrawModelInstance(&fogged, 1, 0), 1);
    EXPECT_EQ(colour(0), 0xFF000000u | 25u);
    fog.noFog = 0;
    EXPECT_EQ(DrawModelInstance(&plain, 1, 0), 1);
    info_->device->GetRenderState(D3DRENDERSTATE_FOGENABLE, &on);
    EXPECT_EQ(on, 0u);
    EXPECT_EQ(fog.fogOnActive, 0);
    info_->device->EndScene();
    fog.fogOnBuffer->Release();
    fog.fogOffBuffer->Release();
    fog = kept;
}

// Haze grows with distance: the same brown mountain face, drawn as the
// world draws its mountains (cached positions, the world's model kind) under
// the default haze (680 to 750), scaled with its distance so each shows the
// same size, at 400, 690, 705, 720, 735 and 800, left to right. Its colour
// moves from its own towards the haze's white: through the device's vertex
// fog on the hardware-like device, through the added specular on the
// software one.
TEST_P(ModelDrawingGolden, HazeGrowsWithTheDistanceOfAMountain) {
    const bool hardware = GetParam();
    CreateDisplay(hardware);
    constexpr uint32_t kBrown = 0xFF997766u;
    std::vector<ModelVertexDesc> v = {{-1, -1, 0, 0, kBrown}, {1, -1, 0, 0, kBrown}, {0, 1, 0, 0, kBrown}};
    WriteUnt("peak", SingleRecordModel(PlainMaterial("rock", 0.6f, 0.5f, 0.4f), v, {{0, 1, 2, 0}}));
    Model* peak = LoadUnitModel("peak.unt", 0, table_, 8, 0, kModelKindMF, 0);
    ASSERT_NE(peak, nullptr);
    FogController& fog = TheFogController;
    const FogController kept = fog;
    // The game's order: the device's fog at game start, the world's haze,
    // and the fog states sent where the scene sends them (hardware only).
    fog.Init(nullptr, info_->device, 0, hardware ? 1 : 0);
    fog.SetMode(2, 680.0f, 750.0f);
    if (fog.applyPending) fog.Apply(nullptr, info_->device, info_->viewport);
    fog.applyPending = 0;
    struct Restore {
        FogController& fog;
        const FogController& kept;
        ~Restore() {
            fog.Release();
            fog = kept;
            LodByDistance = 1;
        }
    } restore{fog, kept};
    EXPECT_EQ(fog.fogOnBuffer != nullptr, hardware) << "the device's fog switch: vertex fog on hardware only";
    LodByDistance = 0;

    constexpr int kW = 96, kH = 24;
    const float distances[] = {400.0f, 690.0f, 705.0f, 720.0f, 735.0f, 800.0f};
    constexpr int kCount = int(std::size(distances));
    SetPictureViewport(info_->viewport, kW, kH);
    ClearTargetPicture(info_, kW, kH);
    D3dMatrix projection{};
    const float n = 1.0f, f = 2000.0f;
    projection.m[0] = 1.5f;
    projection.m[5] = 2.0f;
    projection.m[10] = f / (f - n);
    projection.m[11] = 1.0f;
    projection.m[14] = -n * f / (f - n);
    const D3dMatrix identity = D3dIdentityMatrix();
    info_->device->SetTransform(D3DTRANSFORMSTATE_VIEW, &identity);
    info_->device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
    info_->device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    info_->device->BeginScene();
    ModelInstance peaks[kCount];
    for (int i = 0; i < kCount; ++i) {
        const float z = distances[i];
        ModelInstance& p = peaks[i];
        p.model = peak;
        p.local.m[0] = 0.08f * z;  // 0.12 of the picture's half width
        p.local.m[5] = 0.1f * z;
        p.local.m[12] = (-1.0f + (2.0f * float(i) + 1.0f) / float(kCount)) * z / 1.5f;
        p.local.m[14] = z;
        ASSERT_EQ(ModelInstance::CacheVertexPositions(&p), 1);
        EXPECT_EQ(DrawModelInstance(&p, 1, 0), 1);
    }
    info_->device->EndScene();
    const TargetPicture picture = ReadTargetPicture(info_, kW, kH, ChannelLetter);
    ASSERT_EQ(picture.rgb.size(), size_t(kW * kH));
    if (test::SavePicturesAsked()) SaveTargetPicture(picture, "drawing", Name("haze_distances"));
    // How far each face's middle lies from the haze's white.
    int away[kCount];
    for (int i = 0; i < kCount; ++i) {
        const uint32_t c = picture.rgb[size_t(kH / 2) * kW + size_t(kW * (2 * i + 1) / (2 * kCount))];
        away[i] = 765 - int((c >> 16) & 0xFF) - int((c >> 8) & 0xFF) - int(c & 0xFF);
    }
    const std::string row = std::to_string(away[0]) + " " + std::to_string(away[1]) + " " + std::to_string(away[2]) +
                            " " + std::to_string(away[3]) + " " + std::to_string(away[4]) + " " +
                            std::to_string(away[5]);
    // Before the haze: the face's own brown (0x99 + 0x77 + 0x66 = 374 from
    // white, within the display's rounding); past its end: white.
    EXPECT_NEAR(away[0], 765 - 0x99 - 0x77 - 0x66, 40) << row;
    EXPECT_LE(away[kCount - 1], 24) << row;
    for (int i = 1; i < kCount; ++i) EXPECT_LE(away[i], away[i - 1]) << row;
    EXPECT_LT(away[2], away[0] - 60) << "a fifth into the haze: paler " << row;
    EXPECT_GT(away[2], away[kCount - 1] + 60) << "but not yet white " << row;
}

TEST_P(ModelDrawingGolden, GameStartSortsTranslucentModelsOnBothHostDevices) {
    CreateDisplay(GetParam());
    SceneRenderBuckets.sortingOn = 0;
    ConfigureSceneBuckets();
    EXPECT_EQ(SceneRenderBuckets.sortingOn, 1u);
    EXPECT_EQ(SceneRenderBuckets.textureBlendMode, info_->TextureBlendMode);
    // A software driver whose colour model is not RGB does not sort.
    const D3DAppDriver kept = info_->driver;
    info_->driver.hardware = 0;
    info_->driver.desc.colorModel = 1;
    ConfigureSceneBuckets();
    EXPECT_EQ(SceneRenderBuckets.sortingOn, 0u);
    info_->driver = kept;
}

INSTANTIATE_TEST_SUITE_P(BothDevices, ModelDrawingGolden, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Hardware16" : "Software8"; });

}  // namespace
}  // namespace velmora
