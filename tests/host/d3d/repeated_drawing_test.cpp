// A scene that repeats the frame before it over the same pixels is not
// drawn again: the device takes the pixels it drew then. Each frame here is
// drawn on two stages alike: one whose device draws with several threads
// (and so reuses repeats) and one drawing on the calling thread, which
// draws every frame afresh. Their colour and depth targets must be the same
// bytes after every frame, whatever changed in between; a change that a
// reuse missed would leave the old frame's pixels on the first stage.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/d3d/direct3d.h"
#include "host/d3d/host_texture.h"
#include "host/d3d/host_viewport.h"
#include "host/display/display_device.h"
#include "support/tl_vertex_writer.h"

namespace velmora {
namespace {

constexpr int kRepeatSize = 128;

// Screen space (x, y, z, rhw) or lit clip space (x, y, z, reserved).
using RepeatVertex = test::TlVertex;
std::vector<uint8_t> RepeatBytes(const std::vector<RepeatVertex>& v) { return test::TlVertexBytes(v); }

// Rectangles of a grid over the target with gaps between them, two
// screen-space triangles each, the texture stretched over each.
std::vector<RepeatVertex> RepeatGrid() {
    std::vector<RepeatVertex> v;
    for (int y = 0; y < kRepeatSize; y += 16)
        for (int x = 0; x < kRepeatSize; x += 16) {
            const float l = float(x) + 2, t = float(y) + 2, r = float(x) + 14, b = float(y) + 14;
            const float z = 0.3f + 0.002f * float(x + y);
            const RepeatVertex c[4] = {{l, t, z, 0xFFFFFFFFu, 0, 0}, {r, t, z, 0xFFFFC0C0u, 1, 0},
                                 {r, b, z, 0xFFC0FFC0u, 1, 1}, {l, b, z, 0xFFC0C0FFu, 0, 1}};
            for (int i : {0, 1, 2, 0, 2, 3}) v.push_back(c[i]);
        }
    return v;
}

// A fan of clip-space triangles across the middle, partly outside the
// view (clipped), nearer than the grid in places.
std::vector<RepeatVertex> RepeatFan() {
    std::vector<RepeatVertex> v;
    for (int i = 0; i < 12; ++i) {
        const float a = float(i) * 0.5f;
        v.push_back({0.0f, 0.0f, 0.2f, 0xFF2040A0u, 0.5f, 0.5f});
        v.push_back({1.4f * std::cos(a), 1.4f * std::sin(a), 0.6f, 0xFFA04020u, 0, 0});
        v.push_back({1.4f * std::cos(a + 0.3f), 1.4f * std::sin(a + 0.3f), 0.6f, 0xFF20A040u, 1, 1});
    }
    return v;
}

// RepeatLines across the grid's gaps, nearest of all.
std::vector<RepeatVertex> RepeatLines() {
    std::vector<RepeatVertex> v;
    for (int i = 0; i < 8; ++i) {
        const float y = float(16 * i) + 0.5f;
        v.push_back({0.0f, y, 0.1f, 0xFFFFFF00u, 0, 0});
        v.push_back({float(kRepeatSize - 1), y + 8.0f, 0.1f, 0xFF00FFFFu, 0, 0});
    }
    return v;
}

// A display surface with a depth buffer and a device drawing into it.
struct RepeatStage {
    RefPtr<DisplayDevice> dd;
    RefPtr<Surface> target, depth;
    HostDirect3D* d3d = nullptr;
    HostD3DDevice* device = nullptr;
    HostViewport* viewport = nullptr;
    HostTexture* texture = nullptr;
    D3dTextureHandle handle = 0;

    explicit RepeatStage(int threads) {
        EXPECT_EQ(DisplayDevice::Create(nullptr, dd.Out()), DD_OK);
        SurfaceDesc desc;
        desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_SYSTEMMEMORY;
        desc.width = desc.height = kRepeatSize;
        desc.pixelFormat = PixelFormatRgb565();
        EXPECT_EQ(dd->CreateSurface(desc, target.Out()), DD_OK);
        SurfaceDesc zdesc;
        zdesc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_ZBUFFERBITDEPTH;
        zdesc.caps = DDSCAPS_ZBUFFER | DDSCAPS_SYSTEMMEMORY;
        zdesc.width = zdesc.height = kRepeatSize;
        zdesc.zBufferBitDepth = 16;
        EXPECT_EQ(dd->CreateSurface(zdesc, depth.Out()), DD_OK);
        EXPECT_EQ(target->AddAttachedSurface(depth.Get()), DD_OK);
        d3d = HostDirect3D::Create();
        EXPECT_EQ(d3d->CreateDevice(kHardwareRgbDeviceGuid, target.Get(), &device), kD3dOk);
        device->SetRenderThreads(threads);
        d3d->CreateViewport(&viewport);
        device->AddViewport(viewport);
        D3dViewport2Data vp;
        vp.width = vp.height = kRepeatSize;
        viewport->SetViewport2(&vp);
        device->SetCurrentViewport(viewport);
        device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        texture = HostTexture::Create();
        LoadTexture(0x001F);
        EXPECT_EQ(texture->GetHandle(device, &handle), kD3dOk);
        Fill(0x0000);
    }
    ~RepeatStage() {
        device->DeleteViewport(viewport);
        device->Release();
        viewport->Release();
        texture->Release();
        d3d->Release();
    }

    // A checker of `colour` and white, 8 x 8.
    void LoadTexture(uint16_t colour) {
        std::vector<uint8_t> pixels(8 * 8 * 2);
        for (int i = 0; i < 64; ++i) StoreU16LE(pixels.data() + 2 * i, ((i + i / 8) & 1) ? colour : 0xFFFF);
        EXPECT_EQ(texture->LoadPixels(pixels.data(), 16, 8, 8, D3dTextureFormat{false, 16, 0xF800, 0x07E0, 0x001F, 0},
                                      nullptr, false, 0, 0),
                  kD3dOk);
    }
    void Fill(uint16_t colour, DisplayRect* rect = nullptr) {
        BltFx fx;
        fx.fillColor = colour;
        EXPECT_EQ(target->Blt(rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    }
    void FillDepth(uint16_t value, DisplayRect* rect = nullptr) {
        BltFx fx;
        fx.fillDepth = value;
        EXPECT_EQ(depth->Blt(rect, nullptr, nullptr, DDBLT_DEPTHFILL | DDBLT_WAIT, &fx), DD_OK);
    }
    // One frame as the game draws one: the depth cleared by the viewport,
    // then a scene of textured screen-space rectangles and clip-space
    // triangles.
    void Frame(const std::vector<RepeatVertex>& grid, const std::vector<RepeatVertex>& fan,
               const std::vector<RepeatVertex>& lines, const std::function<void(RepeatStage&)>& afterClear) {
        const D3dRect all{0, 0, kRepeatSize, kRepeatSize};
        EXPECT_EQ(viewport->Clear(1, &all, D3DCLEAR_ZBUFFER), kD3dOk);
        if (afterClear) afterClear(*this);
        EXPECT_EQ(device->BeginScene(), kD3dOk);
        device->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, handle);
        const std::vector<uint8_t> g = RepeatBytes(grid), f = RepeatBytes(fan);
        EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DVT_TLVERTEX, g.data(), uint32_t(grid.size()), 0),
                  kD3dOk);
        EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DVT_LVERTEX, f.data(), uint32_t(fan.size()), 0),
                  kD3dOk);
        const std::vector<uint8_t> l = RepeatBytes(lines);
        EXPECT_EQ(device->DrawPrimitive(D3DPT_LINELIST, D3DVT_TLVERTEX, l.data(), uint32_t(lines.size()), 0), kD3dOk);
        EXPECT_EQ(device->EndScene(), kD3dOk);
    }
    // A frame in two layers, as a view draws its ground and world before
    // the things that move over them: the grid a layer of its own, then
    // the fan and the lines.
    void LayeredFrame(const std::vector<RepeatVertex>& grid, const std::vector<RepeatVertex>& fan,
                      const std::vector<RepeatVertex>& lines, const std::function<void(RepeatStage&)>& afterClear) {
        const D3dRect all{0, 0, kRepeatSize, kRepeatSize};
        EXPECT_EQ(viewport->Clear(1, &all, D3DCLEAR_ZBUFFER), kD3dOk);
        if (afterClear) afterClear(*this);
        EXPECT_EQ(device->BeginScene(), kD3dOk);
        device->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, handle);
        const std::vector<uint8_t> g = RepeatBytes(grid), f = RepeatBytes(fan), l = RepeatBytes(lines);
        EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DVT_TLVERTEX, g.data(), uint32_t(grid.size()), 0),
                  kD3dOk);
        device->EndLayer();
        EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DVT_LVERTEX, f.data(), uint32_t(fan.size()), 0),
                  kD3dOk);
        EXPECT_EQ(device->DrawPrimitive(D3DPT_LINELIST, D3DVT_TLVERTEX, l.data(), uint32_t(lines.size()), 0), kD3dOk);
        EXPECT_EQ(device->EndScene(), kD3dOk);
    }
    std::vector<uint8_t> Pixels(Surface* s) const {
        SurfaceView v;
        EXPECT_EQ(s->LockView(&v), DD_OK);
        std::vector<uint8_t> out;
        for (int y = 0; y < v.height; ++y) {
            const uint8_t* row = reinterpret_cast<const uint8_t*>(v.Row16(y));
            out.insert(out.end(), row, row + 2 * v.width);
        }
        s->Unlock();
        return out;
    }
};

// What changes between two frames: the frame's data, a stage's state
// (done to both stages alike), or what the frame starts from after its
// depth clear.
struct RepeatChange {
    const char* name;
    using Vertices = std::vector<RepeatVertex>;
    std::function<void(Vertices& grid, Vertices& fan, Vertices& lines)> data;
    std::function<void(RepeatStage&)> stage;
    std::function<void(RepeatStage&)> afterClear;
};

class RepeatedDrawingTest : public ::testing::TestWithParam<int> {
protected:
    // Draws the frame on both stages; whether the reusing one took a
    // repeat. Both must hold the same colour and depth bytes after it.
    bool Frame(const std::function<void(RepeatStage&)>& afterClear = {}) {
        const uint64_t reused = reusing_.device->RepeatsReused();
        const uint64_t pixels = reusing_.device->PixelsRasterised();
        reusing_.Frame(grid_, fan_, lines_, afterClear);
        fresh_.Frame(grid_, fan_, lines_, afterClear);
        EXPECT_EQ(reusing_.Pixels(reusing_.target.Get()), fresh_.Pixels(fresh_.target.Get()));
        EXPECT_EQ(reusing_.Pixels(reusing_.depth.Get()), fresh_.Pixels(fresh_.depth.Get()));
        const bool taken = reusing_.device->RepeatsReused() != reused;
        EXPECT_EQ(taken, reusing_.device->PixelsRasterised() == pixels) << "a repeat taken draws nothing";
        return taken;
    }

    // The colour and the depth bytes of the stage drawing every frame.
    std::vector<uint8_t> Fresh() const {
        std::vector<uint8_t> bytes = fresh_.Pixels(fresh_.target.Get()), depth = fresh_.Pixels(fresh_.depth.Get());
        bytes.insert(bytes.end(), depth.begin(), depth.end());
        return bytes;
    }

    RepeatStage reusing_{GetParam()}, fresh_{1};
    std::vector<RepeatVertex> grid_ = RepeatGrid(), fan_ = RepeatFan(), lines_ = RepeatLines();
};

TEST_P(RepeatedDrawingTest, AFrameRepeatedOverTheSamePixelsIsTakenNotDrawn) {
    // The first frame draws over what was there, the second over what the
    // first left (and with the state the first left in force); a frame
    // soon repeats the one before over the same pixels, and so do all
    // after it.
    EXPECT_FALSE(Frame());
    EXPECT_FALSE(Frame());
    bool taken = false;
    for (int frame = 0; frame < 3 && !taken; ++frame) taken = Frame();
    EXPECT_TRUE(taken);
    for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(Frame());
    EXPECT_EQ(fresh_.device->RepeatsReused(), 0u) << "one thread draws as it is called";
}

TEST_P(RepeatedDrawingTest, AnyChangeDrawsAgainWithTheFreshPicture) {
    const RepeatChange changes[] = {
        {"one vertex", [](auto& grid, auto&, auto&) { grid[7].x += 1.0f; }, {}, {}},
        {"a clip-space corner", [](auto&, auto& fan, auto&) { fan[4].y += 0.01f; }, {}, {}},
        {"one vertex colour", [](auto& grid, auto&, auto&) { grid[30].colour = 0xFF808080u; }, {}, {}},
        {"a line's end", [](auto&, auto&, auto& lines) { lines[5].y += 3.0f; }, {}, {}},
        {"the texture's texels under the same handle", {}, [](RepeatStage& s) { s.LoadTexture(0xF800); }, {}},
        {"one render state", {},
         [](RepeatStage& s) { s.device->SetRenderState(D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_DECAL); }, {}},
        {"the interface drawn over the view", {},
         [](RepeatStage& s) {
             DisplayRect r{0, 0, 40, 20};  // over the grid's gaps too, which the frame leaves
             s.Fill(0x07E0, &r);
         },
         {}},
        {"depth left near after the clear", {}, {},
         [](RepeatStage& s) {
             DisplayRect r{20, 20, 60, 60};
             s.FillDepth(0x0100, &r);
         }},
    };
    for (const RepeatChange& change : changes) {
        SCOPED_TRACE(change.name);
        // Settled: the frame is taken as a repeat.
        bool settled = false;
        for (int frame = 0; frame < 5 && !settled; ++frame) settled = Frame();
        ASSERT_TRUE(settled);
        const std::vector<uint8_t> last = Fresh();
        if (change.data) change.data(grid_, fan_, lines_);
        if (change.stage) change.stage(reusing_), change.stage(fresh_);
        EXPECT_FALSE(Frame(change.afterClear));
        // The change shows (in colour or depth): a repeat wrongly taken
        // would have left `last`.
        EXPECT_NE(Fresh(), last);
    }
}

// A layer that repeats while what is drawn over it changes is taken, and a
// layer taken over pixels that changed where it covers them (what a
// flipped page holds under a view's ground: the frame before last) still
// gives the picture drawing would. Where it leaves the pixels it found (the
// grid's gaps), a change there has it drawn.
TEST_P(RepeatedDrawingTest, ALayerIsTakenWhereWhatItCoversChangedButNotWhereWhatItLeavesDid) {
    uint16_t shade = 0x1234;
    // Each frame starts from a background of its own (as a view's sky is
    // filled), with a changing mark under the first grid cell (whose
    // rectangle runs from 2 to 14) or in the gap at the target's corner
    // before it.
    const auto under = [&shade](RepeatStage& s) {
        s.Fill(0x0841);
        DisplayRect r{4, 4, 12, 12};
        s.Fill(shade, &r);
    };
    const auto gap = [&shade](RepeatStage& s) {
        s.Fill(0x0841);
        DisplayRect r{0, 0, 2, 2};
        s.Fill(shade, &r);
    };
    // One frame on both stages, the fan turned a little each time: whether
    // the reusing stage took a layer. The bytes must be the same.
    int turn = 0;
    const auto frame = [&](const std::function<void(RepeatStage&)>& afterClear) {
        shade = uint16_t(shade * 31u + 7u);
        std::vector<RepeatVertex> fan = fan_;
        for (RepeatVertex& v : fan) v.x += 0.01f * float(turn);
        ++turn;
        const uint64_t reused = reusing_.device->RepeatsReused();
        reusing_.LayeredFrame(grid_, fan, lines_, afterClear);
        fresh_.LayeredFrame(grid_, fan, lines_, afterClear);
        EXPECT_EQ(reusing_.Pixels(reusing_.target.Get()), fresh_.Pixels(fresh_.target.Get()));
        EXPECT_EQ(reusing_.Pixels(reusing_.depth.Get()), fresh_.Pixels(fresh_.depth.Get()));
        return reusing_.device->RepeatsReused() - reused;
    };
    bool settled = false;
    for (int k = 0; k < 8 && !settled; ++k) settled = frame(under) == 1;
    ASSERT_TRUE(settled) << "the grid's layer was never taken";
    for (int k = 0; k < 4; ++k) EXPECT_EQ(frame(under), 1u) << "the layer over changed pixels it covers, frame " << k;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(frame(gap), 0u) << "the layer over changed pixels it leaves, frame " << k;
    EXPECT_EQ(fresh_.device->RepeatsReused(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Threads, RepeatedDrawingTest, ::testing::Values(3, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Threads" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace velmora
