// A whole game frame of a skirmish: four fortresses of 210 hexes with 12
// armed units each, two a team, facing each other within their guns' reach
// and shooting at each other by the guns' own automatic fire, simulated and
// drawn at 1024 x 768 x 16 on the software device with one drawing thread
// and with the device's own choice (threads 0). Besides the frames a
// second, the share of the frame each stage takes, timed through the
// program's own call tables: simulation (the simulation frame), scene (the
// rest of the scene: view, sky, visible objects, models, the weather),
// rasteriser (the end of the 3D scene, and with drawing threads the wait
// for the triangles the scene recorded, which the device would otherwise
// draw where the interface first locks the back buffer), interface (the
// panels, tree, radar, overlays and the top layer), present (showing the
// back buffer). With one thread the device draws each triangle as it is
// given, within the scene. shots_in_flight counts the projectiles a frame.
// Run beside bench_scene_frame for the 3D view alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app_ports.h"
#include "game/app_state.h"
#include "app/display_setup.h"
#include "app/frame_functions.h"
#include "fort/fort.h"
#include "frontend/front_end_state.h"
#include "frontend/settings.h"
#include "game/game_choices.h"
#include "game/player_view.h"
#include "game/session_display.h"
#include "gameui/art/gui_art.h"
#include "host/system/host_window.h"
#include "host/system/message_box.h"
#include "platform/base/clock.h"
#include "platform/base/game_random.h"
#include "platform/file/file_system.h"
#include "platform/input/game_keys.h"
#include "render/framework/d3d_app.h"
#include "render/framework/display_flags.h"
#include "render/math/view_matrices.h"
#include "savegame/saved_game_flag.h"
#include "scene/render_scene.h"
#include "scene/sky/world_setup.h"
#include "support/design_file_writer.h"
#include "support/fort/fort_design_files.h"
#include "support/fort/fort_tuning_fixture.h"
#include "support/gamedata_writer.h"
#include "support/gif_writer.h"
#include "support/gui_sheet_writer.h"
#include "support/layer_file_writer.h"
#include "support/model_file_writer.h"
#include "support/models_txt_writer.h"
#include "support/script_writer.h"
#include "support/surface_picture.h"
#include "support/temp_dir.h"
#include "host/d3d/d3d_device.h"
#include "bench_game_data.h"
#include "scoped_render_threads.h"
#include "unit/moving_object.h"

namespace velmora {
namespace {

using namespace test;

constexpr int kForts = 4;
constexpr int kObjects = 50;



// The time each stage took, summed over the measured frames.
enum Stage { kSimulation, kRasteriser, kInterface, kPresent, kStageCount };
int64_t g_stageNs[kStageCount];
SceneCalls g_untimed;
int (*g_untimedPresent)(int) = nullptr;

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct StageTimer {
    explicit StageTimer(Stage s) : stage(s), start(NowNs()) {}
    ~StageTimer() { g_stageNs[stage] += NowNs() - start; }
    Stage stage;
    int64_t start;
};

void TimedSimulation(uint32_t paused) {
    StageTimer t(kSimulation);
    g_untimed.simulationFrame(paused);
}
void TimedEndScene() {
    StageTimer t(kRasteriser);
    g_untimed.endScene();
}
// The interface runs inside the scene: what the drawing threads still have
// of the scene's triangles is drawn first, as the interface's first lock
// of the back buffer would have it drawn, and counts as the rasteriser's.
template <void (*SceneCalls::*Slot)()>
void TimedInterface() {
    {
        StageTimer t(kRasteriser);
        HostD3DDevice::FinishAllPending();
    }
    StageTimer t(kInterface);
    (g_untimed.*Slot)();
}
int TimedPresent(int flags) {
    StageTimer t(kPresent);
    return g_untimedPresent(flags);
}

void TimeStages() {
    SceneCalls& c = TheSceneCalls();
    g_untimed = c;
    c.simulationFrame = TimedSimulation;
    c.endScene = TimedEndScene;
    c.updateGameScreenGui = TimedInterface<&SceneCalls::updateGameScreenGui>;
    c.drawWorldOverlays = TimedInterface<&SceneCalls::drawWorldOverlays>;
    c.drawBackBufferOverlays = TimedInterface<&SceneCalls::drawBackBufferOverlays>;
    c.drawGameScreenGuiLocked = TimedInterface<&SceneCalls::drawGameScreenGuiLocked>;
    c.flushDirtyRects = TimedInterface<&SceneCalls::flushDirtyRects>;
    c.drawUnitCloseUp = TimedInterface<&SceneCalls::drawUnitCloseUp>;
    c.drawScreenTopLayer = TimedInterface<&SceneCalls::drawScreenTopLayer>;
    c.endInterfaceFrame = TimedInterface<&SceneCalls::endInterfaceFrame>;
    c.updateMenuTree = TimedInterface<&SceneCalls::updateMenuTree>;
    g_untimedPresent = Ports().showBackBuffer;
    Ports().showBackBuffer = TimedPresent;
}

int CountActive(int pool) {
    int n = 0;
    for (MovingObject* o = ActiveObjects[pool].head; o; o = o->next) ++n;
    return n;
}

void BM_SkirmishGame(benchmark::State& state) {
    constexpr int width = 1024, height = 768;
    ScopedRenderThreads threads(int(state.range(0)));
    TempDir dir;
    ManualClock clock(50000);
    SetClock(&clock);
    FileSystem::Create(dir.Path());
    // Two a team, facing each other across 60 units: well within their
    // units' guns' reach.
    bench_game::WriteData(
        dir, kForts, [](int f) { return std::pair{float(f / 2) * 70.0f - 35.0f, f % 2 ? 60.0f : 0.0f}; }, true);
    bench_game::RegisterDesign();
    HeadlessWindowSystem windows;
    bench_game::StartedGame game;
    const bool started = bench_game::StartGame(windows, width, height, kObjects, &game);
    if (!started) {
        state.SkipWithError("the game did not start");
    } else {
        // Ten seconds of play: the guns find their targets and fire.
        for (int i = 0; i < 300; ++i) clock.Advance(32), App.frameFunction();
        TimeStages();
        for (int64_t& ns : g_stageNs) ns = 0;
        int64_t shots = 0, frames = 0;
        const int64_t start = NowNs();
        for (auto _ : state) {
            clock.Advance(32);
            App.frameFunction();
            shots += CountActive(kProjectilePool);
            ++frames;
        }
        const double total = double(NowNs() - start);
        const double stages = double(g_stageNs[kSimulation] + g_stageNs[kRasteriser] + g_stageNs[kInterface] +
                                     g_stageNs[kPresent]);
        state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
        state.counters["simulation"] = double(g_stageNs[kSimulation]) / total;
        state.counters["scene"] = (total - stages) / total;
        state.counters["rasteriser"] = double(g_stageNs[kRasteriser]) / total;
        state.counters["interface"] = double(g_stageNs[kInterface]) / total;
        state.counters["present"] = double(g_stageNs[kPresent]) / total;
        state.counters["shots_in_flight"] = frames ? double(shots) / double(frames) : 0.0;
        if (std::getenv("VELMORA_SAVE_PICTURES"))
            if (D3DAppInfo* info = D3DAppGetInfo()) SaveSurfacePicture(info->backBuffer, "velmora_skirmish_game_bench");
        if (D3DAppInfo* info = D3DAppGetInfo(); info && info->device)
            state.counters["threads"] = info->device->RenderThreads();
        state.counters["forts"] = game.forts;
        state.counters["units"] = game.units;
        ResetSceneCalls();
        Ports().showBackBuffer = g_untimedPresent;
    }
    bench_game::EndGame(started);
}
BENCHMARK(BM_SkirmishGame)->ArgNames({"threads"})->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace velmora
