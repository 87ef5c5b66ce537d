// One whole in-game frame (GameFrame after EnterGame: simulation ticks due,
// the 3D view, overlays, tree, panels and radar with their markers, the
// presentation) at 640 x 480 and 1024 x 768 x 16 on the software device,
// with 1, 2, 4 and 8 drawing threads and the device's own choice (threads
// 0): a small
// world (ground, two mountains) and a mission placing 8 fortresses of 210
// hexes with 13 units each (104 units), and 50 objects launched from the
// fortresses. Target: 16 ms a frame. The radar's drawing alone is measured
// by bench_radar.
#include <benchmark/benchmark.h>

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

constexpr int kForts = 8;
constexpr int kObjects = 50;


void BM_WholeFrame(benchmark::State& state) {
    const int width = int(state.range(0)), height = width * 3 / 4;
    ScopedRenderThreads threads(int(state.range(1)));
    TempDir dir;
    ManualClock clock(50000);
    SetClock(&clock);
    FileSystem::Create(dir.Path());
    // The player's fortress at the origin, the seven others in two rows
    // ahead of it.
    bench_game::WriteData(dir, kForts, [](int f) {
        return f == 0 ? std::pair{0.0f, 0.0f} : std::pair{float(f % 4) * 80.0f - 120.0f, float(f / 4) * 90.0f + 90.0f};
    });
    bench_game::RegisterDesign();
    HeadlessWindowSystem windows;
    bench_game::StartedGame game;
    const bool started = bench_game::StartGame(windows, width, height, kObjects, &game);
    if (!started) {
        state.SkipWithError("the game did not start");
    } else {
        for (int i = 0; i < 4; ++i) clock.Advance(32), App.frameFunction();  // the tree and radar settle
        for (auto _ : state) {
            clock.Advance(32);
            App.frameFunction();
        }
        // VELMORA_SAVE_PICTURES keeps the last frame for looking at it.
        if (std::getenv("VELMORA_SAVE_PICTURES"))
            if (D3DAppInfo* info = D3DAppGetInfo()) SaveSurfacePicture(info->backBuffer, "velmora_whole_frame_bench");
        if (D3DAppInfo* info = D3DAppGetInfo(); info && info->device)
            state.counters["threads"] = info->device->RenderThreads();
        state.counters["forts"] = game.forts;
        state.counters["units"] = game.units;
        state.counters["objects"] = game.objects;
    }
    bench_game::EndGame(started);
}
BENCHMARK(BM_WholeFrame)
    ->ArgNames({"width", "threads"})
    ->ArgsProduct({{640, 1024}, {1, 2, 4, 8, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace velmora
