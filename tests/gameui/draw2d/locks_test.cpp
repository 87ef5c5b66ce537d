/*
 * Checks what locking the drawing surfaces does on success and on failure. The LockFailures tests
 * swap the real lock for FakeLock, choose the failing call through g_failAtCall and g_failure, and
 * then read the recorded reports, the shutdown count and the DrawTarget pointers. A first failed
 * lock gives one report and one shutdown request. One test instead uses a 16-bit test display with
 * real surfaces and checks single pixels of the stretched view.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameui/draw2d/draw_locks.h"
#include "gameui/draw2d/draw_target.h"
#include "gameui/draw2d/gui_failure.h"
#include "host/display/surface.h"
#include "host/display/surface_desc.h"
#include "support/gui_test_display.h"

namespace velmora {
namespace {

std::vector<std::string> g_reports;
int g_shutdowns = 0;
bool g_shutdownRan = false;
int g_lockCalls = 0;
// Number of the lock call that fails, counted from 1; 0 lets them all succeed, as FakeLock counts
// up before it compares.
int g_failAtCall = 0;
HRESULT g_failure = DD_OK;
uint8_t g_pixels[64];
uint16_t g_depth[64];

// Hands out the pixel buffer on the first call and the depth buffer on later ones, so the tests
// rely on LockRenderTargets locking colour before depth. Pitches are in bytes: 8 for a row of
// 8-bit pixels, 16 for a row of 16-bit depths.
HRESULT FakeLock(Surface*, SurfaceDesc* desc) {
    ++g_lockCalls;
    if (g_lockCalls == g_failAtCall) return g_failure;
    desc->surface = g_lockCalls == 1 ? static_cast<void*>(g_pixels) : static_cast<void*>(g_depth);
    desc->pitch = 8 * (g_lockCalls == 1 ? 1 : 2);
    desc->width = 8;
    desc->height = 8;
    return DD_OK;
}

class LockFailures : public ::testing::Test {
protected:
    // g_failAtCall and g_failure keep their values from the test before, so a test has to set
    // g_failAtCall itself, even to 0.
    void SetUp() override {
        g_reports.clear();
        g_shutdowns = 0;
        g_shutdownRan = false;
        g_lockCalls = 0;
        GuiFailure().reportError = [](const char* text) { g_reports.push_back(text); };
        GuiFailure().shutdownApp = [] { ++g_shutdowns; };
        GuiFailure().shutdownRan = [] { return g_shutdownRan; };
        SetGuiSurfaceLockRoutine(FakeLock);
    }
    void TearDown() override {
        SetGuiSurfaceLockRoutine(nullptr);
        ResetGuiFailurePorts();
        DetachDrawTargets();
    }
};

TEST_F(LockFailures, RenderTargetLockFailureIsReportedAndShutsDown) {
    g_failAtCall = 1;
    g_failure = DDERR_SURFACEBUSY;
    EXPECT_EQ(LockRenderTargets(), 0);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0], std::string("Lock back buffer failed.\nThe surface is locked by another thread."));
    EXPECT_EQ(g_shutdowns, 1);
    EXPECT_EQ(DrawTarget.pixelBase, nullptr);
}

// The first lock succeeds here, so pixelBase must end up null although the back buffer was already
// locked when the depth lock failed.
TEST_F(LockFailures, DepthLockFailureLeavesNothingAttached) {
    g_failAtCall = 2;
    g_failure = DDERR_SURFACELOST;
    EXPECT_EQ(LockRenderTargets(), 0);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].rfind("Lock z buffer failed.\n", 0), 0u);
    EXPECT_EQ(g_shutdowns, 1);
    EXPECT_EQ(DrawTarget.pixelBase, nullptr);
    EXPECT_EQ(DrawTarget.zBase, nullptr);
}

TEST_F(LockFailures, BothLocksAttachTheirBuffers) {
    g_failAtCall = 0;
    EXPECT_EQ(LockRenderTargets(), 1);
    EXPECT_EQ(DrawTarget.pixelBase, g_pixels);
    EXPECT_EQ(DrawTarget.zBase, g_depth);
    EXPECT_TRUE(g_reports.empty());
}

TEST_F(LockFailures, InterfaceLockFailureShutsDownOnlyOnce) {
    g_failAtCall = 1;
    g_failure = DDERR_SURFACEBUSY;
    DrawGameScreenGuiLocked();
    EXPECT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].rfind("Lock back buffer failed.\n", 0), 0u);
    EXPECT_EQ(g_shutdowns, 1);
    // Restarts the count so that the next lock is call 1 again and fails. With g_shutdownRan set,
    // that failure is still reported but asks for no second shutdown.
    g_lockCalls = 0;
    g_shutdownRan = true;
    DrawGameScreenGuiLocked();
    EXPECT_EQ(g_reports.size(), 2u);
    EXPECT_EQ(g_shutdowns, 1);
}

// A 3D picture drawn at a quarter of the screen on its own surface is
// stretched onto the back buffer's view area, which then becomes the
// drawing target; a back buffer that cannot be locked is reported.
TEST(ShowViewOnBackBuffer, StretchesTheViewOntoTheViewAreaAndLocksTheBackBuffer) {
    test::GuiTestDisplay display(640, 480, 16);
    ASSERT_TRUE(display.Ok());
    Surface* view = display.Make(160, 120);
    ASSERT_NE(view, nullptr);
    BltFx fx;
    fx.fillColor = 0xF800;  // red
    ASSERT_TRUE(Succeeded(view->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx)));
    fx.fillColor = 0x001F;  // blue
    ASSERT_TRUE(Succeeded(display.Back()->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx)));
    // The primitives of a 16-bit display address the target in pixels.
    const int32_t bytesPerPixel = DrawTarget.bytesPerPixel;
    DrawTarget.bytesPerPixel = 2;
    // The view area: 320 x 240 at (40, 20).
    const int32_t area[4] = {40, 20, 360, 260};
    // The area is left, top, right, bottom with the last two exclusive, so the 160 x 120 view
    // doubles to 320 x 240 and its last red pixel is (359, 259).
    ASSERT_EQ(ShowViewOnBackBuffer(view, display.Back(), 160, 120, area), 1);
    EXPECT_EQ(DrawTarget.width, 640);
    EXPECT_EQ(DrawTarget.height, 480);
    const auto pixel = [](int x, int y) {
        return static_cast<const uint16_t*>(DrawTarget.pixelBase)[DrawTarget.rowOffsets[size_t(y)] + x];
    };
    EXPECT_EQ(pixel(40, 20), 0xF800);
    EXPECT_EQ(pixel(359, 259), 0xF800);
    EXPECT_EQ(pixel(39, 20), 0x001F) << "left of the view area";
    EXPECT_EQ(pixel(360, 259), 0x001F) << "right of the view area";
    EXPECT_EQ(pixel(100, 260), 0x001F) << "below the view area";
    // The back buffer is still locked when ShowViewOnBackBuffer returns; the pixel reads above
    // need that, so the unlock comes after them.
    UnlockBackBuffer();
    DrawTarget.bytesPerPixel = bytesPerPixel;
    EXPECT_EQ(DrawTarget.pixelBase, nullptr);
}

TEST_F(LockFailures, ABackBufferThatCannotBeLockedIsReported) {
    g_failAtCall = 1;
    g_failure = DDERR_SURFACELOST;
    const int32_t area[4] = {0, 0, 8, 8};
    EXPECT_EQ(ShowViewOnBackBuffer(nullptr, nullptr, 8, 8, area), 0);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].rfind("Lock back buffer failed.\n", 0), 0u);
    EXPECT_EQ(g_shutdowns, 1);
    EXPECT_EQ(DrawTarget.pixelBase, nullptr);
}

}  // namespace
}  // namespace velmora
