// Sector maps: building from cell sets, widening, look-ups and the cache
// file with its stamp.
#include "world/sector_maps.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "render/instance/model_instance.h"
#include "support/sector_cache_writer.h"
#include "world/cell_set.h"
#include "world/collision_shape.h"
#include "world/object_cells.h"
#include "world_file_fixture.h"

namespace velmora {
namespace {

using test::SectorMapEntrySpec;
using test::SectorMapFileWriter;

constexpr int32_t MapKey(int32_t column, int32_t row) { return SectorKey(column, row); }

// A count is given only to make a record whose count disagrees with its indexes, such as -1 with
// no indexes at all. Left out, the writer supplies the count itself.
SectorMapEntrySpec E(int32_t key, std::vector<uint8_t> indexes, std::optional<int32_t> count = std::nullopt) {
    SectorMapEntrySpec e;
    e.key = key;
    e.indexes = std::move(indexes);
    e.count = count;
    return e;
}

// Shapes whose instances hold cell sets made from the given keys.
class ShapeSet {
public:
    // The instances hold their cell sets through plain pointers, so the sets have to be freed
    // here, while the instances still exist; the members are destroyed only after this body has
    // run.
    ~ShapeSet() {
        for (auto& i : instances_) FreeObjectCells(i.get());
    }
    // Builds a cell set from the keys, hangs it on a new instance and attaches a new shape to that
    // instance. The returned pointer belongs to this set and is valid only as long as the set
    // lives. Repeated keys are passed on as they are, so tests can check how the map deals with
    // them.
    CollisionShape* Add(const std::vector<int32_t>& hits) {
        CellSetArray built;
        CellSetArray::Builder b = built.BeginBuild();
        for (int32_t k : hits) built.AddKey(b, k);
        built.EndBuild(b);
        instances_.push_back(std::make_unique<ModelInstance>());
        // Ownership passes from the smart pointer to the instance here, and the destructor above
        // gives it back through FreeObjectCells.
        instances_.back()->cells = MakeCellSet(built).release();
        shapes_.push_back(std::make_unique<CollisionShape>());
        shapes_.back()->AttachToModel(instances_.back().get());
        // Read before the push, so the number is the place the shape is about to take: the first
        // shape gets 0, and list[listIndex] is the shape itself.
        shapes_.back()->listIndex = int32_t(list.size());
        list.push_back(shapes_.back().get());
        return list.back();
    }
    std::vector<CollisionShape*> list;

private:
    // Held by pointer so that addresses already handed out stay valid when the vectors grow.
    // Members die in reverse order, so the shapes go before the instances they are attached to.
    std::vector<std::unique_ptr<ModelInstance>> instances_;
    std::vector<std::unique_ptr<CollisionShape>> shapes_;
};

// A missing sector gives an empty vector, so a failed look-up shows up as a mismatch in the test
// and not as a null access.
std::vector<CollisionShape*> Items(const SectorEntry* e) {
    return e ? std::vector<CollisionShape*>(e->items, e->items + e->count) : std::vector<CollisionShape*>{};
}

TEST(SectorMapTest, EachShapeEntersEachOfItsSectorsOnce) {
    ShapeSet s;
    CollisionShape* one = s.Add({MapKey(4, 4), MapKey(4, 4)});  // one sector: four slots, the key twice
    CollisionShape* two = s.Add({MapKey(4, 4), MapKey(5, 4)});
    CollisionShape* many = s.Add({MapKey(1, 1), MapKey(2, 1), MapKey(3, 1), MapKey(4, 4), MapKey(5, 4)});
    SectorMap map;
    ASSERT_TRUE(map.BuildFromList(s.list));
    ASSERT_EQ(map.EntryCount(), 5);
    // The repeated key of the first shape counts once, so the shapes add 1, 2 and 5 items to a
    // total of 8. The five sectors are (1,1), (2,1), (3,1), (4,4) and (5,4).
    EXPECT_EQ(map.Total(), 1 + 2 + 5);
    for (int32_t i = 1; i < map.EntryCount(); ++i) EXPECT_LT(map.entries[size_t(i - 1)].key, map.entries[size_t(i)].key);
    // Items within a sector keep the order of the shape list, so the comparison is by position and
    // not just by membership.
    EXPECT_EQ(Items(map.Find(MapKey(4, 4))), (std::vector<CollisionShape*>{one, two, many}));
    EXPECT_EQ(Items(map.Find(MapKey(5, 4))), (std::vector<CollisionShape*>{two, many}));
    EXPECT_EQ(Items(map.Find(MapKey(2, 1))), (std::vector<CollisionShape*>{many}));
    EXPECT_EQ(map.Find(MapKey(3, 3)), nullptr);
}

TEST(SectorMapTest, FindGivesTheInsertionPlaceBySignedKeys) {
    SectorMap map;
    // Keys with the row's top bit set are negative and sort first.
    for (int32_t key : {MapKey(0, 0x8001), MapKey(5, 0), MapKey(5, 2), MapKey(7, 2)}) map.entries.push_back(SectorEntry{key, 0, nullptr});
    // In rows where the key is found, -1 is only a filler and is not compared. For a miss,
    // insertAt is the number of entries with smaller keys: (6, 0) falls after (0, 0x8001) and (5,
    // 0), giving 2, and (8, 2) is beyond all four, giving 4.
    const struct {
        int32_t key;
        bool found;
        int32_t insertAt;
    } rows[] = {{MapKey(0, 0x8000), false, 0}, {MapKey(0, 0x8001), true, -1}, {MapKey(1, 0x8001), false, 1}, {MapKey(0, 0), false, 1},
                {MapKey(5, 0), true, -1},      {MapKey(6, 0), false, 2},       {MapKey(7, 2), true, -1},       {MapKey(8, 2), false, 4}};
    for (const auto& r : rows) {
        int32_t at = -1;
        const SectorEntry* e = map.Find(r.key, &at);
        EXPECT_EQ(e != nullptr, r.found) << std::hex << r.key;
        if (e) {
            EXPECT_EQ(e->key, r.key);
        } else {
            EXPECT_EQ(at, r.insertAt) << std::hex << r.key;
        }
    }
}

// Before widening, the sectors hold 2 + 1 + 1 = 4 items. Diagonal neighbours count, so (10, 5)
// receives b from (11, 6). Sector (13, 5) has no occupied neighbour and keeps c alone. Sector (12,
// 5) touches occupied ones on both sides but had no entry, so it gets none. The total becomes 2 +
// 2 + 2 + 1 = 7.
TEST(SectorMapTest, WideningByOneSharesNeighboursItemsButMakesNoNewSectors) {
    ShapeSet s;
    CollisionShape* a = s.Add({MapKey(10, 5), MapKey(11, 5)});
    CollisionShape* b = s.Add({MapKey(11, 6)});
    CollisionShape* c = s.Add({MapKey(13, 5)});
    SectorMap map;
    ASSERT_TRUE(map.BuildFromList(s.list));
    ASSERT_TRUE(map.Widen(1));
    EXPECT_EQ(map.EntryCount(), 4);
    EXPECT_EQ(Items(map.Find(MapKey(10, 5))), (std::vector<CollisionShape*>{a, b}));
    EXPECT_EQ(Items(map.Find(MapKey(11, 5))), (std::vector<CollisionShape*>{a, b}));
    EXPECT_EQ(Items(map.Find(MapKey(11, 6))), (std::vector<CollisionShape*>{a, b}));
    EXPECT_EQ(Items(map.Find(MapKey(13, 5))), (std::vector<CollisionShape*>{c}));
    EXPECT_EQ(map.Find(MapKey(12, 5)), nullptr);
    EXPECT_EQ(map.Total(), 7);
}

TEST(SectorMapTest, TheFileIsTheWritersBytesAndReadsBack) {
    ShapeSet s;
    s.Add({MapKey(4, 4)});
    s.Add({MapKey(4, 4), MapKey(5, 4)});
    SectorMap map;
    ASSERT_TRUE(map.BuildFromList(s.list));
    const uint64_t print = 0x1122334455667788ull;
    // The expected bytes come from a separate writer, so an error made alike in Encode and Parse
    // cannot hide. The index bytes are places in the shape list: sector (4, 4) holds shapes 0 and
    // 1, sector (5, 4) only shape 1.
    const std::vector<uint8_t> golden = SectorMapFileWriter()
                                            .Entry(E(MapKey(4, 4), {0, 1}))
                                            .Entry(E(MapKey(5, 4), {1}))
                                            .Bytes(print);
    EXPECT_EQ(map.Encode(s.list, print), golden);
    SectorMap read;
    // Parse turns the stored indexes back into pointers through the list it is given, so that list
    // must have the same order as the one used for encoding.
    ASSERT_TRUE(read.Parse(golden, s.list, print));
    ASSERT_EQ(read.EntryCount(), 2);
    EXPECT_EQ(Items(read.Find(MapKey(4, 4))), (std::vector<CollisionShape*>{s.list[0], s.list[1]}));
    EXPECT_EQ(Items(read.Find(MapKey(5, 4))), (std::vector<CollisionShape*>{s.list[1]}));
    // The same bytes under another fingerprint are stale.
    EXPECT_FALSE(read.Parse(golden, s.list, print + 1));
    // The map held two entries from the successful read above; a refused file empties it, so no
    // old entries remain in use.
    EXPECT_EQ(read.EntryCount(), 0);
}

TEST(SectorMapTest, AnEmptyMapIsTwelveBytesAndItsStamp) {
    SectorMap map;
    ASSERT_TRUE(map.BuildFromList({}));
    const std::vector<uint8_t> bytes = map.Encode({}, 7);
    // The header is three 32-bit words: a marker of -1, then two counts that are 0 here. The stamp
    // takes the other 24 bytes.
    ASSERT_EQ(bytes.size(), 12u + 24u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(bytes, SectorMapFileWriter().Bytes(7));
    SectorMap read;
    EXPECT_TRUE(read.Parse(bytes, {}, 7));
}

TEST(SectorMapTest, DamagedOrStaleFilesAreRefused) {
    ShapeSet s;
    s.Add({MapKey(4, 4)});
    s.Add({MapKey(5, 4)});
    const uint64_t print = 99;
    const SectorMapEntrySpec a = E(MapKey(4, 4), {0}), b = E(MapKey(5, 4), {1});
    std::vector<uint8_t> cut = SectorMapFileWriter().Entry(a).Entry(b).Bytes(print);
    // Thirty bytes are more than the 24 of the stamp, so the cut also removes the last 6 bytes of
    // the entries.
    cut.resize(cut.size() - 30);
    std::vector<uint8_t> flipped = SectorMapFileWriter().Entry(a).Entry(b).Bytes(print);
    // Entries start right after the 12-byte header, each with its key first.
    flipped[12] ^= 1;  // a key byte, the checksum kept
    std::vector<uint8_t> trailing = SectorMapFileWriter().Entry(a).Entry(b).Bytes(print);
    trailing.push_back(0);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } rows[] = {
        {"first word 0", SectorMapFileWriter().Marker(0).Entry(a).Entry(b).Bytes(print)},
        {"short", cut},
        {"no stamp", SectorMapFileWriter().Entry(a).Entry(b).Bytes()},
        {"bad checksum", flipped},
        {"bytes after the stamp", trailing},
        {"negative entry count", SectorMapFileWriter().EntryCount(-1).Bytes(print)},
        {"entry count past the file", SectorMapFileWriter().EntryCount(0x10000000).Entry(a).Bytes(print)},
        {"total past the file", SectorMapFileWriter().Total(0x7FFFFFFF).Entry(a).Bytes(print)},
        {"negative total", SectorMapFileWriter().Total(-1).Bytes(print)},
        {"counts beyond the total", SectorMapFileWriter().Total(1).Entry(a).Entry(b).Bytes(print)},
        {"counts short of the total", SectorMapFileWriter().Total(3).Entry(a).Entry(b).Bytes(print)},
        {"negative count", SectorMapFileWriter().Entry(E(MapKey(4, 4), {}, -1)).Bytes(print)},
        {"unsorted keys", SectorMapFileWriter().Entry(b).Entry(a).Bytes(print)},
        {"repeated key", SectorMapFileWriter().Entry(a).Entry(E(MapKey(4, 4), {1})).Bytes(print)},
        {"the empty key", SectorMapFileWriter().Entry(E(kNoSectorKey, {0})).Bytes(print)},
        {"index past the list", SectorMapFileWriter().Entry(E(MapKey(4, 4), {2})).Bytes(print)},
    };
    // The list has two shapes, so index 2 in the last row is the first one out of range. Likewise
    // the two good entries hold one item each, which makes totals of 1 and 3 wrong on either side
    // of 2. A refusal must leave both the entries and the total at zero.
    for (const auto& r : rows) {
        SectorMap map;
        EXPECT_FALSE(map.Parse(r.bytes, s.list, print)) << r.what;
        EXPECT_EQ(map.EntryCount(), 0) << r.what;
        EXPECT_EQ(map.Total(), 0) << r.what;
    }
}

// The file stores a shape's index in one byte, so 0 to 255 can be written and 256 shapes still
// fit. With 257 the map itself builds normally, but Encode returns no bytes at all.
TEST(SectorMapTest, ListsOfMoreThan256ShapesAreNotEncoded) {
    ShapeSet s;
    for (int i = 0; i < 257; ++i) s.Add({MapKey(i, 0)});
    SectorMap map;
    ASSERT_TRUE(map.BuildFromList(s.list));
    EXPECT_EQ(map.EntryCount(), 257);
    EXPECT_TRUE(map.Encode(s.list, 0).empty());
    std::vector<CollisionShape*> first256(s.list.begin(), s.list.begin() + 256);
    SectorMap fits;
    ASSERT_TRUE(fits.BuildFromList(first256));
    EXPECT_FALSE(fits.Encode(first256, 0).empty());
}

TEST(SectorMapTest, TheFingerprintFollowsTheShapesKeys) {
    ShapeSet s;
    s.Add({MapKey(4, 4), MapKey(5, 4)});
    s.Add({MapKey(9, 9)});
    // Changing any one input must change the value: the kind of map, the number after it, a key of
    // one shape, or the length of the list. An unchanged call must repeat the value, or a good
    // cache file would look stale.
    const uint64_t base = SectorMapFingerprint(kMountainMap, 0, s.list, s.list.size());
    EXPECT_EQ(base, SectorMapFingerprint(kMountainMap, 0, s.list, s.list.size()));
    EXPECT_NE(base, SectorMapFingerprint(kOreMap, 0, s.list, s.list.size()));
    EXPECT_NE(base, SectorMapFingerprint(kMountainMap, 1, s.list, s.list.size()));
    // A shape moved to another sector, or one gone.
    ShapeSet moved;
    moved.Add({MapKey(4, 4), MapKey(5, 4)});
    moved.Add({MapKey(9, 10)});
    // Only the second shape differs, by a single row (9 to 10); the number of shapes and of keys
    // is the same, so the keys themselves must enter the value.
    EXPECT_NE(base, SectorMapFingerprint(kMountainMap, 0, moved.list, moved.list.size()));
    std::vector<CollisionShape*> fewer(s.list.begin(), s.list.begin() + 1);
    EXPECT_NE(base, SectorMapFingerprint(kMountainMap, 0, fewer, fewer.size()));
}

class SectorMapFileTest : public test::WorldFileFixture {};

TEST_F(SectorMapFileTest, AFailedWriteKeepsTheMapAndLeavesNoFile) {
    ShapeSet s;
    s.Add({MapKey(4, 4)});
    SectorMap map;
    ASSERT_TRUE(map.BuildFromList(s.list));
    // A file holds the folder's name, so the folder cannot be made.
    Put("missing", {'x'});
    // The file is only a copy of the map, so a failed write returns false and leaves the entries
    // usable.
    EXPECT_FALSE(map.Write("missing\\mtn.sxm", s.list, 1));
    EXPECT_EQ(map.EntryCount(), 1);
    EXPECT_EQ(Items(map.Find(MapKey(4, 4))), s.list);
    // A folder that exists takes the file, and nothing temporary is left.
    ASSERT_TRUE(map.Write("mtn.sxm", s.list, 1));
    EXPECT_EQ(Get("mtn.sxm"), map.Encode(s.list, 1));
    EXPECT_FALSE(GameFileSystem()->IsLooseFileReadable("mtn.sxm.tmp"));
    SectorMap read;
    EXPECT_TRUE(read.Read("mtn.sxm", s.list, 1));
    // A file that does not exist is reported as a plain false, the same answer as for one that is
    // refused.
    EXPECT_FALSE(read.Read("other.sxm", s.list, 1));
}

}  // namespace
}  // namespace velmora
