/*
 * Checks the slice files of polygons and points and the shape files of height grids in both
 * directions: what the writers put on disk must equal bytes built by the support writers, and
 * bytes altered in one respect must give the matching ModelCacheRead result. The Parse functions
 * are handed bytes directly, while the Read, Write, Load and Save functions go through a
 * FileSystem that the fixture creates over a temporary directory. The fixture's matrix, polygons
 * and points are the common content, and kPrint is the fingerprint both sides must agree on.
 */
#include "world/model_cache_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file/file_system.h"
#include "support/height_grid_writer.h"
#include "support/sector_cache_writer.h"
#include "support/slice_cache_writer.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

// Passed both when writing and when reading. The stale cases stamp kPrint + 1 instead, so just the
// fingerprint differs.
constexpr uint64_t kPrint = 0x1234ABCDull;

// A placement: scale 2, translation (300.5, 12, -40).
void Placement(float m[16]) {
    for (int i = 0; i < 16; ++i) m[i] = 0.0f;
    // The scale stands on the diagonal at 0, 5 and 10, the translation at 12 to 14; tests change
    // entry 13 or 15 alone to see which entries the readers compare.
    m[0] = m[5] = m[10] = 2.0f;
    m[15] = 1.0f;
    m[12] = 300.5f;
    m[13] = 12.0f;
    m[14] = -40.0f;
}

class ModelCacheFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first because the tests name files relative to this root, and dir_ then finds the
        // same files by the same names.
        ASSERT_NE(FileSystem::Create(dir_.Path()), nullptr);
        Placement(matrix_);
        cut_.outlines.resize(2);
        cut_.outlines[0].points = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
        // The second polygon is empty.
        points_ = {{-1, 0, 1}, {2, 0, -2}};
    }
    void TearDown() override { FileSystem::Destroy(); }

    // Holds the same matrix, polygons and points as SetUp, the empty second polygon included; a
    // change to one must be made in the other or the byte comparisons fail. The second value of a
    // polygon can claim a false point count and is left unset here.
    test::SliceCacheWriter Writer() const {
        test::SliceCacheWriter w;
        w.Matrix(matrix_);
        w.Polygons({{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {}}, {{}, {}}});
        w.Points({{-1, 0, 1}, {2, 0, -2}});
        return w;
    }

    std::vector<uint8_t> Bytes(const std::string& name) const {
        const std::string s = dir_.Read(name);
        return std::vector<uint8_t>(s.begin(), s.end());
    }

    test::TempDir dir_;
    float matrix_[16];
    OutlineList cut_;
    std::vector<GridPoint> points_;
};

TEST_F(ModelCacheFilesTest, SliceFilesRoundTripInTheLayoutTheWriterBuilds) {
    ASSERT_TRUE(WriteMCache("a.m18", matrix_, cut_, kPrint));
    ASSERT_TRUE(WritePCache("a.p18", matrix_, points_, kPrint));
    // Comparing bytes, not just reading back, catches a layout change made in writer and reader
    // alike.
    EXPECT_EQ(Bytes("a.m18"), Writer().MBytes(kPrint));
    EXPECT_EQ(Bytes("a.p18"), Writer().PBytes(kPrint));

    OutlineList cut;
    ASSERT_EQ(ReadMCache("a.m18", matrix_, kPrint, &cut), ModelCacheRead::kOk);
    ASSERT_EQ(cut.Count(), 2);
    ASSERT_EQ(cut.outlines[0].Count(), 3);
    EXPECT_EQ(cut.outlines[0].points[2].y, 8.0f);
    EXPECT_EQ(cut.outlines[1].Count(), 0);
    std::vector<GridPoint> points;
    ASSERT_EQ(ReadPCache("a.p18", matrix_, kPrint, &points), ModelCacheRead::kOk);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].z, -2.0f);
    // Nothing cut: a file of no polygons or points reads as empty.
    ASSERT_TRUE(WriteMCache("b.m18", matrix_, OutlineList{}, kPrint));
    ASSERT_TRUE(WritePCache("b.p18", matrix_, {}, kPrint));
    // cut and points still hold the earlier results, so the empty files must replace them and not
    // just add nothing.
    EXPECT_EQ(ReadMCache("b.m18", matrix_, kPrint, &cut), ModelCacheRead::kOk);
    EXPECT_EQ(cut.Count(), 0);
    EXPECT_EQ(ReadPCache("b.p18", matrix_, kPrint, &points), ModelCacheRead::kOk);
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(ReadMCache("none.m18", matrix_, kPrint, &cut), ModelCacheRead::kMissing);
}

TEST_F(ModelCacheFilesTest, DamagedStaleAndMisplacedSliceFilesAreRefused) {
    float moved[16], w15[16];
    Placement(moved);
    moved[13] = 99.0f;  // a vertical move
    Placement(w15);
    w15[15] = 7.0f;  // not compared
    const std::vector<uint8_t> sound = Writer().MBytes(kPrint);
    std::vector<uint8_t> flipped = sound;
    flipped[80] ^= 0x40;  // a point's byte: the checksum no longer holds
    std::vector<uint8_t> cut = sound;
    cut.resize(sound.size() - 30);
    std::vector<uint8_t> trailing = sound;
    trailing.push_back(0);
    // The results separate three causes. kMismatch means the matrix differs, kStale that the
    // records can be read but the stamp is absent or does not fit them, kDamaged that the bytes
    // end before the records do. At twelve bytes a point, the claimed 0x40000000 points need 3 *
    // 2^32 bytes, which is 0 in 32-bit arithmetic, so the bound has to hold without wrapping.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const float* matrix;
        ModelCacheRead result;
    } cases[] = {
        {"sound", sound, matrix_, ModelCacheRead::kOk},
        {"translation w differs", sound, w15, ModelCacheRead::kOk},
        {"moved vertically", sound, moved, ModelCacheRead::kMismatch},
        {"no stamp", Writer().MBytes(), matrix_, ModelCacheRead::kStale},
        {"another fingerprint", Writer().MBytes(kPrint + 1), matrix_, ModelCacheRead::kStale},
        {"a flipped byte", flipped, matrix_, ModelCacheRead::kStale},
        {"bytes after the stamp", trailing, matrix_, ModelCacheRead::kStale},
        {"cut short", cut, matrix_, ModelCacheRead::kDamaged},
        {"polygon count beyond the file", test::SliceCacheWriter().Matrix(matrix_).Polygons({}, 0xFFFFFFFFu).MBytes(kPrint),
         matrix_, ModelCacheRead::kDamaged},
        {"point count beyond the file",
         test::SliceCacheWriter().Matrix(matrix_).Polygons({{{{1, 2, 3}}, 0x40000000u}}).MBytes(kPrint), matrix_,
         ModelCacheRead::kDamaged},
        {"matrix cut", std::vector<uint8_t>(sound.begin(), sound.begin() + 40), matrix_, ModelCacheRead::kDamaged},
    };
    for (const auto& c : cases) {
        OutlineList out;
        // Starts with one polygon, so the count of 0 below shows that a refused parse empties the
        // output.
        out.outlines.resize(1);
        EXPECT_EQ(ParseMCache(c.bytes, c.matrix, kPrint, &out), c.result) << c.what;
        if (c.result != ModelCacheRead::kOk) {
            EXPECT_EQ(out.Count(), 0) << c.what;
        }
    }
    // The point file's count is bounded by its bytes too.
    std::vector<GridPoint> points;
    // 0x7FFFFFFF is still positive as a signed 32-bit number, so testing for a negative count
    // would not refuse it.
    EXPECT_EQ(ParsePCache(test::SliceCacheWriter().Matrix(matrix_).Points({{1, 2, 3}}, 0x7FFFFFFFu).PBytes(kPrint),
                          matrix_, kPrint, &points),
              ModelCacheRead::kDamaged);
    EXPECT_EQ(ParsePCache(Writer().PBytes(kPrint), moved, kPrint, &points), ModelCacheRead::kMismatch);
    EXPECT_EQ(ParsePCache(Writer().PBytes(kPrint), matrix_, kPrint, &points), ModelCacheRead::kOk);
}

TEST_F(ModelCacheFilesTest, AFileWithAnyOtherFirstFourBytesIsDeleted) {
    // One above the real magic 0x07FF474A, whose bytes in the file are 4A 47 FF 07. The y.m18 case
    // below holds just the first two of those and counts as a wrong magic too.
    const std::vector<uint8_t> other = test::SliceCacheWriter().Magic(0x07FF474Bu).MBytes(kPrint);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {{"x.m18", other}, {"x.p18", other}, {"x.H2", other}, {"y.m18", {0x4A, 0x47}}};
    for (const auto& c : cases) {
        dir_.Write(c.name, c.bytes);
        OutlineList cut;
        std::vector<GridPoint> points;
        ModelCacheRead r = ModelCacheRead::kOk;
        const std::string name = c.name;
        if (name.find(".m") != std::string::npos)
            r = ReadMCache(name, matrix_, kPrint, &cut);
        else if (name.find(".p") != std::string::npos)
            r = ReadPCache(name, matrix_, kPrint, &points);
        else {
            EXPECT_EQ(LoadShapeCache(name, kPrint, &r), nullptr);
        }
        EXPECT_EQ(r, ModelCacheRead::kWrongMagic) << c.name;
        EXPECT_FALSE(dir_.Exists(c.name)) << c.name;
    }
    // A stale file stays, to be overwritten by the rebuild.
    dir_.Write("z.m18", Writer().MBytes(kPrint + 1));
    OutlineList cut;
    EXPECT_EQ(ReadMCache("z.m18", matrix_, kPrint, &cut), ModelCacheRead::kStale);
    EXPECT_TRUE(dir_.Exists("z.m18"));
}

TEST_F(ModelCacheFilesTest, ShapeFilesRoundTripAndRefuseDamage) {
    PackedHeightGrid grid(-10, -12, 10, 12, 2);
    ASSERT_TRUE(grid.Valid());
    for (int32_t r = 0; r < grid.rows; ++r)
        for (int32_t c = 0; c < grid.columns; ++c) grid.SetSample(c, r, float(r + c));
    grid.Pack();
    ASSERT_TRUE(SaveShapeCache("rock.H2", grid, kPrint));
    const std::vector<uint8_t> bytes = Bytes("rock.H2");
    ASSERT_GT(bytes.size(), 8u + 24u);
    // Assembled with the lowest byte first. The cast keeps the shift by 24 out of the sign bit of
    // an int.
    EXPECT_EQ(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t(bytes[3]) << 24, ModelCacheMagic);
    EXPECT_EQ(bytes[4], kPackedHeightGridTag);

    ModelCacheRead r = ModelCacheRead::kMissing;
    std::unique_ptr<HeightGrid> back = LoadShapeCache("rock.H2", kPrint, &r);
    ASSERT_EQ(r, ModelCacheRead::kOk);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->typeTag, kPackedHeightGridTag);
    ASSERT_EQ(back->columns, grid.columns);
    ASSERT_EQ(back->rows, grid.rows);
    // Compared with the packed grid's own samples, not with r + c, so any rounding by Pack is the
    // same on both sides.
    for (int32_t row = 0; row < grid.rows; ++row)
        for (int32_t c = 0; c < grid.columns; ++c) EXPECT_EQ(back->GetSample(c, row), grid.GetSample(c, row));

    // A record the support writer builds, with the stamp, reads too; the same
    // record without it, with another one, or with a sample changed is stale;
    // a grid that ends before the stamp is damaged.
    test::HeightGridHeaderSpec ledge = test::ConsistentHeightGridHeader(-5, -5, 5, 5, 1);
    ledge.minY = -8;
    ledge.scale = 8.0f / 255.0f;
    ledge.packed = 1;
    // From -5 to 5 at spacing 1 there are 11 samples each way, hence 121 bytes.
    const std::vector<uint8_t> record =
        test::HeightGridRecordWriter().Prefix(kHeightGridAltTag).Header(ledge).ByteSamples(std::vector<uint8_t>(121, 100)).Bytes();
    std::vector<uint8_t> stamped = record;
    test::AppendTestCacheStamp(&stamped, kPrint);
    std::vector<uint8_t> changed = stamped;
    // Changed after stamping, so the checksum no longer fits and the file is stale.
    changed[100] ^= 1;
    // Shortened before stamping, so the stamp itself fits and only the missing 20 bytes make the
    // file damaged.
    std::vector<uint8_t> shortGrid(record.begin(), record.end() - 20);
    test::AppendTestCacheStamp(&shortGrid, kPrint);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        ModelCacheRead result;
    } cases[] = {
        {"sound", stamped, ModelCacheRead::kOk},
        {"no stamp", record, ModelCacheRead::kStale},
        {"a changed sample", changed, ModelCacheRead::kStale},
        {"a short grid", shortGrid, ModelCacheRead::kDamaged},
        {"the magic alone", {0x4A, 0x47, 0xFF, 0x07}, ModelCacheRead::kDamaged},
    };
    for (const auto& c : cases) {
        std::unique_ptr<HeightGrid> out;
        EXPECT_EQ(ParseShapeCache(c.bytes, kPrint, &out), c.result) << c.what;
        // A grid is handed out exactly when the result is kOk, so callers can test either.
        EXPECT_EQ(out != nullptr, c.result == ModelCacheRead::kOk) << c.what;
    }
}

// A data set whose world folders came in an archive has no loose folder
// for the caches: the writer makes it, and the cache reads back.
TEST_F(ModelCacheFilesTest, AMissingCacheFolderIsMadeAndTheCacheReadsBack) {
    PackedHeightGrid grid(0, 0, 4, 4, 1);
    grid.Pack();
    ASSERT_TRUE(WriteMCache("worlds\\greyvale\\a.m18", matrix_, cut_, kPrint));
    ASSERT_TRUE(WritePCache("worlds\\greyvale\\a.p18", matrix_, points_, kPrint));
    ASSERT_TRUE(SaveShapeCache("models\\greyvale\\rock.H2", grid, kPrint));
    EXPECT_EQ(Bytes("worlds/greyvale/a.m18"), Writer().MBytes(kPrint));
    EXPECT_TRUE(dir_.Exists("models/greyvale/rock.H2"));
    // No temporary file may be left beside the finished one.
    EXPECT_FALSE(dir_.Exists("worlds/greyvale/a.m18.tmp"));
    OutlineList cut;
    EXPECT_EQ(ReadMCache("worlds\\greyvale\\a.m18", matrix_, kPrint, &cut), ModelCacheRead::kOk);
    EXPECT_EQ(cut.Count(), 2);
}

// Where no folder can be made (a file stands in the way) nothing is left.
TEST_F(ModelCacheFilesTest, AFolderThatCannotBeMadeLeavesNoFile) {
    PackedHeightGrid grid(0, 0, 4, 4, 1);
    grid.Pack();
    dir_.Write("blocked", "not a folder");
    // The first part of the path is a file, so each writer has to report false and leave that
    // file's content alone.
    EXPECT_FALSE(WriteMCache("blocked/folder/a.m18", matrix_, cut_, kPrint));
    EXPECT_FALSE(WritePCache("blocked/folder/a.p18", matrix_, points_, kPrint));
    EXPECT_FALSE(SaveShapeCache("blocked/folder/rock.H2", grid, kPrint));
    EXPECT_EQ(dir_.Read("blocked"), "not a folder");
}

}  // namespace
}  // namespace velmora
