// Creating the framework in full screen, in a window and in 8 bits, and
// taking it down again (after success and after a failed step).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework_fixture.h"
#include "platform/input/mouse_surfaces.h"
#include "render/display/error_text.h"
#include "render/display/surface_utilities.h"
#include "render/framework/d3d_app_call_gate.h"
#include "render/framework/display_flags.h"
#include "scene/render_scene.h"

namespace velmora {
namespace {

using CreateTest = FrameworkTest;

// With equal pitch and size, a byte offset worked out for a pixel in one surface is valid in the
// others too. Create must keep this true in a window, in 8 bits and with a separate render target.
void ExpectSharedPitch(const D3DAppInfo& info) {
    EXPECT_EQ(info.renderTarget->Pitch(), info.backBuffer->Pitch());
    EXPECT_EQ(info.guiSurface->Pitch(), info.backBuffer->Pitch());
    EXPECT_EQ(info.guiSurface->Width(), info.backBuffer->Width());
    EXPECT_EQ(info.guiSurface->Height(), info.backBuffer->Height());
}

TEST_F(CreateTest, FullScreen640x480x16OnTheSoftwareDevice) {
    // The arguments are driver kind, width, height, bits and full screen. Kind 0 sets
    // softwareOnly, which is why a single driver is listed below.
    ASSERT_EQ(Create(0, 640, 480, 16, true), 1) << LastError();
    ASSERT_EQ(info_, D3DAppGetInfo());
    EXPECT_EQ(info_->renderingOK, 1);
    EXPECT_EQ(info_->fullScreen, 1);
    EXPECT_EQ(info_->backBufferFlips, 1);
    EXPECT_EQ(info_->mode.width, 640);
    EXPECT_EQ(info_->mode.height, 480);
    EXPECT_EQ(info_->mode.bitsPerPixel, 16);
    EXPECT_EQ(info_->mode.canDo, 1);
    EXPECT_EQ(info_->clientWidth, 640);
    EXPECT_EQ(info_->clientHeight, 480);
    EXPECT_EQ(info_->softwareOnly, 1);
    EXPECT_EQ(info_->driverCount, 1) << "software only: the hardware driver is not listed";
    EXPECT_EQ(info_->driver.hardware, 0);
    EXPECT_EQ(info_->desktopBitsPerPixel, 16);
    ASSERT_NE(info_->frontBuffer, nullptr);
    ASSERT_NE(info_->backBuffer, nullptr);
    ASSERT_NE(info_->guiSurface, nullptr);
    ASSERT_NE(info_->zBuffer, nullptr);
    // Without SeparateRenderTarget the device draws straight into the back buffer, so both
    // pointers name the same surface and the depth buffer hangs on it.
    EXPECT_EQ(info_->renderTarget, info_->backBuffer);
    EXPECT_TRUE(info_->frontBuffer->IsPrimary());
    EXPECT_EQ(info_->backBuffer->Width(), 640);
    EXPECT_NE(info_->guiSurface->Caps() & DDSCAPS_SYSTEMMEMORY, 0u);
    EXPECT_NE(info_->zBuffer->Caps() & DDSCAPS_SYSTEMMEMORY, 0u) << "a software driver's depth buffer";
    EXPECT_EQ(info_->zBufferInVideo, 0);
    // GetAttachedSurface hands out a reference of its own, so the test must release it or the
    // depth buffer would outlive the clean-up.
    Surface* attached = nullptr;
    ASSERT_TRUE(Succeeded(info_->renderTarget->GetAttachedSurface(DDSCAPS_ZBUFFER, &attached)));
    EXPECT_EQ(attached, info_->zBuffer);
    attached->Release();
    ExpectSharedPitch(*info_);
    // In a 16-bit mode the palette object is still created, but it is not attached to the
    // surfaces.
    EXPECT_EQ(DisplayPalettized, 0);
    EXPECT_EQ(PaletteAttached, 0);
    EXPECT_NE(PaletteObject, nullptr);
    EXPECT_EQ(Use16BitTextures, 1) << "a 16-bit mode with a palette turns 16-bit textures on";
    EXPECT_EQ(info_->textureFormat.greenBits, 6) << "the host's last format without alpha is 5-6-5";
    EXPECT_EQ(info_->TextureBlendMode, uint32_t(D3DTBLEND_DECAL)) << "software: nothing in the hardware caps";
    EXPECT_EQ(MouseSurface(), info_->frontBuffer);
    EXPECT_EQ(MouseBackSurface(), info_->backBuffer);
    // Both the current and the previous frame start with one full-screen rectangle, so the first
    // clear covers everything and not just areas drawn so far.
    EXPECT_EQ(ThisFrameClearRects.count, 1);
    EXPECT_EQ(ThisFrameClearRects.rects[0], (D3DAppRect{0, 0, 640, 480}));
    EXPECT_EQ(LastFrameClearRects.rects[0], (D3DAppRect{0, 0, 640, 480}));
    EXPECT_EQ(ViewportsCreated, 1);
    // Asks the display object itself, which shows that the mode was really switched and not just
    // written into info.
    SurfaceDesc mode;
    ASSERT_TRUE(Succeeded(info_->directDraw->GetDisplayMode(&mode)));
    EXPECT_EQ(mode.width, 640);
}

// A window leaves the desktop mode alone: the front buffer spans the whole desktop, while the back
// buffer has only the client area's size. The client origin therefore has to be recorded, and the
// clipper tied to this window.
TEST_F(CreateTest, WindowedAtTheDesktopDepthWithAClipper) {
    windows_.originX = 100;
    windows_.originY = 50;
    ASSERT_EQ(Create(0, 640, 480, 16, false), 1) << LastError();
    EXPECT_EQ(info_->fullScreen, 0);
    EXPECT_EQ(info_->backBufferFlips, 0);
    EXPECT_EQ(info_->clientWidth, 640);
    EXPECT_EQ(info_->clientHeight, 480);
    EXPECT_EQ(info_->clientX, 100);
    EXPECT_EQ(info_->clientY, 50);
    EXPECT_EQ(info_->frontBuffer->Width(), info_->desktopWidth) << "the primary stands for the desktop";
    EXPECT_EQ(info_->backBuffer->Width(), 640);
    EXPECT_NE(info_->backBuffer->Caps() & DDSCAPS_3DDEVICE, 0u);
    Clipper* clipper = nullptr;
    ASSERT_TRUE(Succeeded(info_->frontBuffer->GetClipper(&clipper)));
    void* hwnd = nullptr;
    clipper->GetHWnd(&hwnd);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(hwnd), uintptr_t(window_));
    clipper->Release();
    ExpectSharedPitch(*info_);
}

// Eight bits reverse the 16-bit results: the display is palettised, the palette is attached and
// 16-bit textures stay off.
TEST_F(CreateTest, EightBitsFullScreenOnlyWithTheSoftwareDeviceAndAnAttachedPalette) {
    ASSERT_EQ(Create(0, 800, 600, 8, true), 1) << LastError();
    EXPECT_EQ(info_->mode.bitsPerPixel, 8);
    EXPECT_EQ(info_->driver.hardware, 0);
    EXPECT_EQ(DisplayPalettized, 1);
    EXPECT_EQ(PaletteAttached, 1);
    EXPECT_EQ(Use16BitTextures, 0);
    // Both surfaces must report the same palette object. GetPalette adds a reference, which is
    // given back on each pass.
    for (Surface* s : {info_->frontBuffer, info_->backBuffer}) {
        Palette* p = nullptr;
        ASSERT_TRUE(Succeeded(s->GetPalette(&p)));
        EXPECT_EQ(p, PaletteObject);
        p->Release();
    }
    // The palette holds the world palette (the default ramp without files).
    PaletteEntry entries[Palette::kEntries];
    PaletteObject->GetEntries(0, 0, Palette::kEntries, entries);
    EXPECT_EQ(entries[5], (PaletteEntry{5, 15, 30, 0}));
    ExpectSharedPitch(*info_);
}

// The request says 8 bits, yet the mode comes out as 800x600x16. The software driver is listed
// too, so the hardware one is picked by preference and not for want of another.
TEST_F(CreateTest, HardwareKindForcesSixteenBitsAndTakesTheHardwareDriver) {
    ASSERT_EQ(Create(2, 800, 600, 8, true), 1) << LastError();
    EXPECT_EQ(info_->mode.width, 800);
    EXPECT_EQ(info_->mode.bitsPerPixel, 16) << "kinds 2 and 3 always ask for 16 bits";
    EXPECT_EQ(info_->driver.hardware, 1);
    EXPECT_EQ(info_->softwareOnly, 0);
    EXPECT_EQ(info_->driverCount, 2);
    EXPECT_EQ(info_->zBufferInVideo, 1);
    EXPECT_EQ(info_->AlphaGouraudBlend, 1);
    EXPECT_EQ(info_->TextureBlendMode, uint32_t(D3DTBLEND_MODULATEALPHA));
    EXPECT_EQ(info_->TranslucentBlendMode, uint32_t(D3DTBLEND_MODULATEALPHA));
}

// The kind is passed by address because the call may change it: 3 goes in, 0 comes out, and the
// primary device is used. Callers must read the value back before they go on.
TEST_F(CreateTest, SecondaryKindWithoutASecondaryDeviceFallsBackToSoftware) {
    int32_t kind = 3;
    ASSERT_EQ(D3DAppCreateDirectDraw(&kind), 1);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(D3DAppGetInfo()->primary, 1);
}

// Even the front buffer is kept out of video memory here, so the setting reaches the primary
// surface as well as those around it.
TEST_F(CreateTest, MmxKindKeepsEverySurfaceInSystemMemory) {
    ASSERT_EQ(Create(1, 640, 480, 16, true), 1) << LastError();
    EXPECT_EQ(info_->systemMemoryOnly, 1);
    EXPECT_EQ(info_->mmxPreferred, 1);
    EXPECT_NE(info_->frontBuffer->Caps() & DDSCAPS_SYSTEMMEMORY, 0u);
    EXPECT_NE(info_->backBuffer->Caps() & DDSCAPS_SYSTEMMEMORY, 0u);
}

TEST_F(CreateTest, OffscreenSurfacesFollowTheSystemMemoryOnlyMode) {
    // Kind 1 keeps everything in system memory: so do the surfaces the cursor
    // and the front end make, even when they would allow video memory.
    ASSERT_EQ(Create(1, 640, 480, 16, true), 1) << LastError();
    // The last argument permits video memory, but under kind 1 the system-memory setting overrides
    // it. The same call under kind 0 further down does get video memory.
    Surface* surface = CreateOffscreenSurface(info_->directDraw2, 32, 32, true);
    ASSERT_NE(surface, nullptr);
    EXPECT_NE(surface->Caps() & DDSCAPS_SYSTEMMEMORY, 0u);
    surface->Release();
    ASSERT_EQ(D3DAppCleanup(), 1);
    // Kind 0 without the device flag: video memory again.
    ASSERT_EQ(Create(0, 640, 480, 16, true), 1) << LastError();
    surface = CreateOffscreenSurface(info_->directDraw2, 32, 32, true);
    ASSERT_NE(surface, nullptr);
    EXPECT_NE(surface->Caps() & DDSCAPS_VIDEOMEMORY, 0u);
    surface->Release();
}

TEST_F(CreateTest, SeparateRenderTargetSharesThePitchAndHoldsTheDepthBuffer) {
    // The switch is read during creation, so it has to be set before Create.
    SeparateRenderTarget = 1;
    ASSERT_EQ(Create(0, 640, 480, 16, true), 1) << LastError();
    ASSERT_NE(info_->renderTarget, info_->backBuffer);
    // The 3D capability moves from the back buffer to the separate target, and the depth buffer
    // must follow it, since a device needs both on the surface it draws to.
    EXPECT_EQ(info_->backBuffer->Caps() & DDSCAPS_3DDEVICE, 0u);
    EXPECT_NE(info_->renderTarget->Caps() & DDSCAPS_3DDEVICE, 0u);
    Surface* attached = nullptr;
    ASSERT_TRUE(Succeeded(info_->renderTarget->GetAttachedSurface(DDSCAPS_ZBUFFER, &attached)));
    attached->Release();
    ExpectSharedPitch(*info_);
}

// ---- Failures -------------------------------------------------------------

// Holds a reference to every object the framework made so far, so that the
// test can see afterwards whether the framework let go of all of its own.
struct Witness {
    // The call to fail, the error to return and the number of matching calls to let pass are the
    // inputs; the members after skip are filled in by the hook when it fires.
    D3DAppCall failAt = D3DAppCall::kCreateDevice;
    HRESULT code = DDERR_OUTOFMEMORY;
    int skip = 0;  // calls of that kind let through first
    std::vector<Surface*> surfaces;
    Palette* palette = nullptr;
    DisplayDevice* display = nullptr;
    bool fired = false;
};

HRESULT WitnessHook(D3DAppCall call, void* context) {
    auto& w = *static_cast<Witness*>(context);
    // The hook fails just one call. Once it has fired it lets the rest through, so the clean-up
    // that follows runs undisturbed and can be judged by itself.
    if (call != w.failAt || w.fired) return DD_OK;
    // With skip at 2, the first two matching calls pass and the third fails.
    if (w.skip-- > 0) return DD_OK;
    w.fired = true;
    D3DAppInfo* info = D3DAppGetInfo();
    // Surfaces not made yet are null and are passed over, so the length of the list also shows how
    // far creation had come.
    for (Surface* s : {info->frontBuffer, info->backBuffer, info->guiSurface, info->zBuffer}) {
        if (!s) continue;
        // The extra reference keeps the object alive after the framework lets go, which makes it
        // possible to read the count later: exactly 1 means that only the test still holds it.
        s->AddRef();
        w.surfaces.push_back(s);
    }
    if (PaletteObject) {
        PaletteObject->AddRef();
        w.palette = PaletteObject;
    }
    info->directDraw->AddRef();
    w.display = info->directDraw;
    return w.code;
}

// surfacesHeld is the number of the four surfaces that exist when the step fails. destroyCalls is
// 1 only where the viewport had already been created.
struct LateFailure {
    const char* name;
    D3DAppCall call;
    int skip;
    HRESULT code;
    bool fullScreen;
    const char* step;  // LastErrorText starts with it, then the code's text
    size_t surfacesHeld;
    int destroyCalls;
};

// FrameworkTest supplies the fixture, and WithParamInterface adds just the parameter.
// TestWithParam would bring in a second test base class.
class CreateFailure : public FrameworkTest, public ::testing::WithParamInterface<LateFailure> {};

TEST_P(CreateFailure, ReleasesEverythingAndSaysWhichStepFailed) {
    const LateFailure& c = GetParam();
    Witness w;
    w.failAt = c.call;
    w.skip = c.skip;
    w.code = c.code;
    SetD3DAppCallHook(WitnessHook, &w);
    EXPECT_EQ(Create(0, 640, 480, 16, c.fullScreen), 0);
    // The hook points at a local variable and must not stay installed past this test, and the
    // second Create at the end has to run without it.
    SetD3DAppCallHook(nullptr, nullptr);
    // If the chosen call was never reached, nothing was recorded and the checks below would prove
    // little.
    ASSERT_TRUE(w.fired);
    // The full text is spelled out once, so the error wording is tested too. The general
    // comparison below builds its expected value with D3DAppErrorToString and would not notice a
    // wrong string there.
    if (c.call == D3DAppCall::kCreateDevice) {
        EXPECT_EQ(LastError(),
                  "Create D3D device failed.\nDirectDraw does not have enough memory to perform the operation.\r\n");
    }
    EXPECT_EQ(LastError(), std::string(c.step) + D3DAppErrorToString(c.code) + "\r\n");
    EXPECT_EQ(D3DAppGetInfo(), nullptr) << "the display object is released as well";
    EXPECT_EQ(ViewportsDestroyed, c.destroyCalls);
    EXPECT_EQ(MouseSurface(), nullptr);
    EXPECT_EQ(MouseBackSurface(), nullptr);
    EXPECT_EQ(PaletteObject, nullptr);
    EXPECT_EQ(w.surfaces.size(), c.surfacesHeld);
    // The framework must already have released its share, so the count is read before the test
    // drops its own reference, which then frees the surface.
    for (Surface* s : w.surfaces) {
        EXPECT_EQ(s->RefCount(), 1u) << "the framework still holds a surface";
        s->Release();
    }
    if (w.palette) {
        EXPECT_EQ(w.palette->RefCount(), 1u);
        w.palette->Release();
    }
    ASSERT_NE(w.display, nullptr);
    EXPECT_EQ(w.display->RefCount(), 1u);
    SurfaceDesc mode;
    w.display->GetDisplayMode(&mode);
    EXPECT_EQ(mode.width, 1024) << "the desktop's mode is back";
    w.display->Release();
    // A new attempt starts from scratch and works.
    EXPECT_EQ(Create(0, 640, 480, 16, c.fullScreen), 1) << LastError();
}

// The rows follow the order of creation. Device and DepthBuffer both hold four surfaces, so the
// depth buffer exists before it is attached and before the device is made. In the windowed row the
// front and back buffers pass and the third surface fails, leaving two.
const LateFailure kLateFailures[] = {
    {"Device", D3DAppCall::kCreateDevice, 0, DDERR_OUTOFMEMORY, true, "Create D3D device failed.\n", 4, 0},
    {"DepthBuffer", D3DAppCall::kAddAttachedSurface, 0, DDERR_CANNOTATTACHSURFACE, true,
     "AddAttachedBuffer failed for Z-Buffer.\n", 4, 0},
    {"ExecuteAfterTheViewport", D3DAppCall::kExecute, 0, D3DERR_EXECUTE_FAILED, true,
     "Execute failed in SetRenderState.\n", 4, 1},
    {"InterfaceSurfaceInAWindow", D3DAppCall::kCreateSurface, 2, DDERR_OUTOFMEMORY, false,
     "CreateSurface for gui back buffer failed.\n", 2, 0},
};

INSTANTIATE_TEST_SUITE_P(LateSteps, CreateFailure, ::testing::ValuesIn(kLateFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// The device fails, and so does the way back to the normal cooperative
// level afterwards: the player is still told about the device.
HRESULT DeviceAndNormalLevelFail(D3DAppCall call, void* context) {
    int& levels = *static_cast<int*>(context);
    if (call == D3DAppCall::kCreateDevice) return DDERR_OUTOFMEMORY;
    // The counter moves only for cooperative-level calls, because the comparison comes first. The
    // first such call succeeds, and the second returns an error different from the device's, so
    // the two messages can be told apart.
    if (call == D3DAppCall::kSetCooperativeLevel && ++levels == 2) return DDERR_NOEXCLUSIVEMODE;
    return DD_OK;
}

TEST_F(CreateTest, AFailingWayBackKeepsTheMessageOfTheFailedStep) {
    int levels = 0;
    SetD3DAppCallHook(DeviceAndNormalLevelFail, &levels);
    EXPECT_EQ(Create(0, 640, 480, 16, true), 0);
    SetD3DAppCallHook(nullptr, nullptr);
    // Without this check the test could pass even if the way back never tried to set the level.
    ASSERT_EQ(levels, 2) << "full screen, then normal on the way back";
    EXPECT_EQ(LastError(),
              "Create D3D device failed.\nDirectDraw does not have enough memory to perform the operation.\r\n");
    EXPECT_EQ(D3DAppGetInfo(), nullptr);
}

// 16-bit textures are switched on beforehand, and the 8-bit mode is then refused with a message of
// its own and not quietly corrected. The display object is released on this path as well.
TEST_F(CreateTest, EightBitModeRefusesSixteenBitTextures) {
    Use16BitTextures = 1;
    EXPECT_EQ(Create(0, 640, 480, 8, true), 0);
    EXPECT_EQ(LastError(), "You must run the game in a 16 bit mode to use 16 bit textures.\r\n");
    EXPECT_EQ(D3DAppGetInfo(), nullptr);
}

TEST_F(CreateTest, RefusedViewportFailsTheCreationAndIsNotDestroyed) {
    // The two steps are called directly because the test needs its own create callback. The first
    // may rewrite the driver kind, so the same request is handed on to the second.
    DisplayModeRequest request;
    ASSERT_EQ(D3DAppCreateDirectDraw(&request.driverKind), 1);
    // Returning 0 reports failure, and the viewport pointer is left unset, so the destroy callback
    // has to cope with there being no viewport.
    auto refuse = [](int, int, HostViewport**, void*) { return 0; };
    EXPECT_EQ(D3DAppCreate(request, window_, refuse, nullptr, DestroyTestViewport, nullptr, &info_), 0);
    EXPECT_FALSE(LastError().empty());
    EXPECT_EQ(ViewportsDestroyed, 1) << "a create callback was called, so its destroy callback runs";
    EXPECT_EQ(D3DAppGetInfo(), nullptr);
}

TEST_F(CreateTest, CleanupRunsTheDestroyCallbackRestoresTheModeAndReleasesAll) {
    ASSERT_EQ(Create(0, 640, 480, 16, true), 1) << LastError();
    std::vector<Surface*> held;
    // References taken before the clean-up keep these objects readable afterwards, when info_ no
    // longer leads to them.
    for (Surface* s : {info_->frontBuffer, info_->backBuffer, info_->guiSurface, info_->zBuffer}) {
        s->AddRef();
        held.push_back(s);
    }
    DisplayDevice* display = info_->directDraw;
    display->AddRef();
    // The time is read from the fixture's clock on both sides, so the pause must come to exactly
    // 1000 ms.
    const uint32_t before = clock_.NowMs();
    EXPECT_EQ(D3DAppCleanup(), 1);
    EXPECT_EQ(clock_.NowMs() - before, 1000u) << "full screen waits a second after restoring the mode";
    EXPECT_EQ(ViewportsDestroyed, 1);
    EXPECT_EQ(D3DAppGetInfo(), nullptr);
    // Calls made after the clean-up must fail with a message and not touch the surfaces that are
    // gone.
    EXPECT_EQ(D3DAppShowBackBuffer(0), 0);
    EXPECT_EQ(LastError(), "Cannot call D3DAppShowBackBuffer while bRenderingIsOK is FALSE.\n\r\n");
    for (Surface* s : held) {
        EXPECT_EQ(s->RefCount(), 1u);
        s->Release();
    }
    EXPECT_EQ(display->RefCount(), 1u);
    SurfaceDesc mode;
    display->GetDisplayMode(&mode);
    EXPECT_EQ(mode.width, 1024);
    display->Release();
    // A second clean-up finds nothing to do.
    EXPECT_EQ(D3DAppCleanup(), 1);
    EXPECT_EQ(ViewportsDestroyed, 1);
}

TEST_F(CreateTest, RecreatingInAnotherModeWorksAfterCleanup) {
    ASSERT_EQ(Create(0, 640, 480, 16, true), 1) << LastError();
    ASSERT_EQ(D3DAppCleanup(), 1);
    // The first creation turned 16-bit textures on because of its 16-bit mode, and the clean-up is
    // not relied on to undo that. Left at 1, the flag would make the 8-bit creation below fail.
    Use16BitTextures = 0;
    ASSERT_EQ(Create(0, 1024, 768, 8, true), 1) << LastError();
    EXPECT_EQ(info_->mode.width, 1024);
    EXPECT_EQ(info_->backBuffer->Width(), 1024);
    EXPECT_EQ(ViewportsCreated, 2);
}

TEST_F(CreateTest, GetSurfaceDescOfNoSurfaceIsAnInvalidObject) {
    SurfaceDesc desc;
    // A value other than zero is needed to show that the description is cleared even when the call
    // fails.
    desc.width = 77;
    EXPECT_EQ(GetSurfaceDesc(&desc, nullptr), DDERR_INVALIDOBJECT);
    EXPECT_EQ(desc.width, 0) << "cleared first";
}

TEST_F(CreateTest, ClearBuffersBlanksFrontAndBack) {
    ASSERT_EQ(Create(0, 640, 480, 16, true), 1) << LastError();
    // Two different non-zero values mark the surfaces, so a zero read later must come from the
    // clearing. The last pixel of the back buffer shows that the far corner is reached.
    Fill(info_->backBuffer, {0, 0, 640, 480}, 0x1234);
    Fill(info_->frontBuffer, {0, 0, 640, 480}, 0x4321);
    ASSERT_EQ(D3DAppClearBuffers(), 1);
    EXPECT_EQ(PixelAt(info_->backBuffer, 639, 479), 0u);
    EXPECT_EQ(PixelAt(info_->frontBuffer, 0, 0), 0u);
}

}  // namespace
}  // namespace velmora
