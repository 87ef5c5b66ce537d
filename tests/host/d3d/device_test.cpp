// The device's objects and their contracts: enumeration and caps, execute
// buffers and their validation, matrices, the surface path, textures loaded
// from surfaces and the 8-bit colour table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/d3d/device_caps.h"
#include "host/d3d/host_texture.h"
#include "host/d3d/inverse_palette.h"
#include "host/display/display_device.h"
#include "offscreen_scene.h"
#include "platform/base/byte_io.h"

namespace velmora {
namespace {

// Holds one callback's arguments by value, so they can be checked after the enumeration has
// returned.
struct Enumerated {
    D3dGuid guid;
    std::string name;
    D3dDeviceDesc hw, sw;
};

// The context pointer must be a vector of Enumerated. Returning 1 asks for the next device;
// returning 0 would end the enumeration.
int Collect(const D3dGuid& guid, const char*, const char* name, const D3dDeviceDesc& hw, const D3dDeviceDesc& sw,
            void* context) {
    static_cast<std::vector<Enumerated>*>(context)->push_back({guid, name, hw, sw});
    return 1;
}

TEST(Direct3DTest, OffersAHardwareLikeAndASoftwareRgbDeviceButNoMonoOrRamp) {
    HostDirect3D* d3d = HostDirect3D::Create();
    std::vector<Enumerated> devices;
    ASSERT_EQ(d3d->EnumDevices(&Collect, &devices), kD3dOk);
    ASSERT_EQ(devices.size(), 2u);
    // The game calls a driver hardware when its hardware description names
    // a colour model.
    const Enumerated& hw = devices[0];
    EXPECT_TRUE(hw.guid == kHardwareRgbDeviceGuid);
    EXPECT_EQ(hw.hw.colorModel, D3DCOLOR_RGB);
    EXPECT_TRUE(hw.hw.flags & D3DDD_TRICAPS);
    EXPECT_TRUE(hw.hw.triCaps.shadeCaps & D3DPSHADECAPS_ALPHAGOURAUDBLEND);
    EXPECT_TRUE(hw.hw.triCaps.textureBlendCaps & D3DPTBLENDCAPS_MODULATEALPHA);
    EXPECT_TRUE(hw.hw.triCaps.textureCaps & D3DPTEXTURECAPS_PERSPECTIVE);
    EXPECT_TRUE(hw.hw.triCaps.rasterCaps & D3DPRASTERCAPS_FOGVERTEX);
    EXPECT_FALSE(hw.hw.triCaps.rasterCaps & D3DPRASTERCAPS_FOGTABLE);
    // Equality, not a bit test: this device offers 16-bit colour and depth and nothing else. The
    // software device below is only required to include 8-bit among its depths.
    EXPECT_EQ(hw.hw.deviceRenderBitDepth, DDBD_16);
    EXPECT_EQ(hw.hw.deviceZBufferBitDepth, DDBD_16);
    const Enumerated& sw = devices[1];
    EXPECT_TRUE(sw.guid == kSoftwareRgbDeviceGuid);
    // A zero colour model in the hardware description is what marks this device as software; its
    // real abilities are in the second description.
    EXPECT_EQ(sw.hw.colorModel, 0u);
    EXPECT_EQ(sw.sw.colorModel, D3DCOLOR_RGB);
    EXPECT_TRUE(sw.sw.deviceRenderBitDepth & DDBD_8);
    EXPECT_TRUE(sw.sw.triCaps.shadeCaps & D3DPSHADECAPS_ALPHAGOURAUDSTIPPLED);
    for (const Enumerated& e : devices) {
        EXPECT_NE(e.hw.colorModel, D3DCOLOR_MONO);
        EXPECT_NE(e.sw.colorModel, D3DCOLOR_MONO);
    }
    // Stopping after the first device.
    std::vector<Enumerated> first;
    // The callback returns 0 at once, so a second entry in the vector would mean that the return
    // value was ignored.
    d3d->EnumDevices([](const D3dGuid& g, const char*, const char* n, const D3dDeviceDesc& h, const D3dDeviceDesc& s,
                        void* c) {
        static_cast<std::vector<Enumerated>*>(c)->push_back({g, n, h, s});
        return 0;
    }, &first);
    EXPECT_EQ(first.size(), 1u);
    d3d->Release();
}

TEST(Direct3DTest, TextureFormatsEndWithTheOneTheGameKeeps) {
    OffscreenScene scene(16);
    std::vector<D3dTextureFormat> formats;
    ASSERT_EQ(scene.device->EnumTextureFormats(
                  [](const D3dTextureFormat& f, void* c) {
                      static_cast<std::vector<D3dTextureFormat>*>(c)->push_back(f);
                      return 1;
                  },
                  &formats),
              kD3dOk);
    ASSERT_EQ(formats.size(), 3u);
    EXPECT_TRUE(formats[0].palettised8);
    // Order matters here, because the last format enumerated is the one that gets kept. The mask
    // 0x07E0 covers bits 5 to 10, the six green bits.
    EXPECT_EQ(formats.back().greenMask, 0x07E0u);  // the last non-alpha format: 5-6-5
    D3dDeviceDesc hw, sw;
    EXPECT_EQ(scene.device->GetCaps(&hw, &sw), kD3dOk);
    // The size member is checked on input, so a description with a wrong size is refused even
    // though the other one is still valid.
    hw.size = 10;
    EXPECT_EQ(scene.device->GetCaps(&hw, &sw), kD3dInvalidParams);
}

TEST(Direct3DTest, HardwareLikeDeviceRefusesEightBitTargets) {
    std::vector<uint8_t> pixels(64 * 64);
    // One byte per pixel makes the pitch equal the width of 64. The colour masks are zero because
    // an 8-bit target finds its colours through the palette.
    RasterTarget t{pixels.data(), 64, 64, 64, 8, 0, 0, 0, nullptr};
    uint32_t palette[256] = {};
    FixedTargetAccess access(t, nullptr, palette);
    HostDirect3D* d3d = HostDirect3D::Create();
    HostD3DDevice* device = nullptr;
    EXPECT_EQ(d3d->CreateDevice(kHardwareRgbDeviceGuid, &access, &device), kD3dInvalidPixelFormat);
    // A refused creation leaves the caller's pointer null, so there is nothing to release before
    // the next attempt.
    EXPECT_EQ(device, nullptr);
    ASSERT_EQ(d3d->CreateDevice(kSoftwareRgbDeviceGuid, &access, &device), kD3dOk);
    device->Release();
    // A default-constructed identifier matches neither of the two devices.
    D3dGuid unknown;
    EXPECT_EQ(d3d->CreateDevice(unknown, &access, &device), kD3dInvalidParams);
    d3d->Release();
}

TEST(ExecuteBufferTest, LockReturnsTheSameMemoryEveryTime) {
    OffscreenScene scene(16);
    ExecuteBufferDesc desc;
    desc.flags = D3DDEB_BUFSIZE;
    desc.bufferSize = 256;
    HostExecuteBuffer* buffer = nullptr;
    ASSERT_EQ(scene.device->CreateExecuteBuffer(&desc, &buffer), kD3dOk);
    ExecuteBufferDesc a, b;
    ASSERT_EQ(buffer->Lock(&a), kD3dOk);
    // The marker byte is read back after the second lock, which shows that the contents survive an
    // unlock as well as the address.
    static_cast<uint8_t*>(a.data)[100] = 0x5A;
    // Locks don't nest: a second one fails while the first is held, and one Unlock is enough to
    // free the buffer.
    EXPECT_EQ(buffer->Lock(&b), D3DERR_EXECUTE_LOCKED);
    ASSERT_EQ(buffer->Unlock(), kD3dOk);
    EXPECT_EQ(buffer->Unlock(), D3DERR_EXECUTE_NOT_LOCKED);
    ASSERT_EQ(buffer->Lock(&b), kD3dOk);
    EXPECT_EQ(a.data, b.data);
    EXPECT_EQ(b.bufferSize, 256u);
    EXPECT_EQ(static_cast<uint8_t*>(b.data)[100], 0x5A);
    // Executing while locked is refused.
    EXPECT_EQ(scene.device->Execute(buffer, scene.viewport, D3DEXECUTE_CLIPPED), D3DERR_EXECUTE_LOCKED);
    buffer->Unlock();
    // Execute data must lie inside the buffer.
    ExecuteData data;
    data.vertexCount = 9;  // 288 bytes > 256
    EXPECT_EQ(buffer->SetExecuteData(&data), kD3dInvalidParams);
    data.vertexCount = 2;
    data.instructionOffset = 64;
    // The end of the instructions is what counts: 64 + 200 = 264 runs past the 256 bytes, while 64
    // + 192 = 256 ends exactly at the limit and is accepted.
    data.instructionLength = 200;
    EXPECT_EQ(buffer->SetExecuteData(&data), kD3dInvalidParams);
    data.instructionLength = 192;
    EXPECT_EQ(buffer->SetExecuteData(&data), kD3dOk);
    ExecuteData back;
    ASSERT_EQ(buffer->GetExecuteData(&back), kD3dOk);
    EXPECT_EQ(back.instructionOffset, 64u);
    EXPECT_EQ(back.instructionLength, 192u);
    back.size = 20;
    EXPECT_EQ(buffer->GetExecuteData(&back), kD3dInvalidParams);
    buffer->Release();
    // An empty buffer is refused when it is created, not later when it is locked or executed.
    desc.bufferSize = 0;
    EXPECT_EQ(scene.device->CreateExecuteBuffer(&desc, &buffer), D3DERR_EXECUTE_CREATE_FAILED);
}

// A buffer with one visible red triangle drawn first, then `tail`.
ExecuteBufferWriter RedTriangleThen(const OffscreenScene& scene) {
    // Loads and transforms the vertices (0, 0), (16, 0) and (0, 16) but adds no triangle
    // instruction and no exit, so the caller decides what is drawn and how the stream ends.
    ExecuteBufferWriter w;
    w.AddLitVertex(ClipX(0), ClipY(0), 0.5f, 0xFFFF0000u);
    w.AddLitVertex(ClipX(16), ClipY(0), 0.5f, 0xFFFF0000u);
    w.AddLitVertex(ClipX(0), ClipY(16), 0.5f, 0xFFFF0000u);
    // The matrices have to be bound earlier in the stream than the instruction that transforms the
    // vertices with them.
    scene.BindTransforms(w);
    w.ProcessVertices(D3DPROCESSVERTICES_TRANSFORM, 0, 0, 3);
    return w;
}

TEST(ExecuteBufferTest, DamagedInstructionStreamsAreRefusedWithoutReadingPastThem) {
    struct Case {
        const char* name;
        void (*tail)(ExecuteBufferWriter&);
        D3dResult expected;
        bool triangleDrawn;
    };
    // Raw takes the opcode, the item size, the item count and the bytes. In the first case the 8
    // bytes hold the valid indices 0, 1, 2 and a flag word, but the count claims 500 * 8 = 4000
    // bytes. Nothing may be drawn, so the whole instruction has to be checked before its first
    // item is used. Bad indices and unknown states are milder: only that item is skipped and the
    // stream goes on.
    const Case cases[] = {
        {"count beyond the stream",
         [](ExecuteBufferWriter& w) { w.Raw(D3DOP_TRIANGLE, 8, 500, {0, 0, 1, 0, 2, 0, 0, 7}); },
         D3DERR_EXECUTE_FAILED, false},
        {"matrix load refused", [](ExecuteBufferWriter& w) { w.Raw(D3DOP_MATRIXLOAD, 8, 1, std::vector<uint8_t>(8)); },
         D3DERR_EXECUTE_FAILED, false},
        {"unknown opcode refused", [](ExecuteBufferWriter& w) { w.Raw(200, 0, 0, {}); }, D3DERR_EXECUTE_FAILED,
         false},
        {"triangle item too small", [](ExecuteBufferWriter& w) { w.Raw(D3DOP_TRIANGLE, 4, 1, {0, 0, 1, 0}); },
         D3DERR_EXECUTE_FAILED, false},
        {"process range beyond the vertices",
         [](ExecuteBufferWriter& w) { w.ProcessVertices(D3DPROCESSVERTICES_TRANSFORM, 1, 0, 3); },
         D3DERR_EXECUTE_FAILED, false},
        {"lighting refused",
         [](ExecuteBufferWriter& w) { w.ProcessVertices(D3DPROCESSVERTICES_TRANSFORMLIGHT, 0, 0, 3); },
         D3DERR_EXECUTE_FAILED, false},
        {"out-of-range indices skipped",
         [](ExecuteBufferWriter& w) { w.Triangles({{0, 1, 7}, {0, 1, 2}}); }, kD3dOk, true},
        {"unknown render state skipped",
         [](ExecuteBufferWriter& w) {
             w.StateRender({{500, 1}, {0, 3}});
             w.Triangles({{0, 1, 2}});
         },
         kD3dOk, true},
        {"no exit: the stream simply ends", [](ExecuteBufferWriter& w) { w.Triangles({{0, 1, 2}}); }, kD3dOk, true},
    };
    for (const Case& c : cases) {
        // A new scene for each case keeps pixels drawn by an earlier one out of the counts.
        OffscreenScene scene(16);
        ExecuteBufferWriter w = RedTriangleThen(scene);
        c.tail(w);
        // The case without an exit is found by its name, so this text must stay identical to the
        // one in the table. Refused streams get no exit either, since they fail before reaching
        // one.
        if (c.expected == kD3dOk && std::string(c.name) != "no exit: the stream simply ends") w.Exit();
        EXPECT_EQ(scene.Run(w), c.expected) << c.name;
        EXPECT_EQ(scene.Rgb(2, 2) == 0xFF0000u, c.triangleDrawn) << c.name;
        // Row y of the triangle covers 16 - y pixels, so the total is 16 + 15 + ... + 1 = 136. An
        // exact count also catches stray pixels that the single sample at (2, 2) would miss.
        EXPECT_EQ(scene.CountNot(0) == 136, c.triangleDrawn) << c.name;
    }
}

TEST(ExecuteBufferTest, TrianglesOfUnprocessedVerticesAreSkipped) {
    OffscreenScene scene(16);
    ExecuteBufferWriter w;
    w.AddLitVertex(ClipX(0), ClipY(0), 0.5f, 0xFFFF0000u);
    w.AddLitVertex(ClipX(16), ClipY(0), 0.5f, 0xFFFF0000u);
    w.AddLitVertex(ClipX(0), ClipY(16), 0.5f, 0xFFFF0000u);
    // The stream has no ProcessVertices, so these indices are within range but point at vertices
    // without screen positions. That is not an error: the run succeeds and the target stays black.
    w.Triangles({{0, 1, 2}});
    w.Exit();
    EXPECT_EQ(scene.Run(w), kD3dOk);
    EXPECT_EQ(scene.CountNot(0), 0);
}

TEST(MatrixHandleTest, CreateSetGetDelete) {
    OffscreenScene scene(16);
    D3dMatrixHandle a = 0, b = 0;
    ASSERT_EQ(scene.device->CreateMatrix(&a), kD3dOk);
    ASSERT_EQ(scene.device->CreateMatrix(&b), kD3dOk);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    D3dMatrix m = D3dIdentityMatrix();
    // Element 12 is 0 in the identity, so the 7 shows both that matrix a was stored and, further
    // down, that b has storage of its own.
    m.m[12] = 7.0f;
    ASSERT_EQ(scene.device->SetMatrix(a, &m), kD3dOk);
    D3dMatrix out;
    ASSERT_EQ(scene.device->GetMatrix(a, &out), kD3dOk);
    EXPECT_EQ(out.m[12], 7.0f);
    ASSERT_EQ(scene.device->GetMatrix(b, &out), kD3dOk);
    EXPECT_EQ(out.m[12], 0.0f);  // new matrices are the identity
    EXPECT_EQ(out.m[0], 1.0f);
    ASSERT_EQ(scene.device->DeleteMatrix(a), kD3dOk);
    // A deleted handle stays invalid, and each operation reports it with its own error code.
    // Handle 0 is refused in the same way.
    EXPECT_EQ(scene.device->DeleteMatrix(a), D3DERR_MATRIX_DESTROY_FAILED);
    EXPECT_EQ(scene.device->SetMatrix(a, &m), D3DERR_MATRIX_SETDATA_FAILED);
    EXPECT_EQ(scene.device->GetMatrix(a, &out), D3DERR_MATRIX_GETDATA_FAILED);
    EXPECT_EQ(scene.device->GetMatrix(0, &out), D3DERR_MATRIX_GETDATA_FAILED);
}

TEST(DeviceStateTest, RenderLightStatesAndScenes) {
    OffscreenScene scene(16);
    uint32_t v = 0;
    ASSERT_EQ(scene.device->SetRenderState(D3DRENDERSTATE_FOGCOLOR, 0x123456), kD3dOk);
    ASSERT_EQ(scene.device->GetRenderState(D3DRENDERSTATE_FOGCOLOR, &v), kD3dOk);
    EXPECT_EQ(v, 0x123456u);
    // Both ends are tested: 0 is not a render state, and kRenderStateCount is the first number
    // past the table. The direct call reports an error here, whereas an execute buffer skips
    // unknown states.
    EXPECT_EQ(scene.device->SetRenderState(0, 1), kD3dInvalidParams);
    EXPECT_EQ(scene.device->SetRenderState(kRenderStateCount, 1), kD3dInvalidParams);
    ASSERT_EQ(scene.device->SetLightState(D3DLIGHTSTATE_FOGMODE, D3DFOG_LINEAR), kD3dOk);
    ASSERT_EQ(scene.device->GetLightState(D3DLIGHTSTATE_FOGMODE, &v), kD3dOk);
    EXPECT_EQ(v, D3DFOG_LINEAR);
    EXPECT_EQ(scene.device->SetLightState(9, 1), kD3dInvalidParams);
    EXPECT_EQ(scene.device->EndScene(), D3DERR_SCENE_NOT_IN_SCENE);
    EXPECT_EQ(scene.device->BeginScene(), kD3dOk);
    // The refused second BeginScene leaves the open scene alone, so a single EndScene still closes
    // it.
    EXPECT_EQ(scene.device->BeginScene(), D3DERR_SCENE_IN_SCENE);
    EXPECT_EQ(scene.device->EndScene(), kD3dOk);
    // Light and render states set from a buffer are visible afterwards.
    ExecuteBufferWriter w;
    // State values travel as raw 32-bit words, so a float is passed by its bits: 0x3F800000 is
    // 1.0.
    w.StateLight({{D3DLIGHTSTATE_MATERIAL, 42}, {D3DLIGHTSTATE_FOGSTART, 0x3F800000u}});
    w.StateRender({{D3DRENDERSTATE_ZWRITEENABLE, 0}});
    w.Exit();
    ASSERT_EQ(scene.Run(w), kD3dOk);
    scene.device->GetLightState(D3DLIGHTSTATE_MATERIAL, &v);
    EXPECT_EQ(v, 42u);
    scene.device->GetRenderState(D3DRENDERSTATE_ZWRITEENABLE, &v);
    EXPECT_EQ(v, 0u);
}

TEST(DeviceStateTest, ViewportNeedsDataBeforeDrawing) {
    OffscreenScene scene(16);
    // This viewport is neither given data nor added to a device, which the next checks tell apart:
    // Execute misses the data, Clear misses the device.
    HostViewport* empty = nullptr;
    scene.d3d->CreateViewport(&empty);
    ExecuteBufferWriter w;
    w.Exit();
    // The stream holds only an exit, so the error comes from the viewport even when there is
    // nothing to draw.
    HostExecuteBuffer* buffer = scene.Upload(w);
    EXPECT_EQ(scene.device->Execute(buffer, empty, D3DEXECUTE_CLIPPED), D3DERR_VIEWPORTDATANOTSET);
    D3dRect r{0, 0, 1, 1};
    EXPECT_EQ(empty->Clear(1, &r, D3DCLEAR_ZBUFFER), D3DERR_VIEWPORTHASNODEVICE);
    D3dViewport2Data bad;
    bad.width = 0;
    EXPECT_EQ(empty->SetViewport2(&bad), kD3dInvalidParams);
    D3dViewportData bad1;
    bad1.width = bad1.height = 10;
    EXPECT_EQ(empty->SetViewport(&bad1), kD3dInvalidParams);  // zero scale
    buffer->Release();
    empty->Release();
}

TEST(MaterialTest, SetGetAndHandle) {
    HostDirect3D* d3d = HostDirect3D::Create();
    HostMaterial* m = nullptr;
    ASSERT_EQ(d3d->CreateMaterial(&m), kD3dOk);
    D3dMaterialData data;
    data.diffuse = {0.25f, 0.5f, 0.75f, 1.0f};
    data.rampSize = 4;
    ASSERT_EQ(m->SetMaterial(&data), kD3dOk);
    D3dMaterialData back;
    ASSERT_EQ(m->GetMaterial(&back), kD3dOk);
    EXPECT_EQ(back.diffuse.g, 0.5f);
    EXPECT_EQ(back.rampSize, 4u);
    OffscreenScene scene(16);
    D3dMaterialHandle h1 = 0, h2 = 0;
    // A material is made without a device and gets its handle on request. Asking again for the
    // same device returns the same handle instead of using up another.
    ASSERT_EQ(m->GetHandle(scene.device, &h1), kD3dOk);
    ASSERT_EQ(m->GetHandle(scene.device, &h2), kD3dOk);
    EXPECT_NE(h1, 0u);
    EXPECT_EQ(h1, h2);
    EXPECT_TRUE(HostMaterial::Lookup(h1, &back));
    data.size = 12;
    EXPECT_EQ(m->SetMaterial(&data), kD3dInvalidParams);
    m->Release();
    // Lookup works from the handle alone, so releasing the material must also retire its handle.
    EXPECT_FALSE(HostMaterial::Lookup(h1, &back));
    d3d->Release();
}

TEST(InversePaletteTest, NearestEntriesAndRebuildOnlyOnChange) {
    uint32_t pal[256];
    for (int i = 0; i < 256; ++i) pal[i] = uint32_t(i) * 0x010101u;  // grey ramp
    // Red replaces the grey at entry 7, which gives one exact match that no grey can beat.
    pal[7] = 0xFF0000;
    InversePalette inv;
    EXPECT_TRUE(inv.SetPalette(pal));
    EXPECT_EQ(inv.RebuildCount(), 1u);
    EXPECT_EQ(inv.Lookup(255, 0, 0), 7);
    EXPECT_EQ(inv.Lookup(0, 0, 0), 0);
    // Compares the lowest byte (blue) with the highest (red): they are equal in a grey, so
    // mid-grey must not land on the red entry.
    EXPECT_EQ(inv.Rgb(inv.Lookup(128, 128, 128)) & 0xFF, inv.Rgb(inv.Lookup(128, 128, 128)) >> 16);
    // SetPalette returns whether the colours differ from the last ones. An unchanged palette
    // returns false and skips the rebuild, so it can be passed again cheaply; one changed entry is
    // enough to rebuild.
    EXPECT_FALSE(inv.SetPalette(pal));
    EXPECT_EQ(inv.RebuildCount(), 1u);
    pal[8] = 0x00FF00;
    EXPECT_TRUE(inv.SetPalette(pal));
    EXPECT_EQ(inv.RebuildCount(), 2u);
    EXPECT_EQ(inv.Lookup(0, 255, 0), 8);
}

TEST(EightBitTargetTest, PaletteChangesBetweenFramesAreFollowed) {
    OffscreenScene scene(8);
    auto drawRed = [&]() {
        ExecuteBufferWriter w;
        w.AddLitVertex(ClipX(0), ClipY(0), 0.5f, 0xFFFF0000u);
        w.AddLitVertex(ClipX(64), ClipY(0), 0.5f, 0xFFFF0000u);
        w.AddLitVertex(ClipX(0), ClipY(64), 0.5f, 0xFFFF0000u);
        scene.BindTransforms(w);
        w.ProcessVertices(D3DPROCESSVERTICES_TRANSFORM, 0, 0, 3);
        // Both drawings lie at depth 0.5. With the depth test off, the second can't be affected by
        // depths the first left behind.
        w.StateRender({{D3DRENDERSTATE_ZENABLE, 0}});
        w.Triangles({{0, 1, 2}});
        w.Exit();
        // A failed ASSERT leaves only this lambda, so the checks after drawRed() still run.
        ASSERT_EQ(scene.Run(w), kD3dOk);
    };
    drawRed();
    EXPECT_EQ(scene.Raw(5, 5), 1u);  // the first exact red
    // The palette is written in place and no call announces it, so the device has to notice the
    // change by itself on the next run.
    scene.palette[1] = 0x000000;     // the palette changes between frames
    drawRed();
    EXPECT_EQ(scene.Raw(5, 5), 8u + 5u * 36u);  // the colour cube's red
    EXPECT_EQ(scene.Rgb(5, 5), 0xFF0000u);
}

TEST(EightBitTargetTest, ClearingTheTargetUsesTheBackgroundMaterial) {
    for (uint32_t bpp : {16u, 8u}) {
        OffscreenScene scene(bpp);
        HostMaterial* m = nullptr;
        scene.d3d->CreateMaterial(&m);
        D3dMaterialData data;
        data.diffuse = {0.0f, 1.0f, 0.0f, 1.0f};
        m->SetMaterial(&data);
        D3dMaterialHandle h = 0;
        m->GetHandle(scene.device, &h);
        scene.viewport->SetBackground(h);
        // The right and bottom edges are exclusive: the rectangle covers x 8 to 23 and y 8 to 15,
        // 16 * 8 = 128 pixels, and (24, 8) stays black.
        const D3dRect r{8, 8, 24, 16};
        ASSERT_EQ(scene.viewport->Clear(1, &r, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER), kD3dOk);
        EXPECT_EQ(scene.Count([](uint32_t c) { return c == 0x00FF00u; }), 16 * 8) << bpp;
        EXPECT_EQ(scene.Rgb(8, 8), 0x00FF00u) << bpp;
        EXPECT_EQ(scene.Rgb(24, 8), 0u) << bpp;
        m->Release();
    }
}

TEST(SurfaceDeviceTest, DrawsIntoARenderTargetSurfaceWithItsAttachedDepthSurface) {
    RefPtr<DisplayDevice> dd;
    ASSERT_EQ(DisplayDevice::Create(nullptr, dd.Out()), DD_OK);
    SurfaceDesc desc;
    desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_SYSTEMMEMORY;
    desc.width = desc.height = 32;
    desc.pixelFormat = PixelFormatRgb565();
    RefPtr<Surface> target, depth, plain;
    ASSERT_EQ(dd->CreateSurface(desc, target.Out()), DD_OK);
    // The same description without the 3D device flag makes a surface that CreateDevice must
    // refuse below.
    desc.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    ASSERT_EQ(dd->CreateSurface(desc, plain.Out()), DD_OK);
    SurfaceDesc zdesc;
    zdesc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_ZBUFFERBITDEPTH;
    zdesc.caps = DDSCAPS_ZBUFFER | DDSCAPS_SYSTEMMEMORY;
    zdesc.width = zdesc.height = 32;
    zdesc.zBufferBitDepth = 16;
    ASSERT_EQ(dd->CreateSurface(zdesc, depth.Out()), DD_OK);
    ASSERT_EQ(target->AddAttachedSurface(depth.Get()), DD_OK);
    BltFx fx;
    // The depth surface starts at its farthest value, so the triangle at 0.25 passes the depth
    // test.
    fx.fillDepth = 0xFFFF;
    ASSERT_EQ(depth->Blt(nullptr, nullptr, nullptr, DDBLT_DEPTHFILL | DDBLT_WAIT, &fx), DD_OK);

    HostDirect3D* d3d = HostDirect3D::Create();
    HostD3DDevice* device = nullptr;
    EXPECT_EQ(d3d->CreateDevice(kHardwareRgbDeviceGuid, plain.Get(), &device), kD3dInvalidCaps);
    ASSERT_EQ(d3d->CreateDevice(kHardwareRgbDeviceGuid, target.Get(), &device), kD3dOk);
    HostViewport* viewport = nullptr;
    d3d->CreateViewport(&viewport);
    device->AddViewport(viewport);
    D3dViewport2Data vp;
    vp.width = vp.height = 32;
    viewport->SetViewport2(&vp);
    // Each vertex takes 32 bytes: x, y, z and the reciprocal of w as floats at 0, 4, 8 and 12,
    // then the colour at 16. The rest stays zero. The positions are already in pixels, so no
    // matrices are needed.
    uint8_t tl[3 * 32] = {};
    const float xy[3][2] = {{0, 0}, {32, 0}, {0, 32}};
    for (int i = 0; i < 3; ++i) {
        StoreF32LE(tl + i * 32, xy[i][0]);
        StoreF32LE(tl + i * 32 + 4, xy[i][1]);
        StoreF32LE(tl + i * 32 + 8, 0.25f);
        StoreF32LE(tl + i * 32 + 12, 1.0f);
        StoreU32LE(tl + i * 32 + 16, 0xFF00FF00u);
    }
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DVT_TLVERTEX, tl, 3, 0), kD3dOk);
    SurfaceView view;
    ASSERT_EQ(target->LockView(&view), DD_OK);  // the device let go of its lock
    EXPECT_EQ(view.Row16(2)[2], 0x07E0);
    EXPECT_EQ(view.Row16(31)[31], 0x0000);
    target->Unlock();
    ASSERT_EQ(depth->LockView(&view), DD_OK);
    // 0.25 * 65535 = 16383.75 is stored as 16384. The pixel at (31, 31) lies beyond the slanted
    // edge and keeps the fill value, so depth is written only where colour is.
    EXPECT_EQ(view.Row16(2)[2], 16384);
    EXPECT_EQ(view.Row16(31)[31], 0xFFFF);
    depth->Unlock();
    device->DeleteViewport(viewport);
    viewport->Release();
    device->Release();
    d3d->Release();
}

TEST(SurfaceDeviceTest, TexturesLoadFromPalettisedSurfacesWithTheirColourKey) {
    RefPtr<DisplayDevice> dd;
    ASSERT_EQ(DisplayDevice::Create(nullptr, dd.Out()), DD_OK);
    SurfaceDesc desc;
    desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.caps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
    desc.width = 4;
    desc.height = 2;
    desc.pixelFormat = PixelFormatPalettized8();
    RefPtr<Surface> surface;
    ASSERT_EQ(dd->CreateSurface(desc, surface.Out()), DD_OK);
    PaletteEntry entries[256] = {};
    entries[1] = {255, 0, 0, 0};
    entries[2] = {0, 0, 255, 0};
    RefPtr<Palette> palette;
    ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, palette.Out()), DD_OK);
    ASSERT_EQ(surface->SetPalette(palette.Get()), DD_OK);
    SurfaceView v;
    ASSERT_EQ(surface->LockView(&v), DD_OK);
    const uint8_t rows[2][4] = {{0, 1, 2, 1}, {2, 2, 0, 0}};
    // Copied row by row because the distance between surface rows may be larger than the 4 pixels
    // used.
    for (int y = 0; y < 2; ++y) std::memcpy(v.Row(y), rows[y], 4);
    surface->Unlock();
    // The texture is made before the key is set, as the game does; taking
    // the handle picks the key up.
    HostTexture* tex = HostTexture::CreateForSurface(surface.Get());
    ASSERT_NE(tex, nullptr);
    // A reference, not a copy: the checks after GetHandle see the reloaded texels through it. It
    // must not be used once the texture is released.
    const TextureImage& image = tex->Image();
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 2);
    // No key is set yet, so index 0 is still plain black from the palette.
    EXPECT_EQ(image.texels[0], 0x000000u);
    // The key is a range of palette indices, not colours; low and high are both 0, so only index 0
    // becomes transparent.
    ColorKey key{0, 0};
    ASSERT_EQ(surface->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    OffscreenScene scene(16);
    D3dTextureHandle handle = 0;
    ASSERT_EQ(tex->GetHandle(scene.device, &handle), kD3dOk);
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(HostTexture::Lookup(handle), &tex->Image());
    EXPECT_EQ(image.texels[0], kTexelKeyed);
    EXPECT_EQ(image.texels[1], 0xFF0000u);
    EXPECT_EQ(image.texels[2], 0x0000FFu);
    // Texel 6 is row 1, column 2 of the 4-wide image, which also holds index 0.
    EXPECT_EQ(image.texels[6], kTexelKeyed);
    HostTexture* copy = HostTexture::Create();
    ASSERT_EQ(copy->Load(tex), kD3dOk);
    // Load carries the keyed texels over too, so the copy needs no colour key of its own.
    EXPECT_EQ(copy->Image().texels, image.texels);
    copy->Release();
    tex->Release();
    EXPECT_EQ(HostTexture::Lookup(handle), nullptr);  // released textures do not resolve
}

}  // namespace
}  // namespace velmora
