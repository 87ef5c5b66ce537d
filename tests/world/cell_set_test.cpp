// Cell sets: building, the smallest fitting class, the stream encodings.
#include "world/cell_set.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

// Builds cell sets from sector hits, has MakeCellSet pick the class that fits, and sends the sets
// through their byte stream and back. A key holds the column in its low 16 bits and the row in the
// high ones, so K(1, 2) is 0x00020001. Keys go from CellSetArray's builder to the slots of the
// chosen set, then to bytes and into a second array.
constexpr int32_t K(int32_t column, int32_t row) { return int32_t((uint32_t(column) & 0xFFFF) | (uint32_t(row) << 16)); }

// Repeated keys in hits are counted, and the counts decide the main key; the set is complete after
// EndBuild.
CellSetArray Built(const std::vector<int32_t>& hits) {
    CellSetArray a;
    CellSetArray::Builder b = a.BeginBuild();
    for (int32_t key : hits) a.AddKey(b, key);
    a.EndBuild(b);
    return a;
}

TEST(CellSetTest, SectorKeysOfPositions) {
    EXPECT_EQ(SectorKeyAt(0.0f, 0.0f), K(2343, 2343));  // 150000 / 64 = 2343.75
    EXPECT_EQ(SectorKeyAt(-150000.0f, -150000.0f), K(0, 0));
    // Measured from -150000, x gives 64.5 / 64 and z exactly 64 / 64, so a position on a border
    // belongs to the higher sector.
    EXPECT_EQ(SectorKeyAt(-149936.0f + 0.5f, -150000.0f + 64.0f), K(1, 1));
    EXPECT_EQ(SectorColumn(K(10, 5)), 10);
    EXPECT_EQ(SectorRow(K(10, 5)), 5);
}

// The edge cases of the four building paths: one sector, six sectors, a
// fifth key for four slots, and sets read with 0 and 2 keys.
TEST(CellSetTest, OneSectorGivesFourSlotsWithTheKeyTwice) {
    const CellSetArray built = Built({K(3, 4), K(3, 4), K(3, 4)});
    EXPECT_EQ(built.mainKey, K(3, 4));
    std::unique_ptr<CellSet> set = MakeCellSet(built);
    ASSERT_NE(dynamic_cast<CellSetFour*>(set.get()), nullptr);
    EXPECT_EQ(set->Count(), 4);
    // Slot 0 holds the main key and the set's keys follow from slot 1, so a single sector appears
    // twice.
    EXPECT_EQ(set->Key(0), K(3, 4));
    EXPECT_EQ(set->Key(1), K(3, 4));
    EXPECT_EQ(set->Key(2), kNoSectorKey);
    EXPECT_EQ(set->Key(3), kNoSectorKey);
}

TEST(CellSetTest, SixSectorsGiveASortedArrayWithTheMostHitKeyAsMain) {
    const CellSetArray built = Built({K(7, 1), K(2, 1), K(5, 9), K(5, 9), K(1, 1), K(9, 0), K(3, 3)});
    std::unique_ptr<CellSet> set = MakeCellSet(built);
    auto* array = dynamic_cast<CellSetArray*>(set.get());
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->mainKey, K(5, 9));
    // Signed order of the keys (row in the high bits).
    EXPECT_EQ(array->keys, (std::vector<int32_t>{K(9, 0), K(1, 1), K(2, 1), K(7, 1), K(3, 3), K(5, 9)}));
    EXPECT_TRUE(array->Contains(K(3, 3)));
    EXPECT_FALSE(array->Contains(K(4, 4)));
}

TEST(CellSetTest, TheMainKeyIsTheFirstMostHitOnATie) {
    // K(2, 0) is the first to reach two hits, yet K(1, 0) wins because it was hit earlier.
    EXPECT_EQ(Built({K(1, 0), K(2, 0), K(2, 0), K(1, 0)}).mainKey, K(1, 0));
    EXPECT_EQ(Built({}).mainKey, kNoSectorKey);
}

std::vector<uint8_t> Encoded(const CellSet& set) {
    ByteWriter w;
    EXPECT_TRUE(set.Write(w));
    return w.Data();
}

TEST(CellSetTest, EncodingsAndReadingBack) {
    struct Row {
        std::vector<int32_t> keys;
        uint16_t tag;
    } rows[] = {{{}, 1}, {{K(3, 4)}, 4}, {{K(1, 2), K(1, 3)}, 4}, {{K(1, 1), K(2, 2), K(3, 3), K(4, 4), K(5, 5)}, 5}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.keys.size());
        std::unique_ptr<CellSet> set = MakeCellSet(Built(r.keys));
        const std::vector<uint8_t> bytes = Encoded(*set);
        // A little-endian 16-bit count, then four bytes a key: five sectors give 2 + 4 * 5 = 22
        // bytes. The empty set still writes one key, and a four-slot set writes its unused slots
        // too.
        ASSERT_EQ(bytes.size(), 2u + 4u * r.tag);
        EXPECT_EQ(bytes[0] | (bytes[1] << 8), r.tag);
        ByteReader in(bytes);
        CellSetArray read;
        ASSERT_TRUE(read.Read(in));
        EXPECT_EQ(read.mainKey, kNoSectorKey);
        ASSERT_EQ(read.Count(), int32_t(r.tag));
        for (int32_t i = 0; i < read.Count(); ++i) EXPECT_EQ(read.Key(i), set->Key(i)) << i;
    }
}

TEST(CellSetTest, ReadSetsOfNoneAndTwoKeys) {
    CellSetArray none;
    none.mainKey = K(9, 9);
    std::unique_ptr<CellSet> one = MakeCellSet(none);
    EXPECT_EQ(dynamic_cast<CellSetFour*>(one.get()), nullptr);
    EXPECT_EQ(one->Count(), 1);
    EXPECT_EQ(one->Key(0), K(9, 9));

    // Count 2, then column before row: 1, 0, 2, 0 is K(1, 2). Reading sets no main key, so slot 0
    // stays empty below.
    const std::vector<uint8_t> bytes = {2, 0, 1, 0, 2, 0, 3, 0, 4, 0};
    ByteReader in(bytes);
    CellSetArray read;
    ASSERT_TRUE(read.Read(in));
    std::unique_ptr<CellSet> four = MakeCellSet(read);
    ASSERT_NE(dynamic_cast<CellSetFour*>(four.get()), nullptr);
    EXPECT_EQ(four->Key(0), kNoSectorKey);
    EXPECT_EQ(four->Key(1), K(1, 2));
    EXPECT_EQ(four->Key(2), K(3, 4));
    EXPECT_EQ(four->Key(3), kNoSectorKey);
}

TEST(CellSetTest, ANegativeOrShortCountFailsTheRead) {
    const std::vector<std::vector<uint8_t>> cases = {
        {0xFF, 0xFF, 1, 0, 0, 0},  // -1
        {0x00, 0x80},              // -32768
        {2, 0, 1, 0, 0, 0},        // two keys announced, one present
        {1},                       // no whole count
    };
    for (const auto& bytes : cases) {
        ByteReader in(bytes);
        CellSetArray read;
        EXPECT_FALSE(read.Read(in)) << bytes.size();
        // The third case holds one whole key, yet a failed read keeps no partial set.
        EXPECT_EQ(read.Count(), 0);
    }
}

}  // namespace
}  // namespace velmora
