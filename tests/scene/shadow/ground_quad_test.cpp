/*
 * Checks a fortress's ground shadow from the recorded execute buffer down to drawn pixels. A test
 * makes a device, builds a quad on the fort and calls SetHeightAndScale, after which the buffer
 * and the shared handles exist; Fill then writes world positions into the vertices, and Draw
 * carries them on to the target. The flag given to the quad picks blending or stippling. The
 * height rule, matrix and material sit in one global that the quads share, so the fixture resets
 * it around the tests.
 */
#include "scene/shadow/ground_quad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "fort/fort.h"
#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/direct3d.h"
#include "host/d3d/execute_buffer.h"
#include "host/d3d/host_material.h"
#include "host/d3d/host_viewport.h"
#include "host/d3d/render_target_access.h"
#include "platform/base/byte_io.h"
#include "platform/debug/position_key.h"
#include "render/fog/fog_controller.h"
#include "scene/footprint/view_footprint.h"
#include "support/execute_stream_decoder.h"
#include "world/collision_shape.h"
#include "world/world_model.h"

namespace velmora {
namespace {

// A surface at one height everywhere.
class LevelShape : public CollisionShape {
public:
    explicit LevelShape(float h) : height_(h) {}
    float HeightAt(float, float) const override { return height_; }

private:
    float height_;
};

// The fort and its outline are the common input; MakeDevice comes later, since a test picks
// hardware or software. Quads stay local to the test bodies, so they are gone before TearDown
// releases their device.
class GroundQuadTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheGroundQuadShared = GroundQuadShared{};
        TheFogController = FogController{};
        TheFogController.mode = 0;
        fort_ = std::make_unique<Fort>(&active_, &free_);
        fort_->height = 50.0f;
        fort_->boundingRadius = 10.0f;
        // A square outline of half size 10 round the centre.
        fort_->mesh.outline = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
        fort_->mesh.outlineCount = 4;
        direct3D_ = HostDirect3D::Create();
    }
    void TearDown() override {
        fort_.reset();
        // The entries can point at an object list on the stack of the test that just ended, so
        // they are dropped before another test looks cells up.
        TheViewFootprint.entries.clear();
        ModelTypes[0] = ModelType{};
        TheFogController = FogController{};
        if (viewport_) viewport_->Release();
        if (device_) device_->Release();
        direct3D_->Release();
        TheGroundQuadShared = GroundQuadShared{};
    }

    // An 8 x 8 16-bit target filled with white, a device of the kind on it
    // and a viewport covering it.
    void MakeDevice(bool hardware) {
        // A row is 8 pixels of 2 bytes, so 16 bytes. The target keeps the raw address of this
        // storage and the device gets a raw pointer to access_, so an earlier device must be
        // released before a second call replaces them.
        pixels_.assign(64, 0xFFFF);
        RasterTarget t{reinterpret_cast<uint8_t*>(pixels_.data()), 16, 8, 8, 16, 0xF800, 0x07E0, 0x001F, nullptr};
        access_ = std::make_unique<FixedTargetAccess>(t, nullptr, nullptr);
        device_ = HostD3DDevice::Create(hardware ? D3dDeviceKind::kHardwareRgb : D3dDeviceKind::kSoftwareRgb,
                                        access_.get());
        viewport_ = HostViewport::Create();
        device_->AddViewport(viewport_);
        D3dViewport2Data data;
        data.width = data.height = 8;
        viewport_->SetViewport2(&data);
        device_->SetCurrentViewport(viewport_);
    }

    // The vertex i of the shadow's buffer: x, y, z and colour.
    struct Vertex {
        float x, y, z;
        uint32_t colour;
    };
    // Reads the raw buffer, where vertices start at byte 0 and take 32 bytes each. The four bytes
    // at offset 12 are skipped, which puts the colour at 16: vertex 2 has its x at 64 and its
    // colour at 80.
    static Vertex VertexOf(const GroundQuad& quad, int i) {
        const uint8_t* v = quad.Buffer()->Bytes() + 32 * i;
        return Vertex{LoadF32LE(v), LoadF32LE(v + 4), LoadF32LE(v + 8), LoadU32LE(v + 16)};
    }

    // Declared ahead of fort_, which is given the address of both lists, so that they outlive it.
    FortList active_, free_;
    std::unique_ptr<Fort> fort_;
    std::vector<uint16_t> pixels_;
    std::unique_ptr<FixedTargetAccess> access_;
    HostD3DDevice* device_ = nullptr;
    HostViewport* viewport_ = nullptr;
    HostDirect3D* direct3D_ = nullptr;
};

TEST_F(GroundQuadTest, BothBuffersHoldTheFanAndPutTheirStatesBack) {
    struct Case {
        bool hardware;
        uint32_t size, colour;
        std::vector<std::string> stream;
    };
    // The instructions both kinds share. Entries 0 and 2 need a handle that is known once
    // SetHeightAndScale has run, so the empty slots in the cases are filled in below. The
    // triangles form a fan round vertex 0, with 1 to 8 as the rim and 0,1,8 closing the ring.
    const std::string common[] = {"STATELIGHT 1=", "STATERENDER 1=0", "STATETRANSFORM 1=", "PROCESSVERTICES 1 0 0 9",
                                  "TRIANGLE 0,1,8/0700 0,2,1/0700 0,3,2/0700 0,4,3/0700 0,5,4/0700 0,6,5/0700 "
                                  "0,7,6/0700 0,8,7/0700"};
    // Nine vertices of 32 bytes make 288; the instructions add 200 bytes blended or 184 stippled.
    // The difference of 16 is two render states of 8 bytes, as the blended stream sets and
    // restores four states and the stippled one three.
    const Case cases[] = {
        {true, 488, 0x60000000u, {"STATERENDER 19=5 20=6 21=0 27=1", "", "", "", "", "", "STATERENDER 21=1 19=2 20=1 27=0", "EXIT"}},
        {false, 472, 0x80000000u, {"STATERENDER 33=1 27=1 15=1", "", "", "", "", "", "STATERENDER 33=0 27=0 15=0", "EXIT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hardware ? "blended" : "stippled");
        MakeDevice(c.hardware);
        {
            GroundQuad quad(fort_.get(), c.hardware, device_);
            EXPECT_EQ(quad.Stippled(), !c.hardware);
            ASSERT_EQ(quad.SetHeightAndScale(device_, direct3D_), 1);
            ASSERT_NE(quad.Buffer(), nullptr);
            EXPECT_EQ(quad.Buffer()->Size(), c.size);
            const ExecuteData& d = quad.Buffer()->Data();
            EXPECT_EQ(d.vertexCount, 9u);
            EXPECT_EQ(d.instructionOffset, 288u);
            EXPECT_EQ(d.instructionOffset + d.instructionLength, c.size);
            std::vector<std::string> expected = c.stream;
            const GroundQuadShared& s = TheGroundQuadShared;
            expected[1] = common[0] + std::to_string(s.materialHandle);
            expected[2] = common[1];
            expected[3] = common[2] + std::to_string(s.matrix);
            expected[4] = common[3];
            expected[5] = common[4];
            EXPECT_EQ(DecodeExecuteStream(quad.Buffer()->Bytes(), d.instructionOffset, d.instructionLength), expected);
            for (int i = 0; i < 9; ++i) EXPECT_EQ(VertexOf(quad, i).colour, c.colour) << i;
            // The rim lies on the square outline: the axis rays at 10, the
            // diagonals in the corners.
            EXPECT_FLOAT_EQ(quad.Point(1)[0], 10.0f);
            EXPECT_NEAR(quad.Point(1)[2], 0.0f, 1e-5f);
            EXPECT_NEAR(quad.Point(2)[0], 10.0f, 1e-4f);
            EXPECT_NEAR(quad.Point(2)[2], 10.0f, 1e-4f);
            EXPECT_NEAR(quad.Point(7)[2], -10.0f, 1e-4f);
        }
        // The quad ended with the block above, so its device can go now. Clearing the pointers
        // keeps TearDown from releasing them a second time.
        viewport_->Release();
        device_->Release();
        viewport_ = nullptr;
        device_ = nullptr;
    }
}

TEST_F(GroundQuadTest, FillTurnsWithTheHeadingAndFloatsByTheHeightRule) {
    MakeDevice(true);
    // A mountain 20 high in the world cell under the fortress's centre only.
    LevelShape mountain(20.0f);
    WorldObject object;
    object.modelType = 0;
    object.collider = &mountain;
    WorldObject* list[] = {&object};
    fort_->x = 32.0f + 64.0f * 100.0f;
    fort_->z = 20.0f;  // cells start at 16 + 64k
    fort_->heading = 1.5707963f;  // a quarter turn
    // The key comes from the fort's own position: x = 6432 lies in the cell from 6416 to 6480, z =
    // 20 in the one from 16 to 80. The rim point at z = 10 is below 16, so it finds no entry and
    // its ground is 0.
    TheViewFootprint.entries = {CellEntry{int32_t(PackPositionKey(fort_->x, fort_->z)), 1, list}};
    struct Case {
        ModelCategory category;
        float centreY;
    };
    // Ceiling 48.5, slope -2 / 48.5: h + h x slope + 2 over the mountain;
    // a ledge is not ground.
    const Case cases[] = {{kCategoryTerrain, 20.0f - 40.0f / 48.5f + 2.0f}, {kCategoryLedge, 2.0f}};
    // Over the mountain the centre comes to 20 - 0.82 + 2 = 21.18. As a ledge the same object is
    // passed over, the ground counts as 0 and the shadow floats at 2.
    for (const Case& c : cases) {
        ModelTypes[0].category = c.category;
        GroundQuad quad(fort_.get(), 1, device_);
        ASSERT_EQ(quad.SetHeightAndScale(device_, direct3D_), 1);
        const float eye[3] = {0, 0, 0};
        ASSERT_EQ(quad.Fill(quad.Buffer(), eye, 0), 1);
        const Vertex centre = VertexOf(quad, 0);
        EXPECT_FLOAT_EQ(centre.x, fort_->x);
        EXPECT_FLOAT_EQ(centre.z, fort_->z);
        EXPECT_NEAR(centre.y, c.centreY, 1e-4f);
        // Point 1 (10, 0) in fortress space, turned a quarter: (0, -10);
        // it lies in the next cell, over level ground.
        const Vertex rim = VertexOf(quad, 1);
        EXPECT_NEAR(rim.x, fort_->x, 1e-3f);
        EXPECT_NEAR(rim.z, fort_->z - 10.0f, 1e-3f);
        EXPECT_FLOAT_EQ(rim.y, 2.0f);
    }
    EXPECT_FLOAT_EQ(TheGroundQuadShared.rule.ceiling, 48.5f);
    // Ground above the ceiling is clamped to it.
    EXPECT_FLOAT_EQ(ShadowHeightOver(TheGroundQuadShared.rule, 100.0f), 48.5f);
}

TEST_F(GroundQuadTest, TheFogHidesTheShadowInDarknessAndDeepHaze) {
    MakeDevice(true);
    GroundQuad quad(fort_.get(), 1, device_);
    ASSERT_EQ(quad.SetHeightAndScale(device_, direct3D_), 1);
    struct Case {
        int32_t mode;
        float distance;
        int32_t shown;
    };
    // Haze from 100 to 200: the ramp's haze reaches 64 of 255 about a
    // quarter of the way between the squared distances.
    const Case cases[] = {{1, 0.0f, 0}, {0, 10000.0f, 1}, {3, 10000.0f, 1},
                          {2, 50.0f, 1}, {2, 190.0f, 0}, {2, 10000.0f, 0}};
    // The eye moves along x alone, so the square of the distance is what the ramp is asked for. In
    // mode 2 a quarter of the way from 10000 to 40000 is 17500, or about 132 units: 50 is shown
    // and 190 hidden.
    for (const Case& c : cases) {
        TheFogController.Rebuild(c.mode, 100.0f, 200.0f);
        const float eye[3] = {fort_->x + c.distance, 0.0f, fort_->z};
        EXPECT_EQ(quad.Fill(quad.Buffer(), eye, 0), c.shown) << c.mode << " at " << c.distance;
        const uint32_t ramp = TheFogController.RampValue(c.distance * c.distance);
        if (c.mode == 2) {
            const uint32_t haze = TheFogController.invertHaze ? 255 - (ramp & 0xFF) : ramp & 0xFF;
            EXPECT_EQ(haze >= 64, c.shown == 0);
        }
    }
}

TEST_F(GroundQuadTest, ShadowsShareOneMatrixAndOneMaterial) {
    MakeDevice(true);
    auto first = std::make_unique<GroundQuad>(fort_.get(), 1, device_);
    auto second = std::make_unique<GroundQuad>(fort_.get(), 1, device_);
    ASSERT_EQ(first->SetHeightAndScale(device_, direct3D_), 1);
    const D3dMatrixHandle matrix = TheGroundQuadShared.matrix;
    const D3dMaterialHandle material = TheGroundQuadShared.materialHandle;
    EXPECT_NE(matrix, 0u);
    EXPECT_NE(material, 0u);
    ASSERT_EQ(second->SetHeightAndScale(device_, direct3D_), 1);
    EXPECT_EQ(TheGroundQuadShared.matrix, matrix);
    EXPECT_EQ(TheGroundQuadShared.materialHandle, material);
    EXPECT_EQ(TheGroundQuadShared.instanceCount, 2);
    D3dMatrix m;
    EXPECT_EQ(device_->GetMatrix(matrix, &m), kD3dOk);
    EXPECT_EQ(m.m[0], 1.0f);
    // Two left: the matrix stays.
    EXPECT_EQ(GroundQuad::DeleteSharedMatrix(device_), 1);
    EXPECT_EQ(TheGroundQuadShared.matrix, matrix);
    second.reset();
    EXPECT_NE(TheGroundQuadShared.material, nullptr);
    // The last one: deleted on the device.
    EXPECT_EQ(GroundQuad::DeleteSharedMatrix(device_), 1);
    // One instance, first, is still alive here: this call removes the matrix, while the material
    // waits for the last quad's destructor.
    EXPECT_EQ(TheGroundQuadShared.matrix, 0u);
    EXPECT_NE(device_->GetMatrix(matrix, &m), kD3dOk);
    first.reset();
    EXPECT_EQ(TheGroundQuadShared.instanceCount, 0);
    EXPECT_EQ(TheGroundQuadShared.material, nullptr);
    EXPECT_EQ(TheGroundQuadShared.materialHandle, 0u);
    D3dMaterialData data;
    EXPECT_FALSE(HostMaterial::Lookup(material, &data));
}

TEST_F(GroundQuadTest, AFlyingHeightAtTheMarginAndAFortressOfNoSizeStayUsable) {
    MakeDevice(false);
    // The ceiling becomes 1 - 1.5 = -0.5, below the level ground at 0, so the clamp sets the
    // height of every vertex instead of the usual lift of 2.
    fort_->height = 1.0f;
    // With no radius the rim rays have no length, so all nine vertices land on the centre although
    // the outline is still 10 out.
    fort_->boundingRadius = 0.0f;
    GroundQuad quad(fort_.get(), 0, device_);
    ASSERT_EQ(quad.SetHeightAndScale(device_, direct3D_), 1);
    EXPECT_EQ(TheGroundQuadShared.rule.slope, 0.0f);
    const float eye[3] = {0, 0, 0};
    ASSERT_EQ(quad.Fill(quad.Buffer(), eye, 0), 1);
    for (int i = 0; i < 9; ++i) {
        const Vertex v = VertexOf(quad, i);
        EXPECT_EQ(v.x, 0.0f);
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_FLOAT_EQ(v.y, -0.5f) << "the ceiling 1.5 below the flying height";
    }
}

// The shadow seen from straight above on a white target: the blended one
// darkens every covered pixel to the same grey, the stippled one is a black
// screen door (no covered pixel stays white on the software device).
TEST_F(GroundQuadTest, DrawnBlendedOrStippledBlack) {
    for (bool hardware : {true, false}) {
        SCOPED_TRACE(hardware ? "blended" : "stippled");
        MakeDevice(hardware);
        fort_->mesh.outline = {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}};
        fort_->boundingRadius = 100.0f;
        {
            GroundQuad quad(fort_.get(), hardware, device_);
            ASSERT_EQ(quad.SetHeightAndScale(device_, direct3D_), 1);
            // World x and z onto the screen (the fan's square covers it),
            // height into depth.
            Matrix4 view{};
            for (float& v : view.m) v = 0.0f;
            // A rim 100 out reaches 100 x 0.02 = 2, past the screen edge at 1, so all 64 pixels
            // are covered. The shadow floats at 2, which gives a depth of 2 x 0.01 + 0.5 = 0.52.
            view.m[0] = 0.02f;
            view.m[6] = 0.01f;
            view.m[9] = 0.02f;
            view.m[14] = 0.5f;
            view.m[15] = 1.0f;
            const D3dMatrix identity = D3dIdentityMatrix();
            device_->SetTransform(D3DTRANSFORMSTATE_VIEW, &identity);
            device_->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &identity);
            device_->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
            const float eye[3] = {0, 0, 0};
            ASSERT_EQ(device_->BeginScene(), kD3dOk);
            EXPECT_EQ(quad.Draw(device_, viewport_, view, eye), 1);
            device_->EndScene();
            D3dMatrix loaded;
            device_->GetMatrix(TheGroundQuadShared.matrix, &loaded);
            EXPECT_EQ(loaded.m[0], 0.02f) << "the world handle carries the view";
            int white = 0, black = 0, grey = 0;
            for (uint16_t p : pixels_) {
                if (p == 0xFFFF) ++white;
                else if (p == 0) ++black;
                else ++grey;
            }
            if (hardware) {
                EXPECT_EQ(grey, 64);
                // Alpha 0x60 over white leaves 255 - 96 = 159, which five bits hold as 19 and give
                // back as 152; the tolerance of 8 takes in the lost bits.
                const uint16_t p = pixels_[27];
                EXPECT_NEAR((p >> 11) << 3, 255 * (255 - 0x60) / 255, 8);
            } else {
                EXPECT_EQ(grey, 0);
                EXPECT_EQ(white + black, 64);
                EXPECT_NEAR(black, 32, 8);
                EXPECT_GT(white, 0);
            }
            // The buffer switches one of these on for its own triangles, so finding both at 0
            // shows that its closing state instruction ran.
            uint32_t blend = 0, stipple = 0;
            device_->GetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, &blend);
            device_->GetRenderState(D3DRENDERSTATE_STIPPLEDALPHA, &stipple);
            EXPECT_EQ(blend, 0u);
            EXPECT_EQ(stipple, 0u);
        }
        viewport_->Release();
        device_->Release();
        viewport_ = nullptr;
        device_ = nullptr;
    }
}

TEST_F(GroundQuadTest, WithoutABufferNothingIsDrawn) {
    // Without a device SetHeightAndScale makes no buffer and reports 0, and Draw then has to
    // return 0 with null arguments.
    GroundQuad quad(fort_.get(), 0, nullptr);
    EXPECT_EQ(quad.SetHeightAndScale(nullptr, nullptr), 0);
    const float eye[3] = {0, 0, 0};
    EXPECT_EQ(quad.Draw(nullptr, nullptr, Matrix4{}, eye), 0);
}

}  // namespace
}  // namespace velmora
