// A scene drawn into display surfaces with several drawing threads keeps
// its calls' drawing recorded until something needs the pixels; whatever
// reaches them (a lock, a blit from the target, a depth fill, a change of
// texels) sees exactly what one thread drawing call by call would have left.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "host/d3d/direct3d.h"
#include "host/d3d/host_texture.h"
#include "host/d3d/host_viewport.h"
#include "host/display/display_device.h"
#include "support/tl_vertex_writer.h"

namespace velmora {
namespace {

constexpr int kSize = 256;
constexpr uint16_t kGreen565 = 0x07E0, kRed565 = 0xF800, kBlue565 = 0x001F;

// Triangles in screen space, two per rectangle.
std::vector<uint8_t> Rectangles(const std::vector<std::vector<float>>& rects, float z, uint32_t colour) {
    std::vector<test::TlVertex> v;
    for (const auto& r : rects) {
        const float l = r[0], t = r[1], rr = r[2], b = r[3];
        const test::TlVertex c[4] = {{l, t, z, colour, 0, 0}, {rr, t, z, colour, 1, 0}, {rr, b, z, colour, 1, 1},
                               {l, b, z, colour, 0, 1}};
        for (int i : {0, 1, 2, 0, 2, 3}) v.push_back(c[i]);
    }
    return test::TlVertexBytes(v);
}

// A grid of rectangles covering the target (twice this in one call is enough
// work to be shared out among the threads rather than drawn on the calling
// one).
std::vector<std::vector<float>> Grid(float inset) {
    std::vector<std::vector<float>> rects;
    for (int y = 0; y < kSize; y += 32)
        for (int x = 0; x < kSize; x += 32)
            rects.push_back({float(x) + inset, float(y) + inset, float(x + 32) - inset, float(y + 32) - inset});
    return rects;
}

class SceneBatchingTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_EQ(DisplayDevice::Create(nullptr, dd_.Out()), DD_OK);
        SurfaceDesc desc;
        desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_SYSTEMMEMORY;
        desc.width = desc.height = kSize;
        desc.pixelFormat = PixelFormatRgb565();
        ASSERT_EQ(dd_->CreateSurface(desc, target_.Out()), DD_OK);
        desc.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        ASSERT_EQ(dd_->CreateSurface(desc, copy_.Out()), DD_OK);
        SurfaceDesc zdesc;
        zdesc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_ZBUFFERBITDEPTH;
        zdesc.caps = DDSCAPS_ZBUFFER | DDSCAPS_SYSTEMMEMORY;
        zdesc.width = zdesc.height = kSize;
        zdesc.zBufferBitDepth = 16;
        ASSERT_EQ(dd_->CreateSurface(zdesc, depth_.Out()), DD_OK);
        ASSERT_EQ(target_->AddAttachedSurface(depth_.Get()), DD_OK);
        FillDepth();
        d3d_ = HostDirect3D::Create();
        ASSERT_EQ(d3d_->CreateDevice(kHardwareRgbDeviceGuid, target_.Get(), &device_), kD3dOk);
        device_->SetRenderThreads(GetParam());
        d3d_->CreateViewport(&viewport_);
        device_->AddViewport(viewport_);
        D3dViewport2Data vp;
        vp.width = vp.height = kSize;
        viewport_->SetViewport2(&vp);
        device_->SetCurrentViewport(viewport_);
        device_->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    }
    void TearDown() override {
        if (device_) {
            device_->DeleteViewport(viewport_);
            device_->Release();
        }
        if (viewport_) viewport_->Release();
        if (d3d_) d3d_->Release();
    }

    void FillDepth() {
        BltFx fx;
        fx.fillDepth = 0xFFFF;
        ASSERT_EQ(depth_->Blt(nullptr, nullptr, nullptr, DDBLT_DEPTHFILL | DDBLT_WAIT, &fx), DD_OK);
    }
    void Draw(const std::vector<uint8_t>& vertices) {
        ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, D3DVT_TLVERTEX, vertices.data(),
                                         uint32_t(vertices.size() / 32), 0),
                  kD3dOk);
    }
    static uint32_t At(Surface* s, int x, int y) {
        SurfaceView v;
        EXPECT_EQ(s->LockView(&v), DD_OK);
        const uint32_t value = v.Row16(y)[x];
        s->Unlock();
        return value;
    }
    // Whether another thread can lock the target without waiting now.
    bool FreeForOtherThreads() {
        bool free = false;
        std::thread([&] {
            SurfaceDesc d;
            if (target_->Lock(nullptr, &d, 0) == DD_OK) {
                free = true;
                target_->Unlock();
            }
        }).join();
        return free;
    }

    RefPtr<DisplayDevice> dd_;
    RefPtr<Surface> target_, copy_, depth_;
    HostDirect3D* d3d_ = nullptr;
    HostD3DDevice* device_ = nullptr;
    HostViewport* viewport_ = nullptr;
};

TEST_P(SceneBatchingTest, EveryReaderSeesTheDrawingBeforeIt) {
    ASSERT_EQ(device_->BeginScene(), kD3dOk);
    Draw(Rectangles(Grid(0), 0.5f, 0xFF00FF00u));
    Draw(Rectangles({{10, 10, 20, 20}}, 0.4f, 0xFF0000FFu));  // a small call after a big one
    // A lock on the drawing thread sees both calls.
    EXPECT_EQ(At(target_.Get(), 100, 100), kGreen565);
    EXPECT_EQ(At(target_.Get(), 15, 15), kBlue565);
    EXPECT_EQ(At(depth_.Get(), 100, 100), 0x8000);

    // A blit from the target carries the red drawn since.
    Draw(Rectangles(Grid(4), 0.3f, 0xFFFF0000u));
    ASSERT_EQ(copy_->Blt(nullptr, target_.Get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(At(copy_.Get(), 100, 100), kRed565);
    EXPECT_EQ(At(copy_.Get(), 97, 97), kGreen565);  // the grid's edges stay green

    // A depth fill lands after the blue drawn before it: the blue is
    // there, and its depth and the red's are cleared, so a farther green
    // drawn after the fill covers the red.
    Draw(Rectangles(Grid(8), 0.2f, 0xFF0000FFu));
    FillDepth();
    EXPECT_EQ(At(depth_.Get(), 100, 100), 0xFFFF);
    Draw(Rectangles({{96, 96, 104, 104}}, 0.9f, 0xFF00FF00u));
    ASSERT_EQ(device_->EndScene(), kD3dOk);
    EXPECT_EQ(At(target_.Get(), 100, 100), kGreen565);
    EXPECT_EQ(At(target_.Get(), 110, 110), kBlue565);
    EXPECT_EQ(At(target_.Get(), 101, 108), kRed565);
    EXPECT_TRUE(FreeForOtherThreads());
}

TEST_P(SceneBatchingTest, TheTargetIsHeldThroughASceneOnlyWithSeveralThreads) {
    ASSERT_EQ(device_->BeginScene(), kD3dOk);
    // With several threads the target stays taken from the first call on
    // (locked against other threads), so the calls of a frame's start do
    // not each give it back and take it again.
    Draw(Rectangles({{0, 0, 32, 32}}, 0.5f, 0xFF00FF00u));
    EXPECT_EQ(FreeForOtherThreads(), GetParam() == 1);
    EXPECT_EQ(At(target_.Get(), 16, 16), kGreen565);  // a lock on this thread sees it drawn
    // Several threads keep the scene's drawing recorded, the target still
    // locked against other threads; one thread has drawn it already.
    std::vector<std::vector<float>> twice = Grid(0);
    for (const auto& rect : Grid(0)) twice.push_back(rect);
    Draw(Rectangles(twice, 0.5f, 0xFF00FF00u));
    EXPECT_EQ(FreeForOtherThreads(), GetParam() == 1);
    ASSERT_EQ(device_->EndScene(), kD3dOk);
    EXPECT_TRUE(FreeForOtherThreads());
    EXPECT_EQ(At(target_.Get(), 200, 30), kGreen565);
    // Outside a scene every call finishes its drawing.
    Draw(Rectangles(Grid(2), 0.4f, 0xFFFF0000u));
    EXPECT_TRUE(FreeForOtherThreads());
    EXPECT_EQ(At(target_.Get(), 200, 20), kRed565);
}

TEST_P(SceneBatchingTest, TexelsChangedInASceneDoNotReachWhatWasDrawnBefore) {
    std::vector<uint8_t> pixels(8 * 8 * 2);
    auto load = [&](HostTexture* t, uint16_t value) {
        for (size_t i = 0; i < pixels.size(); i += 2) StoreU16LE(pixels.data() + i, value);
        return t->LoadPixels(pixels.data(), 16, 8, 8, D3dTextureFormat{false, 16, 0xF800, 0x07E0, 0x001F, 0},
                             nullptr, false, 0, 0);
    };
    HostTexture* texture = HostTexture::Create();
    ASSERT_EQ(load(texture, kRed565), kD3dOk);
    D3dTextureHandle handle = 0;
    ASSERT_EQ(texture->GetHandle(device_, &handle), kD3dOk);
    ASSERT_EQ(device_->BeginScene(), kD3dOk);
    device_->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, handle);
    device_->SetRenderState(D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_DECAL);
    Draw(Rectangles(Grid(0), 0.5f, 0xFFFFFFFFu));
    ASSERT_EQ(load(texture, kBlue565), kD3dOk);
    Draw(Rectangles({{0, 0, 32, 32}}, 0.1f, 0xFFFFFFFFu));
    // And a texture let go in the scene takes nothing drawn with it along.
    texture->Release();
    ASSERT_EQ(device_->EndScene(), kD3dOk);
    EXPECT_EQ(At(target_.Get(), 100, 100), kRed565);
    EXPECT_EQ(At(target_.Get(), 16, 16), kBlue565);
}

INSTANTIATE_TEST_SUITE_P(Threads, SceneBatchingTest, ::testing::Values(1, 3, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Threads" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace velmora
