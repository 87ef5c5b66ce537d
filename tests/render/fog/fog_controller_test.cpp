/*
 * Tests a fog controller that turns a mode and two distances into a brightness ramp, looked up by
 * squared distance, and into render-state instructions for a device. Mode 0 is off, 1 is darkness
 * and 2 is haze. Setting a mode rebuilds the ramp if something changed; on a hardware driver this
 * also marks the states as pending, and applying them runs them on the device. Controllers write
 * their choices to shared global settings, which the fixture saves before each test and restores
 * after it.
 */
#include "render/fog/fog_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/execute_buffer.h"
#include "host/d3d/host_viewport.h"
#include "host/d3d/render_target_access.h"
#include "platform/base/byte_io.h"

namespace velmora {
namespace {

class FogControllerTest : public ::testing::Test {
protected:
    void SetUp() override { kept_ = TheFogSettings; }
    // Runs before the members are destroyed, so the viewport and device go while the pixels and
    // the target access still exist. Tests that make no device leave both pointers null.
    void TearDown() override {
        if (viewport_) viewport_->Release();
        if (device_) device_->Release();
        TheFogSettings = kept_;
    }
    HostD3DDevice* MakeDevice(D3dDeviceKind kind) {
        pixels_.assign(8 * 8, 0);
        // Eight pixels of 2 bytes make a row of 16 bytes; the masks are those of 5-6-5 colour.
        RasterTarget t{reinterpret_cast<uint8_t*>(pixels_.data()), 16, 8, 8, 16, 0xF800, 0x07E0, 0x001F, nullptr};
        // The device is given a plain pointer to this object, so the fixture keeps it alive for as
        // long as the device.
        access_ = std::make_unique<FixedTargetAccess>(t, nullptr, nullptr);
        device_ = HostD3DDevice::Create(kind, access_.get());
        viewport_ = HostViewport::Create();
        device_->AddViewport(viewport_);
        D3dViewport2Data data;
        data.width = data.height = 8;
        viewport_->SetViewport2(&data);
        return device_;
    }
    HostViewport* viewport_ = nullptr;
    std::vector<uint16_t> pixels_;
    std::unique_ptr<FixedTargetAccess> access_;
    HostD3DDevice* device_ = nullptr;
    FogSettings kept_;
};

// Copies one byte into all four, alpha included: 128 becomes 0x80808080.
uint32_t Grey(uint32_t g) { return g * 0x01010101u; }

TEST_F(FogControllerTest, StartsInHazeWithItsRamp) {
    FogController fog;
    EXPECT_EQ(fog.mode, 2);
    EXPECT_EQ(fog.start, 680.0f);
    EXPECT_EQ(fog.end, 750.0f);
    EXPECT_EQ(fog.vertexFog, 1);
    EXPECT_EQ(fog.invertHaze, 0);
    EXPECT_EQ(fog.applyPending, 0);
    const struct {
        int index;
        uint32_t grey;
    } cases[] = {{0, 0}, {1, 2}, {48, 128}, {95, 255}};
    for (const auto& c : cases) EXPECT_EQ(fog.ramp[c.index], Grey(c.grey)) << c.index;
    EXPECT_EQ(TheFogSettings.lastMode, 2);
}

TEST_F(FogControllerTest, SetModeRebuildsOnlyOnAChange) {
    FogController fog;
    // Set by hand, without a device, to make rebuilds visible through the flag.
    fog.hardware = 1;  // a rebuild raises applyPending
    auto rebuilt = [&fog](int32_t mode, float start, float end) {
        fog.applyPending = 0;
        fog.SetMode(mode, start, end);
        return fog.applyPending == 1;
    };
    // A negative distance asks for the mode's own default. It is compared as given, so -1 differs
    // from the stored 680 and forces a rebuild.
    EXPECT_TRUE(rebuilt(2, -1.0f, -1.0f));
    EXPECT_TRUE(rebuilt(2, -1.0f, -1.0f)) << "a negative distance never equals a stored one";
    EXPECT_FALSE(rebuilt(2, 680.0f, 750.0f));
    EXPECT_TRUE(rebuilt(0, 680.0f, 750.0f));
    EXPECT_EQ(TheFogSettings.mode, 0);
    EXPECT_EQ(TheFogSettings.lastMode, 2) << "off keeps the last fogging mode";
    EXPECT_TRUE(rebuilt(1, -1.0f, -1.0f));
    // Darkness has its own defaults, 200 and 400, and does not take over those of haze.
    EXPECT_EQ(fog.start, 200.0f);
    EXPECT_EQ(fog.end, 400.0f);
    EXPECT_EQ(TheFogSettings.lastMode, 1);
    EXPECT_EQ(TheFogSettings.start, 200.0f);
}

TEST_F(FogControllerTest, DarknessFadesFromWhiteAtStartToBlackAtEnd) {
    FogController fog;
    fog.SetMode(1, -1.0f, -1.0f);
    const struct {
        float distance;
        uint32_t value;
    } cases[] = {{0.0f, 0xFFFFFFFFu}, {200.0f, 0xFFFFFFFFu}, {400.0f, 0u}, {1e6f, 0u}};
    // The lookup takes the square of the distance, which spares callers a square root: 400 is
    // passed as 160,000.
    for (const auto& c : cases) EXPECT_EQ(fog.RampValue(c.distance * c.distance), c.value) << c.distance;
    const uint32_t middle = fog.RampValue(300.0f * 300.0f);
    // Only the low byte is checked, and only to lie strictly between the two ends.
    EXPECT_GT(middle & 0xFF, 0u);
    EXPECT_LT(middle & 0xFF, 255u);
}

TEST_F(FogControllerTest, RampClampsNanAndInfinityAndAnEndNotBeyondStart) {
    FogController fog;
    fog.SetMode(1, -1.0f, -1.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // NaN fails every ordered comparison, so it needs a defined place in the ramp: the first
    // entry.
    EXPECT_EQ(fog.RampValue(nan), fog.ramp[0]);
    EXPECT_EQ(fog.RampValue(inf), fog.ramp[95]);
    EXPECT_EQ(fog.RampValue(-inf), fog.ramp[0]);
    // Finite, but far beyond the range of an int. Converting such a float is undefined in C++, so
    // the clamp has to come before the conversion.
    EXPECT_EQ(fog.RampValue(3.0e38f), fog.ramp[95]);
    // Start and end are equal, so the fade has no length to divide by; the ramp becomes a step at
    // 300.
    fog.SetMode(1, 300.0f, 300.0f);
    EXPECT_EQ(fog.RampValue(299.0f * 299.0f), fog.ramp[0]);
    EXPECT_EQ(fog.RampValue(300.0f * 300.0f), fog.ramp[95]) << "complete from start on";
    // An end nearer than the start is treated the same way, with the step at the start.
    fog.SetMode(1, 300.0f, 100.0f);
    EXPECT_EQ(fog.RampValue(301.0f * 301.0f), fog.ramp[95]);
    EXPECT_EQ(fog.RampValue(nan), fog.ramp[0]);
}

TEST_F(FogControllerTest, HazeOnTheHardwareLikeDeviceFogsBySpecularAlpha) {
    FogController fog;
    fog.Init(nullptr, MakeDevice(D3dDeviceKind::kHardwareRgb), 0, 1);
    EXPECT_EQ(fog.tableFog, 0) << "no host device offers table fog";
    EXPECT_EQ(fog.vertexFog, 1);
    EXPECT_EQ(fog.invertHaze, 1);
    EXPECT_EQ(fog.applyPending, 1);
    EXPECT_EQ(fog.colourModelFlag, 1);
    ASSERT_EQ(fog.mode, 2);
    EXPECT_TRUE(fog.WritesVertexFog());
    // The top byte is the alpha: 255 means no fog and 0 full fog. The ramp thus runs the opposite
    // way to the one a new controller starts with.
    EXPECT_EQ(fog.RampValue(600.0f * 600.0f) >> 24, 255u);
    EXPECT_EQ(fog.RampValue(680.0f * 680.0f) >> 24, 255u);
    EXPECT_EQ(fog.RampValue(750.0f * 750.0f) >> 24, 0u);
    EXPECT_EQ(fog.RampValue(900.0f * 900.0f) >> 24, 0u);
    // With table fog already off, this removes the last way to show haze, and the rebuild records
    // that.
    fog.vertexFog = 0;
    fog.Rebuild(2, -1.0f, -1.0f);
    EXPECT_EQ(fog.noFog, 1) << "haze the device cannot show";
    EXPECT_FALSE(fog.WritesVertexFog());
}

TEST_F(FogControllerTest, TheSoftwareDeviceNeverGetsFogStates) {
    FogController fog;
    fog.Init(nullptr, MakeDevice(D3dDeviceKind::kSoftwareRgb), 0, 0);
    EXPECT_EQ(fog.applyPending, 0);
    // The mode does change, but nothing is marked for sending to the device.
    fog.SetMode(1, -1.0f, -1.0f);
    EXPECT_EQ(fog.applyPending, 0);
    EXPECT_EQ(fog.invertHaze, 0);
    EXPECT_EQ(fog.vertexFog, 1) << "capabilities are read on hardware drivers only";
}

TEST_F(FogControllerTest, StateBufferBytes) {
    uint8_t bytes[64];
    FogController fog;
    fog.SetMode(2, 100.0f, 800.0f);
    // Set by hand, so that the longer form of the stream can be tested.
    fog.tableFog = 1;
    // A 4-byte header, six pairs of 8 bytes and a 4-byte EXIT make 56.
    ASSERT_EQ(WriteFogStateInstructions(bytes, fog), 56u);
    EXPECT_EQ(bytes[0], D3DOP_STATERENDER);
    EXPECT_EQ(bytes[1], 8);
    EXPECT_EQ(LoadU16LE(bytes + 2), 6);
    const struct {
        uint32_t state, value;
    } table[] = {{D3DRENDERSTATE_FOGENABLE, 1},
                 {D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_LINEAR},
                 {D3DRENDERSTATE_FOGTABLEDENSITY, 0x3F800000u},
                 {D3DRENDERSTATE_FOGTABLESTART, 0x43480000u},  // 200: a quarter of end
                 {D3DRENDERSTATE_FOGTABLEEND, 0x44480000u},    // 800
                 {D3DRENDERSTATE_FOGCOLOR, 0x00C0C0C0u}};
    for (int i = 0; i < 6; ++i) {
        // Pair i has its state number at 4 + 8 * i and its value 4 bytes later.
        EXPECT_EQ(LoadU32LE(bytes + 4 + 8 * i), table[i].state) << i;
        EXPECT_EQ(LoadU32LE(bytes + 8 + 8 * i), table[i].value) << i;
    }
    EXPECT_EQ(bytes[52], D3DOP_EXIT);

    fog.tableFog = 0;
    // Without table fog only the colour is sent: 4 + 8 + 4 = 16 bytes.
    ASSERT_EQ(WriteFogStateInstructions(bytes, fog), 16u);
    EXPECT_EQ(LoadU16LE(bytes + 2), 1);
    EXPECT_EQ(LoadU32LE(bytes + 4), uint32_t(D3DRENDERSTATE_FOGCOLOR));
    EXPECT_EQ(LoadU32LE(bytes + 8), 0x00FFFFFFu);
    fog.SetMode(1, -1.0f, -1.0f);
    ASSERT_EQ(WriteFogStateInstructions(bytes, fog), 16u);
    EXPECT_EQ(LoadU32LE(bytes + 8), 0u) << "darkness fogs to black";
    fog.tableFog = 1;
    WriteFogStateInstructions(bytes, fog);
    // With table fog back on, the value at 8 belongs to the enable state and the one at 16 to the
    // table mode; both become zero when fog is off.
    EXPECT_EQ(LoadU32LE(bytes + 8), 1u);
    EXPECT_EQ(LoadU32LE(bytes + 16), D3DFOG_LINEAR);
    fog.SetMode(0, -1.0f, -1.0f);
    WriteFogStateInstructions(bytes, fog);
    EXPECT_EQ(LoadU32LE(bytes + 8), 0u);
    EXPECT_EQ(LoadU32LE(bytes + 16), 0u);
}

TEST_F(FogControllerTest, ApplyBuildsTheToggleBuffersOnlyInHaze) {
    FogController fog;
    HostD3DDevice* device = MakeDevice(D3dDeviceKind::kHardwareRgb);
    fog.Init(nullptr, device, 0, 1);
    fog.Apply(nullptr, device, viewport_);
    uint32_t colour = 0;
    device->GetRenderState(D3DRENDERSTATE_FOGCOLOR, &colour);
    EXPECT_EQ(colour, 0x00FFFFFFu) << "the haze colour was sent";
    ASSERT_NE(fog.fogOnBuffer, nullptr);
    ASSERT_NE(fog.fogOffBuffer, nullptr);
    // A toggle is a header, one state pair and an EXIT, 16 bytes in all.
    uint8_t expected[16];
    WriteFogToggleInstructions(expected, 1);
    EXPECT_EQ(std::memcmp(fog.fogOnBuffer->Bytes(), expected, 16), 0);
    WriteFogToggleInstructions(expected, 0);
    EXPECT_EQ(std::memcmp(fog.fogOffBuffer->Bytes(), expected, 16), 0);
    uint32_t on = 0;
    device->Execute(fog.fogOnBuffer, viewport_, D3DEXECUTE_UNCLIPPED);
    device->GetRenderState(D3DRENDERSTATE_FOGENABLE, &on);
    EXPECT_EQ(on, 1u);

    fog.SetMode(1, -1.0f, -1.0f);
    // A marker colour: if applying darkness sent any colour, this value would be overwritten.
    device->SetRenderState(D3DRENDERSTATE_FOGCOLOR, 0x123456);
    fog.Apply(nullptr, device, viewport_);
    // The toggle buffers made for haze are given up once the mode no longer needs them.
    EXPECT_EQ(fog.fogOnBuffer, nullptr);
    EXPECT_EQ(fog.fogOffBuffer, nullptr);
    device->GetRenderState(D3DRENDERSTATE_FOGCOLOR, &colour);
    EXPECT_EQ(colour, 0x123456u) << "darkness without table fog sends no colour";
    // Lets go of the controller's buffers before the fixture releases the device.
    fog.Release();
}

TEST(ResetExecRecordsTest, ClearsSpecularAndOptionallyWhitensColour) {
    uint8_t v[3 * 32];
    for (int reset = 0; reset < 2; ++reset) {
        // Fills the records with a pattern, so that a field left alone still reads 0x11111111.
        std::memset(v, 0x11, sizeof v);
        EXPECT_EQ(ResetExecRecords(v, 2, reset), 1);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(LoadU32LE(v + 32 * i + 20), 0u);
            EXPECT_EQ(LoadU32LE(v + 32 * i + 16), reset ? 0xFFFFFFFFu : 0x11111111u);
        }
        // The third record lies just past the count of 2 and must keep the pattern.
        EXPECT_EQ(LoadU32LE(v + 64 + 20), 0x11111111u) << "only count vertices";
    }
    // A zero or negative count still reports success.
    EXPECT_EQ(ResetExecRecords(v, 0, 1), 1);
    EXPECT_EQ(ResetExecRecords(v, -3, 1), 1);
    EXPECT_EQ(LoadU32LE(v + 16), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace velmora
