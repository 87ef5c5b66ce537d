// End to end: the whole in-game frame. A game is entered through the
// application's frame functions (EnterGame, then GameFrame) on a test-built
// data folder: game data, the interface's art and fonts, a small world
// (ground, two mountains, ore, a jump gate, nav point "A", a depot), unit models,
// fortress textures and a mission script that places the player's fortress
// with its units and an enemy within radar range. A manual clock and one
// seed; the presented frame (3D view, overlays, tree, panels, radar) is
// hashed on the hardware-like device at 16 bits and on the software device
// at 8 bits. The first run draws and writes the world's "radar.lbm", the
// second loads it and must give the same picture. On a mismatch with the
// golden hash the new hash is printed and the picture written as a PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_ports.h"
#include "game/app_state.h"
#include "app/display_setup.h"
#include "app/frame_functions.h"
#include "editor/editor_camera.h"
#include "editor/editor_input.h"
#include "editor/world_editor_state.h"
#include "fort/fort.h"
#include "frontend/front_end_state.h"
#include "frontend/settings.h"
#include "app/game_session.h"
#include "game/player_view.h"
#include "gameui/viewport/viewport_3d.h"
#include "game/session_display.h"
#include "game/session_fixture.h"
#include "gameui/art/gui_art.h"
#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/tree_hud.h"
#include "gameui/draw2d/gui_colours.h"
#include "gameui/draw2d/draw_target.h"
#include "render/framework/current_palette.h"
#include "gameui/tree/tree_state.h"
#include "gameui/view_size_state.h"
#include "host/d3d/d3d_device.h"
#include "host/display/surface.h"
#include "host/system/host_window.h"
#include "platform/base/game_random.h"
#include "platform/input/game_keys.h"
#include "platform/input/keyboard.h"
#include "render/framework/d3d_app.h"
#include "render/framework/display_flags.h"
#include "render/fog/fog_controller.h"
#include "render/math/projection_values.h"
#include "render/math/view_matrices.h"
#include "scene/shadow/ground_quad.h"
#include "scene/still_view.h"
#include "scene/weather/weather_effect.h"
#include "platform/input/game_key_filter.h"
#include "support/fort/fort_design_files.h"
#include "support/fort/fort_texture_files.h"
#include "support/fort/fort_tuning_fixture.h"
#include "support/gamedata_writer.h"
#include "support/layer_file_writer.h"
#include "support/model_file_writer.h"
#include "support/models_txt_writer.h"
#include "support/script_writer.h"
#include "support/surface_picture.h"
#include "world/world_model.h"
#include "world/mountain_shape_list.h"
#include "gameui/radar/radar.h"
#include "unit/ptr_array.h"
#include "unit/fort_unit.h"
#include <cstdio>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using namespace test;

struct Device {
    int bits;
    bool hardware;
};

std::string DeviceName(const ::testing::TestParamInfo<Device>& info) {
    return std::string(info.param.hardware ? "Hardware" : "Software") + std::to_string(info.param.bits);
}

// A colour of 0..1 channels as a pre-lit vertex carries it (opaque).
uint32_t PackedColour(float r, float g, float b) {
    return 0xFF000000u | (uint32_t(r * 255.0f) << 16) | (uint32_t(g * 255.0f) << 8) | uint32_t(b * 255.0f);
}

// A mountain: a square pyramid without its base, its vertices pre-lit in
// its material's colour.
ModelDesc LitPyramid(float r, float g, float b) {
    std::vector<ModelVertexDesc> v(5);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) v[size_t(i)].x = corners[i][0], v[size_t(i)].z = corners[i][1];
    v[4].y = 1.5f;
    for (ModelVertexDesc& d : v) d.colour = PackedColour(r, g, b);
    return SingleRecordModel(PlainMaterial("rock", r, g, b), v,
                             {{0, 4, 1, 0}, {1, 4, 2, 0}, {2, 4, 3, 0}, {3, 4, 0, 0}});
}

// The ground: one flat square.
ModelDesc Plain() {
    std::vector<ModelVertexDesc> v(4);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) v[size_t(i)].x = corners[i][0], v[size_t(i)].z = corners[i][1];
    return SingleRecordModel(PlainMaterial("grass", 0.2f, 0.5f, 0.2f), v, {{0, 1, 2, 0}, {0, 2, 3, 0}});
}

class WholeFrameEndToEnd : public SessionTest, public ::testing::WithParamInterface<Device> {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        SetSessionDisplayReader(nullptr);
        SetGuiScreenReader(nullptr);
        ResetAppState();
        ResetAppPorts();
        CurrentSettings = DefaultSettings();
        FrontEndSettings = DefaultSettings();
        GameDataWriter data;
        // The world record of the ore and the depot: with hit points they
        // are listed in the tree (and, within range, marked on the radar).
        const int tower = data.AddWorld(data.AddString("Tower"));
        data.SetWorldF32(tower, gamedata::kWorldHitPoints, 500.0f);
        const float projection[7] = {1.0f, -1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 4000.0f};
        for (size_t i = 0; i < 7; ++i) data.SetTuningF32(gamedata::kTuningProjection + 4 * i, projection[i]);
        data.SetTuningF32(gamedata::kTuningFlightHeight, 60.0f);
        // The cameras' zoom step (the world editor's Home and End keys).
        data.SetTuningF32(gamedata::kTuningZoomStep, 1.0f);
        WriteUnitsAndTuning(data);
        data.WriteTo(dir_.Path());
        WriteWorld();
        WriteMission();
        WriteModelsAndTextures();
    }
    void TearDown() override {
        TheStillView.SetChecking(false);
        TheStillView.Forget();
        ClearFortDesigns();
        SessionTest::TearDown();
        ResetAppPorts();
    }

    // One turn of the main loop: its input snapshots (the editor's frame,
    // unlike the game's, takes none of its own), the window messages (here
    // key events of the keyboard hook), then the frame, 32 ms on.
    void Turn(uint32_t key = 0, uint32_t info = 0) {
        Ports().snapshotKeyboard();
        Ports().enterMouseButtonKeys();
        Ports().snapshotMouse();
        if (key) KeyboardHookProc(0, key, info);
        clock_.Advance(32);
        App.frameFunction();
    }

    // The round-number hexes and the small unit table's rows the designs
    // use (one-hex units, a seven-hex unit, the first command unit), in the
    // game data the session loads before the mission places the forts.
    static void WriteUnitsAndTuning(GameDataWriter& data) {
        data.SetTuningF32(0, kTestNormalHexMass);
        data.SetTuningF32(4, kTestFortifiedHexMass);
        for (size_t r = 0; r < 3; ++r) {
            data.SetTuningF32(8 + 4 * r, 1.0f);
            data.SetTuningF32(20 + 4 * r, 2.0f);
        }
        data.SetTuningF32(0x68, kTestNormalHexHitPoints);
        data.SetTuningF32(0x6c, kTestFortifiedHexHitPoints);
        data.SetTuningF32(0x70, 4.0f);
        data.SetTuningF32(0x74, 8.0f);
        data.SetTuningF32(332, 4.0f);  // the camera 4 radii behind the fortress
        struct Row {
            int row;
            const char* name;
            float tech, hitPoints;
            int16_t model, footprint;
        } rows[] = {
            {kTestUnitSmall, "SMALL", 1.0f, kTestUnitHitPoints, kTestSmallUnitModel, kTestSmallUnitFootprint},
            {kTestUnitLarge, "LARGE", 1.0f, kTestLargeUnitHitPoints, kTestLargeUnitModel, kTestLargeUnitFootprint},
            {kTestUnitCommand8, "CMD8", 1.0f, kTestUnitHitPoints, int16_t(kTestUnitCommand8), 3},
        };
        for (const Row& r : rows) {
            const uint32_t name = data.AddString(r.name);
            for (size_t k = 0; k < 3; ++k) data.SetUnitU32(r.row, 4 * k, name);
            data.SetUnitF32(r.row, 12, r.tech);
            for (size_t k = 0; k < 3; ++k) data.SetUnitF32(r.row, 16 + 4 * k, 1.0f);
            data.SetUnitF32(r.row, 40, r.hitPoints);
            data.SetUnitI16(r.row, 52, r.footprint);
            data.SetUnitU8(r.row, 62, 1);
            data.SetUnitU8(r.row, 63, 1);
            data.SetUnitF32(r.row, 68, 10.0f);
            data.SetUnitI16(r.row, 72, r.model);
            data.SetUnitF32(r.row, 108, kTestUnitMass);
            data.SetUnitF32(r.row, 224, 1.0f);
        }
        data.SetUnitF32(kTestUnitCommand8, 304, TestCommandRadius(kTestUnitCommand8));
        data.SetUnitU8(kTestUnitCommand8, 235, 2);
        data.SetUnitU8(kTestUnitCommand8, 558, 1);
    }

    void WriteWorld() {
        dir_.Write("worlds/greyvale/models.txt",
                   WriteModelsTxt({{"ground", "plain", "Plain", ""},
                                   {"mountain", "pyr", "Pyr", ""},
                                   {"ore", "box", "Ore", "Tower"},
                                   {"jumpgate", "box", "Gate", ""},
                                   {"nav", "box", "Nav", ""},
                                   {"building", "box", "Depot", "Tower"}}));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(WriteUnt(Plain(), &bytes));
        dir_.Write("models/greyvale/plain.UNT", bytes);
        ASSERT_TRUE(WriteUnt(LitPyramid(0.6f, 0.5f, 0.4f), &bytes));
        dir_.Write("models/greyvale/pyr.UNT", bytes);
        ASSERT_TRUE(WriteUnt(CubeModel(), &bytes));
        dir_.Write("models/greyvale/box.UNT", bytes);
        auto object = [](float x, float y, float z, float scale, uint32_t model, const char* label = "") {
            LayerObjectSpec o;
            o.position[0] = x, o.position[1] = y, o.position[2] = z;
            o.scale[0] = o.scale[1] = o.scale[2] = scale;
            o.modelIndex = model;
            o.label = label;
            return o;
        };
        // The models' order in models.txt without the ground line: the
        // mountain 0, ore 1, gate 2, nav 3, depot 4.
        dir_.Write("worlds/greyvale/world.lay",
                   LayerFileWriter()
                       .Objects({object(0.0f, 0.0f, 300.0f, 60.0f, 0), object(-260.0f, 0.0f, 180.0f, 60.0f, 0),
                                 object(70.0f, 5.0f, 110.0f, 5.0f, 1), object(180.0f, 10.0f, 150.0f, 8.0f, 2),
                                 object(-90.0f, 10.0f, 90.0f, 4.0f, 3, "A"),
                                 object(-150.0f, 5.0f, 220.0f, 6.0f, 4, "DEPOT")})
                       .Names({"Pyr", "Pyr2", "Ore", "Gate", "A", "DEPOT"})
                       .End(6, 16)
                       .Bytes());
    }

    // The mission: the player's fortress (team 1) at the origin, and an
    // enemy (team 2) 400 ahead, inside the radar's range.
    void WriteMission() {
        ScriptAssembler mission;
        mission.Label("e0").Emit("yield");
        mission.Label("e1").Emit("create_str_packed_sel", {Str("keep"), U8(0x10), Sel(0), Sel(0)});
        mission.Emit("set_f32", {Var(0x5b), F32(0.0f)}).Emit("set_f32", {Var(0x5f), F32(0.0f)});
        mission.Emit("create_str_packed_sel", {Str("raid"), U8(0x21), Sel(0), Sel(1)});
        mission.Emit("set_f32", {Var(0x5d), F32(60.0f)}).Emit("set_f32", {Var(0x5f), F32(400.0f)});
        mission.Emit("yield");
        mission.Label("e2").Emit("yield").Emit("jump", {Code("e2")});
        mission.Entry(0, "e0").Entry(1, "e1").Entry(2, "e2");
        const std::vector<uint8_t> bytes = mission.Bytes();
        for (const char* kind : {"mission", "single", "multi"})
            dir_.Write(std::string("aiscript/greyvale/") + kind + "0.bin", bytes);
    }

    void WriteModelsAndTextures() {
        WriteFortTextures(dir_.Path(), SmallFortTextureGif());
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(WriteUnt(CubeModel(), &bytes));
        for (const char* unit : {"ct1.unt", "1d.unt", "3g.unt"}) dir_.Write(std::string("models/units/") + unit, bytes);
    }

    // The designs: a 5 x 7 keep with two small units and a large one, and a
    // 5 x 5 raider.
    void RegisterDesigns() {
        FortDesign keep;
        keep.name = "keep";
        // Within the first command unit's range of 10 from the core.
        for (int x = 14; x <= 18; ++x)
            for (int y = 13; y <= 19; ++y) keep.cellKinds[x * 32 + y] = 2;
        DesignFileDesc desc = DesignFileOf(keep);
        desc.units.push_back(DesignUnitDesc{0, 14, 14, uint16_t(kTestUnitSmall), kTestShortNames[kTestUnitSmall]});
        desc.units.push_back(DesignUnitDesc{0, 18, 14, uint16_t(kTestUnitSmall), kTestShortNames[kTestUnitSmall]});
        desc.units.push_back(DesignUnitDesc{0, 15, 18, uint16_t(kTestUnitLarge), kTestShortNames[kTestUnitLarge]});
        EXPECT_TRUE(WriteDesignFileBytes(".\\forts\\general", "keep", ".for", WriteDesignFile(desc)));
        FortDesign raid;
        raid.name = "raid";
        for (int x = 14; x <= 18; ++x)
            for (int y = 14; y <= 18; ++y) raid.cellKinds[x * 32 + y] = 2;
        EXPECT_TRUE(RegisterFortDesign(&raid));
    }

    struct Shot {
        uint64_t hash = 0;
        int forts = 0;
        std::string treeRows;  // the types of the forts root's rows
        // The player's fortress on screen (its tree row's projected
        // rectangle): its grey pixels, and the darkest and lightest grey.
        int fortGreys = 0;
        int darkestGrey = 255;
        int lightestGrey = 0;
        std::string picture;  // written when the hash is not `golden`
    };

    // The grey pixels of a screen rectangle (left, top, right, bottom): the
    // fortress texture's two greys under the mesh's grey lighting.
    static void CountGreys(Surface* surface, const int32_t rect[4], Shot* shot) {
        SurfaceView view;
        if (!surface || Failed(surface->LockView(&view))) return;
        for (int32_t y = std::max(rect[1], 0); y <= std::min(rect[3], view.height - 1); ++y)
            for (int32_t x = std::max(rect[0], 0); x <= std::min(rect[2], view.width - 1); ++x) {
                const uint32_t p = SurfacePixel(view, x, y);
                int r, g, b;
                if (view.format.bitCount == 8) {
                    r = CurrentPalette[p].red, g = CurrentPalette[p].green, b = CurrentPalette[p].blue;
                } else {
                    r = int((p >> 11) & 31) << 3, g = int((p >> 5) & 63) << 2, b = int(p & 31) << 3;
                }
                if (std::abs(r - g) > 8 || std::abs(g - b) > 8) continue;
                ++shot->fortGreys;
                shot->darkestGrey = std::min(shot->darkestGrey, g);
                shot->lightestGrey = std::max(shot->lightestGrey, g);
            }
        surface->Unlock();
    }

    // `inGame` runs after the game's frames, before the picture is taken.
    Shot Run(const Device& device, int frames, uint64_t golden, const std::string& pictureName,
             const std::function<void()>& inGame = {}) {
        Shot shot;
        HeadlessWindowSystem windows;
        clock_.Set(50000);
        GameSrand(1234);
        SetWindowSystem(&windows);
        App.mainWindow = windows.CreateMainWindow("Velmora", 640, 480, true, nullptr);
        App.fullScreen = 0;
        App.requestedWidth = 640;
        App.requestedHeight = 480;
        App.requestedBitsPerPixel = device.bits;
        CurrentSettings.options[kOptionDevice] = FrontEndSettings.options[kOptionDevice] = device.hardware ? 1 : 0;
        CurrentWorld = 0;
        WorldFogMode = 2;  // haze, as a mission without darkness has it
        // The texture depth a game leaves behind steers the next display's
        // device choice (it is set from the display only after the display
        // is made): each run starts as a program that played no game yet.
        Use16BitTextures = 0;
        // The shadows' ceiling is fixed by the first shadow a program builds
        // (from that fortress's flying height): start as a fresh program.
        TheGroundQuadShared.heightRuleSet = false;
        // The view-size mode outlives a game: a game left from the world
        // editor hands its full view (mode 1, no panels) to the next game,
        // as the minus and equals keys' choice would be. This picture is
        // the framed view of a program that never changed it.
        TheViewSizeState = ViewSizeState{};
        RegisterDesigns();
        App.frameFunction = EnterGame;
        App.frameFunction();
        EXPECT_EQ(App.frameFunction, &GameFrame);
        if (App.frameFunction != &GameFrame) return shot;
        // The cursor of the mouse thread animates by the wall clock: without
        // it the frame's own cursor is drawn, on the manual clock.
        DestroyFastMouse();
        // The mouse rests over the 3D view, away from the tree's rows.
        GameMousePos.x.store(100);
        GameMousePos.y.store(300);
        // The camera's first preset: looking down on the fortress from 150.
        EXPECT_NE(CurrentPlayerView, nullptr);
        if (CurrentPlayerView) {
            CurrentPlayerView->presetPitch[0] = CurrentPlayerView->presetPitch[1] = 0.4f;
            CurrentPlayerView->presetDistance[0] = CurrentPlayerView->presetDistance[1] = 150.0f;
        }
        for (int i = 0; i < frames; ++i) {
            clock_.Advance(32);
            App.frameFunction();
            EXPECT_EQ(App.frameFunction, &GameFrame) << i;
        }
        if (inGame) inGame();
        for (Fort* f = TheFortList.first; f; f = f->next) ++shot.forts;
        if (MenuTreeRoots[kFortsRoot])
            for (MenuTreeItem* row = MenuTreeRoots[kFortsRoot]->firstChild; row; row = row->next)
                shot.treeRows += std::to_string(row->GetType()) + " ";
        D3DAppInfo* info = D3DAppGetInfo();
        EXPECT_NE(info, nullptr);
        // The player's fortress, which the camera looks at: a box round the
        // 3D view's centre.
        if (info) {
            const int32_t cx = ViewRect.x + ViewRect.width / 2, cy = ViewRect.y + ViewRect.height / 2;
            const int32_t box[4] = {cx - 12, cy - 4, cx + 12, cy + 4};
            CountGreys(info->backBuffer, box, &shot);
        }
        if (info) {
            shot.hash = HashSurface(info->backBuffer);
            if ((golden && shot.hash != golden) || std::getenv("VELMORA_SAVE_PICTURES"))
                shot.picture = SaveSurfacePicture(info->backBuffer, pictureName);
        }
        GameOver = 1;
        App.frameFunction();
        App.frameFunction();  // LeaveGame
        EXPECT_FALSE(GameSessionRunning());
        ClearFortDesigns();
        DestroyFastMouse();
        SetViewBinding(ViewBinding{});
        Ports().cleanupFramework();
        SetWindowSystem(nullptr);
        return shot;
    }
};

INSTANTIATE_TEST_SUITE_P(Devices, WholeFrameEndToEnd, ::testing::Values(Device{16, true}, Device{8, false}),
                         DeviceName);

TEST_P(WholeFrameEndToEnd, TheFrameIsDrawnWholeAndTheSameWithTheWrittenRadarMap) {
    const Device device = GetParam();
    const std::string map = dir_.Path() + "/worlds/greyvale/radar.lbm";
    ASSERT_FALSE(fs::exists(map));
    const std::string name = std::string("velmora_whole_frame_") + (device.hardware ? "hw" : "sw") +
                             std::to_string(device.bits);
    // Looked at once (the PNG of a mismatch, or of any run with
    // VELMORA_SAVE_PICTURES set, shows it): the hazed sky down to the
    // horizon (the ground behind the eye no longer shows mirrored above
    // it), the green ground,
    // the brown mountains, ore and depot in their own colours, the keep in
    // its grey texture with its units, the gate; the radar with the
    // fortresses and the ground markers; the goals panel on the message;
    // SELF DESTRUCT on the tree panel's one information-button grid, its
    // words in three lines inside the button's bevel ("SELF", "DEST-",
    // "RUCT"); the tree view's scroll arrows at its top and at the screen's bottom; the
    // followed fortress's rows on the information panel ("UNITS-"), whose
    // face runs on under the goals panel to the bottom panel's right end; the
    // build-mode button as wide as the other word buttons, its hex icon
    // centred; the close-up's frame round an empty (black) window, no unit
    // being chosen.
    // The ground reaches the view's left and right edges up to the horizon
    // (the footprint once missed a wedge there: black slivers). The ground
    // is put on the screen as the models are, so the mountains stand on the
    // quarters hidden under them (once the cleared view showed through
    // beside a pyramid's foot), and the sky band reaches down to where the
    // ground ends at the far plane. On the 8-bit device the only black in
    // the view is the fortresses' stippled shadows.
    const uint64_t golden = device.hardware ? 3891288372335342595ull : 11079083814424978218ull;
    const Shot first = Run(device, 8, golden, name);
    EXPECT_EQ(first.forts, 2);
    EXPECT_EQ(first.treeRows, "1 0 2 0 3 0 6 ")
        << "the player's fortress, the enemy it detected, the enemy ground (the depot), the floatstone";
    // The fortress shows its texture (two greys, 40 and 200) under its grey
    // lighting, not another model's texture.
    EXPECT_GT(first.fortGreys, 40);
    EXPECT_LE(first.darkestGrey, 48);
    EXPECT_GE(first.lightestGrey, 120);
    ASSERT_TRUE(fs::exists(map)) << "the first game draws and writes the radar map";
    const auto written = fs::last_write_time(map);
    const Shot second = Run(device, 8, first.hash, name + "_second");
    EXPECT_EQ(fs::last_write_time(map), written) << "the second game loads the map";
    EXPECT_EQ(second.hash, first.hash) << "second picture at " << second.picture;
    // Only the effect models the test does not write are reported missing.
    for (const std::string& r : reports) {
        EXPECT_EQ(r.find("world"), std::string::npos) << r;
        EXPECT_EQ(r.find("radar"), std::string::npos) << r;
    }
    if (first.hash != golden)
        ADD_FAILURE() << "whole frame hash " << first.hash << " differs from " << golden << "; picture at "
                      << first.picture;
}

// A game standing still (its clock not moving) drawing its view every
// frame draws the same frame over the same pixels: the device takes the
// repeats' pixels instead of drawing them (the 8-bit display's software device draws into a 16-bit target of
// its own too), and the picture shown is the one drawing every frame on
// the calling thread gives.
TEST_P(WholeFrameEndToEnd, AStillFrameIsTakenAsARepeatWithTheDrawnPicture) {
    const Device device = GetParam();
    const std::string name = std::string("velmora_still_frame_") + (device.hardware ? "hw" : "sw") +
                             std::to_string(device.bits);
    // Frames on a clock that does not move, the device drawing with
    // `threads`: the repeats it took.
    const auto still = [this](int threads, uint64_t* reused) {
        return [this, threads, reused] {
            // Every view drawn (not put back), for the device to see it.
            TheStillView.SetChecking(true);
            HostD3DDevice* d = D3DAppGetInfo()->device;
            d->SetRenderThreads(threads);
            const uint64_t before = d->RepeatsReused();
            for (int i = 0; i < 8; ++i) App.frameFunction();
            *reused = d->RepeatsReused() - before;
        };
    };
    uint64_t taken = 0, drawnTaken = 0;
    const Shot reusing = Run(device, 8, 0, name + "_reused", still(3, &taken));
    const Shot drawn = Run(device, 8, 0, name + "_drawn", still(1, &drawnTaken));
    EXPECT_EQ(reusing.hash, drawn.hash) << "pictures at " << reusing.picture << " " << drawn.picture;
    EXPECT_EQ(drawnTaken, 0u);
    EXPECT_GE(taken, 3u) << "the still frames after the first few are repeats";
}

// A game standing still (its clock not moving) puts its 3D view back from
// the third frame on instead of drawing it; the picture shown is the one
// drawing every view gives, and every view that could have been put back,
// drawn all the same while checking, is the kept one, pixel for pixel and
// with the device's states.
TEST_P(WholeFrameEndToEnd, AStillViewIsPutBackWithTheDrawnPicture) {
    const Device device = GetParam();
    const std::string name = std::string("velmora_still_view_") + (device.hardware ? "hw" : "sw") +
                             std::to_string(device.bits);
    struct Counts {
        uint64_t putBack = 0, checks = 0, mismatches = 0;
    };
    const auto still = [this](bool checking, Counts* counts) {
        return [this, checking, counts] {
            TheStillView.SetChecking(checking);
            const StillView& v = TheStillView;
            const Counts before{v.PutBackCount(), v.CheckCount(), v.Mismatches()};
            for (int i = 0; i < 8; ++i) App.frameFunction();
            *counts = Counts{v.PutBackCount() - before.putBack, v.CheckCount() - before.checks,
                             v.Mismatches() - before.mismatches};
        };
    };
    Counts kept, checked;
    const Shot putBack = Run(device, 8, 0, name + "_put_back", still(false, &kept));
    const Shot drawn = Run(device, 8, 0, name + "_drawn", still(true, &checked));
    EXPECT_EQ(putBack.hash, drawn.hash) << "pictures at " << putBack.picture << " " << drawn.picture;
    EXPECT_GE(kept.putBack, 6u) << "every still view after the second is put back";
    EXPECT_EQ(kept.checks, 0u);
    EXPECT_EQ(checked.putBack, 0u);
    EXPECT_GE(checked.checks, 6u);
    EXPECT_EQ(checked.mismatches, 0u) << "a view put back is the view drawing gives";
}

// A view is put back only while nothing in it changes, and the picture is
// the drawn one whatever changes: a run of the running game (its clock
// going on) is played twice, once putting still views back and once drawing
// every view and checking each one that could have been put back, and the
// two show the same picture at every frame. In the run, the camera is
// pitched by its key (PageUp), the pointer moves over the view (its own
// picture drawn over the view), and snow falls over it.
TEST_F(WholeFrameEndToEnd, AViewThatChangesIsDrawnAnewAndEveryPictureIsTheDrawnOne) {
    const Device device{16, true};
    struct Play {
        std::vector<uint64_t> pictures;
        std::vector<bool> repeated;
        size_t pitchedAt = 0, pointerAt = 0, snowAt = 0;
        uint64_t putBack = 0, checks = 0, mismatches = 0;
    };
    const auto play = [this](bool checking, Play* p) {
        return [this, checking, p] {
            TheStillView.SetChecking(checking);
            const StillView& v = TheStillView;
            const uint64_t putBack = v.PutBackCount(), checks = v.CheckCount(), mismatches = v.Mismatches();
            const auto frame = [&](uint32_t key = 0, uint32_t info = 0) {
                Turn(key, info);
                p->pictures.push_back(HashSurface(D3DAppGetInfo()->backBuffer));
                p->repeated.push_back(v.Repeated());
            };
            for (int i = 0; i < 4; ++i) frame();
            p->pitchedAt = p->pictures.size();
            frame(33, 0);  // PageUp held for three frames
            frame();
            frame();
            frame(33, 0x80000000u);
            for (int i = 0; i < 12; ++i) frame();
            p->pointerAt = p->pictures.size();
            GameKeyFilter(kWmMouseMoveMessage, 0, int64_t(ViewRect.y + ViewRect.height / 3) << 16 |
                                                      int64_t(ViewRect.x + ViewRect.width / 3));
            for (int i = 0; i < 4; ++i) frame();
            p->snowAt = p->pictures.size();
            CreateWeatherEffect(2);
            for (int i = 0; i < 6; ++i) frame();
            DeleteWeatherEffect();
            p->putBack = v.PutBackCount() - putBack;
            p->checks = v.CheckCount() - checks;
            p->mismatches = v.Mismatches() - mismatches;
        };
    };
    Play kept, drawn;
    Run(device, 8, 0, "velmora_still_view_changes_put_back", play(false, &kept));
    Run(device, 8, 0, "velmora_still_view_changes_drawn", play(true, &drawn));
    ASSERT_EQ(kept.pictures.size(), drawn.pictures.size());
    for (size_t i = 0; i < kept.pictures.size(); ++i) {
        EXPECT_EQ(kept.pictures[i], drawn.pictures[i]) << "frame " << i;
        EXPECT_EQ(kept.repeated[i], drawn.repeated[i]) << "frame " << i;
    }
    EXPECT_EQ(drawn.mismatches, 0u) << "a view put back is the view drawing gives";
    EXPECT_GT(drawn.checks, 6u);
    EXPECT_GT(kept.putBack, 6u);
    // Standing still before the key, the camera moving while it is held,
    // still again once it settles.
    EXPECT_TRUE(kept.repeated[kept.pitchedAt - 1]);
    EXPECT_FALSE(kept.repeated[kept.pitchedAt + 1]) << "the camera pitched";
    EXPECT_TRUE(kept.repeated[kept.pointerAt - 1]) << "the camera settled";
    // The pointer and the snow are drawn over the view: its own drawing
    // still repeats, while the picture changes.
    EXPECT_NE(kept.pictures[kept.pointerAt], kept.pictures[kept.pointerAt - 1]) << "the pointer moved";
    EXPECT_TRUE(kept.repeated[kept.pointerAt + 1]);
    EXPECT_NE(kept.pictures[kept.snowAt + 2], kept.pictures[kept.snowAt + 1]) << "the snow falls";
    EXPECT_TRUE(kept.repeated[kept.snowAt + 2]);
}

// The pixels of the 3D view whose colour passes a test (16-bit device).
int CountViewPixels(const std::function<bool(int, int, int)>& test) {
    D3DAppInfo* info = D3DAppGetInfo();
    SurfaceView view;
    if (!info || !info->backBuffer || Failed(info->backBuffer->LockView(&view))) return -1;
    int count = 0;
    for (int32_t y = ViewRect.y; y < ViewRect.y + ViewRect.height && y < view.height; ++y)
        for (int32_t x = ViewRect.x; x < ViewRect.x + ViewRect.width && x < view.width; ++x) {
            const uint32_t p = SurfacePixel(view, x, y);
            if (test(int((p >> 11) & 31) << 3, int((p >> 5) & 63) << 2, int(p & 31) << 3)) ++count;
        }
    info->backBuffer->Unlock();
    return count;
}

bool Green(int r, int g, int b) { return g > r + 24 && g > b + 24; }
bool White(int r, int g, int b) { return r >= 224 && g >= 224 && b >= 224; }

// F7 in a running game opens the world editor on the same world, which the
// scene frame then draws in the editor's own way: the view cleared black,
// the ground cells its camera sees, the world's objects by the object
// display key (J) with their collision outlines, the ground display key (K)
// turning the ground off, and P hands the world back to the game.
TEST_F(WholeFrameEndToEnd, F7DrawsTheWorldInTheEditorWithItsDisplayKeys) {
    const Device device{16, true};
    struct Counts {
        int green = -1, white = -1;
    };
    Counts game, cells, outlined, bare;
    int editorAfterF7 = 0, editorAfterP = 1;
    std::string pictures;
    const auto loop = [this](uint32_t key = 0, uint32_t info = 0) { Turn(key, info); };
    const auto press = [&loop](uint32_t key) {
        loop(key, 0);
        loop(key, 0x80000000u);
    };
    const auto take = [&pictures](const char* name) {
        Counts c{CountViewPixels(Green), CountViewPixels(White)};
        if (std::getenv("VELMORA_SAVE_PICTURES"))
            pictures += SaveSurfacePicture(D3DAppGetInfo()->backBuffer, name) + " ";
        return c;
    };
    // No golden hash for the game's picture after the editor (0).
    const Shot shot = Run(device, 8, 0, "velmora_editor_after", [&] {
        game = take("velmora_editor_game");
        press(118);  // F7
        editorAfterF7 = WorldEditorActive;
        // The editor's camera starts high above the world, beyond the far
        // distance the fog gives the view: Home held brings it down.
        loop(kVkHome, 0);
        for (int i = 0; i < 400 && TheEditorCamera.distance > 0.5f * TheFogController.end; ++i) loop();
        loop(kVkHome, 0x80000000u);
        cells = take("velmora_editor_cells");
        for (int i = 0; i < 3; ++i) press('J');  // the model and its collision outline
        outlined = take("velmora_editor_outlines");
        press('K');
        press('K');  // ground display 0: no ground
        bare = take("velmora_editor_bare");
        press('P');
        editorAfterP = WorldEditorActive;
    });
    EXPECT_EQ(shot.forts, 2);
    EXPECT_EQ(editorAfterF7, 1);
    EXPECT_EQ(editorAfterP, 0);
    // The game's frame and the editor's both show the green ground.
    EXPECT_GT(game.green, 2000);
    EXPECT_GT(cells.green, 2000) << "the editor draws the ground cells its camera sees";
    // The outlines of the mountains' collision shapes are white lines.
    EXPECT_GT(outlined.white, cells.white + 50) << "object display 3 draws each shape's outline";
    // Without ground the view is cleared black each frame, so none of the
    // green of the frames before stays.
    EXPECT_LT(bare.green, cells.green / 20) << "ground display 0 leaves the cleared view";
    if (!pictures.empty()) std::printf("pictures: %s\n", pictures.c_str());
}

}  // namespace
}  // namespace velmora
