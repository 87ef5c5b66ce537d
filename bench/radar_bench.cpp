// The radar's drawing pass on a 640 x 480 x 16 software display: the map
// of a world with twelve mountains turned under the face, the followed
// fortress, eight gates and a nav point in range.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "gui_bench_display.h"
#include "fort/fort.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "gameui/art/gui_art.h"
#include "gameui/draw2d/draw_locks.h"
#include "gameui/draw2d/draw_target.h"
#include "gameui/gui_layout.h"
#include "gameui/radar/nav_points.h"
#include "gameui/radar/radar.h"
#include "gameui/tree/menu_tree_item.h"
#include "host/d3d/host_viewport.h"
#include "host/display/surface.h"
#include "host/system/host_window.h"
#include "platform/base/clock.h"
#include "platform/file/file_system.h"
#include "render/framework/d3d_app.h"
#include "support/temp_dir.h"
#include "world/mountain_shape_list.h"
#include "world/world_loading.h"
#include "world/world_model.h"
#include "world/world_services.h"

namespace velmora {
namespace {

// Builds a small radar scene by hand, with map outlines, a followed fortress, jump gates and a nav
// point, and times DrawRadar on a headless display. The scene reaches the drawing code through
// globals that here hold pointers to locals of this function, so after the timed loop they are
// emptied before the locals go. The surface is locked and attached once around the loop, which
// leaves that cost out of the measurement.
void BM_DrawRadar(benchmark::State& state) {
    ManualClock clock;
    SetClock(&clock);
    HeadlessWindowSystem windows;
    SetWindowSystem(&windows);
    test::TempDir data;
    D3DAppInfo* info = nullptr;
    if (!bench::OpenGuiBenchDisplay(windows, data.Path(), 640, 480, true, &info)) {
        state.SkipWithError("no display");
        return;
    }
    std::filesystem::create_directories(data.Path() + "/worlds/ring");
    WorldDirectory = "worlds\\ring";
    for (int i = 0; i < 12; ++i) {
        MountainShape m;
        // Four columns by three rows, 900 apart: i = 6 is column 2, row 1, so its centre is x =
        // 450, z = 0. The corners are offset unevenly, so the outlines are not plain rectangles.
        const float cx = 900.0f * float(i % 4) - 1350.0f, cz = 900.0f * float(i / 4) - 900.0f;
        Outline o;
        o.points = {{cx - 150, 0, cz - 120}, {cx + 140, 0, cz - 150}, {cx + 160, 0, cz + 130}, {cx - 130, 0, cz + 150}};
        m.outlines.push_back(o);
        MountainShapeList.push_back(m);
    }
    auto fortObject = std::make_unique<Fort>(&TheFortList, &TheFortFreeList);
    Fort* fort = TakeFreeFort();
    fort->detected = 1;
    MenuTreeItem fortItem(nullptr, nullptr);
    fortItem.flags = kTreeOnRadar;
    fort->attachments[0] = &fortItem;
    PlayerView view;
    view.followed = fort;
    CurrentPlayerView = &view;
    std::vector<std::unique_ptr<WorldObject>> gateObjects;
    std::vector<std::unique_ptr<JumpGate>> gates;
    for (int i = 0; i < 8; ++i) {
        gateObjects.push_back(std::make_unique<WorldObject>());
        gateObjects.back()->position[0] = 80.0f * float(i) - 300.0f;
        gateObjects.back()->position[2] = 200.0f;
        gates.push_back(std::make_unique<JumpGate>());
        gates.back()->owner = gateObjects.back().get();
        gates.back()->radarSeen = 1;
        JumpGates.push_back(gates.back().get());
    }
    WorldObject nav;
    nav.label[0] = 'A';
    nav.position[2] = -300.0f;
    TheNavPoints.Store(&nav);
    TheNavPoints.SelectFirst();
    InitRadar();
    CreateRadarDisplay();
    SurfaceDesc desc;
    LockGuiSurface(info->guiSurface, &desc);
    AttachDrawTarget(desc.surface, desc.pitch, desc.width, desc.height);
    float heading = 0.0f;
    for (auto _ : state) {
        // The camera turns 0.01 further on each pass, so the map is drawn at a new angle each time
        // and one orientation does not decide the result.
        view.cameraAngles[1] = heading;
        heading += 0.01f;
        DrawRadar();
    }
    info->guiSurface->Unlock();
    DetachDrawTargets();
    DestroyRadarDisplay();
    fort->attachments[0] = nullptr;
    TheFortList = FortList{};
    TheFortFreeList = FortList{};
    // JumpGates holds raw pointers to the objects in gates, so it is emptied while they still
    // exist.
    JumpGates.clear();
    MountainShapeList.clear();
    TheNavPoints.Clear();
    CurrentPlayerView = nullptr;
    ReleaseGuiArt();
    D3DAppCleanup();
    FileSystem::Destroy();
    SetWindowSystem(nullptr);
    SetClock(nullptr);
}
BENCHMARK(BM_DrawRadar)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora
