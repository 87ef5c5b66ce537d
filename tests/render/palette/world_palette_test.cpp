/*
 * Tests the loading of a world's 256-colour palette, the table that names each world's folders and
 * palette file, and the search for the nearest palette colour. The fixture gives each of its tests
 * a new temporary folder as the root of a FileSystem, so a test decides which palette files exist.
 * The global WorldIndex picks the table row, and with it the folder and file that LoadWorldPalette
 * reads. The search tests need no files: they fill a palette, or the global CurrentPalette, by
 * hand.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file/file_system.h"
#include "render/framework/current_palette.h"
#include "render/palette/world_palette.h"
#include "render/palette/world_table.h"
#include "support/bmp_writer.h"

namespace velmora {
namespace {

class WorldPaletteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string that ends in them.
        std::string pattern = (std::filesystem::temp_directory_path() / "worldpalXXXXXX").string();
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        root_ = pattern;
        // WorldIndex is global and outlives a test, so it is reset both here and in TearDown.
        WorldIndex = 0;
    }
    void TearDown() override {
        std::error_code ec;
        // The overload with an error code does not throw when the folder cannot be removed.
        std::filesystem::remove_all(root_, ec);
        WorldIndex = 0;
    }
    void WriteCol(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
        std::filesystem::create_directories(root_ + "/" + folder);
        // A failed ASSERT leaves only this helper; the test that called it runs on.
        ASSERT_TRUE(test::WriteFileBytes(root_ + "/" + folder + "/" + name, bytes));
    }
    // Bytes that fall from 255 to 0 and start again every 256, so a loaded entry shows which
    // offset it came from.
    static std::vector<uint8_t> ColBytes(size_t size) {
        std::vector<uint8_t> b(size);
        for (size_t i = 0; i < size; ++i) b[i] = uint8_t(255 - i % 256);
        return b;
    }
    std::string root_;
};

TEST_F(WorldPaletteTest, WithoutAFileTheRampStays) {
    FileSystem fs(root_);
    PaletteEntry table[256];
    LoadWorldPalette(fs, table);
    EXPECT_EQ(table[0], (PaletteEntry{0, 0, 0, 0}));
    EXPECT_EQ(table[1], (PaletteEntry{1, 3, 6, 0}));
    // The ramp is i, 3i and 6i, each cut to a byte: for 100 these are 100, 300 - 256 = 44 and 600
    // - 512 = 88.
    EXPECT_EQ(table[100], (PaletteEntry{100, 44, 88, 0}));
    EXPECT_EQ(table[255], (PaletteEntry{255, 253, 250, 0}));
    EXPECT_EQ(fs.OpenFileCount(), 0u);
}

TEST_F(WorldPaletteTest, AWholeFileSetsEveryEntryWithTheReadOnlyFlags) {
    WriteCol("models/greyvale", "greypal.col", ColBytes(768));
    FileSystem fs(root_);
    PaletteEntry table[256];
    LoadWorldPalette(fs, table);
    EXPECT_EQ(table[0], (PaletteEntry{255, 254, 253, 0x41}));
    EXPECT_EQ(table[1], (PaletteEntry{252, 251, 250, 0x41}));
    EXPECT_EQ(table[255], (PaletteEntry{2, 1, 0, 0x41}));  // bytes 765..767
    EXPECT_EQ(fs.OpenFileCount(), 0u);  // closed again
}

TEST_F(WorldPaletteTest, AShortFileSetsOnlyTheWholeEntriesItHolds) {
    WriteCol("models/greyvale", "greypal.col", ColBytes(100));  // 33 entries and one stray byte
    FileSystem fs(root_);
    PaletteEntry table[256];
    LoadWorldPalette(fs, table);
    // Entry 32 takes bytes 96 to 98 and is the last whole one; byte 99 is dropped and entry 33
    // keeps its ramp value.
    EXPECT_EQ(table[32], (PaletteEntry{uint8_t(255 - 96), uint8_t(255 - 97), uint8_t(255 - 98), 0x41}));
    EXPECT_EQ(table[33], (PaletteEntry{33, 99, 198, 0}));
    EXPECT_EQ(table[100], (PaletteEntry{100, 44, 88, 0}));
    // An empty file changes nothing.
    WriteCol("models/greyvale", "greypal.col", {});
    LoadWorldPalette(fs, table);
    // The same table held 255, 254, 253 in this entry before, so the zeros show that the ramp is
    // written anew on each load.
    EXPECT_EQ(table[0], (PaletteEntry{0, 0, 0, 0}));
}

TEST_F(WorldPaletteTest, AnOutOfRangeWorldLoadsGreyvale) {
    WriteCol("models/greyvale", "greypal.col", ColBytes(768));
    // A second palette with other contents, so that loading the wrong world would show in the
    // colours.
    WriteCol("models/Queens", "qvpal.col", std::vector<uint8_t>(768, 7));
    FileSystem fs(root_);
    // 13 is the first index past the last row, which is 12.
    for (int32_t index : {13, -1, 99}) {
        WorldIndex = index;
        PaletteEntry table[256];
        LoadWorldPalette(fs, table);
        EXPECT_EQ(table[0], (PaletteEntry{255, 254, 253, 0x41})) << index;
        EXPECT_EQ(WorldIndex, 0) << "the index itself is put right: " << index;
    }
    WorldIndex = 5;
    PaletteEntry queens[256];
    LoadWorldPalette(fs, queens);
    EXPECT_EQ(queens[0], (PaletteEntry{7, 7, 7, 0x41}));
}

// The file exists only under models/Fort, so the load succeeds only if the folder comes from the
// row itself and not from the Queens row that names the same file.
TEST_F(WorldPaletteTest, TheFortWorldUsesTheQueensPaletteFromItsOwnFolder) {
    WriteCol("models/Fort", "qvpal.col", std::vector<uint8_t>(768, 9));
    FileSystem fs(root_);
    WorldIndex = 12;
    EXPECT_STREQ(CurrentWorldRow().paletteFile, "qvpal.col");
    PaletteEntry table[256];
    LoadWorldPalette(fs, table);
    EXPECT_EQ(table[200], (PaletteEntry{9, 9, 9, 0x41}));
}

TEST(WorldTable, EveryRowNamesItsFoldersAndPalette) {
    struct Row {
        const char *world, *ai, *models, *palette;
    };
    const Row rows[kWorldCount] = {
        {".\\worlds\\greyvale", ".\\aiscript\\greyvale", ".\\models\\greyvale", "greypal.col"},
        {".\\worlds\\charcoal", ".\\aiscript\\charcoal", ".\\models\\charcoal", "cbpal.col"},
        {".\\worlds\\twilight", ".\\aiscript\\twilight", ".\\models\\twilight", "tgpal.col"},
        {".\\worlds\\lizard", ".\\aiscript\\lizard", ".\\models\\lizard", "lbpal.col"},
        {".\\worlds\\sawtooth", ".\\aiscript\\sawtooth", ".\\models\\sawtooth", "srpal.col"},
        {".\\worlds\\queens", ".\\aiscript\\queens", ".\\models\\Queens", "qvpal.col"},
        {".\\worlds\\glacier", ".\\aiscript\\glacier", ".\\models\\Glacier", "gbpal.col"},
        {".\\worlds\\swallowd", ".\\aiscript\\swallowd", ".\\models\\Swallowd", "sdpal.col"},
        {".\\worlds\\lavalake", ".\\aiscript\\lavalake", ".\\models\\LavaLake", "llpal.col"},
        {".\\worlds\\mirror", ".\\aiscript\\mirror", ".\\models\\Mirror", "mlpal.col"},
        {".\\worlds\\meadow", ".\\aiscript\\meadow", ".\\models\\Meadow", "mvpal.col"},
        {".\\worlds\\crystal", ".\\aiscript\\crystal", ".\\models\\Crystal", "cppal.col"},
        {".\\worlds\\fort", ".\\aiscript\\fort", ".\\models\\Fort", "qvpal.col"},
    };
    for (int i = 0; i < kWorldCount; ++i) {
        // The comparison is case-sensitive, so the capitals of the model folders count as well.
        EXPECT_STREQ(WorldTable[i].worldFolder, rows[i].world) << i;
        EXPECT_STREQ(WorldTable[i].aiScriptFolder, rows[i].ai) << i;
        EXPECT_STREQ(WorldTable[i].modelFolders[0], rows[i].models) << i;
        EXPECT_STREQ(WorldTable[i].paletteFile, rows[i].palette) << i;
    }
}

TEST(WorldTable, RowsAndSearchLists) {
    EXPECT_STREQ(WorldTable[0].worldFolder, ".\\worlds\\greyvale");
    EXPECT_STREQ(WorldTable[8].modelFolders[0], ".\\models\\LavaLake");
    // Each row searches its own folder first, then the shared terrain folder, and a null pointer
    // ends the list.
    for (const WorldTableRow& row : WorldTable) {
        EXPECT_STREQ(row.modelFolders[1], ".\\models\\terrain");
        EXPECT_EQ(row.modelFolders[2], nullptr);
    }
    EXPECT_STREQ(WorldTable[11].paletteFile, "cppal.col");
}

TEST(FindNearestPaletteIndex, TiesKeepTheLowerIndex) {
    PaletteEntry p[256] = {};
    // White everywhere else keeps the unused entries far from the colours asked for below.
    for (auto& e : p) e = {255, 255, 255, 0};
    p[10] = {100, 100, 100, 0};
    p[20] = {102, 100, 100, 0};
    p[30] = {100, 102, 100, 0};  // as far from 101,101,100 as entry 20 and 10
    // All three candidates are off by one in two channels, so only their order decides.
    EXPECT_EQ(FindNearestPaletteIndex(p, 101, 101, 100), 10);
    EXPECT_EQ(FindNearestPaletteIndex(p, 102, 100, 100), 20);
    EXPECT_EQ(FindNearestPaletteIndex(p, 0, 0, 0), 10);  // differences are signed
    // Every entry but three is white, and the first of them wins.
    EXPECT_EQ(FindNearestPaletteIndex(p, 255, 255, 255), 0);
}

TEST(FindNearestPaletteIndex, SearchesTheFrameworksCurrentPalette) {
    for (auto& e : CurrentPalette) e = {0, 0, 0, 0};
    // Entries 77 and 78 differ only in their flags, so the flags must not count towards the
    // distance and the lower index is returned.
    CurrentPalette[77] = {10, 200, 30, 0x41};
    CurrentPalette[78] = {10, 200, 30, 0};
    EXPECT_EQ(FindNearestPaletteIndex(20, 190, 40), 77);
    EXPECT_EQ(FindNearestPaletteIndex(1, 1, 1), 0);
}

}  // namespace
}  // namespace velmora
