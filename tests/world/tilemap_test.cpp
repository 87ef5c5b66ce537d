/*
 * Checks that a map of quarter bytes keeps its layout through cell access, saving, loading and
 * flipping, and that bad input leaves it empty. The fixture roots the global file system in a
 * temporary folder, so Save and Load take bare names, while its helpers reach the same files
 * through plain streams. Expected bytes and damaged files therefore do not depend on the map's own
 * reading and writing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/file/file_system.h"
#include "support/temp_dir.h"
#include "support/tilemap_writer.h"
#include "world/tilemap.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

class TilemapTest : public ::testing::Test {
protected:
    // The file system is global: it must exist before any Save or Load and go before the next test
    // creates its own. dir_ outlives it, since members are destroyed after TearDown.
    void SetUp() override { ASSERT_NE(FileSystem::Create(dir_.Path()), nullptr); }
    void TearDown() override { FileSystem::Destroy(); }
    void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(dir_.Path() + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::vector<uint8_t> ReadFile(const std::string& name) {
        std::ifstream in(dir_.Path() + "/" + name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    // A 3 x 2 cell mask: cell (c, r) has quarters 10 r + 4 c + 0..3.
    static Tilemap ThreeByTwo() {
        Tilemap map;
        map.Create(6, 4, 2);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) {
                // Quarters run left to right, upper pair first: cell (1, 1) gets 14 to 17, with 14
                // and 15 in row 2 and 16 and 17 in row 3.
                const uint8_t q[4] = {uint8_t(10 * r + 4 * c), uint8_t(10 * r + 4 * c + 1), uint8_t(10 * r + 4 * c + 2),
                                      uint8_t(10 * r + 4 * c + 3)};
                map.SetTile(c, r, q);
            }
        return map;
    }
    test::TempDir dir_;
};

TEST_F(TilemapTest, AThreeByTwoMaskIsThirtyOneBytesLastRowFirst) {
    const Tilemap map = ThreeByTwo();
    ASSERT_EQ(map.Save("ground.msk"), 1);
    // Seven header bytes, with width and height low byte first, then 6 * 4 = 24 data bytes.
    const std::vector<uint8_t> expected = {
        0x01, 0x06, 0x00, 0x04, 0x00, 0x01, 0x00,
        12, 13, 16, 17, 20, 21,  // row 3: the lower bytes of the second cell row
        10, 11, 14, 15, 18, 19,  // row 2
        2, 3, 6, 7, 10, 11,      // row 1
        0, 1, 4, 5, 8, 9,        // row 0
    };
    EXPECT_EQ(ReadFile("ground.msk"), expected);
    EXPECT_FALSE(fs::exists(dir_.Path() + "/ground.msk.tmp"));

    Tilemap back;
    ASSERT_EQ(back.Load("ground.msk", 2), 1);
    EXPECT_EQ(back.width, 6);
    EXPECT_EQ(back.tilesAcross, 3);
    EXPECT_EQ(back.tilesDown, 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            uint8_t q[4];
            back.GetTile(c, r, q);
            for (int i = 0; i < 4; ++i) EXPECT_EQ(q[i], 10 * r + 4 * c + i) << c << "," << r << " " << i;
        }
}

TEST_F(TilemapTest, TilesWrapAndAMapWithoutDataGivesZeros) {
    const Tilemap map = ThreeByTwo();
    uint8_t a[4], b[4];
    // Wrapping needs a true modulo, because the C++ remainder keeps the sign: -1 over 3 cells must
    // give 2, and -3 over 2 must give 1.
    const struct {
        int tx, ty, cx, cy;
    } cases[] = {{3, 0, 0, 0}, {-1, 0, 2, 0}, {4, -3, 1, 1}, {100, 7, 1, 1}};
    for (const auto& c : cases) {
        map.GetTile(c.tx, c.ty, a);
        map.GetTile(c.cx, c.cy, b);
        EXPECT_EQ(std::vector<uint8_t>(a, a + 4), std::vector<uint8_t>(b, b + 4)) << c.tx << "," << c.ty;
    }
    Tilemap empty;
    empty.tileSize = 2;
    uint8_t q[4] = {9, 9, 9, 9};
    empty.GetTile(1, 1, q);
    EXPECT_EQ(std::vector<uint8_t>(q, q + 4), std::vector<uint8_t>(4, 0));
    empty.SetTile(0, 0, q);  // nothing without data
    EXPECT_FALSE(empty.HasData());
    EXPECT_EQ(empty.Save("x.msk"), 0);
}

TEST_F(TilemapTest, MalformedFilesLoadNothing) {
    const std::vector<uint8_t> sixBytes(6 * 4, 1);
    // The last number of a spec is where the file is cut: 5 ends inside the header, 7 + 23 is one
    // data byte short, SIZE_MAX cuts nothing. The 1 x 1 map has all its data but no whole cell of
    // size 2.
    struct Case {
        const char* name;
        test::TilemapFileSpec spec;
    } cases[] = {
        {"short header", {1, 6, 4, 1, 0, sixBytes, 5}},
        {"short data", {1, 6, 4, 1, 0, sixBytes, 7 + 23}},
        {"zero width", {1, 0, 4, 1, 0, {}, SIZE_MAX}},
        {"negative height", {1, 6, -4, 1, 0, sixBytes, SIZE_MAX}},
        {"below the tile size", {1, 1, 1, 1, 0, {7}, SIZE_MAX}},
        {"huge", {1, 32767, 32767, 1, 0, sixBytes, SIZE_MAX}},
    };
    for (const Case& c : cases) {
        WriteFile("bad.msk", test::BuildTilemapFile(c.spec));
        Tilemap map;
        EXPECT_EQ(map.Load("bad.msk", 2), 0) << c.name;
        EXPECT_FALSE(map.HasData()) << c.name;
        uint8_t q[4] = {9, 9, 9, 9};
        map.GetTile(0, 0, q);  // no division by a zero tile count
        EXPECT_EQ(q[0], 0) << c.name;
    }
    Tilemap map;
    EXPECT_EQ(map.Load("", 2), 0);
    EXPECT_EQ(map.Load("missing.msk", 2), 0);
    // The unchecked header bytes may hold anything; an odd width keeps its
    // last column out of the tiles.
    WriteFile("odd.msk", test::BuildTilemapFile({9, 5, 2, 7, 7, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, SIZE_MAX}));
    // 5 / 2 gives two cells, so cell (1, 0) covers columns 2 and 3, and the values 5 and 10 stay
    // out.
    ASSERT_EQ(map.Load("odd.msk", 2), 1);
    EXPECT_EQ(map.tilesAcross, 2);
    uint8_t q[4];
    map.GetTile(1, 0, q);
    EXPECT_EQ(std::vector<uint8_t>(q, q + 4), (std::vector<uint8_t>{3, 4, 8, 9}));
}

TEST_F(TilemapTest, AFailedSaveKeepsTheOldFile) {
    const Tilemap map = ThreeByTwo();
    ASSERT_EQ(map.Save("ground.msk"), 1);
    const std::vector<uint8_t> old = ReadFile("ground.msk");
    Tilemap other;
    other.Create(2, 2, 2);
    // A directory under the temporary name stops the save before ground.msk is touched. A
    // completed save would leave 7 + 4 = 11 bytes instead of 31.
    fs::create_directories(dir_.Path() + "/ground.msk.tmp");  // the write cannot open
    EXPECT_EQ(other.Save("ground.msk"), 0);
    EXPECT_EQ(ReadFile("ground.msk"), old);
    EXPECT_EQ(other.Save(""), 0);
}

TEST_F(TilemapTest, FillZerosAndFlip) {
    Tilemap map;
    map.Create(2, 3, 2);
    map.data = {0, 5, 0, 0, 7, 0};
    map.FillZeros();
    EXPECT_EQ(map.data, (std::vector<uint8_t>{1, 5, 1, 1, 7, 1}));
    // The rows {1, 5}, {1, 1}, {7, 1} swap end for end, and the middle one stays.
    ASSERT_EQ(map.FlipRows(), 1);
    EXPECT_EQ(map.data, (std::vector<uint8_t>{7, 1, 1, 1, 1, 5}));
    map.Create(0, 4, 2);
    EXPECT_FALSE(map.HasData());
}

}  // namespace
}  // namespace velmora
