// The in-game screen manager's frame on a headless 1024 x 768 x 16 display
// in full screen (two flip pages), single thread: a full redraw (frame
// sprites, the stand-in panels) with its copy to the back buffer, a steady
// frame with three changed counters, and the merge of two 64-rectangle
// lists.
#include <benchmark/benchmark.h>

#include <vector>

#include "gui_bench_display.h"
#include "gameui/art/gui_art.h"
#include "gameui/draw2d/draw_locks.h"
#include "gameui/draw2d/draw_target.h"
#include "gameui/gui_layout.h"
#include "gameui/hud/dirty_rect.h"
#include "gameui/hud/game_screen_gui.h"
#include "gameui/viewport/viewport_3d.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/direct3d.h"
#include "host/d3d/host_viewport.h"
#include "host/system/host_window.h"
#include "platform/base/clock.h"
#include "platform/file/file_system.h"
#include "render/framework/d3d_app.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

// Opens the display and publishes a screen manager for the two frame benchmarks, putting its own
// clock and window system in the global slots and clearing them at the end. Those benchmarks skip
// when ready is false, and otherwise run the frame steps in a fixed order: view size, update,
// draw, flush, end. The rectangle merge needs no display and works on two lists built beforehand.
struct HudDisplay {
    ManualClock clock;
    HeadlessWindowSystem windows;
    test::TempDir data;
    D3DAppInfo* info = nullptr;
    GameScreenGui* gui = nullptr;
    bool ready = false;

    HudDisplay() {
        SetClock(&clock);
        SetWindowSystem(&windows);
        // An early return still leaves a constructed object, so the destructor runs in full; gui
        // is then null and deleting it does nothing.
        if (!bench::OpenGuiBenchDisplay(windows, data.Path(), 1024, 768, true, &info)) return;
        GuiScreenWidth = 1024;
        GuiScreenHeight = 768;
        gui = new GameScreenGui;
        TheGameScreenGui = gui;
        ResizeViewport3D(0, 0);
        // A display that opened without flipping also counts as not ready, because the copy to the
        // back buffer is part of what is measured.
        ready = info->backBufferFlips != 0;
    }
    // The global is cleared before the manager is deleted, so it never dangles. The window system
    // and the clock go last, as the display is cleaned up while they are still installed.
    ~HudDisplay() {
        TheGameScreenGui = nullptr;
        delete gui;
        ReleaseGuiArt();
        DetachDrawTargets();
        D3DAppCleanup();
        FileSystem::Destroy();
        SetWindowSystem(nullptr);
        SetClock(nullptr);
    }
    void Frame() { bench::DrawGuiBenchFrame(*gui); }
};

void BM_HudFullRedrawAndFlush(benchmark::State& state) {
    HudDisplay d;
    if (!d.ready) {
        state.SkipWithError("no display");
        return;
    }
    int32_t rects = 0;
    for (auto _ : state) {
        // Repeated in each pass; without it only the first pass would be asked for a full redraw.
        d.gui->InvalidateAll();
        d.gui->CheckViewSize();
        UpdateGameScreenGui();
        DrawGameScreenGuiLocked();
        // Read after the draw and before the flush; the counter reports the last pass.
        rects = d.gui->panelCount;
        d.gui->FlushDirtyRects();
        d.gui->EndFrame();
    }
    state.counters["panel_rects"] = double(rects);
}
BENCHMARK(BM_HudFullRedrawAndFlush)->Unit(benchmark::kMicrosecond);

void BM_HudSteadyFrameThreeCounters(benchmark::State& state) {
    HudDisplay d;
    if (!d.ready) {
        state.SkipWithError("no display");
        return;
    }
    // Two untimed frames, as many as there are flip pages, keep the first drawing out of the
    // measurement.
    d.Frame();
    d.Frame();
    int32_t value = 0;
    for (auto _ : state) {
        // What UpdateOreRockCrystal marks when the followed fort's three
        // resources changed.
        ++value;
        d.gui->CheckViewSize();
        UpdateGameScreenGui();
        // Set after the update and before the draw. All three numbers grow by one per pass (1, 2,
        // 3, then 2, 3, 4), so each really changes, and the |= keeps marks the update made.
        d.gui->shownOre = value, d.gui->shownRock = value + 1, d.gui->shownCrystal = value + 2;
        d.gui->panelMask |= kMaskOre | kMaskRock | kMaskCrystal;
        DrawGameScreenGuiLocked();
        d.gui->FlushDirtyRects();
        d.gui->EndFrame();
    }
}
BENCHMARK(BM_HudSteadyFrameThreeCounters)->Unit(benchmark::kMicrosecond);

void BM_MergeDirtyRects64And64(benchmark::State& state) {
    std::vector<DirtyRect> a, b, out(64);
    // Each rectangle of b is its partner in a moved by (20, 4), so the pair shares 4 columns and
    // 12 rows. The next a is 60 further on, clear of b's right edge at 44. Joining every pair
    // would leave 64, just what out holds.
    for (int i = 0; i < 64; ++i) a.push_back({(i % 16) * 60, (i / 16) * 150, 24, 16});
    for (int i = 0; i < 64; ++i) b.push_back({(i % 16) * 60 + 20, (i / 16) * 150 + 4, 24, 16});
    for (auto _ : state) {
        const DirtyRect* result = nullptr;
        benchmark::DoNotOptimize(MergeDirtyRects(a.data(), 64, b.data(), 64, out.data(), 64, &result));
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_MergeDirtyRects64And64)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora
