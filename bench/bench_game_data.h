// The data set the whole-game benchmarks play on: a plain and two pyramid
// mountains, the interface sheets, the ground textures, two unit rows (a
// small gun and the command unit), and a mission that creates the given
// number of fortresses of the design "big" (210 hexes, 12 units), placed by
// the benchmark. Armed, the small units are guns that find and shoot
// hostile units in reach by themselves (as the game's own guns do, by their
// automatic fire), charged by their own generation, firing a lobbed shell.
// Header only: every bench/*.cpp is a program of its own.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/app_ports.h"
#include "app/display_setup.h"
#include "app/frame_functions.h"
#include "fort/fort.h"
#include "frontend/front_end_state.h"
#include "frontend/settings.h"
#include "game/app_state.h"
#include "game/game_choices.h"
#include "game/player_view.h"
#include "game/session_display.h"
#include "host/system/host_window.h"
#include "host/system/message_box.h"
#include "platform/base/clock.h"
#include "platform/base/game_random.h"
#include "platform/file/file_system.h"
#include "platform/input/game_keys.h"
#include "render/framework/display_flags.h"
#include "render/math/view_matrices.h"
#include "savegame/saved_game_flag.h"
#include "scene/render_scene.h"
#include "scene/sky/world_setup.h"
#include "support/design_file_writer.h"
#include "support/fort/fort_design_files.h"
#include "support/fort/fort_texture_files.h"
#include "support/fort/fort_tuning_fixture.h"
#include "support/gamedata_writer.h"
#include "support/gui_sheet_writer.h"
#include "support/layer_file_writer.h"
#include "support/model_file_writer.h"
#include "support/models_txt_writer.h"
#include "support/script_writer.h"
#include "support/temp_dir.h"

namespace velmora::bench_game {

using namespace test;

inline ModelDesc Pyramid() {
    std::vector<ModelVertexDesc> v(5);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) v[size_t(i)].x = corners[i][0], v[size_t(i)].z = corners[i][1];
    v[4].y = 1.5f;
    return SingleRecordModel(PlainMaterial("rock", 0.6f, 0.5f, 0.4f), v,
                             {{0, 4, 1, 0}, {1, 4, 2, 0}, {2, 4, 3, 0}, {3, 4, 0, 0}});
}

inline ModelDesc Plain() {
    std::vector<ModelVertexDesc> v(4);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) v[size_t(i)].x = corners[i][0], v[size_t(i)].z = corners[i][1];
    return SingleRecordModel(PlainMaterial("grass", 0.2f, 0.5f, 0.2f), v, {{0, 1, 2, 0}, {0, 2, 3, 0}});
}

namespace g = gamedata;

// The shell the guns fire: lobbed, seeking its aim point, damaging the
// units and hexes of other fortresses it hits.
constexpr int kShellRow = 10;

inline void SetPair(GameDataWriter& data, int row, size_t offset, float value) {
    data.SetUnitF32(row, offset, value);
    data.SetUnitF32(row, offset + 4, value);
}

// Row `row` a gun: a shot every 40 ticks at a hostile unit between 1 and
// 160 away, whatever its bearing; the unit generates the energy it fires.
inline void ArmRow(GameDataWriter& data, int row) {
    constexpr uint8_t kStartActionsHook = 1, kAutoFireAction = 5, kWeaponCycleAction = 2;
    SetPair(data, row, g::kUnitEnergyCapacity, 20.0f);
    SetPair(data, row, g::kUnitChargeRate, 10.0f);
    SetPair(data, row, g::kUnitGeneration, 30.0f);
    SetPair(data, row, g::kUnitReloadTime, 40.0f);
    SetPair(data, row, g::kUnitFiringRange, 4.0f);
    SetPair(data, row, g::kUnitStrength, 160.0f);
    data.SetUnitF32(row, g::kUnitReachFactorOuter, 1.0f);
    SetPair(data, row, g::kUnitArc2, 3.2f);
    SetPair(data, row, g::kUnitAccuracy, 95.0f);
    for (int kind = 0; kind < 4; ++kind) data.SetUnitF32(row, g::kUnitArmour + 4 * size_t(kind), 1.0f);
    data.SetUnitF32(row, g::kUnitContactFactor, 1.0f);
    data.SetUnitU8(row, g::kUnitWeaponProj, uint8_t(kShellRow));
    data.SetUnitU8(row, g::kUnitBuildHook, kStartActionsHook);
    data.SetUnitU8(row, g::kUnitFamilyB, kAutoFireAction);
    data.SetUnitU8(row, g::kUnitFamilyAAction, kWeaponCycleAction);
    data.SetUnitU8(row, g::kUnitFamilyAVariant, 0);
}

inline void SetShell(GameDataWriter& data) {
    constexpr uint32_t kShellFlags = 0x1 | 0x10 | 0x20 | 0x1000 | 0x4000000;
    for (int r = 0; r < data.projCount; ++r) {
        data.SetProjU8(r, g::kProjIndex, uint8_t(r));
        data.SetProjU32(r, g::kProjLaunchSound, 65535);  // silent
    }
    const int r = kShellRow;
    data.SetProjU8(r, g::kProjKind, 1);
    data.SetProjU8(r, g::kProjAimMode, 1);
    data.SetProjI16(r, g::kProjLifetime, 300);
    data.SetProjU8(r, g::kProjMotionKind, 1);
    data.SetProjF32(r, g::kProjDamage, 20.0f);
    data.SetProjU8(r, g::kProjDamageKind, 1);
    data.SetProjF32(r, g::kProjRadius, 0.5f);
    data.SetProjF32(r, g::kProjGravity, 0.05f);
    data.SetProjF32(r, g::kProjSeekSpeed, 4.0f);
    data.SetProjF32(r, g::kProjMinFlightTime, 6.0f);
    data.SetProjF32(r, g::kProjLoft, 0.5f);
    data.SetProjU32(r, g::kProjObjectFlags, kShellFlags);
}

// The computer fortresses' AI: nothing.
inline std::vector<uint8_t> IdleAiScript() {
    ScriptAssembler ai;
    ai.Label("top").Emit("yield").Emit("jump", {Code("top")});
    return ai.Bytes();
}

// The computer fortresses' AI, armed: every decision it looks for the
// nearest enemy in sight and gives its guns a unit of that enemy to shoot
// at (its second unit, the first being the command unit, else its first),
// as the game's fortress AI orders its guns. The fortresses stay where the
// benchmark put them.
inline std::vector<uint8_t> TargetingAiScript() {
    constexpr uint16_t kVarPeriod = 0x4a, kVarTargetOptions = 0x71, kVarSightDistance = 0x72, kVarTargetMode = 0x73,
                       kVarSelectTarget = 0x75;
    constexpr uint8_t kOwnerFort = 0, kCurrentFort = 1, kTargetFort = 2;
    constexpr uint8_t kCurrentUnit = 0, kSecondUnit = 1, kFirstUnitOfCurrentFort = 25, kUnitAfterCurrentUnit = 26,
                      kEveryUnitsFirstTarget = 23;
    constexpr int8_t kNearestEnemy = 6;
    ScriptAssembler a;
    a.Label("top").Emit("copy_fort", {Sel(kCurrentFort), Sel(kOwnerFort)});
    a.Emit("set_i8", {Var(kVarPeriod), I8(4)});
    a.Emit("set_i8", {Var(kVarTargetMode), I8(kNearestEnemy)});
    a.Emit("set_i8", {Var(kVarTargetOptions), I8(0)});
    a.Emit("set_f32", {Var(kVarSightDistance), F32(4000.0f)});
    a.Label("decide");
    a.Emit("if_nonzero", {Var(kVarSelectTarget)});
    a.Emit("jump", {Code("aim")});
    a.Emit("jump", {Code("wait")});
    a.Label("aim");
    a.Emit("copy_fort", {Sel(kCurrentFort), Sel(kTargetFort)});
    a.Emit("copy_unit", {Sel(kCurrentUnit), Sel(kFirstUnitOfCurrentFort)});
    a.Emit("copy_unit", {Sel(kSecondUnit), Sel(kUnitAfterCurrentUnit)});
    a.Emit("if_unit_null", {Sel(kSecondUnit)});
    a.Emit("copy_unit", {Sel(kSecondUnit), Sel(kCurrentUnit)});
    a.Emit("copy_fort", {Sel(kCurrentFort), Sel(kOwnerFort)});
    a.Emit("copy_unit", {Sel(kEveryUnitsFirstTarget), Sel(kSecondUnit)});
    a.Label("wait");
    a.Emit("wait_ai_period");
    a.Emit("yield");
    a.Emit("jump", {Code("decide")});
    return a.Bytes();
}

template <class Place>
void WriteData(const TempDir& dir, int forts, Place place, bool armed = false) {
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
    if (armed) {
        ArmRow(data, kTestUnitSmall);
        SetShell(data);
    }
    data.WriteTo(dir.Path());

    WriteGuiArtSheets(dir.Path(), false);
    WriteGuiArtSheets(dir.Path(), true);
    WriteFortTextures(dir.Path(), SmallFortTextureGif());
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

    // The mission: the player's fortress (team 0) and the others, teams 1
    // and 2 in turn, each where the benchmark places it.
    ScriptAssembler mission;
    mission.Label("e0").Emit("yield");
    mission.Label("e1");
    for (int f = 0; f < forts; ++f) {
        const uint8_t kind = f == 0 ? 0x10 : (f % 2 ? 0x21 : 0x11);
        mission.Emit("create_str_packed_sel", {Str("big"), U8(kind), Sel(0), Sel(uint8_t(f % 4))});
        const std::pair<float, float> at = place(f);
        mission.Emit("set_f32", {Var(0x5d), F32(at.first)});
        mission.Emit("set_f32", {Var(0x5f), F32(at.second)});
    }
    mission.Emit("yield");
    mission.Label("e2").Emit("yield").Emit("jump", {Code("e2")});
    mission.Entry(0, "e0").Entry(1, "e1").Entry(2, "e2");
    for (const char* kind : {"mission", "single", "multi"})
        dir.Write(std::string("aiscript/greyvale/") + kind + "0.bin", mission.Bytes());
    dir.Write("aiscript/ai_fort/fortai.bin", armed ? TargetingAiScript() : IdleAiScript());
}

inline void RegisterDesign() {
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

// What the started game holds.
struct StartedGame {
    int forts = 0, units = 0, objects = 0;
};

// Starts the data set's mission (written and with its design registered)
// in a headless window of width x height as the program's game start does,
// seed fixed; false when the game did not start. The camera then looks
// down on the followed fortress from 250, so that the others fill the view,
// and the fortresses share `objects` effects in their hexes.
inline bool StartGame(HeadlessWindowSystem& windows, int width, int height, int objects, StartedGame* started) {
    SetHeadlessMessageBoxAnswerer([](const char*, const char*, uint32_t) { return 1; });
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
    if (App.frameFunction != &GameFrame) return false;
    DestroyFastMouse();
    if (CurrentPlayerView) {
        CurrentPlayerView->presetPitch[0] = CurrentPlayerView->presetPitch[1] = 0.5f;
        CurrentPlayerView->presetDistance[0] = CurrentPlayerView->presetDistance[1] = 250.0f;
    }
    GameMousePos.x.store(100);
    GameMousePos.y.store(300);
    int forts = 0;
    for (Fort* f = TheFortList.first; f; f = f->next) ++forts;
    StartedGame out;
    for (Fort* f = TheFortList.first; f; f = f->next, ++out.forts) {
        out.units += f->units ? f->units->count : 0;
        for (int k = 0; out.objects < objects && k < objects / forts + 1; ++k, ++out.objects)
            f->SpawnEffectInHex(HexPos{uint32_t(10 + k), 15}, 1, 5.0f);
    }
    *started = out;
    return true;
}

// Ends a started game through its own end, then undoes what the start, the
// data set and the clock set up.
inline void EndGame(bool started) {
    if (started) {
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

}  // namespace velmora::bench_game
