// The data set the whole-game benchmarks play on: a plain and two pyramid
// mountains, the interface sheets, the ground textures, two unit rows (a
// small gun and the command unit), and a mission that creates the given
// number of fortresses of the design "big" (210 hexes, 12 units), placed by
// the benchmark. Header only: every bench/*.cpp is a program of its own.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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

template <class Place>
void WriteData(const TempDir& dir, int forts, Place place) {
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
    ScriptAssembler ai;
    ai.Label("top").Emit("yield").Emit("jump", {Code("top")});
    dir.Write("aiscript/ai_fort/fortai.bin", ai.Bytes());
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

}  // namespace velmora::bench_game
