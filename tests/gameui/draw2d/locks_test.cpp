#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameui/draw2d/draw_locks.h"
#include "gameui/draw2d/draw_target.h"
#include "gameui/draw2d/gui_failure.h"
#include "host/display/surface_desc.h"

namespace velmora {
namespace {

std::vector<std::string> g_reports;
int g_shutdowns = 0;
bool g_shutdownRan = false;
int g_lockCalls = 0;
int g_failAtCall = 0;
HRESULT g_failure = DD_OK;
uint8_t g_pixels[64];
uint16_t g_depth[64];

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
    g_lockCalls = 0;
    g_shutdownRan = true;
    DrawGameScreenGuiLocked();
    EXPECT_EQ(g_reports.size(), 2u);
    EXPECT_EQ(g_shutdowns, 1);
}

}  // namespace
}  // namespace velmora
