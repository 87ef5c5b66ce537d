// The world targets' surroundings (header only): a scratch game folder on
// the real file layer, a headless display for the models, the unit data
// file, a palette sheet for the radar's map, and the routines that write a
// small world of every kind of object with the test writers, load it as a
// game start does (models.txt, models, the four layer files, collision
// shapes and their caches, sector maps, object cells, link graph, wind,
// ground tile map and mask, radar map) and free all of it again.
#pragma once

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <filesystem>
#include <string>
#include <vector>

#include "file_bundle.h"
#include "frontend/front_end_state.h"
#include "game/game_choices.h"
#include "game/unit_data.h"
#include "gameui/art/gui_art.h"
#include "gameui/radar/radar.h"
#include "host/system/host_window.h"
#include "host/system/message_box.h"
#include "platform/base/clock.h"
#include "platform/base/game_random.h"
#include "platform/file/file_system.h"
#include "scene/footprint/view_footprint.h"
#include "render/framework/d3d_app.h"
#include "render/framework/display_flags.h"
#include "render/material/material_record.h"
#include "render/model/model_list.h"
#include "render/model/model_records.h"
#include "render/model/model_slots.h"
#include "render/texture/texture_record.h"
#include "support/gamedata_writer.h"
#include "support/headless_viewport.h"
#include "support/layer_file_writer.h"
#include "support/model_file_writer.h"
#include "support/models_txt_writer.h"
#include "support/tilemap_writer.h"
#include "unit/structure_health.h"
#include "unit/world_structures.h"
#include "world/link_graph.h"
#include "world/sector_maps.h"
#include "world/wind_field.h"
#include "world/world_loading.h"
#include "world/world_model.h"

namespace velmora::fuzz {

inline constexpr const char* kFuzzWorld = ".\\worlds\\fuzz";
inline constexpr const char* kFuzzWorldFolder = "worlds/fuzz";
inline constexpr int kFuzzMission = 3;

class WorldFuzzEnv {
public:
    WorldFuzzEnv() {
        root_ = ScratchFolder();
        if (root_.empty() || !FileSystem::Create(root_)) std::abort();
        SetClock(&clock_);
        SetWindowSystem(&windows_);
        const WindowHandle window = windows_.CreateMainWindow("Velmora", 640, 480, true, nullptr);
        D3DAppInfo* info = nullptr;
        if (test::OpenHeadlessDisplay(window, 0, 16, test::CreateAspectViewport, &info) != 1) std::abort();
        Use16BitTextures = 1;
        SetHeadlessMessageBoxAnswerer([](const char*, const char*, uint32_t) { return 1; });
        test::GameDataWriter data;
        data.AddWorld(data.AddString("Nothing"));
        data.WriteTo(root_);
        if (LoadUnitDataFile() != 0) std::abort();
        TheFortTuning().At(0x19c) = 30.0f;  // gate height
        TheFortTuning().At(0x1a8) = 0.0f;   // ground level
        // The radar draws its map in the interface's palette.
        uint8_t palette[768];
        for (int i = 0; i < 768; ++i) palette[i] = uint8_t(i * 7);
        GuiSheets[0] = new GuiSheet(1, 1, palette);
        InitWorld();
        WorldDirectory = kFuzzWorld;
        MissionScriptNumber = kFuzzMission;
        SetupGameFlag = 0;
        NetworkGameFlag = 0;
        AlternateViewSwitch = 0;
    }
    ~WorldFuzzEnv() {
        ReleaseWorld();
        delete GuiSheets[0];
        GuiSheets[0] = nullptr;
        FreeUnitDataWorldEntries();
        FreeUnitDataStrings();
        SetHeadlessMessageBoxAnswerer(nullptr);
        D3DAppCleanup();
        FileSystem::Destroy();
        SetWindowSystem(nullptr);
        SetClock(nullptr);
    }
    WorldFuzzEnv(const WorldFuzzEnv&) = delete;
    WorldFuzzEnv& operator=(const WorldFuzzEnv&) = delete;

    const std::string& Root() const { return root_; }
    std::string WorldFolder() const { return root_ + "/" + kFuzzWorldFolder; }

    // Loads the world of the folder as a game start does.
    void LoadTheWorld() {
        GameSrand(1234);
        InitWorld();
        const char* folders[] = {kFuzzWorld, nullptr};
        LoadWorld(folders);
        BuildWindField();
        InitRadar();
    }

    // Frees the world, its models and everything made from them, so that
    // the next input starts as the first did.
    void ReleaseWorld() {
        delete RadarSheet;
        RadarSheet = nullptr;
        TheViewFootprint.Reset();
        ClearSectorMaps();
        FreeWorld();
        for (StructureHealth* h : StructureHealthRecords) delete h;
        StructureHealthRecords.clear();
        FreeWorldBanks();
        FreeModelTable(WorldModelTable, kWorldModelCount);
        for (ModelSlot& s : WorldModelBank) s = ModelSlot{};
        ModelTypeCount = 0;
        WorldModelSlotCount = 0;
        ModelInstance::FreeVertexPositions(&GroundInstance);
        GroundInstance.model = nullptr;
        GroundInstancePointer = nullptr;
        FreeAllModels();
        FreeMaterialList(&MaterialList);
        FreeTextureList(&TextureList);
    }

private:
    std::string root_;
    HeadlessWindowSystem windows_;
    ManualClock clock_{1000};
};

// The small world every world target starts from: a mountain, a ledge, an
// ore field, a building, a silo, a jump gate, a wind, clouds and the
// ground with its tile map, placed on the four layers, with named link
// points and a parent link.
inline std::vector<BundledFile> SeedWorldFiles() {
    std::vector<BundledFile> files;
    auto add = [&files](const std::string& name, std::vector<uint8_t> bytes) {
        files.push_back({name, std::move(bytes)});
    };
    auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    add("models.txt", text(test::WriteModelsTxt({{"mountain", "pyr", "Pyr"},
                                                  {"ledge", "box", "Slab"},
                                                  {"ore", "pyr", "Ore"},
                                                  {"building", "box", "Box"},
                                                  {"silo", "box", "Silo"},
                                                  {"jumpgate", "gate", "Gate"},
                                                  {"wind", "box", "Wind"},
                                                  {"cloud", "box", "Puff"},
                                                  {"nav", "box", "Nav"},
                                                  {"ground", "box", "tiles.map"}})));
    std::vector<ModelVertexDesc> v(5);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) v[size_t(i)].x = corners[i][0], v[size_t(i)].z = corners[i][1];
    v[4].y = 1.5f;
    const ModelDesc pyramid = SingleRecordModel(PlainMaterial("rock", 0.5f, 0.5f, 0.5f), v,
                                                            {{0, 4, 1, 0}, {1, 4, 2, 0}, {2, 4, 3, 0}, {3, 4, 0, 0}});
    std::vector<uint8_t> bytes;
    if (!WriteUnt(pyramid, &bytes)) std::abort();
    add("pyr.UNT", bytes);
    if (!WriteUnt(CubeModel(), &bytes)) std::abort();
    add("box.UNT", bytes);
    if (!WriteUnt(GateModel(), &bytes)) std::abort();
    add("gate.UNT", bytes);

    auto object = [](float x, float y, float z, float scale, uint32_t model) {
        test::LayerObjectSpec s;
        s.position[0] = x, s.position[1] = y, s.position[2] = z;
        s.scale[0] = s.scale[1] = s.scale[2] = scale;
        s.rotation[1] = 0.5f;
        s.modelIndex = model;
        return s;
    };
    test::LayerObjectSpec mountain = object(400, 0, 0, 40, 0), ledge = object(700, 20, -300, 30, 1),
                          ore = object(400, 0, 300, 20, 2), box = object(-300, 10, 200, 10, 3),
                          silo = object(-250, 10, 150, 10, 4), gate = object(0, 0, 360, 1, 5),
                          wind = object(0, 0, 100, 600, 6), cloud = object(100, 300, 100, 50, 7);
    ledge.scale[1] = 5.0f;
    wind.label = "150000";
    mountain.label = "Peak";
    box.label = "Pad";
    gate.label = "Gate";
    silo.parent = 3;
    const std::vector<std::string> names = {"Pyr", "Slab", "Ore", "Box", "Silo", "Gate", "Wind", "Puff"};
    add("world.lay", test::LayerFileWriter()
                         .Objects({mountain, ledge, ore, box, silo, gate, wind, cloud})
                         .Names(names)
                         .End(uint32_t(names.size()), 16)
                         .Bytes());
    test::LayerObjectSpec a = object(-600, 0, -600, 1, 0), b = object(600, 0, -600, 1, 0),
                          c = object(0, 0, 700, 1, 0);
    a.label = "west^point";
    b.label = "east^point";
    add("worldp.lay", test::LayerFileWriter()
                          .Objects({a, b, c})
                          .Names({"Nav"})
                          .Graph(3, {0, 1, 2, 0, 1, 2, 0, 1, 2}, {0, 1200, 1600, 1200, 0, 1600, 1600, 1600, 0})
                          .End(1, 45)
                          .Bytes());
    add("mission3.lay",
        test::LayerFileWriter().Objects({object(-400, 10, -200, 10, 3)}).Names({"Box"}).End(1, 16).Bytes());
    test::LayerObjectSpec start = object(-500, 0, 500, 1, 0);
    start.label = "start^one";
    add("point3.lay", test::LayerFileWriter().Objects({start}).Names({"Nav"}).End(1, 16).Bytes());

    test::TilemapFileSpec tiles;
    tiles.width = 8;
    tiles.height = 8;
    for (int i = 0; i < 64; ++i) tiles.rows.push_back(uint8_t(1 + i * 5));
    add("tiles.map", test::BuildTilemapFile(tiles));
    return files;
}

// Keeps the names models.txt gives from leaving the world's folder: the
// game reads only its own worlds, but a fuzz input must not reach the
// machine's files (a device that never ends, say).
inline void KeepNamesInFolder(std::vector<BundledFile>& files) {
    for (BundledFile& f : files) {
        if (strcasecmp(f.name.c_str(), "models.txt") != 0) continue;
        for (size_t i = 0; i + 1 < f.bytes.size(); ++i)
            if (f.bytes[i] == '.' && f.bytes[i + 1] == '.') f.bytes[i] = '_';
    }
}

}  // namespace velmora::fuzz
