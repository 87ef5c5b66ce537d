#include "demo_builder.h"

#include <algorithm>

#include "render/palette/world_table.h"
#include "support/file_art_fixture.h"
#include "support/front_end_data_set.h"
#include "support/layer_file_writer.h"
#include "support/script_writer.h"

namespace velmora::demo {

namespace {

// The builder's world is the fortress world, the last row of the table.
constexpr int kBuilderWorld = kWorldCount - 1;
// Where the design stands: off the world's middle, turned.
constexpr float kFortX = -640.0f, kFortZ = 720.0f, kFortHeading = 0.8f;
// The position and heading variables of the fortress just created.
constexpr uint16_t kVarFortX = 0x5d, kVarFortZ = 0x5f, kVarFortHeading = 0x5b;

// The start menu's panel: the front end's panel colour inside a light
// frame.
std::vector<uint16_t> StartPanel(const DisplayRect& r) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    std::vector<uint16_t> p(size_t(w) * size_t(h), test::kDataPanel);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) p[size_t(y * w + x)] = 0x7FFF;
    return p;
}

}  // namespace

void AddDemoBuilder(std::map<std::string, std::vector<uint8_t>>& files) {
    using namespace test;
    ScriptAssembler m;
    m.Label("setup").Emit("yield");
    // The player's fortress (kind 0, player 0: the view follows it) from
    // the "human" design, then placed.
    m.Label("start");
    m.Emit("create_str_packed_sel", {Str("human"), U8(0x00), Sel(0), Sel(3)});
    m.Emit("copy_fort", {Sel(1), Sel(3)});
    m.Emit("set_f32", {Var(kVarFortX), F32(kFortX)}).Emit("set_f32", {Var(kVarFortZ), F32(kFortZ)});
    m.Emit("set_f32", {Var(kVarFortHeading), F32(kFortHeading)});
    m.Emit("yield");
    m.Label("tick").Emit("wait_i8", {I8(100)}).Emit("jump", {Code("tick")});
    m.Entry(0, "setup").Entry(1, "start").Entry(2, "tick");
    std::string folder = WorldTable[kBuilderWorld].aiScriptFolder;
    if (folder.rfind(".\\", 0) == 0) folder.erase(0, 2);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    files[folder + "/mission0.bin"] = m.Bytes();
    // The world's load reads the mission's layers too: empty ones.
    std::string world = WorldTable[kBuilderWorld].worldFolder;
    if (world.rfind(".\\", 0) == 0) world.erase(0, 2);
    std::replace(world.begin(), world.end(), '\\', '/');
    files[world + "/mission0.LAY"] = test::LayerFileWriter().End().Bytes();
    files[world + "/point0.LAY"] = test::LayerFileWriter().End().Bytes();

    // The file art: the save and load dialogs and the question boxes the
    // builder asks with, beside the start menu's panel.
    test::FileArtPlaces places;
    places.startPanel = test::FrontEndPlaces().panel;
    places.startPanelPixels = StartPanel(places.startPanel);
    places.captions = true;
    files["rdata/FileHi16.blk"] = test::FileArtBlock(places);
}

}  // namespace velmora::demo
