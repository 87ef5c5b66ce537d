#include "demo_data_set.h"
#include "demo_arms.h"
#include "demo_builder.h"
#include "demo_fort_tuning.h"
#include "demo_gathering.h"
#include "demo_library_pictures.h"
#include "demo_career.h"
#include "demo_career_pages.h"
#include "demo_career_table.h"
#include "demo_deposits.h"
#include "demo_economy.h"
#include "demo_training.h"
#include "demo_unit_texts.h"
#include "demo_valleys.h"
#include "demo_game_menu.h"
#include "demo_skirmish.h"
#include "demo_sounds.h"
#include "demo_mission_goals.h"
#include "demo_string_lists.h"
#include "demo_videos.h"
#include "demo_unit_figures.h"
#include "demo_unit_models.h"
#include "demo_view_tuning.h"
#include "demo_world_palette.h"
#include "demo_world.h"
#include "fort/fort_budget.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "support/builder_art_writer.h"
#include "support/career_fixture.h"
#include "game/fort_materials.h"
#include "game/unit_model_rows.h"
#include "render/palette/world_table.h"
#include "support/design_file_writer.h"
#include "support/front_end_data_set.h"
#include "support/gamedata_writer.h"
#include "support/gif_writer.h"
#include "support/grid_art_fixture.h"
#include "support/gui_sheet_writer.h"
#include "support/layer_file_writer.h"
#include "frontend/library/library_art.h"
#include "frontend/library/unit_library_lists.h"
#include "support/library_art_writer.h"
#include "support/model_file_writer.h"
#include "support/models_txt_writer.h"
#include "support/script_writer.h"
#include "support/sound_bank_writer.h"
#include "support/settings_file_writer.h"
#include "support/menu_file_writer.h"
#include "fort/fort_file.h"
#include "support/options_pages_menu.h"
#include "support/scrub_writer.h"
#include "support/zpr_writer.h"

namespace velmora::demo {

namespace fs = std::filesystem;

namespace {

// Folders the game scans for files of its own choosing: what lies there
// stays loose (the archive cannot be listed by folder). Files at the top
// (the settings) are the player's to change: loose too.
constexpr const char* kLooseFolders[] = {"forts/", "fmv/"};

// A folder of the game's own tables ".\models\greyvale" as a path of the
// set ("models/greyvale").
std::string SetPath(std::string folder) {
    if (folder.rfind(".\\", 0) == 0) folder.erase(0, 2);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    return folder;
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files a writer put under a folder, by their relative paths.
void Collect(const fs::path& root, std::map<std::string, std::vector<uint8_t>>& files) {
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        files[fs::relative(e.path(), root).generic_string()] = ReadBytes(e.path());
    }
}

// The string lists: page 0 holds the front end's lists (tooltips, the
// start menu's rows), page 2 the missions' texts, page 4 the unit
// library's description of each unit kind; the career records come first
// in the table.
std::vector<uint8_t> DemoScrub() {
    std::vector<std::vector<std::string>> lists(21);
    lists[0].assign(std::begin(test::kDataTooltips), std::end(test::kDataTooltips));
    lists[18].assign(std::begin(test::kDataStartRows), std::end(test::kDataStartRows));
    lists[20].assign(std::begin(test::kDataTutorialRows), std::end(test::kDataTutorialRows));
    // The start menus' separator rows: a gap, not a drawn dash.
    for (int list : {18, 20})
        std::replace(lists[size_t(list)].begin(), lists[size_t(list)].end(), std::string("-"), std::string(" "));
    AddGameStringLists(lists);
    for (std::vector<std::string>& list : lists)
        if (list.empty()) list = {"-"};
    test::ScrubWriter scrub;
    // A career record for every row of the mission table (row 0, the
    // skirmish, says the career does not reach it).
    for (int m = 0; m <= kCareerMissionCount; ++m) scrub.AddFrontRecord(CareerPagesRecord(m));
    scrub.AddPage(test::StringListPage(lists));
    scrub.AddPage(test::StringListPage({{"-"}}));
    // The mission texts: the skirmish's (the first mission of the table,
    // and its in-game map names it as the set-up's list does; the set-up
    // shows the description after its goals), then the career's.
    scrub.AddPage(CareerTextPage(kSkirmishTitle, kSkirmishDescription,
                                 {kMissionGoalTexts[0], kMissionGoalTexts[1], kMissionGoalTexts[2]}));
    scrub.AddPage(test::StringListPage({{"-"}}));
    scrub.AddPage(test::StringListPage({DemoLibraryDescriptions()}));
    return scrub.Bytes();
}

// The menu definitions: the options page with every value, radio row and
// command its handlers bind, and the key page.
std::vector<uint8_t> DemoMenu() { return DemoMenuFile(); }

// The member name of a packed file: the spelling of the game's opens,
// ".\folder\file".
std::string MemberName(const std::string& path) {
    std::string name = ".\\" + path;
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

bool IsLoose(const std::string& path) {
    if (path.find('/') == std::string::npos) return true;
    for (const char* folder : kLooseFolders)
        if (path.rfind(folder, 0) == 0) return true;
    return false;
}

bool WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// 64-bit FNV-1a over names and bytes.
constexpr uint64_t kHashStart = 1469598103934665603ull;
uint64_t Hash(uint64_t h, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}
uint64_t HashFile(uint64_t h, const DemoFile& f) {
    return Hash(Hash(h, f.path.data(), f.path.size() + 1), f.bytes.data(), f.bytes.size());
}
std::string Hex(uint64_t h) {
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// The unit records: every row named by what it does ("CANNON 2", short
// "UNIT2", the name fortress files keep), drawn with the row's model; the
// first rows but the command rows offered for building with round costs,
// the rest held back (a tech level no fortress reaches; the command unit
// comes with a design and is never built as a unit). A row is added to
// the offered ones by raising kDemoOfferedRows (demo_arms.h), and what it
// does comes from its number there: an even row is a gun.
constexpr float kHiddenTechLevel = 11.0f;
constexpr float kDemoCommandRange = 20.0f;

std::vector<uint8_t> DemoGameData() {
    namespace g = test::gamedata;
    test::GameDataWriter data;
    for (int row = 0; row < data.unitCount; ++row) {
        const std::string number = std::to_string(row);
        data.SetUnitU32(row, g::kUnitName0, data.AddString(DemoUnitName(row)));
        data.SetUnitU32(row, g::kUnitName1, data.AddString(DemoUnitDescription(row)));
        data.SetUnitU32(row, g::kUnitName2, data.AddString("UNIT" + number));
        const bool command = row >= kCommandTypeFirst && row <= kCommandTypeLast;
        const bool offered = row < kDemoOfferedRows && !command;
        data.SetUnitF32(row, g::kUnitTech, offered ? CareerRowTechLevel(row) : kHiddenTechLevel);
        data.SetUnitU8(row, g::kUnitBuildable, offered ? 1 : 0);
        const DemoCost cost = DemoUnitCost(row);
        data.SetUnitF32(row, g::kUnitCostCrystal, cost.crystal);
        data.SetUnitF32(row, g::kUnitCostOre, cost.ore);
        data.SetUnitF32(row, g::kUnitCostRock, cost.rock);
        data.SetUnitF32(row, g::kUnitBuildTime, 10.0f);
        data.SetUnitF32(row, g::kUnitScale, 1.0f);
        data.SetUnitU8(row, g::kUnitCategory, DemoUnitCategory(row));
        data.SetUnitI16(row, g::kUnitClass, int16_t(row));
        // The command units' range: how far from the core a design's hexes
        // may reach (every demo design fits well inside it).
        if (command) data.SetUnitF32(row, g::kUnitTypeParams, kDemoCommandRange);
    }
    SetDemoViewTuning(data);
    SetDemoArms(data);
    SetDemoGathering(data);
    SetDemoUnitFigures(data);
    SetDemoFortTuning(data);
    // One world entry per world of the world table, named by its folder.
    for (int w = 0; w < kWorldCount; ++w) {
        std::string name = WorldTable[w].worldFolder;
        name = name.substr(name.find_last_of('\\') + 1);
        data.AddWorld(data.AddString(name));
    }
    AddDemoDepositEntries(data);
    return data.Build();
}

// A fortress design: the cells within `radius` of the middle, the outer
// ring fortified, a command unit (row 8) in the middle.
std::vector<uint8_t> DemoDesign(const std::string& name, int radius, float techLevel, int firstUnit = 0) {
    test::DesignFileDesc d;
    d.name = name;
    d.techLevel = techLevel;
    // The points the design leaves of its class's budget, as a design
    // saved by the builder carries them (loaded into the builder, it
    // offers no more than its class leaves beside its value).
    d.designValue = StyleBudget[d.style];
    for (int x = 16 - radius; x <= 16 + radius; ++x)
        for (int y = 16 - radius; y <= 16 + radius; ++y) {
            const int dx = x - 16, dy = y - 16;
            if (dx * dx + dy * dy > radius * radius) continue;
            d.cells.push_back({x, y, dx * dx + dy * dy > (radius - 1) * (radius - 1), false});
        }
    d.units.push_back({0, 16, 16, 8, "UNIT8"});
    // A fortress to fight with: four units of the offered rows from
    // firstUnit on round the command unit.
    const int places[4][2] = {{14, 16}, {18, 16}, {16, 14}, {16, 18}};
    for (int i = 0; firstUnit > 0 && i < 4; ++i) {
        const uint16_t row = uint16_t(firstUnit + i);
        d.units.push_back({0, uint32_t(places[i][0]), uint32_t(places[i][1]), row, "UNIT" + std::to_string(row)});
    }
    return test::WriteDesignFile(d);
}

// The fortress tops' textures: a deck of metal plates, each a quarter of
// the tile high with a dark seam under it, the joints of neighbouring rows
// staggered, a rivet beside each joint; the rows alternate two shades of
// the texture's tint. The four sides' decks (the slots a fortress takes by
// its team) are tinted as the radar shows the sides: the first steel blue,
// the second crimson, the third moss green, the fourth amber; their
// variants are the same a shade lighter. So a player tells his fortress
// from another side's at a glance, and the second side's deck (the
// career's and the training's enemies) shows a hue that nothing else in
// the valleys has: no unit's colour, no ground's, no sky's. The marked and
// selected decks keep a plain grey of their own.
struct DeckTint {
    int r, g, b;
};
constexpr DeckTint kDeckTints[] = {
    {70, 96, 150}, {170, 28, 84}, {76, 112, 52}, {176, 128, 40},     // the four sides
    {96, 124, 180}, {200, 56, 112}, {104, 140, 80}, {204, 156, 68},  // their variants
    {120, 110, 100}, {132, 124, 108}, {112, 104, 92},                // marked, selected, both
};

std::vector<uint8_t> DeckGif(const DeckTint& t) {
    testing::GifFixture gif;
    gif.screenWidth = gif.screenHeight = 16;
    const int r = t.r, g = t.g, b = t.b;
    gif.globalPalette = {uint8_t(r / 3), uint8_t(g / 3), uint8_t(b / 3),           // seam
                         uint8_t(r), uint8_t(g), uint8_t(b),                       // plate
                         uint8_t(r * 4 / 5), uint8_t(g * 4 / 5), uint8_t(b * 4 / 5),  // plate in shade
                         uint8_t(std::min(255, r + 60)), uint8_t(std::min(255, g + 60)),
                         uint8_t(std::min(255, b + 60))};  // rivet
    testing::GifImageFixture image;
    image.width = image.height = 16;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int row = y / 4, inRow = y % 4, joint = (row * 6 + 3) % 16;
            uint8_t p = uint8_t(row % 2 ? 2 : 1);
            if (inRow == 3 || x == joint) p = 0;
            else if (inRow == 1 && x == (joint + 2) % 16) p = 3;
            image.pixels.push_back(p);
        }
    gif.images.push_back(image);
    return testing::BuildGif(gif);
}

}  // namespace

std::vector<DemoFile> ComposeDemoFiles() {
    std::map<std::string, std::vector<uint8_t>> files;
    // The front end's writer puts its files into a folder: a scratch one.
    char scratch[] = "/tmp/velmora_demo_XXXXXX";
    if (mkdtemp(scratch)) {
        test::FrontEndPlaces places;
        places.skyBands = true;
        places.legibleFont = true;
        places.captions = true;
        // The interface sheets of both layouts.
        if (test::WriteFrontEndDataSet(scratch, places) && test::WriteGuiArtSheets(scratch, false) &&
            test::WriteGuiArtSheets(scratch, true))
            Collect(scratch, files);
        std::error_code ec;
        fs::remove_all(scratch, ec);
    }
    // The career: its pages' art and the mission map's art, with a
    // captioned button on every zone and each valley's own picture, and
    // the first mission's narration.
    files["rdata/cart.blk"] = test::CartBlock(true);
    std::vector<test::ValleyPictureArt> valleys;
    for (DemoValleyPicture& p : DemoValleyPictures())
        valleys.push_back({p.label, p.width, p.height, std::move(p.pixels)});
    files["rdata/MapHi16.blk"] = test::MapBlock(true, valleys);
    files["sound/career/brief1.wav"] = test::MakeWav(test::WavSpec{}, test::RampPcm16(4410));
    files["rdata/scrub.bin"] = DemoScrub();
    files["rdata/menu.bin"] = DemoMenu();
    // The grid device's frame and list pieces, the builder's controls and
    // panels, the unit library's controls.
    files["rdata/GridHi16.blk"] = test::GridArtBlock();
    files["rdata/BArt1.blk"] = test::BuilderArtBlock1();
    files["rdata/BArt2.blk"] = test::BuilderArtBlock2();
    files["rdata/Library.blk"] = test::LibraryArtBlock();
    // A picture of every unit kind the library shows, drawn as what it is,
    // split over its two blocks as the library numbers them.
    std::vector<test::LibraryPictureArt> pictures;
    for (int kind = 0; kind < 126; ++kind) {
        const LibraryPicture p = LibraryPictureOf(kind, LibraryPictureNumbers(), kLibraryPictureCount);
        if (p.block != 0) pictures.push_back({p.label, DemoLibraryPicture(kind)});
    }
    files["rdata/UnitArt1.blk"] = test::LibraryUnitArtBlock(1, pictures);
    files["rdata/UnitArt2.blk"] = test::LibraryUnitArtBlock(2, pictures);
    // The defaults the settings start from.
    files["Default.str"] = test::SettingsFileWriter().Bytes();
    // Every world's palette, in the first model folder the world table
    // searches.
    for (int w = 0; w < kWorldCount; ++w)
        files.emplace(SetPath(WorldTable[w].modelFolders[0]) + "/" + WorldTable[w].paletteFile, DemoWorldPalette());
    // The worlds, the fortress AI, the fortresses' textures, the game's
    // sounds.
    for (int w = 0; w < kWorldCount; ++w) AddDemoWorld(w, files);
    AddSkirmish(files);
    static_assert(std::size(kDeckTints) == kFortTextureSlotCount);
    for (int32_t slot = 0; slot < kFortTextureSlotCount; ++slot)
        files[std::string("textures/") + FortSlotTextureFile(slot)] = DeckGif(kDeckTints[slot]);
    // Every model the unit and effect model tables name, each unit's built
    // as what it is, in the colour of its build class.
    AddDemoUnitModels(files);
    files["gamedata/gamedata.bin"] = DemoGameData();
    // The builder's starting design and two designs the game may pick at
    // random, each as strong as the skirmish's own fortresses (their size,
    // a command unit and four more): a player who picks one at random is
    // not sent out with half a fortress.
    files["forts/Fort/human.for"] = DemoDesign("HUMAN", 4, 1.0f);
    files["forts/Random/storm.for"] = DemoDesign("STORM", 4, 1.0f, 1);
    files["forts/Random/stone.for"] = DemoDesign("STONE", 4, 1.0f, 13);
    // The banks with their samples, the music streams, the intro videos.
    AddDemoSounds(files);
    AddDemoVideos(files);
    AddDemoBuilder(files);
    AddDemoCareer(files);
    AddDemoTraining(files);

    std::vector<DemoFile> out;
    for (auto& [path, bytes] : files)
        out.push_back({path, IsLoose(path) ? std::string() : MemberName(path), std::move(bytes)});
    return out;
}

bool WriteDemoDataSet(const std::string& folder, std::string* reason) {
    std::string ignored;
    if (!reason) reason = &ignored;
    const fs::path root(folder);
    std::error_code ec;
    if (fs::exists(root, ec)) {
        const bool empty = fs::is_directory(root, ec) && fs::is_empty(root, ec);
        if (!empty && !fs::exists(root / kDemoStamp, ec)) {
            *reason = folder + " is not empty and holds no demo set: not cleared";
            return false;
        }
        fs::remove_all(root, ec);
        if (ec) {
            *reason = "cannot clear " + folder + ": " + ec.message();
            return false;
        }
    }
    const std::vector<DemoFile> files = ComposeDemoFiles();
    if (files.empty()) {
        *reason = "no files composed";
        return false;
    }
    test::ZprWriter archive;
    uint64_t hash = kHashStart;
    std::map<std::string, uint64_t> worlds;
    std::string listed;
    for (const DemoFile& f : files) {
        hash = HashFile(hash, f);
        if (f.path.rfind("worlds/", 0) == 0) {
            const std::string world = f.path.substr(7, f.path.find('/', 7) - 7);
            auto it = worlds.emplace(world, kHashStart).first;
            it->second = HashFile(it->second, f);
        }
        if (!f.member.empty()) {
            // Compressed only when that makes the member smaller.
            if (archive.AddLh5(f.member, f.bytes).compressedSize >= f.bytes.size()) {
                archive.Entries().pop_back();
                archive.AddStored(f.member, f.bytes);
            }
        } else {
            if (!WriteFile(root / f.path, f.bytes)) {
                *reason = "cannot write " + (root / f.path).string();
                return false;
            }
            listed += "file\t" + f.path + "\n";
        }
    }
    if (!WriteFile(root / kDemoArchive, archive.Build())) {
        *reason = "cannot write " + (root / kDemoArchive).string();
        return false;
    }
    listed += std::string("file\t") + kDemoArchive + "\n";
    // The stamp: the set's hash, one per world (its caches depend on it),
    // and the files the set puts into a folder.
    std::string stamp = "set\t" + Hex(hash) + "\n";
    for (const auto& [world, h] : worlds) stamp += "world\t" + world + "\t" + Hex(h) + "\n";
    stamp += listed;
    if (!WriteFile(root / kDemoStamp, std::vector<uint8_t>(stamp.begin(), stamp.end()))) {
        *reason = "cannot write the stamp";
        return false;
    }
    return true;
}

std::vector<std::string> DemoFileNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder, ec))
        if (e.is_regular_file()) names.push_back(fs::relative(e.path(), folder).generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace velmora::demo
