/*
 * Builds a display framework on a headless window for each test and takes it down again. SetUp
 * installs the clock and window system and resets the global flags, Create runs the two creation
 * steps with viewport callbacks that count, and TearDown cleans up the framework before it removes
 * the window system and clock. PixelAt and Fill reach surfaces directly with raw pixel values.
 */
#include "framework_fixture.h"

#include "gui/gui_objects.h"
#include "render/display/error_text.h"
#include "render/framework/d3d_app_call_gate.h"
#include "render/framework/display_flags.h"
#include "scene/render_scene.h"
#include "support/headless_viewport.h"

namespace velmora {

int ViewportsCreated = 0;
int ViewportsDestroyed = 0;

int CreateTestViewport(int width, int height, HostViewport** slot, void* context) {
    ++ViewportsCreated;
    return test::CreateAspectViewport(width, height, slot, context);
}

int DestroyTestViewport(HostViewport** slot, void* context) {
    ++ViewportsDestroyed;
    return test::DestroyHeadlessViewport(slot, context);
}

void FrameworkTest::SetUp() {
    SetClock(&clock_);
    SetWindowSystem(&windows_);
    window_ = windows_.CreateMainWindow("Velmora", 640, 480, true, nullptr);
    SetD3DAppCallHook(nullptr, nullptr);
    Use16BitTextures = 0;
    SeparateRenderTarget = 0;
    GouraudShading = 1;
    FlipPageCount = 2;
    FlipPageIndex = 0;
    ViewportsCreated = 0;
    ViewportsDestroyed = 0;
}

void FrameworkTest::TearDown() {
    // The hook goes first: its context may be a local of the test body, which has ended by now.
    SetD3DAppCallHook(nullptr, nullptr);
    D3DAppCleanup();
    EXPECT_EQ(D3DAppGetInfo(), nullptr);
    SetWindowSystem(nullptr);
    SetClock(nullptr);
    Use16BitTextures = 0;
    SeparateRenderTarget = 0;
    FlipPageCount = 1;
    FlipPageIndex = 0;
}

int FrameworkTest::Create(int32_t kind, int32_t width, int32_t height, int32_t bits, bool fullScreen,
                          int32_t deviceFlag) {
    DisplayModeRequest request;
    request.driverKind = kind;
    request.width = width;
    request.height = height;
    request.bitsPerPixel = bits;
    request.fullScreen = fullScreen ? 1 : 0;
    request.deviceFlag = deviceFlag;
    // The kind goes by address, so D3DAppCreate sees whatever value this step leaves in the
    // request.
    if (!D3DAppCreateDirectDraw(&request.driverKind)) return 0;
    info_ = nullptr;
    return D3DAppCreate(request, window_, CreateTestViewport, nullptr, DestroyTestViewport, nullptr, &info_);
}

std::string FrameworkTest::LastError() const { return LastErrorText; }

uint32_t PixelAt(Surface* surface, int32_t x, int32_t y) {
    SurfaceView view;
    // Wider than 16 bits, so a failed lock cannot equal a real pixel value.
    if (Failed(surface->LockView(&view))) return 0xDEADBEEF;
    uint32_t value = view.format.bitCount == 8 ? view.Row(y)[x] : view.Row16(y)[x];
    surface->Unlock();
    return value;
}

void Fill(Surface* surface, const DisplayRect& rect, uint32_t value) {
    BltFx fx;
    fx.fillColor = value;
    // A failure here returns from Fill only; the calling test runs on.
    ASSERT_TRUE(Succeeded(surface->Blt(&rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx)));
}

}  // namespace velmora
