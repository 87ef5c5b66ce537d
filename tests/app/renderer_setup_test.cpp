// InitRenderer on the real display framework (headless): the back clipper
// and the viewport of the device-creation callback, with their failure
// paths taken through the framework's call gate.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app_ports.h"
#include "game/app_state.h"
#include "app/display_link.h"
#include "app/report_error.h"
#include "app/display_setup.h"
#include "app/window_procedure.h"
#include "app_fixture.h"
#include "host/display/clipper.h"
#include "render/display/error_text.h"
#include "render/framework/d3d_app.h"
#include "render/framework/d3d_app_call_gate.h"

namespace velmora {
namespace {

// The one call the gate refuses (with DDERR_GENERIC), and how often it did.
D3DAppCall g_refused = D3DAppCall::kFlipToGDISurface;
bool g_refusing = false;
int g_refusals = 0;

HRESULT RefuseOne(D3DAppCall call, void*) {
    if (!g_refusing || call != g_refused) return DD_OK;
    ++g_refusals;
    return DDERR_GENERIC;
}

class RendererSetupTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The real display framework in place of the fake one.
        ResetAppPorts();
        Ports().shutdownGameSession = [] { std::fprintf(stderr, "[session shut down]\n"); };
        g_refusing = false;
        g_refusals = 0;
        SetD3DAppCallHook(RefuseOne, nullptr);
    }
    void TearDown() override {
        SetD3DAppCallHook(nullptr, nullptr);
        DisplayCleanup();
        AppTest::TearDown();
    }
    // The main window and the display object, as start-up makes them.
    DisplayRequest PrepareDisplay(int fullScreen) {
        App.fullScreen = fullScreen;
        if (!App.mainWindow) App.mainWindow = windows_.CreateMainWindow("Velmora", 640, 480, true, MainWndProc);
        DisplayRequest request;
        FillModeRequest(&request, 1);
        EXPECT_EQ(Ports().createDirectDraw(request), 1);
        return request;
    }
};

TEST_F(RendererSetupTest, TheBackClipperTiesTheFrontSurfaceToTheMainWindow) {
    for (int fullScreen : {1, 0}) {
        const DisplayRequest request = PrepareDisplay(fullScreen);
        ASSERT_EQ(InitRenderer(request), 1) << "full screen " << fullScreen;
        ASSERT_NE(BackClipper, nullptr);
        D3DAppInfo* info = D3DAppGetInfo();
        ASSERT_NE(info, nullptr);
        ASSERT_NE(info->frontBuffer, nullptr);
        Clipper* onFront = nullptr;
        ASSERT_EQ(info->frontBuffer->GetClipper(&onFront), DD_OK);
        EXPECT_EQ(onFront, BackClipper) << "full screen " << fullScreen;
        onFront->Release();
        void* window = nullptr;
        ASSERT_EQ(BackClipper->GetHWnd(&window), DD_OK);
        EXPECT_EQ(window, reinterpret_cast<void*>(uintptr_t(App.mainWindow)));
        EXPECT_TRUE(boxes_.empty());

        EXPECT_EQ(DisplayCleanup(), 1);
        EXPECT_EQ(BackClipper, nullptr) << "released with the display";
    }
}

struct ClipperCase {
    D3DAppCall refused;
    const char* pattern;  // what the program shows before it ends
};

// Refuses the step, then sets the renderer up; FatalError must end the
// program (exit code 1, after the orderly shutdown) before InitRenderer
// could return.
void SetUpWithRefusedStep(DisplayRequest request, D3DAppCall refused) {
    g_refused = refused;
    g_refusing = true;
    const int result = InitRenderer(request);
    std::fprintf(stderr, "[InitRenderer returned %d]\n", result);
    std::exit(42);
}

class BackClipperFailureTest : public RendererSetupTest, public ::testing::WithParamInterface<ClipperCase> {};

TEST_P(BackClipperFailureTest, EachFailedStepEndsTheProgramWithItsText) {
    StopCapturingStderr();
    const DisplayRequest request = PrepareDisplay(1);
    EXPECT_EXIT(SetUpWithRefusedStep(request, GetParam().refused), ::testing::ExitedWithCode(kFatalErrorExitCode),
                GetParam().pattern);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, BackClipperFailureTest,
    ::testing::Values(ClipperCase{D3DAppCall::kCreateClipper, "Can't create BackClipper.*\\[session shut down\\]"},
                      ClipperCase{D3DAppCall::kClipperSetWindow,
                                  "Can't get VelmWindHand for BackClipper.*\\[session shut down\\]"},
                      ClipperCase{D3DAppCall::kSetClipper, "Can't attach BackClipper.*\\[session shut down\\]"}));

struct ViewportCase {
    D3DAppCall refused;
    const char* text;  // the format, before the DirectX error text
};

class ViewportFailureTest : public RendererSetupTest, public ::testing::WithParamInterface<ViewportCase> {};

TEST_P(ViewportFailureTest, EachFailedStepReportsWithTheErrorTextAndShutsDown) {
    const ViewportCase& c = GetParam();
    const DisplayRequest request = PrepareDisplay(1);
    g_refused = c.refused;
    g_refusing = true;
    EXPECT_EQ(InitRenderer(request), 0);
    EXPECT_EQ(g_refusals, 1);
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_.front().text, std::string(c.text) + D3DAppErrorToString(DDERR_GENERIC) + "\r\n");
    EXPECT_EQ(boxes_.front().caption, boxes_.front().text);
    EXPECT_EQ(App.quit, 1) << "ShutdownApp ran";
    EXPECT_EQ(D3DAppGetInfo() ? D3DAppGetInfo()->viewport : nullptr, nullptr) << "no viewport is left behind";
}

INSTANTIATE_TEST_SUITE_P(Steps, ViewportFailureTest,
                         ::testing::Values(ViewportCase{D3DAppCall::kCreateViewport, "Create D3D viewport failed.\n"},
                                           ViewportCase{D3DAppCall::kSetViewportData, "bp3\nSetViewport failed.\n"},
                                           ViewportCase{D3DAppCall::kSetCurrentViewport,
                                                        "Set current viewport failed.\n"}));

}  // namespace
}  // namespace velmora
