/*
 * Draws weather effects through a hardware RGB device into an 8 by 8 buffer of 16-bit pixels and
 * checks what reached that memory. The fixture joins buffer, device and viewport before a test
 * starts. The tests build an effect on that device, draw between BeginScene and EndScene, then
 * compare the vertex count with the changed pixels.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/direct3d.h"
#include "host/d3d/host_viewport.h"
#include "host/d3d/render_target_access.h"
#include "platform/base/game_random.h"
#include "render/math/matrix4.h"
#include "scene/weather/weather_effect.h"
#include "world/wind_field.h"

namespace velmora {
namespace {

class WeatherHardwareTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameSrand(11);
        SetUniformWind(0.0f, 0.0f);
        pixels_.assign(8 * 8, 0);
        // A row is 8 pixels of 2 bytes, hence 16 bytes per row. Drawing goes straight into
        // pixels_, so the vector must keep its storage while the device lives.
        RasterTarget t{reinterpret_cast<uint8_t*>(pixels_.data()), 16, 8, 8, 16, 0xF800, 0x07E0, 0x001F, nullptr};
        access_ = std::make_unique<FixedTargetAccess>(t, nullptr, nullptr);
        device_ = HostD3DDevice::Create(D3dDeviceKind::kHardwareRgb, access_.get());
        viewport_ = HostViewport::Create();
        device_->AddViewport(viewport_);
        D3dViewport2Data data;
        data.width = data.height = 8;
        viewport_->SetViewport2(&data);
        device_->SetCurrentViewport(viewport_);
        direct3D_ = HostDirect3D::Create();
    }
    void TearDown() override {
        viewport_->Release();
        device_->Release();
        direct3D_->Release();
    }
    uint32_t State(uint32_t state) const {
        uint32_t v = 0;
        device_->GetRenderState(state, &v);
        return v;
    }
    std::vector<uint16_t> pixels_;
    std::unique_ptr<FixedTargetAccess> access_;
    HostD3DDevice* device_ = nullptr;
    HostViewport* viewport_ = nullptr;
    HostDirect3D* direct3D_ = nullptr;
};

TEST_F(WeatherHardwareTest, FlakesDrawAsPointsAndTheStatesArePutBack) {
    const float origin[3] = {0, 0, 0};
    WeatherEffect2 e(direct3D_, device_, 1, 0, origin, 2.0f / 1536.0f);
    EXPECT_NE(e.materialHandle, 0u);
    e.SetViewRect(0, 0, 8, 8);
    e.particles[0] = WeatherParticle{0.25f, 0.25f, 1.0f, 0, 0xFFFFFFFFu};
    e.particles[1] = WeatherParticle{0.25f, 0.25f, -1.0f, 0, 0xFFFFFFFFu};  // behind the eye
    Matrix4 m{};
    for (float& v : m.m) v = 0.0f;
    // x and y pass through and w becomes z. The first flake has w = 1 and lands at x = 4 + 0.25 *
    // 4 = 5, y = 4 - 0.25 * 4 = 3; the second has w = -1 and must not be drawn.
    m.m[0] = m.m[5] = 1.0f;
    m.m[11] = 1.0f;
    m.m[14] = 0.5f;
    ASSERT_EQ(device_->BeginScene(), kD3dOk);
    EXPECT_EQ(e.Draw(device_, m), 1);
    device_->EndScene();
    EXPECT_EQ(e.HardwareVertexCount(), 1);
    int lit = 0;
    for (uint16_t p : pixels_) lit += p != 0 ? 1 : 0;
    EXPECT_EQ(lit, 1);
    // Rounding may move the point by one pixel, left or up.
    EXPECT_NE(pixels_[size_t(3 * 8 + 5)] | pixels_[size_t(2 * 8 + 5)] | pixels_[size_t(3 * 8 + 4)], 0u);
    EXPECT_EQ(State(D3DRENDERSTATE_ZWRITEENABLE), 1u);
    EXPECT_EQ(State(D3DRENDERSTATE_SRCBLEND), uint32_t(D3DBLEND_ONE));
    EXPECT_EQ(State(D3DRENDERSTATE_DESTBLEND), uint32_t(D3DBLEND_ZERO));
    EXPECT_EQ(State(D3DRENDERSTATE_TEXTUREMAPBLEND), uint32_t(D3DTBLEND_DECAL));
    uint32_t material = 0;
    device_->GetLightState(D3DLIGHTSTATE_MATERIAL, &material);
    // The material is not put back: the effect's handle stays set after the draw.
    EXPECT_EQ(material, e.materialHandle);
}

TEST_F(WeatherHardwareTest, ADisabledEffectDrawsNothing) {
    const float origin[3] = {0, 0, 0};
    WeatherEffect1 e(direct3D_, device_, 1, 0, origin, 1.0f);
    e.SetViewRect(0, 0, 8, 8);
    e.enabled = 0;
    Matrix4 m{};
    for (float& v : m.m) v = 0.0f;
    m.m[0] = m.m[5] = m.m[11] = 1.0f;
    device_->BeginScene();
    // The result is 1 here too, so it does not count flakes; the vertex count and the pixels do.
    EXPECT_EQ(e.Draw(device_, m), 1);
    device_->EndScene();
    EXPECT_EQ(e.HardwareVertexCount(), 0);
    for (uint16_t p : pixels_) ASSERT_EQ(p, 0u);
}

}  // namespace
}  // namespace velmora
