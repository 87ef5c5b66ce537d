// A whole game frame of a skirmish: four fortresses of 210 hexes with 12
// units each, two a team, facing each other near enough for their units to
// fight, simulated and drawn at 1024 x 768 x 16 on the software device with
// one drawing thread and with the device's own choice (threads 0). Besides
// the frames a second, the share of the frame each stage takes, timed
// through the program's own call tables: simulation (the simulation frame),
// scene (the rest of the scene: view, sky, visible objects, models, the
// weather), rasteriser (the end of the 3D scene, where the device draws the
// triangles it was given), interface (the panels, tree, radar, overlays and
// the top layer), present (showing the back buffer). With drawing threads
// the device finishes its triangles where the back buffer is next locked,
// so the wait for them counts in the stage that locks it first (the
// interface). shots_in_flight counts the projectiles a frame. Run beside
// bench_scene_frame for the 3D view alone.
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
#include "scoped_render_threads.h"
#include "unit/moving_object.h"

namespace velmora {
namespace {

using namespace test;

constexpr int kForts = 4;
constexpr int kObjects = 50;

ModelDesc Pyramid() {
    std::vector<ModelVertexDesc> v(5);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) v[size_t(i)].x = corners[i][0], v[size_t(i)].z = corners[i][1];
    v[4].y = 1.5f;
    return SingleRecordModel(PlainMaterial("rock", 0.6f, 0.5f, 0.4f), v,
                             {{0, 4, 1, 0}, {1, 4, 2, 0}, {2, 4, 3, 0}, {3, 4, 0, 0}});
}

ModelDesc Plain() {
    std::vector<ModelVertexDesc> v(4);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) v[size_t(i)].x = corners[i][0], v[size_t(i)].z = corners[i][1];
    return SingleRecordModel(PlainMaterial("grass", 0.2f, 0.5f, 0.2f), v, {{0, 1, 2, 0}, {0, 2, 3, 0}});
}

void WriteData(const TempDir& dir) {
    GameDataWriter data;
    data.AddWorld(data.AddString("Tower"));
    const float projection[7] = {1.0f, -1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 4000.0f};
    for (size_t i = 0; i < 7; ++i) data.SetTuningF32(gamedata::kTuningProjection + 4 * i, projection[i]);
    data.SetTuningF32(gamedata::kTuningFlightHeight, 60.0f);
    data.SetTuningF32(0, kTestNormalHexMass);
    data.SetTuningF32(4, kTestFortifiedHexMass);
    for (size_t r = 0; r < 3; ++r) data.SetTuningF32(8 + 4 * r, 1.0f), data.SetTuningF32(20 + 4 * r, 2.0f);
    data.SetTuningF32(0x68, kTestNormalHexHitPoints);
    data.SetTuningF32(0x6c, kTestFortifiedHexHitPoints);
    data.SetTuningF32(332, 4.0f);
    struct Row {
        int row;
        const char* name;
        float hitPoints;
        int16_t model, footprint;
    } rows[] = {{kTestUnitSmall, "SMALL", kTestUnitHitPoints, kTestSmallUnitModel, kTestSmallUnitFootprint},
                {kTestUnitCommand8, "CMD8", kTestUnitHitPoints, int16_t(kTestUnitCommand8), 3}};
    for (const Row& r : rows) {
        const uint32_t name = data.AddString(r.name);
        for (size_t k = 0; k < 3; ++k) data.SetUnitU32(r.row, 4 * k, name), data.SetUnitF32(r.row, 16 + 4 * k, 1.0f);
        data.SetUnitF32(r.row, 12, 1.0f);
        data.SetUnitF32(r.row, 40, r.hitPoints);
        data.SetUnitI16(r.row, 52, r.footprint);
        data.SetUnitU8(r.row, 62, 1);
        data.SetUnitU8(r.row, 63, 1);
        data.SetUnitF32(r.row, 68, 10.0f);
        data.SetUnitI16(r.row, 72, r.model);
        data.SetUnitF32(r.row, 108, kTestUnitMass);
        data.SetUnitF32(r.row, 224, 1.0f);
    }
    data.SetUnitF32(kTestUnitCommand8, 304, 40.0f);  // room for the 210 hexes
    data.SetUnitU8(kTestUnitCommand8, 235, 2);
    data.SetUnitU8(kTestUnitCommand8, 558, 1);
    data.WriteTo(dir.Path());

    WriteGuiArtSheets(dir.Path(), false);
    WriteGuiArtSheets(dir.Path(), true);
    testing::GifFixture gif;
    gif.screenWidth = gif.screenHeight = 8;
    gif.globalPalette = {40, 40, 40, 200, 200, 200};
    testing::GifImageFixture image;
    image.width = image.height = 8;
    for (int i = 0; i < 64; ++i) image.pixels.push_back(uint8_t(i & 1));
    gif.images.push_back(image);
    const std::vector<uint8_t> texture = testing::BuildGif(gif);
    for (const char* t : {"fltstn1", "fltstn2", "fltstn3", "fltstn4", "fltstng1", "fltstng2", "fltstng3", "fltstng4",
                          "fltstnq", "fltstnc", "fltstnqc"})
        dir.Write(std::string(t) + ".gif", texture);
    std::vector<uint8_t> bytes;
    WriteUnt(CubeModel(), &bytes);
    for (const char* unit : {"ct1.unt", "1d.unt"}) dir.Write(std::string("models/units/") + unit, bytes);

    dir.Write("worlds/greyvale/models.txt", WriteModelsTxt({{"ground", "plain", "Plain", ""}, {"mountain", "pyr", "Pyr", ""}}));
    WriteUnt(Plain(), &bytes);
    dir.Write("models/greyvale/plain.UNT", bytes);
    WriteUnt(Pyramid(), &bytes);
    dir.Write("models/greyvale/pyr.UNT", bytes);
    LayerObjectSpec a, b;
    a.position[2] = 500.0f;
    a.scale[0] = a.scale[1] = a.scale[2] = 60.0f;
    b.position[0] = -300.0f;
    b.position[2] = 300.0f;
    b.scale[0] = b.scale[1] = b.scale[2] = 40.0f;
    dir.Write("worlds/greyvale/world.lay",
              LayerFileWriter().Objects({a, b}).Names({"Pyr", "Pyr2"}).End(2, 16).Bytes());

    // The mission: the player's fortress and three others, two a team,
    // facing each other across 60 units: near enough for their units' guns.
    ScriptAssembler mission;
    mission.Label("e0").Emit("yield");
    mission.Label("e1");
    for (int f = 0; f < kForts; ++f) {
        const uint8_t kind = f == 0 ? 0x10 : (f % 2 ? 0x21 : 0x11);  // teams 1 and 2
        mission.Emit("create_str_packed_sel", {Str("big"), U8(kind), Sel(0), Sel(uint8_t(f % 4))});
        mission.Emit("set_f32", {Var(0x5d), F32(float(f / 2) * 70.0f - 35.0f)});
        mission.Emit("set_f32", {Var(0x5f), F32(f % 2 ? 60.0f : 0.0f)});
    }
    mission.Emit("yield");
    mission.Label("e2").Emit("yield").Emit("jump", {Code("e2")});
    mission.Entry(0, "e0").Entry(1, "e1").Entry(2, "e2");
    for (const char* kind : {"mission", "single", "multi"})
        dir.Write(std::string("aiscript/greyvale/") + kind + "0.bin", mission.Bytes());
    ScriptAssembler ai;
    ai.Label("top").Emit("yield").Emit("jump", {Code("top")});
    dir.Write("aiscript/ai_fort/fortai.bin", ai.Bytes());
}

void RegisterDesign() {
    FortDesign big;
    big.name = "big";
    for (int x = 9; x <= 23; ++x)
        for (int y = 9; y <= 22; ++y) big.cellKinds[x * 32 + y] = 2;
    DesignFileDesc desc = DesignFileOf(big);
    for (int k = 0; k < 12; ++k)
        desc.units.push_back(DesignUnitDesc{0, uint8_t(10 + 2 * (k % 6)), uint8_t(k < 6 ? 11 : 20), uint16_t(kTestUnitSmall),
                                            kTestShortNames[kTestUnitSmall]});
    WriteDesignFileBytes(".\\forts\\general", "big", ".for", WriteDesignFile(desc));
}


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
template <void (*SceneCalls::*Slot)()>
void TimedInterface() {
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
    WriteData(dir);
    RegisterDesign();
    SetHeadlessMessageBoxAnswerer([](const char*, const char*, uint32_t) { return 1; });
    HeadlessWindowSystem windows;
    SetWindowSystem(&windows);
    ResetAppState();
    ResetAppPorts();
    ResetSceneCalls();
    CurrentSettings = DefaultSettings();
    FrontEndSettings = DefaultSettings();
    CurrentMission = kNoMission;
    TrainingGameFlag = 0;
    SetupGameFlag = 0;
    SavedGameFlag = 0;
    CurrentWorld = 0;
    MissionScriptNumber = 0;
    WorldFogMode = 2;
    Use16BitTextures = 0;
    GameSrand(1234);
    App.mainWindow = windows.CreateMainWindow("Velmora", width, height, true, nullptr);
    App.fullScreen = 0;
    App.requestedWidth = width;
    App.requestedHeight = height;
    App.requestedBitsPerPixel = 16;
    BuilderFlag = 0;
    App.frameFunction = EnterGame;
    App.frameFunction();
    if (App.frameFunction != &GameFrame) {
        state.SkipWithError("the game did not start");
    } else {
        DestroyFastMouse();
        if (CurrentPlayerView) {
            CurrentPlayerView->presetPitch[0] = CurrentPlayerView->presetPitch[1] = 0.5f;
            CurrentPlayerView->presetDistance[0] = CurrentPlayerView->presetDistance[1] = 250.0f;
        }
        GameMousePos.x.store(100);
        GameMousePos.y.store(300);
        int forts = 0, units = 0, objects = 0;
        for (Fort* f = TheFortList.first; f; f = f->next, ++forts) {
            units += f->units ? f->units->count : 0;
            for (int k = 0; objects < kObjects && k < kObjects / kForts + 1; ++k, ++objects)
                f->SpawnEffectInHex(HexPos{uint32_t(10 + k), 15}, 1, 5.0f);
        }
        // Some seconds of play: the units find their targets.
        for (int i = 0; i < 150; ++i) clock.Advance(32), App.frameFunction();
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
        state.counters["forts"] = forts;
        state.counters["units"] = units;
        ResetSceneCalls();
        Ports().showBackBuffer = g_untimedPresent;
        GameOver = 1;
        App.frameFunction();
        App.frameFunction();
    }
    ClearFortDesigns();
    DestroyFastMouse();
    SetViewBinding(ViewBinding{});
    Ports().cleanupFramework();
    SetWindowSystem(nullptr);
    SetHeadlessMessageBoxAnswerer(nullptr);
    FileSystem::Destroy();
    SetClock(nullptr);
}
BENCHMARK(BM_SkirmishGame)->ArgNames({"threads"})->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace velmora
