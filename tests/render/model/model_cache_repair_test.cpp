// A unit model whose converted files do not read (the ".geo" damaged, cut
// short or emptied, its material file emptied or gone) is converted again
// from its source by the model loader, as a game asks for the unit: the
// model loads, nothing is reported, and the converted files are written
// whole again and read back on their own. Without a source to convert
// from, the model is reported as one that cannot be opened.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model_fixture.h"
#include "support/damaged_archive_members.h"
#include "support/zpr_writer.h"
#include "platform/file/file_system.h"
#include "platform/file/game_file.h"
#include "render/model/model_list.h"
#include "render/model/model_slots.h"

namespace velmora {
namespace {

constexpr const char* kGeo = "models/units/cube.geo";
constexpr const char* kMat = "models/units/cube_skin.mat";
constexpr const char* kUnt = "models/units/cube.unt";

class ModelCacheRepairTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        SetModelTableEntry(UnitModelBank, "cube.unt", kSlot, UnitModelTable, kUnitModelCount, 2, kModelKindUF, 0);
    }
    void TearDown() override {
        FreeModelTable(UnitModelTable, kUnitModelCount);
        UnitModelBank[kSlot] = ModelSlot{};
        ModelTest::TearDown();
    }
    // The unit's model as a unit of its type asks for it in a game.
    Model* UnitModel() {
        Model* model = GetUnitModelRef(kSlot);
        EXPECT_EQ(GameFileSystem()->OpenFileCount(), 0u);
        return model;
    }
    // The game's end: the model tables and the lists freed.
    void EndGame() {
        FreeModelTable(UnitModelTable, kUnitModelCount);
        FreeAll();
    }
    static constexpr int32_t kSlot = 3;
};

std::vector<uint8_t> Filled(size_t size, uint8_t value) { return std::vector<uint8_t>(size, value); }

std::vector<uint8_t> Flipped(std::vector<uint8_t> bytes) {
    for (uint8_t& b : bytes) b = uint8_t(~b);
    return bytes;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

TEST_F(ModelCacheRepairTest, AConvertedModelThatDoesNotReadIsConvertedAgainWithoutAWord) {
    CreateDisplay(false, 16);
    struct Case {
        const char* label;
        const char* damagedFile;
        // The damaged file's bytes from its good ones; nullopt: the file
        // is taken away.
        std::function<std::optional<std::vector<uint8_t>>(const std::vector<uint8_t>&)> damage;
    };
    const std::vector<Case> cases = {
        {"the .geo filled with zeros", kGeo, [](const auto& good) { return Filled(good.size(), 0); }},
        {"the .geo emptied", kGeo, [](const auto&) { return std::vector<uint8_t>{}; }},
        {"the .geo cut to 8 bytes", kGeo, [](const auto& good) { return Cut(good, 8); }},
        {"the .geo cut in half", kGeo, [](const auto& good) { return Cut(good, good.size() / 2); }},
        {"the .geo filled with 0xFF", kGeo, [](const auto& good) { return Filled(good.size(), 0xFF); }},
        {"the .geo's bits flipped", kGeo, [](const auto& good) { return Flipped(good); }},
        {"the .mat emptied", kMat, [](const auto&) { return std::vector<uint8_t>{}; }},
        {"the .mat cut in half", kMat, [](const auto& good) { return Cut(good, good.size() / 2); }},
        {"the .mat gone", kMat, [](const auto&) { return std::nullopt; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove_all(dir_ / "models");
        WriteUnt("cube", CubeModel());
        // The first game converts the model.
        Model* first = UnitModel();
        ASSERT_NE(first, nullptr);
        const uint32_t records = first->recordCounts[0];
        EndGame();
        const std::vector<uint8_t> geo = ReadFile(kGeo), mat = ReadFile(kMat);
        ASSERT_FALSE(geo.empty());
        ASSERT_FALSE(mat.empty());

        const auto damaged = c.damage(ReadFile(c.damagedFile));
        if (damaged) WriteFile(c.damagedFile, *damaged);
        else std::filesystem::remove(dir_ / c.damagedFile);
        gReports.clear();
        // The next game: the unit's model loads, and not a word.
        Model* again = UnitModel();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->recordCounts[0], records);
        EXPECT_EQ(UnitModelTable[kSlot], again);
        EXPECT_TRUE(gReports.empty()) << gReports[0];
        // The converted files are whole again, and no temporary is left.
        EXPECT_EQ(ReadFile(kGeo), geo);
        EXPECT_EQ(ReadFile(kMat), mat);
        EXPECT_EQ(FilesIn("models/units", true), std::vector<std::string>{});
        EndGame();

        // They read back on their own: the source taken away, the game
        // after loads the model from them.
        std::filesystem::remove(dir_ / kUnt);
        Model* back = UnitModel();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->recordCounts[0], records);
        EXPECT_TRUE(gReports.empty()) << gReports[0];
        EndGame();
    }
}

// A model that cannot be had from its source (none in the data, its member
// of the archive damaged in any way, or a loose file of zeros) is reported
// the same whatever lies beside it: no converted copy, one that reads as
// no model and says nothing (filled with zeros, emptied), one cut short,
// or one whose material file is gone. What the copy's read said is not the
// player's concern; no model is made, and the copy is left as it is unless
// the source opened (its conversion, of no model, takes the copy's place).
// The source's own read is reported once: by its word where it names what
// it failed on, else as a model that cannot be opened; and again in the
// next game.
TEST_F(ModelCacheRepairTest, AModelWithoutAReadableSourceIsReportedTheSameWhateverLiesBesideIt) {
    CreateDisplay(false, 16);
    WriteConverted("cube", CubeModel());
    const std::vector<uint8_t> goodGeo = ReadFile(kGeo), goodMat = ReadFile(kMat);
    std::vector<uint8_t> source;
    ASSERT_TRUE(velmora::WriteUnt(CubeModel(), &source));
    struct Beside {
        const char* label;
        std::optional<std::vector<uint8_t>> geo, mat;  // nullopt: no such file
    };
    const std::vector<Beside> besides = {
        {"no converted copy", std::nullopt, std::nullopt},
        {"a copy filled with zeros", Filled(goodGeo.size(), 0), goodMat},
        {"an emptied copy", std::vector<uint8_t>{}, goodMat},
        {"a copy cut in half", Cut(goodGeo, goodGeo.size() / 2), goodMat},
        {"a copy without its material", goodGeo, std::nullopt},
    };
    constexpr const char* kArchived = ".\\models\\units\\cube.unt";
    const std::string unopened = std::string("Unable to open model ") + kArchived;
    struct Source {
        std::string label;
        // Writes the source into the data (or none); the file layer is
        // mounted afterwards.
        std::function<void()> place;
        std::string report;
    };
    std::vector<Source> sources = {
        {"no source", [] {}, "Unable to open model cube.unt"},
        {"a loose file of zeros", [&] { WriteFile(kUnt, Filled(source.size(), 0)); }, unopened},
        {"an empty loose file", [&] { WriteFile(kUnt, {}); }, unopened},
    };
    for (const test::DamagedMemberKind& kind : test::DamagedMemberKinds())
        sources.push_back({std::string("archived, ") + kind.label,
                           [&, add = kind.add] {
                               test::ZprWriter archive;
                               add(archive, kArchived, source);
                               WriteFile("DATA/DATA0000.ZPR", archive.Build());
                           },
                           kind.listed ? unopened : "Unable to open model cube.unt"});
    for (const Source& from : sources)
        for (const Beside& b : besides) {
            SCOPED_TRACE(from.label + ", " + b.label);
            std::filesystem::remove_all(dir_ / "models");
            std::filesystem::remove_all(dir_ / "DATA");
            from.place();
            FileSystem::Destroy();
            ASSERT_NE(FileSystem::Create(dir_.Path()), nullptr);
            if (b.geo) WriteFile(kGeo, *b.geo);
            if (b.mat) WriteFile(kMat, *b.mat);
            // A source that opens is converted as it reads (into a copy that
            // holds no model either); one that does not leaves the copy be.
            GameFile* opened = GameFileSystem()->OpenFile(kArchived, "rb", __FILE__, __LINE__);
            const bool opens = opened != nullptr;
            if (opened) GameFileSystem()->CloseFile(&opened);
            gReports.clear();
            EXPECT_EQ(UnitModel(), nullptr);
            EXPECT_EQ(gReports, std::vector<std::string>{from.report});
            EXPECT_EQ(GlobalModelList.count, 0u);
            if (b.geo && !opens) {
                EXPECT_EQ(ReadFile(kGeo), *b.geo);
            }
            EXPECT_EQ(FilesIn("models/units", true), std::vector<std::string>{});
            EndGame();
            // The next game is told the same (whatever the read left beside
            // the source).
            gReports.clear();
            EXPECT_EQ(UnitModel(), nullptr);
            EXPECT_EQ(gReports, std::vector<std::string>{from.report});
            EndGame();
        }
}

}  // namespace
}  // namespace velmora
