// The career front end's per-frame and per-read costs: the loading
// meter's Advance between redraws (it runs on every file read), a radar
// stamp on a map cut by many stamps, and the in-game map's shading at 16
// bits.
#include <benchmark/benchmark.h>

#include <random>

#include "frontend/front_end_state.h"
#include "frontend/loading_meter.h"
#include "frontend/mission_map/mission_map_screen.h"
#include "gameui/radar/radar.h"
#include "host/system/registry_store.h"
#include "platform/base/clock.h"
#include "support/gui_test_display.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

void BM_LoadingMeterAdvance(benchmark::State& state) {
    test::TempDir dir;
    SetRegistryPath(dir / "registry.ini");
    ManualClock clock(1000);
    SetClock(&clock);
    WriteMissionBytes(4242, 4000000000u);  // no pixel is passed: Advance only counts
    {
        LoadingMeter meter(4242, {100, 400, 500, 420}, 0, nullptr, 0, 0, 0);
        for (auto _ : state) meter.Advance(64);
        meter.Abort();
    }
    SetClock(nullptr);
    SetRegistryPath("");
}
BENCHMARK(BM_LoadingMeterAdvance);

// The radar disc at range 3722 (radius 60 on the map) stamped on a map
// already cut by 5,000 stamps of the small disc.
void BM_AddTrackPointOnACutMap(benchmark::State& state) {
    test::GuiTestDisplay display(640, 480, 16);
    CurrentMission = 0;
    MissionMapScreen map;
    map.SelectValley();
    map.BuildRoutePoints();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> where(-8000.0f, 8000.0f);
    for (int i = 0; i < 5000; ++i) map.AddTrackPoint(where(random), where(random));
    CreateRadarDisplay();
    TheRadarDisplay->zoomRange = 3722;
    float x = -3000.0f;
    for (auto _ : state) {
        map.AddTrackPoint(x, 500.0f);
        x = x > 3000.0f ? -3000.0f : x + 70.0f;  // a new map position each time
    }
    state.counters["radius"] = double(map.discRadius);
    DestroyRadarDisplay();
    CurrentMission = 0xFFFF;
}
BENCHMARK(BM_AddTrackPointOnACutMap)->Unit(benchmark::kMicrosecond);

void BM_InGameShading16(benchmark::State& state) {
    test::GuiTestDisplay display(640, 480, 16);
    CurrentMission = 0;
    MissionMapScreen map;
    map.SelectValley();
    map.BuildRoutePoints();
    for (int i = 0; i < 200; ++i) map.AddTrackPoint(-6000.0f + float(i) * 60.0f, float(i % 40) * 100.0f - 2000.0f);
    map.open = 1;
    for (auto _ : state) map.FrameInGame();
    CurrentMission = 0xFFFF;
}
BENCHMARK(BM_InGameShading16)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora
