// The HUD panels' cost on a headless 640 x 480 x 16 windowed display,
// single thread, following a test-built fortress with a wind and a nav
// point: UpdateGameScreenGui plus DrawGameScreenGui on a steady frame
// (nothing changed: every panel decides to draw nothing), on frames going
// on unchanged (the panels' second-frame checks and the radar frame), and on
// a full redraw (frame, every panel, the information panel and the boxes).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "gui_bench_display.h"
#include "fort/fort.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "gameui/art/gui_art.h"
#include "gameui/draw2d/draw_locks.h"
#include "gameui/draw2d/draw_target.h"
#include "gameui/gui_layout.h"
#include "gameui/hud/game_screen_gui.h"
#include "gameui/radar/nav_points.h"
#include "gameui/viewport/viewport_3d.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/direct3d.h"
#include "host/d3d/host_viewport.h"
#include "host/display/surface.h"
#include "host/system/host_window.h"
#include "network/chat_input.h"
#include "platform/file/file_system.h"
#include "render/framework/d3d_app.h"
#include "support/fort/fort_game_fixture.h"
#include "support/temp_dir.h"
#include "world/wind_field.h"
#include "world/world_model.h"

namespace velmora {
namespace {

struct PanelDisplay {
    test::FortGameFixture game;
    HeadlessWindowSystem windows;
    test::TempDir data;
    D3DAppInfo* info = nullptr;
    GameScreenGui* gui = nullptr;
    WorldObject nav;
    bool ready = false;

    PanelDisplay() {
        SetWindowSystem(&windows);
        if (!bench::OpenGuiBenchDisplay(windows, data.Path(), 640, 480, false, &info)) return;
        GuiScreenWidth = 640;
        GuiScreenHeight = 480;
        Fort* fort = game.BringIntoPlay({"o o o"}, 14, 14);
        if (!fort) return;
        fort->ore = 1234.0f, fort->rock = 567.0f, fort->crystal = 89.0f, fort->speed = 0.5f;
        CurrentPlayerView->followed = fort;
        SetUniformWind(0.004f, 0.003f);
        std::snprintf(nav.label, sizeof nav.label, "A-PASS");
        nav.position[0] = 500.0f, nav.position[2] = 800.0f;
        TheNavPoints.Store(&nav);
        TheNavPoints.SelectFirst();
        gui = new GameScreenGui;
        TheGameScreenGui = gui;
        std::snprintf(gui->message1Text, sizeof gui->message1Text, "Reach the pass before the storm.");
        ResizeViewport3D(0, 0);
        ready = true;
    }
    ~PanelDisplay() {
        TheGameScreenGui = nullptr;
        delete gui;
        TheNavPoints.Clear();
        SetUniformWind(0.0f, 0.0f);
        CurrentPlayerView->followed = nullptr;
        ReleaseGuiArt();
        DetachDrawTargets();
        D3DAppCleanup();
        SetWindowSystem(nullptr);
    }
    // Pixels of the interface surface that are not 0 (a check that the
    // frames measured draw).
    int64_t DrawnPixels() const {
        SurfaceView v;
        if (Failed(info->guiSurface->LockView(&v))) return -1;
        int64_t n = 0;
        for (int32_t y = 0; y < v.height; ++y)
            for (int32_t x = 0; x < v.width; ++x) n += v.Row16(y)[x] != 0;
        info->guiSurface->Unlock();
        return n;
    }
    void Frame() {
        bench::DrawGuiBenchFrame(*gui);
        ++TheGameClock.frameCount;
    }
};

void BM_HudPanelsSteadyFrame(benchmark::State& state) {
    PanelDisplay d;
    if (!d.ready) {
        state.SkipWithError("no display");
        return;
    }
    d.Frame();
    d.Frame();
    for (auto _ : state) {
        // The same half frame every time: nothing changes, nothing is drawn.
        UpdateGameScreenGui();
        DrawGameScreenGuiLocked();
    }
    state.counters["panel_rects"] = double(d.gui->panelCount);
}
BENCHMARK(BM_HudPanelsSteadyFrame)->Unit(benchmark::kMicrosecond);

void BM_HudPanelsSteadyFramesAdvancing(benchmark::State& state) {
    PanelDisplay d;
    if (!d.ready) {
        state.SkipWithError("no display");
        return;
    }
    d.Frame();
    d.Frame();
    for (auto _ : state) {
        // Frames go on with nothing changed: the panels look again every
        // second frame (wind, heading, speed) and the radar frame is redrawn.
        ++TheGameClock.frameCount;
        UpdateGameScreenGui();
        DrawGameScreenGuiLocked();
    }
}
BENCHMARK(BM_HudPanelsSteadyFramesAdvancing)->Unit(benchmark::kMicrosecond);

void BM_HudPanelsFullRedraw(benchmark::State& state) {
    PanelDisplay d;
    if (!d.ready) {
        state.SkipWithError("no display");
        return;
    }
    d.Frame();
    for (auto _ : state) {
        d.gui->InvalidateAll();
        UpdateGameScreenGui();
        DrawGameScreenGuiLocked();
        d.gui->EndFrame();
    }
    state.counters["panel_rects"] = double(d.gui->panelCount);
    state.counters["drawn_pixels"] = double(d.DrawnPixels());
}
BENCHMARK(BM_HudPanelsFullRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora
