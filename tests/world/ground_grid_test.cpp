#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/base/game_random.h"
#include "platform/file/file_system.h"
#include "support/temp_dir.h"
#include "support/tilemap_writer.h"
#include "world/collision_shape.h"
#include "world/ground_grid.h"
#include "world/sector_maps.h"
#include "world/tilemap.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// A shape that stands 10 high over a world rectangle and is flat elsewhere.
class Block : public ObjectCollisionShape {
public:
    Block(float x0, float z0, float x1, float z1, ModelCategory kind = kCategoryMountain)
        : x0_(x0), z0_(z0), x1_(x1), z1_(z1) {
        // The category belongs to the base class, so it is assigned here and cannot go in the
        // initialiser list.
        category = kind;
    }
    float HeightAt(float x, float z) const override {
        // Both edges are inclusive, so a sample point exactly on the border counts as covered.
        return x >= x0_ && x <= x1_ && z >= z0_ && z <= z1_ ? 10.0f : 0.0f;
    }

private:
    float x0_, z0_, x1_, z1_;
};

// Stands 10 high where dx >= 0, dz >= 0 and dx + dz <= reach from a corner.
class Triangle : public ObjectCollisionShape {
public:
    Triangle(float x, float z, float reach) : x_(x), z_(z), reach_(reach) { category = kCategoryMountain; }
    float HeightAt(float x, float z) const override {
        const float dx = x - x_, dz = z - z_;
        // The slanted edge is what lets a triangle cover three corners of a square and miss the
        // fourth, which a Block cannot do.
        return dx >= 0.0f && dz >= 0.0f && dx + dz <= reach_ ? 10.0f : 0.0f;
    }

private:
    float x_, z_, reach_;
};

// Holds the sector table and the list it is built from. Both keep raw shape pointers, so a test's
// shapes must live until its last ComputeMask call.
class GroundGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(FileSystem::Create(dir_.Path()), nullptr);
        // A fixed seed makes the randomly chosen tiles the same on each run.
        GameSrand(77);
    }
    void TearDown() override { FileSystem::Destroy(); }
    std::vector<uint8_t> ReadFile(const std::string& name) {
        std::ifstream in(dir_.Path() + "/" + name, std::ios::binary);
        // A file that cannot be opened yields an empty vector, so a missing mask shows up as a
        // failed comparison with the expected bytes.
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(dir_.Path() + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The mountain map: one entry per listed (column, row) with the shapes.
    void Enter(int32_t column, int32_t row, std::vector<CollisionShape*> shapes) {
        SectorEntry e;
        // The row fills the high 16 bits and the column the low 16, so column 2347, row 2346 gives
        // 0x092A092B. The column is masked so that a negative one cannot spill into the row's
        // half.
        e.key = int32_t((uint32_t(row) << 16) | (uint32_t(column) & 0xFFFFu));
        e.count = uint32_t(shapes.size());
        entries_.push_back({e, shapes});
    }
    void BuildTable() {
        // Sorting by key puts the entries in row order, then by column within a row, whatever
        // order the test entered them in.
        std::sort(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) { return a.first.key < b.first.key; });
        table_.Clear();
        for (auto& [e, shapes] : entries_) {
            table_.entries.push_back(e);
            table_.items.insert(table_.items.end(), shapes.begin(), shapes.end());
        }
        // The item pointers are set only in this second pass, because the inserts above may
        // reallocate the item array and would leave earlier pointers dangling.
        size_t at = 0;
        for (SectorEntry& e : table_.entries) {
            e.items = table_.items.data() + at;
            at += e.count;
        }
    }
    // Cell corners of grid (c, r) for a grid starting at column 2346, row 2346
    // (the world's origin).
    static float CornerX(int c) { return float(2346 + c) * 64.0f - 150000.0f; }

    test::TempDir dir_;
    SectorMap table_;
    std::vector<std::pair<SectorEntry, std::vector<CollisionShape*>>> entries_;
};

TEST(GroundMaskNames, TheExtensionOfTheLastComponentBecomesMsk) {
    const struct {
        const char* ground;
        const char* mask;
    } cases[] = {{"worlds\\w1\\ground.map", "worlds\\w1\\ground.msk"},
                 {"worlds\\w1.old\\ground", "worlds\\w1.old\\ground.msk"},
                 {"ground", "ground.msk"},
                 {"a.b.c", "a.b.msk"},
                 {"", "mask.msk"}};
    // Only a dot after the last backslash starts an extension, and only the last such dot counts:
    // "w1.old\\ground" gains ".msk", while "a.b.c" loses just its "c". Empty and null names share
    // one fallback.
    for (const auto& c : cases) EXPECT_EQ(GroundMaskName(c.ground), c.mask) << c.ground;
    EXPECT_EQ(GroundMaskName(nullptr), "mask.msk");
}

TEST(GroundPatches, PointsAndAtlasCorners) {
    const GroundPatchTables& t = InitPatchTables();
    // Patch points run three to a row, 32 units apart: point 5 is column 2, row 1, hence (64, 32).
    EXPECT_EQ(t.points[5][0], 64.0f);
    EXPECT_EQ(t.points[5][1], 32.0f);
    // Tile 9: column 1, row 1.
    EXPECT_FLOAT_EQ(t.uv[9][0][0], 1.0f / 8 + 1.0f / 512);
    // Corner 0 takes the low u and the high v of its tile, and corner 2 the opposite pair. Each is
    // pulled 1/512 inside the tile's edge.
    EXPECT_FLOAT_EQ(t.uv[9][0][1], 2.0f / 8 - 1.0f / 512);
    EXPECT_FLOAT_EQ(t.uv[9][2][0], 2.0f / 8 - 1.0f / 512);
    EXPECT_FLOAT_EQ(t.uv[9][2][1], 1.0f / 8 + 1.0f / 512);
}

TEST_F(GroundGridTest, TilesComeFromTheTileMapWrappedOrAtRandom) {
    // The rectangle is low column, low row, high column, high row with the high ends excluded, so
    // this makes 3 columns and 2 rows.
    const int32_t rect[4] = {2346, 2346, 2349, 2348};
    GroundGrid grid;
    ASSERT_EQ(LoadGroundGrid(&grid, "", rect, 0, nullptr), 1);
    EXPECT_EQ(grid.columns, 3);
    EXPECT_EQ(grid.rows, 2);
    EXPECT_EQ(grid.maskName, "mask.msk");
    EXPECT_FLOAT_EQ(grid.Cell(1, 0)->x, CornerX(1));
    for (const auto& row : grid.cellRows)
        for (const GroundCell& cell : row) {
            for (uint8_t t : cell.tiles) {
                EXPECT_GE(t, 1);
                EXPECT_LE(t, 64);
            }
            EXPECT_EQ(cell.mask, 15);
        }
    // A 2 x 1 cell tile map (4 x 2 bytes) wraps over the three columns; its
    // zeros become 1.
    WriteFile("g.map", test::BuildTilemapFile({1, 4, 2, 1, 0, {5, 6, 7, 0, 9, 10, 11, 12}, SIZE_MAX}));
    ASSERT_EQ(LoadGroundGrid(&grid, "g.map", rect, 0, nullptr), 1);
    EXPECT_EQ(grid.maskName, "g.msk");
    // A cell takes two bytes from each of two neighbouring map rows: cell 0 gets 5, 6 and 9, 10,
    // and cell 1 gets 7, 0 and 11, 12 with the 0 turned into 1. Column 2 wraps back to cell 0, and
    // both grid rows use the map's single row of cells.
    const uint8_t cell0[4] = {5, 6, 9, 10}, cell1[4] = {7, 1, 11, 12};
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(std::vector<uint8_t>(grid.Cell(0, r)->tiles, grid.Cell(0, r)->tiles + 4), std::vector<uint8_t>(cell0, cell0 + 4));
        EXPECT_EQ(std::vector<uint8_t>(grid.Cell(1, r)->tiles, grid.Cell(1, r)->tiles + 4), std::vector<uint8_t>(cell1, cell1 + 4));
        EXPECT_EQ(std::vector<uint8_t>(grid.Cell(2, r)->tiles, grid.Cell(2, r)->tiles + 4), std::vector<uint8_t>(cell0, cell0 + 4));
    }
    // The high column 5 lies below the low column 10, and the load is refused.
    const int32_t inverted[4] = {10, 10, 5, 12};
    EXPECT_EQ(LoadGroundGrid(&grid, "", inverted, 0, nullptr), 0);
    const int32_t huge[4] = {-100000, 0, 100000, 1};
    EXPECT_EQ(LoadGroundGrid(&grid, "", huge, 0, nullptr), 0);
}

TEST_F(GroundGridTest, AThreeByTwoMaskIsComputedWrittenAndAppliedNextTime) {
    const int32_t rect[4] = {2346, 2346, 2349, 2348};
    GroundGrid grid;
    // No such tile map exists in the temporary directory, yet the load succeeds; with no mask file
    // there either, nothing is applied.
    ASSERT_EQ(LoadGroundGrid(&grid, "worldground.map", rect, 0, nullptr), 1);
    EXPECT_EQ(grid.maskApplied, 0);
    // A block over the whole of cell (1, 0); one over the low-x half of cell (2, 1).
    Block whole(CornerX(1) - 1, CornerX(0) - 1, CornerX(2) + 1, CornerX(1) + 1);
    // Reaching 33 units into the cell covers the points at x offsets 0 and 32 but not 64, so only
    // the two low-x quarters have all four corners under the block.
    Block half(CornerX(2) - 1, CornerX(1) - 1, CornerX(2) + 33, CornerX(2) + 1);
    Enter(2347, 2346, {&whole});
    Enter(2348, 2347, {&half});
    BuildTable();
    ASSERT_EQ(grid.ComputeMask(table_, 0), 1);
    EXPECT_EQ(grid.Cell(1, 0)->mask, 0);
    // A set bit means a visible quarter, with quarter 0 in the lowest bit.
    EXPECT_EQ(grid.Cell(2, 1)->mask, 0b1010);  // quarters 0 and 2 hidden
    EXPECT_EQ(grid.Cell(0, 0)->mask, 15);
    const std::vector<uint8_t> expected = {
        0x01, 0x06, 0x00, 0x04, 0x00, 0x01, 0x00,
        1, 1, 1, 1, 0, 1,  // row 3: cells of row 1, quarters 2 and 3
        1, 1, 1, 1, 0, 1,  // row 2
        1, 1, 0, 0, 1, 1,  // row 1: cells of row 0, quarters 2 and 3
        1, 1, 0, 0, 1, 1,  // row 0
    };
    EXPECT_EQ(ReadFile("worldground.msk"), expected);

    // The next load applies it; without force nothing is written again.
    GroundGrid again;
    ASSERT_EQ(LoadGroundGrid(&again, "worldground.map", rect, 0, nullptr), 1);
    EXPECT_EQ(again.maskApplied, 1);
    EXPECT_EQ(again.Cell(1, 0)->mask, 0);
    EXPECT_EQ(again.Cell(2, 1)->mask, 0b1010);
    // The file is deleted first so that its absence after the unforced call proves nothing was
    // written.
    fs::remove(dir_.Path() + "/worldground.msk");
    ASSERT_EQ(again.ComputeMask(table_, 0), 1);
    EXPECT_FALSE(fs::exists(dir_.Path() + "/worldground.msk"));
    ASSERT_EQ(again.ComputeMask(table_, 1), 1);
    EXPECT_EQ(ReadFile("worldground.msk"), expected);
}

TEST_F(GroundGridTest, AQuarterCoveredByTwoShapesTogetherStaysVisibleAndLedgesHideNothing) {
    const int32_t rect[4] = {2346, 2346, 2347, 2347};
    GroundGrid grid;
    ASSERT_EQ(LoadGroundGrid(&grid, "", rect, 1, nullptr), 1);
    const float x = CornerX(0), z = CornerX(0);
    // Quarter 0's corners are points 0, 1, 3, 4: (0,0) (32,0) (0,32) (32,32).
    // A triangle over three of them and a block over the fourth.
    Triangle threeOfFour(x, z, 40.0f);
    Block fourth(x + 31, z + 31, x + 33, z + 33);
    // The ledge alone spans the whole cell, so the mask of 15 below also shows that its category
    // is skipped.
    Block ledge(x - 100, z - 100, x + 100, z + 100, kCategoryLedge);
    Enter(2346, 2346, {&threeOfFour, &fourth, &ledge});
    BuildTable();
    grid.maskName = "m.msk";
    ASSERT_EQ(grid.ComputeMask(table_, 1), 1);
    EXPECT_EQ(grid.Cell(0, 0)->mask, 15);
    // One shape over all four corners hides it.
    Block all(x - 1, z - 1, x + 33, z + 33);
    // Enter only appends, so without this the earlier shapes would be built into the table again.
    entries_.clear();
    Enter(2346, 2346, {&all});
    BuildTable();
    ASSERT_EQ(grid.ComputeMask(table_, 1), 1);
    EXPECT_EQ(grid.Cell(0, 0)->mask, 0b1110);
}

TEST_F(GroundGridTest, DrawModesOutsideTheThreeAreIgnored) {
    GroundGrid grid;
    grid.SetDrawMode(2);
    grid.SetDrawMode(3);
    grid.SetDrawMode(-1);
    // Modes 3 and -1 leave the earlier 2 in place; they are neither clamped nor reset to 0.
    EXPECT_EQ(grid.drawMode, 2);
    const int32_t rect[4] = {10, 20, 12, 21};
    ASSERT_EQ(LoadGroundGrid(&grid, "", rect, 0, nullptr), 1);
    EXPECT_TRUE(grid.Contains(11, 20));
    // Column 12 is the rectangle's excluded high end, so 11 is the last column inside.
    EXPECT_FALSE(grid.Contains(12, 20));
}

}  // namespace
}  // namespace velmora
