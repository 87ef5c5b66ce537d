// The demo data set: every file goes through the loader the game reads it
// with, served from the archive under the name the game opens, without an
// open failing or a look-up missing; the set is the same bytes each time,
// small, and a per-user copy keeps what the player made when it is
// brought up to date.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "demo_data_set.h"
#include "demo_valleys.h"
#include "demo_career_table.h"
#include "demo_skirmish.h"
#include "demo_world.h"
#include "fort/fort.h"
#include "fort/fort_file.h"
#include "frontend/builder/builder_panel_text.h"
#include "frontend/career/career_records.h"
#include "frontend/career/chronicle_device.h"
#include "frontend/file_dialog/file_dialog.h"
#include "frontend/file_dialog/file_dialog_art.h"
#include "frontend/front_end_state.h"
#include "frontend/mission_map/mission_map_screen.h"
#include "frontend/score/score_display.h"
#include "frontend/score/score_rules.h"
#include "frontend/score/score_screen_services.h"
#include "frontend/score_screen.h"
#include "frontend/settings.h"
#include "gameui/art/gui_art.h"
#include "gameui/art/gui_sheet.h"
#include "gameui/gui_layout.h"
#include "gameui/gui_layout_data.h"
#include "frontend/setup/last_setup.h"
#include "frontend/setup/setup_briefing.h"
#include "frontend/setup/setup_checks.h"
#include "frontend/setup/setup_fort_fault.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/setup/setup_text_fields.h"
#include "gui/dialog/modal_box.h"
#include "gui/menu/menu_list_entry.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "gui/art/art_block.h"
#include "gui/art/art_file_cache.h"
#include "menu/menu_element.h"
#include "menu/menu_file.h"
#include "host/video/host_video.h"
#include "menu/menu_screen.h"
#include "gui/menu/scrub_string_lists.h"
#include "gui/text/font_manager.h"
#include "gui/text/font_table.h"
#include "platform/base/clock.h"
#include "platform/base/run_log.h"
#include "platform/file/file_system.h"
#include "platform/file/find_data_file.h"
#include "platform/file/read_whole_file.h"
#include "platform/sound/sound_bank.h"
#include "platform/sound/sound_environment.h"
#include "platform/sound/sound_sample.h"
#include "render/math/view_matrices.h"
#include "render/palette/world_palette.h"
#include "render/palette/world_table.h"
#include "support/font_block_writer.h"
#include "support/fort/model_folder.h"
#include "support/gui_test_display.h"
#include "support/temp_dir.h"
#include "image/image_file.h"
#include "render/model/model_tokens.h"
#include "render/model/read_model_file.h"
#include "script/script_image.h"
#include "world/layer_file.h"
#include "world/world_model.h"
#include "host/d3d/d3d_constants.h"
#include "host/d3d/execute_buffer.h"
#include "render/model/model_records.h"
#include "game/fort_tuning.h"
#include "render/fog/fog_controller.h"
#include "render/instance/draw_model_instance.h"
#include "render/instance/lod_object.h"
#include "render/instance/model_instance.h"
#include "render/material/material_record.h"
#include "render/texture/texture_record.h"
#include "world/tilemap.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The set written once for the suite (lh5 packing takes a while under the
// sanitizers); its writing time is printed.
class DemoDataSetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new test::TempDir();
        folder_ = dir_->Path() + "/demo";
        const auto start = std::chrono::steady_clock::now();
        ok_ = demo::WriteDemoDataSet(folder_, &reason_);
        seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("demo data set written in %.1f s\n", seconds_);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(ok_) << reason_; }
    // Mounts the set and opens its two font blocks for a test of the front
    // end's screens (undone by ReleaseFontsAndStrings).
    static void OpenSetFonts(ArtBlock& a, ArtBlock& b) {
        ASSERT_NE(FileSystem::Create(folder_), nullptr);
        ASSERT_TRUE(a.Open(".\\rdata\\Font16A.blk"));
        ASSERT_TRUE(b.Open(".\\rdata\\Font16B.blk"));
    }
    // What a test of the front end's screens took on the set's fonts and
    // string lists goes back, and the file system with them.
    static void ReleaseFontsAndStrings(ArtBlock& a, ArtBlock& b) {
        for (ScrubStringPage& page : ScrubStringLists) {
            FreeScrubStringLists(page);
            page = nullptr;
        }
        TheFontManager = nullptr;
        a.Release();
        b.Release();
        CloseArtBlockFile();
        FileSystem::Destroy();
    }

    static test::TempDir* dir_;
    static std::string folder_;
    static bool ok_;
    static std::string reason_;
    static double seconds_;
};
test::TempDir* DemoDataSetTest::dir_ = nullptr;
std::string DemoDataSetTest::folder_;
bool DemoDataSetTest::ok_ = false;
std::string DemoDataSetTest::reason_;
double DemoDataSetTest::seconds_ = 0;

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

TEST_F(DemoDataSetTest, EveryFileLoadsThroughTheGamesLoaderFromTheArchive) {
    const fs::path log = fs::path(dir_->Path()) / "run.log";
    SetRunLogPath(log.string());
    ASSERT_NE(FileSystem::Create(folder_), nullptr);
    EXPECT_EQ(FileSystem::Create(folder_)->ArchiveCount(), 1u);
    GameSoundEnvironment sound;
    int loaded = 0;
    for (const demo::DemoFile& f : demo::ComposeDemoFiles()) {
        SCOPED_TRACE(f.path);
        const std::string& name = f.member;
        if (name.empty()) {
            // Loose: the settings defaults and the fortress designs.
            if (f.path == "Default.str") {
                SettingsRecord record;
                EXPECT_EQ(LoadSettingsFile(&record, "Default.str"), 1);
            } else if (EndsWith(f.path, ".for")) {
                GameFile* file = GameFileSystem()->OpenFile(f.path.c_str(), "rb", __FILE__, __LINE__);
                ASSERT_NE(file, nullptr);
                FortFileImage image;
                EXPECT_TRUE(ReadFortFile(&image, file));
                EXPECT_EQ(image.droppedOnRead, 0u);
                EXPECT_GE(image.units.size(), 1u);
                GameFileSystem()->CloseFile(&file);
            } else if (EndsWith(f.path, ".fmv")) {
                // Through the host's decoder, as the video player opens it:
                // every frame decodes and the picture moves, and each frame
                // is a picture: many colours, not washed to white (the
                // career's late films once were, by their palettes).
                std::string error;
                std::unique_ptr<HostVideo> video = OpenHostVideo((folder_ + "/" + f.path).c_str(), &error);
                ASSERT_NE(video, nullptr) << error;
                EXPECT_GT(video->FrameCount(), 1);
                std::vector<uint8_t> pixels(size_t(video->Width()) * size_t(video->Height()));
                video->ToBuffer(pixels.data(), video->Width(), video->Height());
                int frames = 0, changed = 0;
                for (; frames < video->FrameCount(); ++frames) {
                    video->DoFrame();
                    while (video->ToBufferRect()) ++changed;
                    const uint8_t* rgb = video->Palette();
                    std::set<uint32_t> colours;
                    size_t white = 0;
                    for (const uint8_t p : pixels) {
                        const uint8_t* c = rgb + size_t(p) * 3;
                        colours.insert(uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2]);
                        white += c[0] >= 235 && c[1] >= 235 && c[2] >= 235;
                    }
                    EXPECT_GE(colours.size(), 32u) << "frame " << frames;
                    EXPECT_LE(white, pixels.size() / 8) << "frame " << frames << " is washed to white";
                    video->NextFrame();
                }
                EXPECT_GT(changed, frames / 2);
            } else {
                ADD_FAILURE() << "no loader checks the loose " << f.path;
            }
            ++loaded;
            continue;
        }
        EXPECT_TRUE(GameFileSystem()->IsArchived(name.c_str()));
        if (EndsWith(name, ".blk")) {
            ArtBlock block;
            ASSERT_TRUE(block.Open(name.c_str()));
            ASSERT_GT(block.EntryCount(), 0);
            for (int32_t i = 0; i < block.EntryCount(); ++i) {
                if (block.Entry(i).size > 0) {
                    EXPECT_NE(block.LoadIndex(i), nullptr) << "entry " << i;
                }
            }
        } else if (EndsWith(name, "scrub.bin")) {
            for (int page = 0; page < 4; ++page) {
                ScrubStringPage lists = LoadScrubStringLists(page);
                ASSERT_NE(lists, nullptr) << "page " << page;
                EXPECT_GT(ScrubListCount(lists), 0);
                FreeScrubStringLists(lists);
            }
            std::vector<uint8_t> image;
            ASSERT_TRUE(ReadWholeFile(name, &image, "test"));
            for (int32_t m = 0; m < 4; ++m) {
                CareerRecord record;
                std::string error;
                EXPECT_TRUE(ReadCareerRecord(image.data(), image.size(), m, &record, &error)) << error;
                EXPECT_GT(record.pageCount, 0u);
            }
        } else if (EndsWith(name, "menu.bin")) {
            std::unique_ptr<MenuFileImage> menu = LoadMenuFile();
            ASSERT_NE(menu, nullptr);
            std::string fault;
            EXPECT_TRUE(BuildMenuScreens(menu->data(), menu->size(), &fault)) << fault;
            FreeMenuScreens();
        } else if (EndsWith(name, "gamedata.bin")) {
            GameFile* file = GameFileSystem()->OpenFile(name.c_str(), "rb", __FILE__, __LINE__);
            ASSERT_NE(file, nullptr);
            char message[256] = {};
            EXPECT_EQ(ReadUnitDataFile(*file, name.c_str(), message, sizeof message), 0) << message;
            GameFileSystem()->CloseFile(&file);
        } else if (EndsWith(name, ".bin") && name.find("sound") != std::string::npos) {
            GameFile* file = GameFileSystem()->OpenFile(name.c_str(), "rb", __FILE__, __LINE__);
            ASSERT_NE(file, nullptr);
            SoundBankData bank;
            EXPECT_EQ(ReadSoundBank(*file, bank), SoundBankError::kNone);
            GameFileSystem()->CloseFile(&file);
            ASSERT_FALSE(bank.entries.empty());
            // Every sample the bank names is found and opens as a sample.
            for (const SampleEntry& e : bank.entries) {
                const std::string path = FindDataFile(e.name.c_str(), kSampleFolders, kSampleExtensions);
                OpenedSoundFile opened;
                EXPECT_TRUE(OpenSoundFile(sound, path, opened)) << e.name << " as " << path;
                if (opened.file) sound.CloseFile(opened.file);
            }
        } else if (EndsWith(name, ".wav") || EndsWith(name, ".web")) {
            SoundFormat format;
            EXPECT_TRUE(ReadSoundFormat(sound, name, format));
            EXPECT_GT(GetWaveDataSize(sound, name), 0u);
        } else if (EndsWith(name, ".col")) {
            // Loaded for every world whose row names it: the file's colours
            // replace the default ramp.
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(ReadWholeFile(name, &bytes, "test"));
            ASSERT_EQ(bytes.size(), kWorldPaletteFileSize);
            int worlds = 0;
            for (int32_t w = 0; w < kWorldCount; ++w) {
                if (!EndsWith(name, std::string(WorldTable[w].modelFolders[0]).substr(1) + "\\" +
                                        WorldTable[w].paletteFile))
                    continue;
                WorldIndex = w;
                PaletteEntry table[Palette::kEntries];
                LoadWorldPalette(*GameFileSystem(), table);
                EXPECT_EQ(table[200].red, bytes[600]) << "world " << w;
                EXPECT_EQ(table[200].blue, bytes[602]) << "world " << w;
                ++worlds;
            }
            EXPECT_GT(worlds, 0);
            WorldIndex = 0;
        } else if (EndsWith(name, ".bin") && name.find("aiscript") != std::string::npos) {
            GameFile* file = GameFileSystem()->OpenFile(name.c_str(), "rb", __FILE__, __LINE__);
            ASSERT_NE(file, nullptr);
            ScriptImage image;
            float version = 0;
            EXPECT_EQ(ReadScriptImage(file, image, &version), ScriptReadError::None);
            GameFileSystem()->CloseFile(&file);
        } else if (EndsWith(name, ".lay") || EndsWith(name, ".LAY")) {
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(ReadWholeFile(name, &bytes, "test"));
            NamedPoint points[20];
            EXPECT_GE(ScanLinkLabelBytes(bytes.data(), bytes.size(), points, 20), 0);
        } else if (EndsWith(name, ".for")) {
            // The missions' fortresses: every unit kept.
            GameFile* file = GameFileSystem()->OpenFile(name.c_str(), "rb", __FILE__, __LINE__);
            ASSERT_NE(file, nullptr);
            FortFileImage image;
            EXPECT_TRUE(ReadFortFile(&image, file));
            EXPECT_EQ(image.droppedOnRead, 0u);
            EXPECT_GT(image.units.size(), 1u);
            GameFileSystem()->CloseFile(&file);
        } else if (EndsWith(name, "\\ground") || EndsWith(name, ".msk")) {
            // The ground's tile map and its mask.
            Tilemap map;
            EXPECT_EQ(map.Load(name.c_str(), 2), 1);
            EXPECT_GT(map.tilesAcross, 0);
        } else if (EndsWith(name, ".gif") || EndsWith(name, ".lbm")) {
            ImageFile* image = LoadImageFile(nullptr, name.c_str());
            ASSERT_NE(image, nullptr);
            DestroyImageFile(image);
        } else if (EndsWith(name, ".unt") || EndsWith(name, ".UNT") || EndsWith(name, "models.txt")) {
            continue;  // read by the model loader in the test below
        } else {
            ADD_FAILURE() << "no loader checks " << name;
            continue;
        }
        ++loaded;
    }
    EXPECT_GT(loaded, 10);
    CloseArtBlockFile();  // the art blocks keep their last file open
    FileSystem::Destroy();
    SetRunLogPath("");
    // The loaders' own opens: every one served from the archive.
    const std::string lines = ReadText(log);
    EXPECT_NE(lines.find("\tarchive"), std::string::npos);
    // Only the loose files are served loose (the videos by the host's
    // decoder).
    size_t looseFiles = 0;
    for (const demo::DemoFile& f : demo::ComposeDemoFiles()) {
        if (!f.member.empty()) continue;
        ++looseFiles;
        const std::string file = f.path.substr(f.path.find_last_of('/') + 1);
        EXPECT_NE(lines.find(file + "\tloose"), std::string::npos) << file;
    }
    size_t looseOpens = 0;
    for (size_t at = lines.find("\tloose\n"); at != std::string::npos; at = lines.find("\tloose\n", at + 1))
        ++looseOpens;
    EXPECT_EQ(looseOpens, looseFiles) << lines;
    EXPECT_EQ(lines.find("\tfailed"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("miss\t"), std::string::npos) << lines;
}

// The models, on a headless display (their materials and textures go to
// the device), and the worlds' model lists through the world load.
TEST_F(DemoDataSetTest, EveryModelLoads) {
    test::TestModelFolder display;
    ASSERT_TRUE(display.Ready());
    ASSERT_NE(FileSystem::Create(folder_), nullptr);
    const fs::path log = fs::path(dir_->Path()) / "models.log";
    SetRunLogPath(log.string());
    int models = 0;
    for (const demo::DemoFile& f : demo::ComposeDemoFiles()) {
        if (!EndsWith(f.member, ".unt") && !EndsWith(f.member, ".UNT")) continue;
        SCOPED_TRACE(f.path);
        const ModelKind kind = f.path.find("models/units/") == 0 ? kModelKindUF : kModelKindMF;
        EXPECT_NE(ReadModelFile(f.member.c_str(), kind, KindOptions(kind)), nullptr);
        ++models;
    }
    SetRunLogPath("");
    EXPECT_GT(models, 20);
    const std::string lines = ReadText(log);
    EXPECT_EQ(lines.find("miss\t"), std::string::npos) << lines;
}

// A converted model finds each material in a file of the material's name
// in its folder, and the file system matches names without regard to case:
// two materials of one folder whose names differ only in case would share
// the file the first conversion wrote, and the other model would wear the
// first one's colours from the second start on. Every model read again
// from its converted files opens each material under the exact name of a
// file its folder holds.
TEST_F(DemoDataSetTest, EveryConvertedModelReadsItsOwnMaterials) {
    test::TestModelFolder display;
    ASSERT_TRUE(display.Ready());
    ASSERT_NE(FileSystem::Create(folder_), nullptr);
    const std::vector<demo::DemoFile> files = demo::ComposeDemoFiles();
    auto readAll = [&] {
        for (const demo::DemoFile& f : files) {
            if (!EndsWith(f.member, ".unt") && !EndsWith(f.member, ".UNT")) continue;
            SCOPED_TRACE(f.path);
            const ModelKind kind = f.path.find("models/units/") == 0 ? kModelKindUF : kModelKindMF;
            EXPECT_NE(ReadModelFile(f.member.c_str(), kind, KindOptions(kind)), nullptr);
        }
    };
    readAll();  // converts what an earlier test has not
    const fs::path log = fs::path(dir_->Path()) / "materials.log";
    SetRunLogPath(log.string());
    readAll();
    SetRunLogPath("");
    std::istringstream lines(ReadText(log));
    int materials = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("open\trb\t", 0) != 0) continue;
        std::string name = line.substr(8, line.find('\t', 8) - 8);
        if (!EndsWith(name, ".mat")) continue;
        ++materials;
        if (name.rfind(".\\", 0) == 0) name.erase(0, 2);
        std::replace(name.begin(), name.end(), '\\', '/');
        EXPECT_TRUE(fs::is_regular_file(fs::path(folder_) / name)) << line;
    }
    EXPECT_GT(materials, 10);
}

// The world's models keep their look through the editor's (and the
// builder's) view: that view's fog rewrites the vertex colours of every
// model placed in the world (white, no haze), and the game's haze never
// writes them back. A world model's colours and shades are in its
// texture, drawn over its vertices: each keeps the vertex colours it
// loaded with across a draw in that fog, and every material of the
// world's models has a texture.
TEST_F(DemoDataSetTest, TheWorldsModelsKeepTheirLookThroughTheEditorsFog) {
    test::TestModelFolder display;
    ASSERT_TRUE(display.Ready());
    ASSERT_NE(FileSystem::Create(folder_), nullptr);
    const int32_t fogMode = FogControllerMode();
    const uint8_t byDistance = LodByDistance;
    LodByDistance = 0;  // as in the editor: every model drawn, however far
    auto colours = [](const Model* model) {
        std::vector<uint32_t> out;
        for (uint32_t slot = 0; slot < model->SlotCount(); ++slot) {
            const BufferRecord* records = model->recordLists ? model->recordLists[slot] : nullptr;
            for (uint32_t r = 0; records && r < model->recordCounts[slot]; ++r) {
                HostExecuteBuffer* buffer = records[r].handle.Get();
                ExecuteData data;
                if (!buffer || buffer->GetExecuteData(&data) != kD3dOk) continue;
                for (uint32_t i = 0; i < data.vertexCount; ++i) {
                    const size_t at = size_t(data.vertexOffset) + size_t(i) * 32 + 16;
                    if (at + 4 > size_t(buffer->Size())) break;
                    uint32_t c;
                    std::memcpy(&c, buffer->Bytes() + at, 4);
                    out.push_back(c);
                }
            }
        }
        return out;
    };
    int models = 0;
    for (const demo::DemoFile& f : demo::ComposeDemoFiles()) {
        if (f.path.find("models/") != 0 || f.path.find("models/units/") == 0 || !EndsWith(f.path, ".UNT")) continue;
        SCOPED_TRACE(f.path);
        Model* model = ReadModelFile(f.member.c_str(), kModelKindMF, KindOptions(kModelKindMF));
        ASSERT_NE(model, nullptr);
        ModelInstance instance;
        instance.model = model;
        ASSERT_EQ(ModelInstance::CacheVertexPositions(&instance), 1);
        const std::vector<uint32_t> loaded = colours(model);
        ASSERT_FALSE(loaded.empty());
        FogControllerSetMode(3, -1.0f, -1.0f);
        EXPECT_EQ(DrawModelInstance(&instance, 1, 0), 1);
        FogControllerSetMode(2, -1.0f, -1.0f);
        EXPECT_EQ(DrawModelInstance(&instance, 1, 0), 1);
        EXPECT_EQ(colours(model), loaded) << "the editor's fog changed the model's colours";
        ModelInstance::FreeVertexPositions(&instance);
        ++models;
    }
    EXPECT_GE(models, 7);
    int materials = 0;
    for (const MaterialRecord* m = MaterialList; m; m = m->next, ++materials) {
        SCOPED_TRACE(m->name ? m->name : "(no name)");
        ASSERT_NE(m->texture, nullptr);
        EXPECT_GT(m->texture->frameCount, 0);
    }
    EXPECT_GE(materials, 7);
    LodByDistance = byDistance;
    FogControllerSetMode(fogMode, -1.0f, -1.0f);
    FileSystem::Destroy();
}

// The valley's relief. The world's ground is the plane y = 0 (its patches
// carry no height), so relief is placed models: the mounds, drawn models
// without a collider. Each must stand on the ground (its model's lowest
// point on y = 0, nothing under the ground, its placement at y = 0), rise
// clearly above it, stay below the fortresses' flight height (nothing stops
// a fortress at a mound) and keep clear of the starts, inside the world
// square. The model through the model loader, the placements through the
// layer reader.
TEST_F(DemoDataSetTest, TheValleysReliefStandsOnTheGroundBelowTheFortressesFlight) {
    test::TestModelFolder display;
    ASSERT_TRUE(display.Ready());
    ASSERT_NE(FileSystem::Create(folder_), nullptr);
    ASSERT_EQ(LoadUnitDataFile(), 0);
    const float flight = TheFortTuning().FlightHeight();
    // Every world's mounds are of one shape (their colour is the valley's).
    std::string mound;
    std::map<int, std::string> layers;
    for (const demo::DemoFile& f : demo::ComposeDemoFiles()) {
        if (EndsWith(f.path, "/mound.UNT") && mound.empty()) mound = f.member;
        for (int w = 0; w < kWorldCount; ++w)
            if (f.path == demo::SetPathOf(WorldTable[w].worldFolder) + "/world.lay") layers[w] = f.member;
    }
    ASSERT_FALSE(mound.empty());
    ASSERT_EQ(int(layers.size()), kWorldCount);
    Model* model = ReadModelFile(mound.c_str(), kModelKindMF, KindOptions(kModelKindMF));
    ASSERT_NE(model, nullptr);
    float low = 1e9f, high = -1e9f, reach = 0.0f;
    int vertices = 0;
    for (uint32_t slot = 0; slot < model->SlotCount(); ++slot) {
        const BufferRecord* records = model->recordLists ? model->recordLists[slot] : nullptr;
        for (uint32_t r = 0; records && r < model->recordCounts[slot]; ++r) {
            HostExecuteBuffer* buffer = records[r].handle.Get();
            ASSERT_NE(buffer, nullptr);
            ExecuteData data;
            ASSERT_EQ(buffer->GetExecuteData(&data), kD3dOk);
            for (uint32_t i = 0; i < data.vertexCount; ++i) {
                const size_t at = size_t(data.vertexOffset) + size_t(i) * 32;
                ASSERT_LE(at + 12, size_t(buffer->Size()));
                float p[3];
                std::memcpy(p, buffer->Bytes() + at, sizeof p);
                low = std::min(low, p[1]);
                high = std::max(high, p[1]);
                reach = std::max(reach, std::sqrt(p[0] * p[0] + p[2] * p[2]));
                ++vertices;
            }
        }
    }
    EXPECT_GT(vertices, 8);
    EXPECT_EQ(low, 0.0f) << "a mound stands on the ground plane";
    EXPECT_GT(high, 0.0f);

    for (const auto& [world, layer] : layers) {
        SCOPED_TRACE(demo::DemoValleyOf(world).name);
        InitWorld();
        ModelTypeCount = 0;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadWholeFile(layer, &bytes, "test"));
        ASSERT_EQ(ReadLayerBytes("world", 0, bytes.data(), bytes.size()), 1);
        // The places fortresses start from: the skirmish's in the first
        // valley, the career's missions' in theirs.
        std::vector<std::pair<float, float>> starts;
        if (world == 0)
            for (const demo::DemoPlace& start : demo::DemoStartPlaces()) starts.push_back({start.x, start.z});
        for (const demo::CareerMission& m : demo::CareerMissions())
            if (demo::CareerWorld(m.mission) == world) starts.push_back({m.layout.start.x, m.layout.start.z});
        int mounds = 0;
        for (const WorldObject* o = WorldLayers[0].objects; o; o = o->next) {
            if (std::strcmp(ModelTypes[o->modelType].name, "Mound") != 0) continue;
            ++mounds;
            SCOPED_TRACE(::testing::Message() << "the mound at " << o->position[0] << ", " << o->position[2]);
            EXPECT_EQ(o->position[1], 0.0f);
            EXPECT_EQ(o->scale[0], o->scale[1]);
            EXPECT_EQ(o->scale[2], o->scale[1]);
            const float top = high * o->scale[1], radius = reach * o->scale[0];
            EXPECT_GE(top, 15.0f) << "relief that shows";
            EXPECT_LE(top, flight - 20.0f) << "a fortress flies over it";
            EXPECT_LE(std::max(std::abs(o->position[0]), std::abs(o->position[2])) + radius, 3000.0f);
            for (const auto& [x, z] : starts)
                EXPECT_GT(std::hypot(o->position[0] - x, o->position[2] - z), radius + 150.0f) << x << ", " << z;
        }
        EXPECT_EQ(mounds, int(demo::DemoValleyOf(world).mounds.size()));
        // Each deposit of the valley stands in the world as a hill of its
        // own resource (the kind that gives its resource), at its place.
        int deposits = 0;
        for (const demo::DemoDepositPlace& d : demo::DemoValleyOf(world).deposits)
            for (const WorldObject* o = WorldLayers[0].objects; o; o = o->next) {
                if (d.label != o->label) continue;
                ++deposits;
                EXPECT_STREQ(ModelTypes[o->modelType].name, demo::DemoDepositKindOf(d.resource).typeName) << d.label;
                EXPECT_EQ(o->position[0], d.x) << d.label;
                EXPECT_EQ(o->position[2], d.z) << d.label;
            }
        EXPECT_EQ(deposits, int(demo::DemoValleyOf(world).deposits.size()));
        EXPECT_GE(mounds, 2) << "a valley with relief";
        FreeWorld();
        ModelTypeCount = 0;
    }
    FileSystem::Destroy();
}

// The camera and the 3D view's projection of the game data: a fortress
// seen from its camera's first place has the ground under it and ahead of
// it inside the view, in front of the eye and before the far plane. (A
// record of zeros gives a projection of zeros, and nothing of the world
// reaches the screen.)
TEST_F(DemoDataSetTest, ItsCameraSeesTheGroundUnderAndAheadOfAFortress) {
    ASSERT_NE(FileSystem::Create(folder_), nullptr);
    ASSERT_EQ(LoadUnitDataFile(), 0);
    ManualClock clock{0};
    SetClock(&clock);
    FortList active, spare;
    auto made = std::make_unique<Fort>(&active, &spare);
    Fort* fort = made.get();
    fort->x = 640.0f;
    fort->z = -410.0f;
    fort->heading = 2.3f;
    fort->boundingRadius = 12.5f;
    PlayerView view;
    view.Attach(fort, true);
    TickIndex = 0;
    TheGameClock.ticks = 1;
    view.Update(0);
    const float yaw = view.cameraAngles[1];
    struct Point {
        const char* what;
        float x, y, z;
    } points[] = {
        {"under the fortress", fort->x, 0.0f, fort->z},
        {"the fortress at its flight height", fort->x, TheFortTuning().FlightHeight(), fort->z},
        {"ahead of the fortress", fort->x + 150.0f * std::sin(yaw), 0.0f, fort->z + 150.0f * std::cos(yaw)},
    };
    const float* m = CombinedMatrix.m;
    for (const Point& p : points) {
        SCOPED_TRACE(p.what);
        const float clip[4] = {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
                               p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14],
                               p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15]};
        ASSERT_GT(clip[3], 0.0f);
        EXPECT_LT(std::fabs(clip[0] / clip[3]), 0.9f);
        EXPECT_LT(std::fabs(clip[1] / clip[3]), 0.9f);
        EXPECT_GT(clip[2] / clip[3], 0.0f);
        EXPECT_LT(clip[2] / clip[3], 1.0f);
    }
    // The eye above the ground, nearer than the haze's end.
    EXPECT_GT(view.eye[1], 0.0f);
    EXPECT_LT(view.cameraDistance, 680.0f);
    SetClock(nullptr);
    FreeUnitDataWorldEntries();
    FreeUnitDataStrings();
    FileSystem::Destroy();
}

// What the completeness checks read: a failed open, a missing label and a
// missing string each leave their line.
TEST_F(DemoDataSetTest, TheRunLogNamesFailedOpensAndMissedLookUps) {
    const fs::path log = fs::path(dir_->Path()) / "misses.log";
    SetRunLogPath(log.string());
    ASSERT_NE(FileSystem::Create(folder_), nullptr);
    EXPECT_EQ(GameFileSystem()->OpenFile(".\\rdata\\absent.blk", "rb", __FILE__, __LINE__), nullptr);
    ArtBlock block;
    ASSERT_TRUE(block.Open(".\\rdata\\mart.blk"));
    EXPECT_FALSE(block.FindLabel("no such label"));
    EXPECT_EQ(block.LoadIndex(9999), nullptr);
    ScrubStringPage lists = LoadScrubStringLists(0);
    ASSERT_NE(lists, nullptr);
    ScrubStringLists[0] = lists;
    EXPECT_NE(ScrubString(lists, 18, 0), nullptr);
    EXPECT_EQ(ScrubString(lists, 18, 99), nullptr);
    ScrubStringLists[0] = nullptr;
    FreeScrubStringLists(lists);
    CloseArtBlockFile();  // the art blocks keep their last file open
    FileSystem::Destroy();
    SetRunLogPath("");
    const std::string lines = ReadText(log);
    EXPECT_NE(lines.find("open\trb\t.\\rdata\\absent.blk\tfailed\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("open\trb\t.\\rdata\\mart.blk\tarchive\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("miss\tlabel\t.\\rdata\\mart.blk\tno such label\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("miss\tlabel\t.\\rdata\\mart.blk\t#9999\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("miss\tstring\tpage 0\tlist 18 entry 99\n"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("list 18 entry 0"), std::string::npos) << lines;
}

// Every text the set-up screen shows on the set, drawn by the screen itself
// in both its kinds for every valley, with each of its pick lists open
// once: its string lists (teams, valleys, objective levels, options, its
// own words), the valleys' mission names and briefing, the slots' names,
// teams and fortresses, and its captions. A text the set lacks leaves a
// missed string in the run log, a character without a glyph in its font a
// missed glyph; the font under the mouse has every glyph the other has;
// the slots' and the mission panel's labels fit their controls.
TEST_F(DemoDataSetTest, TheSetUpScreenFindsEveryTextItShowsAndAGlyphForEachCharacter) {
    const fs::path log = fs::path(dir_->Path()) / "setup.log";
    std::error_code ec;
    fs::remove(log, ec);
    test::GuiTestDisplay display(640, 480, 16);
    ArtBlock a, b;
    ASSERT_NO_FATAL_FAILURE(OpenSetFonts(a, b));
    FontManager fonts(&a, &b);
    TheFontManager = &fonts;
    for (int page = 0; page < kScrubStartPages; ++page) ScrubStringLists[page] = LoadScrubStringLists(page);
    SetFortClassReader(ReadFortFileClass);
    // The set's unit data: the set-up judges each fortress as a battle would.
    ReloadGameTables();
    LastSetupRecord = new LastSetup();
    SetRunLogPath(log.string());
    const SetupControl game[] = {kControlValley, kControlMission, kControlObjective, kControlResources, kControlSkill};
    const SetupControl slot[] = {kControlTeam, kControlFort, kControlPlayerType};
    int screens = 0, picks = 0, briefings = 0, labels = 0;
    for (const int32_t row : {kSetupAgainstComputer, 0}) {
        for (uint32_t valley = 0; valley < uint32_t(kValleyCount); ++valley) {
            for (const uint32_t objective : {0u, 1u}) {
                SetupScreen s(row);
                s.valley = valley;
                ReloadMission(&s);
                s.objectiveKind = objective;
                DrawSetupScreen(&s);
                ++screens;
                // Each label stays in its control, clear of the label
                // beside it, in the font at rest and the one under the
                // mouse (drawn a few pixels in from the control's left).
                auto fits = [&](SetupControl control, int k, const std::string& text) {
                    const DisplayRect r = SetupControlRect(control, k);
                    for (const int font : {kSetupTextFont, 21}) {
                        ASSERT_EQ(fonts.SelectFont(font), 0);
                        EXPECT_LE(fonts.TextWidth(text.c_str()) + 5, r.right - r.left)
                            << "\"" << text << "\" in font " << font << " runs out of its control (slot " << k << ")";
                        ++labels;
                    }
                };
                for (int k = 0; k < kSetupSlotCount; ++k) {
                    fits(kControlTeam, k, s.slots[k].teamText);
                    fits(kControlFortClass, k, s.chosen[k].description);
                    fits(kControlFort, k, std::string("Fort: ") + s.chosen[k].name);
                    // What a slot says when the mission's fortress would
                    // not be fielded (its fortress line then names the
                    // mission's fortress, as the line above).
                    EXPECT_EQ(s.slots[k].fault, DesignFault::None) << "the set's fortress for slot " << k;
                    for (const DesignFault f : {DesignFault::Unreadable, DesignFault::NoUnits, DesignFault::Damaged})
                        fits(kControlFortClass, k, SetupFortFaultLabel(f));
                }
                fits(kControlValley, -1, std::string("Valley: ") + SetupString(5, int(s.valley)));
                for (uint32_t m = 0; m < s.missionCount[s.valley]; ++m)
                    fits(kControlMission, -1, std::string("Mission: ") + (s.missions[m].name ? s.missions[m].name : ""));
                for (int level = 0; level < 3; ++level) {
                    fits(kControlResources, -1, SetupString(9, level));
                    fits(kControlSkill, -1, SetupString(10, level));
                }
                if (row == kSetupAgainstComputer) {
                    const char* briefing = SetupBriefingText(s);
                    if (briefing && *briefing) ++briefings;
                }
                auto open = [&](SetupControl control, int k) {
                    const DisplayRect r = SetupControlRect(control, k);
                    SetupClick(&s, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
                    DeleteModalBox();  // a refused change of a fixed slot says so
                    if (!s.pick.open) return;
                    DrawSetupScreen(&s);
                    ++picks;
                    ChoosePickEntry(&s, s.pick.count);  // "Cancel"
                };
                for (const SetupControl c : game) open(c, -1);
                for (int k = 0; k < kSetupSlotCount; ++k)
                    for (const SetupControl c : slot) open(c, k);
            }
        }
    }
    SetRunLogPath("");
    ASSERT_EQ(fonts.SelectFont(7), 0);
    ASSERT_EQ(fonts.SelectFont(21), 0);
    std::string onlyInSeven;
    for (int c = 0; c < 256; ++c)
        if (fonts.Slot(7)->recordOf[c] >= 0 && fonts.Slot(21)->recordOf[c] < 0) onlyInSeven += char(c);
    EXPECT_EQ(onlyInSeven, "") << "characters font 21 (under the mouse) cannot draw";

    delete LastSetupRecord;
    LastSetupRecord = nullptr;
    SetFortClassReader(nullptr);
    FreeUnitDataWorldEntries();
    FreeUnitDataStrings();
    ReleaseFontsAndStrings(a, b);

    EXPECT_EQ(screens, 2 * kValleyCount * 2);
    EXPECT_GT(picks, screens);
    EXPECT_EQ(briefings, 2) << "the skirmish's briefing, once per objective kind";
    EXPECT_GT(labels, screens * kSetupSlotCount * 3 * 2);
    std::set<std::string> misses;
    std::istringstream lines(ReadText(log));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("miss\t", 0) == 0) misses.insert(line);
    std::string all;
    for (const std::string& m : misses) all += m + "\n";
    EXPECT_EQ(all, "");
}

// The skirmish the set-up lists, started from there, is the mission its
// in-game map names: the title the map takes from the mission's own texts
// is the skirmish's name in the set-up's list, not a career mission's.
TEST_F(DemoDataSetTest, TheSkirmishsMapNamesTheSkirmishTheSetUpListed) {
    ArtBlock a, b;
    ASSERT_NO_FATAL_FAILURE(OpenSetFonts(a, b));
    for (int page = 0; page < kScrubStartPages; ++page) ScrubStringLists[page] = LoadScrubStringLists(page);
    SetFortClassReader(ReadFortFileClass);
    LastSetupRecord = new LastSetup();
    {
        SetupScreen s(kSetupAgainstComputer);
        s.valley = 0;
        ReloadMission(&s);
        const MissionEntry& listed = s.missions[s.selectedMission[s.valley]];
        ASSERT_NE(listed.name, nullptr);
        const std::string name = listed.name;
        CurrentMission = int16_t(listed.number);
        MissionMapScreen map;
        map.SelectValley();
        const char* title = ScrubString(ScrubStringLists[2], map.textList, 0);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(std::string(title), name);
    }
    CurrentMission = kNoMission;
    delete LastSetupRecord;
    LastSetupRecord = nullptr;
    SetFortClassReader(nullptr);
    ReleaseFontsAndStrings(a, b);
}

// The skirmish's briefing on the set-up screen, read from the set's texts
// as the set-up reads it: how many fortresses come is the set-up's choice
// (its slots opened or closed, each a computer's or, in a network game, a
// player's), so the briefing counts none of them, whichever slots are
// open; and it speaks of both kinds of opponent.
TEST_F(DemoDataSetTest, TheSkirmishsBriefingCountsNoneOfTheFortressesTheSetUpChooses) {
    ArtBlock a, b;
    ASSERT_NO_FATAL_FAILURE(OpenSetFonts(a, b));
    for (int page = 0; page < kScrubStartPages; ++page) ScrubStringLists[page] = LoadScrubStringLists(page);
    SetFortClassReader(ReadFortFileClass);
    LastSetupRecord = new LastSetup();
    for (int closed = 0; closed <= 2; ++closed) {
        SCOPED_TRACE(std::to_string(closed) + " slots closed");
        SetupScreen s(kSetupAgainstComputer);
        s.valley = 0;
        ReloadMission(&s);
        for (int k = kSetupSlotCount - closed; k < kSetupSlotCount; ++k) s.slots[k].type = kSetupClosed;
        const char* text = SetupBriefingText(s);
        ASSERT_NE(text, nullptr);
        const std::string briefing = text;
        std::istringstream words(briefing);
        for (std::string word; words >> word;) {
            word.erase(std::remove_if(word.begin(), word.end(), [](char c) { return !std::isalpha(uint8_t(c)); }),
                       word.end());
            for (const char* count : {"ONE", "TWO", "THREE", "FOUR", "BOTH"})
                EXPECT_NE(word, count) << "the briefing counts the fortresses: " << briefing;
        }
        EXPECT_NE(briefing.find("COMPUTER"), std::string::npos) << briefing;
        EXPECT_NE(briefing.find("PLAYER"), std::string::npos) << briefing;
    }
    delete LastSetupRecord;
    LastSetupRecord = nullptr;
    SetFortClassReader(nullptr);
    ReleaseFontsAndStrings(a, b);
}

// The score screen opened on the set's fonts and string lists, with one
// column (a career) and with four: every label of its label column ends
// before the first player's column begins, where that column's number cells
// are restored from the background over whatever reaches into them (the
// set's entries once were shorter than the labels: "Enemy Units Kille").
TEST_F(DemoDataSetTest, TheScoreScreensLabelColumnHoldsEveryLabelItDraws) {
    test::GuiTestDisplay display(640, 480, 16);
    ArtBlock a, b;
    ASSERT_NO_FATAL_FAILURE(OpenSetFonts(a, b));
    FontManager fonts(&a, &b);
    TheFontManager = &fonts;
    for (int page = 0; page < kScrubStartPages; ++page) ScrubStringLists[page] = LoadScrubStringLists(page);
    TheScoreScreenServices = DefaultScoreScreenServices();
    const int32_t keptKind = GameKind;
    for (const int players : {1, 4}) {
        GameKind = players == 1 ? 1 : 2;
        CurrentMission = int16_t(players == 1 ? 1 : 0);
        Score = new ScoreScreen;
        for (int p = 0; p < players; ++p) Score->records[p][kRecordInUse] = 1;
        Score->Frame();
        ASSERT_NE(TheScoreDisplay, nullptr) << players;
        const ScoreDisplay& d = *TheScoreDisplay;
        EXPECT_EQ(d.columnCount, players);
        ASSERT_EQ(fonts.SelectFont(kScoreLabelFont), 0);
        int shown = 0;
        for (const ScoreLabel& label : kScoreLabels) {
            if (label.columns != 0 && (label.columns == 1) != (players == 1)) continue;
            ++shown;
            EXPECT_LE(d.layout.x[0] + label.indent + fonts.TextWidth(label.text), d.layout.x[1])
                << "\"" << label.text << "\" with " << players << " columns";
        }
        EXPECT_EQ(shown, 9);
        // The goals' labels of the set's skirmish (mission 0) and career
        // mission (1): list 1's own, three each.
        const int goals = TheScoreScreenServices.goalCount();
        EXPECT_EQ(goals, 3) << players;
        for (int g = 0; g < goals; ++g) {
            const char* label = TheScoreScreenServices.text(14 + g);
            ASSERT_NE(label, nullptr) << g;
            EXPECT_STRNE(label, "-") << g;
            EXPECT_LE(d.layout.x[0] + fonts.TextWidth(label), d.layout.x[1]) << "\"" << label << "\"";
        }
        DeleteScoreScreen();
        TheScoreDisplay.reset();
    }
    GameKind = keptKind;
    ReleaseFontsAndStrings(a, b);
}

// The skirmish of the set gives every slot a fortress: in a network game
// the last of four players to join finds one in the fourth slot and can
// check his ready box; against the computer the two computers and the
// player have theirs too.
TEST_F(DemoDataSetTest, TheSkirmishGivesEverySlotAFortress) {
    test::GuiTestDisplay display(640, 480, 16);
    ArtBlock a, b;
    ASSERT_NO_FATAL_FAILURE(OpenSetFonts(a, b));
    FontManager fonts(&a, &b);
    TheFontManager = &fonts;
    for (int page = 0; page < kScrubStartPages; ++page) ScrubStringLists[page] = LoadScrubStringLists(page);
    SetFortClassReader(ReadFortFileClass);
    LastSetupRecord = new LastSetup();
    // The set's unit data: the set-up judges each fortress as a battle would.
    ReloadGameTables();
    for (const int32_t row : {0, 1, 2, 3}) {
        SetupScreen s(row);
        s.valley = 0;
        ReloadMission(&s);
        ASSERT_GT(s.missionCount[0], 0u);
        for (int k = 0; k < kSetupSlotCount; ++k)
            EXPECT_NE(s.chosen[k].kind, kSetupClassNone) << "slot " << k << " seen from row " << row;
    }
    SetupScreen computers(kSetupAgainstComputer);
    computers.valley = 0;
    ReloadMission(&computers);
    for (int k = 0; k < kSetupSlotCount; ++k) {
        EXPECT_NE(computers.chosen[k].kind, kSetupClassNone) << "slot " << k;
        EXPECT_EQ(computers.slots[k].fault, DesignFault::None) << "slot " << k;
    }
    delete LastSetupRecord;
    LastSetupRecord = nullptr;
    SetFortClassReader(nullptr);
    FreeUnitDataWorldEntries();
    FreeUnitDataStrings();
    ReleaseFontsAndStrings(a, b);
}

// The file dialog's overwrite question on the set: its first line, and a
// typed name followed by its second line (which must start with a space),
// each fit across the panel in the dialog's font.
TEST_F(DemoDataSetTest, TheFileDialogsOverwriteQuestionIsWordedAndFitsThePanel) {
    test::GuiTestDisplay display(640, 480, 16);
    ArtBlock a, b;
    ASSERT_NO_FATAL_FAILURE(OpenSetFonts(a, b));
    FontManager fonts(&a, &b);
    TheFontManager = &fonts;
    ScrubStringLists[0] = LoadScrubStringLists(0);
    const char* first = ScrubString(ScrubStringLists[0], kFileDialogOverwriteList, 0);
    const char* second = ScrubString(ScrubStringLists[0], kFileDialogOverwriteList, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_GT(std::strlen(first), 1u);
    EXPECT_EQ(second[0], ' ') << second;
    ASSERT_EQ(fonts.SelectFont(kFileEntryFont), 0);
    const std::string named = std::string("NEW FORTRESS DESIGN") + second;
    EXPECT_LE(fonts.TextWidth(first), 600) << first;
    EXPECT_LE(fonts.TextWidth(named.c_str()), 600) << named;
    ReleaseFontsAndStrings(a, b);
}

// Every sprite the game screen draws in the fortress builder's tree mode
// has a record of its own in each layout the set provides (not the
// placeholder record every unplaced entry of a table holds), and the
// set's sheet for that layout, read by the interface's own loader, holds a
// picture there that is not the placeholder's checker.
TEST_F(DemoDataSetTest, EverySpriteOfTheBuilderScreenHasARecordAndAPictureInEachLayout) {
    struct Drawn {
        int sprite;
        const char* what;
    };
    constexpr Drawn kBuilderSprites[] = {
        {kBuilderScreenSprite, "the builder screen's frame"},
        {16, "the first builder mark"},
        {17, "the second builder mark"},
        {14, "the close-up background"},
        {15, "the information panel"},
        {73, "the cannot-afford mark"},
    };
    // The sheets' files by sheet id, wide layouts and the 320 one (none:
    // the layout loads no such sheet).
    constexpr const char* kWideSheets[kGuiSheetCount] = {".\\orvinart\\gui.lbm", ".\\orvinart\\gui2.lbm",
                                                         ".\\orvinart\\blit.lbm", ".\\orvinart\\blit2.lbm",
                                                         ".\\orvinart\\build.lbm"};
    constexpr const char* kNarrowSheets[kGuiSheetCount] = {".\\orvinart\\guilow.lbm", nullptr,
                                                           ".\\orvinart\\blitlow.lbm", ".\\orvinart\\blitlow2.lbm",
                                                           nullptr};
    ASSERT_NE(FileSystem::Create(folder_), nullptr);
    const int32_t keptBits = GuiDisplayBits;
    GuiDisplayBits = 8;  // memory sheets keep their 8-bit pixels
    const auto load = [](GuiSheet& sheet, const char* name) { return LoadImageToSurface(&sheet, name, 0, 1) == 1; };
    for (const int width : {640, 800, 1024, 320}) {
        const bool narrow = width == 320;
        const char* const* files = narrow ? kNarrowSheets : kWideSheets;
        const GuiSpriteTables tables = GuiSpriteTablesForWidth(width);
        // The placeholder records at this layout's scale (the 320 tables are
        // the 640 ones halved). That no picture is the placeholder's checker
        // is the art test's to check, for every sprite of every layout.
        const int scale = narrow ? 2 : 1;
        GuiSprite placeholders[2] = {kMemoryPlaceholder, kSurfacePlaceholder};
        for (GuiSprite& p : placeholders) {
            p.sheetX = int16_t(p.sheetX / scale), p.sheetY = int16_t(p.sheetY / scale);
            p.width = int16_t(p.width / scale), p.height = int16_t(p.height / scale);
        }
        for (const Drawn& d : kBuilderSprites) {
            const GuiSprite& s = tables.main[d.sprite];
            SCOPED_TRACE(std::string(d.what) + " (" + std::to_string(d.sprite) + ") at " + std::to_string(width));
            for (const GuiSprite& placeholder : placeholders)
                EXPECT_FALSE(s.sheetId == placeholder.sheetId && s.sheetX == placeholder.sheetX &&
                             s.sheetY == placeholder.sheetY)
                    << "the record is the placeholder's";
            ASSERT_LT(s.sheetId, kGuiSheetCount);
            const char* file = files[s.sheetId];
            if (!file) continue;  // drawn from no sheet in this layout
            GuiSheet sheet;
            ASSERT_TRUE(load(sheet, file)) << file;
            ASSERT_TRUE(s.sheetX >= 0 && s.sheetY >= 0 && s.sheetX + s.width <= sheet.width &&
                        s.sheetY + s.height <= sheet.height)
                << file << " is " << sheet.width << " x " << sheet.height;
            int transparent = 0;
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x)
                    transparent += sheet.pixels[size_t(s.sheetY + y) * size_t(sheet.width) + size_t(s.sheetX + x)] == 0;
            EXPECT_LT(transparent, s.width * s.height) << "nothing is drawn from " << file;
        }
    }
    GuiDisplayBits = keptBits;
    FileSystem::Destroy();
}

TEST_F(DemoDataSetTest, IsTheSameBytesEachTimeAndSmall) {
    // Two sets written afresh: the suite's own set gains the caches its
    // world loads write, so it is not the one compared.
    const std::string first = dir_->Path() + "/first";
    const std::string again = dir_->Path() + "/again";
    std::string reason;
    ASSERT_TRUE(demo::WriteDemoDataSet(first, &reason)) << reason;
    ASSERT_TRUE(demo::WriteDemoDataSet(again, &reason)) << reason;
    const std::vector<std::string> names = demo::DemoFileNames(first);
    ASSERT_EQ(names, demo::DemoFileNames(again));
    uintmax_t bytes = 0;
    for (const std::string& name : names) {
        EXPECT_EQ(ReadText(fs::path(first) / name), ReadText(fs::path(again) / name)) << name;
        bytes += fs::file_size(fs::path(first) / name);
    }
    std::printf("demo data set: %zu files, %ju bytes\n", names.size(), bytes);
    EXPECT_LT(bytes, 20u * 1024 * 1024);
    EXPECT_GT(bytes, 0u);
}

TEST_F(DemoDataSetTest, AFolderThatHoldsSomethingElseIsNotCleared) {
    const std::string other = dir_->Path() + "/other";
    fs::create_directories(other);
    std::ofstream(other + "/notes.txt") << "mine";
    std::string reason;
    EXPECT_FALSE(demo::WriteDemoDataSet(other, &reason));
    EXPECT_NE(reason.find("not cleared"), std::string::npos) << reason;
    EXPECT_EQ(ReadText(other + "/notes.txt"), "mine");
}

// The per-user copy (tools/demo_data/refresh_demo.sh, as ./run.sh uses it).
TEST_F(DemoDataSetTest, TheCopyKeepsThePlayersFilesAndDropsCachesOfChangedWorlds) {
    const fs::path copy = fs::path(dir_->Path()) / "home/velmora/demo";
    const fs::path built = fs::path(dir_->Path()) / "built";
    fs::copy(folder_, built, fs::copy_options::recursive);
    const std::string script = std::string(VELMORA_SOURCE_DIR) + "/tools/demo_data/refresh_demo.sh";
    auto refresh = [&] { return std::system(("'" + script + "' '" + built.string() + "' '" + copy.string() + "'").c_str()); };
    ASSERT_EQ(refresh(), 0);
    EXPECT_EQ(ReadText(copy / demo::kDemoArchive), ReadText(built / demo::kDemoArchive));
    // The player plays: settings, a save, a custom fortress, caches of two worlds.
    const std::map<std::string, std::string> mine = {{"Current.str", "settings"},
                                                     {"SaveGame/one.sav", "save"},
                                                     {"forts/Custom/mine.for", "fort"},
                                                     {"worlds/kept/cache.bin", "cache of an unchanged world"}};
    for (const auto& [name, text] : mine) {
        fs::create_directories((copy / name).parent_path());
        std::ofstream(copy / name) << text;
    }
    fs::create_directories(copy / "worlds/changed");
    std::ofstream(copy / "worlds/changed/cache.bin") << "stale";
    // Nothing changed: nothing is touched.
    std::ofstream(copy / demo::kDemoArchive, std::ios::app) << "x";
    ASSERT_EQ(refresh(), 0);
    EXPECT_NE(ReadText(copy / demo::kDemoArchive), ReadText(built / demo::kDemoArchive));
    // A new set: one world's content changed, the other's did not, a file
    // of the old set went away.
    const std::string oldStamp = ReadText(built / demo::kDemoStamp);
    std::ofstream(copy / demo::kDemoStamp) << oldStamp << "world\tkept\t1\nworld\tchanged\t2\nfile\tgone.txt\n";
    std::ofstream(copy / "gone.txt") << "old set";
    std::ofstream(built / demo::kDemoStamp) << oldStamp << "world\tkept\t1\nworld\tchanged\t3\n";
    ASSERT_EQ(refresh(), 0);
    EXPECT_EQ(ReadText(copy / demo::kDemoArchive), ReadText(built / demo::kDemoArchive));
    EXPECT_EQ(ReadText(copy / demo::kDemoStamp), ReadText(built / demo::kDemoStamp));
    for (const auto& [name, text] : mine) EXPECT_EQ(ReadText(copy / name), text) << name;
    EXPECT_FALSE(fs::exists(copy / "worlds/changed"));
    EXPECT_FALSE(fs::exists(copy / "gone.txt"));
}

// A glyph for every character the set's menus, string lists and career
// pages hold, in the set's own fonts: a menu text in its element's font, a
// string list (drawn in fonts the code picks) in the demo font and in font
// 0, every career page's words in the pages' font, the skirmish's briefing
// in the set-up's text font and the builder's figures (shares, amounts,
// costs) in the panel's figure font, so that a text added to the set cannot
// show as gaps.
TEST_F(DemoDataSetTest, ItsFontsHaveAGlyphForEveryCharacterOfItsMenusStringListsAndPages) {
    std::set<unsigned char> table;
    for (const test::PixelGlyph& g : test::DemoPixelFont()) table.insert(g.code);
    test::GuiTestDisplay display(640, 480, 16);  // the fonts' sheets are surfaces
    ArtBlock a, b;
    ASSERT_NO_FATAL_FAILURE(OpenSetFonts(a, b));
    FontManager fonts(&a, &b);
    auto missing = [&](int fontId, const char* text) {
        std::string gaps;
        if (fonts.SelectFont(fontId) == kFontSelectFailed) return std::string("font does not load");
        const FontSlot* slot = fonts.Slot(fontId);
        if (!slot) return std::string("no slot");
        for (const char* p = text; *p; ++p) {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c == ' ') continue;
            if (!table.count(c) || slot->recordOf[c] < 0) gaps += char(c);
        }
        return gaps;
    };
    int texts = 0;
    std::set<char> seen;
    std::unique_ptr<MenuFileImage> menu = LoadMenuFile();
    ASSERT_NE(menu, nullptr);
    std::string fault;
    ASSERT_TRUE(BuildMenuScreens(menu->data(), menu->size(), &fault)) << fault;
    for (MenuScreen* s = FirstMenuScreen; s; s = s->next)
        for (MenuElement* e = s->firstElement; e; e = e->next) {
            if (!e->text || !*e->text) continue;
            ++texts;
            seen.insert(e->text, e->text + std::strlen(e->text));
            EXPECT_EQ(missing(e->fontId, e->text), "") << "menu screen " << s->index << " font " << int(e->fontId)
                                                       << ": \"" << e->text << "\"";
        }
    FreeMenuScreens();
    for (int page = 0; page < kScrubStartPages; ++page) {
        ScrubStringPage lists = LoadScrubStringLists(page);
        ASSERT_NE(lists, nullptr);
        for (int l = 0; l < ScrubListCount(lists); ++l)
            for (int i = 0; const char* text = ScrubString(lists, l, i); ++i) {
                ++texts;
                seen.insert(text, text + std::strlen(text));
                EXPECT_EQ(missing(0, text), "") << "page " << page << " list " << l << ": \"" << text << "\"";
            }
        FreeScrubStringLists(lists);
    }
    std::vector<uint8_t> scrub;
    ASSERT_TRUE(ReadWholeFile(".\\rdata\\scrub.bin", &scrub, "test"));
    int pageTexts = 0;
    for (int mission = 0; mission <= demo::kCareerMissionCount; ++mission) {
        CareerRecord record;
        std::string error;
        ASSERT_TRUE(ReadCareerRecord(scrub.data(), scrub.size(), mission, &record, &error)) << error;
        for (uint32_t start : record.pageStarts) {
            std::vector<PageCommand> commands;
            ASSERT_TRUE(ReadPageProgram(scrub.data(), scrub.size(), start, &commands, &error)) << error;
            for (const PageCommand& c : commands) {
                if (c.code != kPageText) continue;
                ++pageTexts;
                seen.insert(c.text.begin(), c.text.end());
                EXPECT_EQ(missing(kPageFont, c.text.c_str()), "") << "mission " << mission << "'s page: \"" << c.text << "\"";
            }
        }
    }
    EXPECT_GT(pageTexts, demo::kCareerMissionCount);
    EXPECT_EQ(missing(kSetupTextFont, demo::kSkirmishDescription), "");
    EXPECT_EQ(missing(kBuilderFigureFont, "0123456789%+-"), "");
    a.Release();
    b.Release();
    CloseArtBlockFile();
    FileSystem::Destroy();
    // The texts are the game's mixed-case ones, which the check has read.
    EXPECT_GT(texts, 50);
    EXPECT_TRUE(seen.count('\''));
    EXPECT_TRUE(seen.count('a') && seen.count('A'));
}

}  // namespace
}  // namespace velmora
