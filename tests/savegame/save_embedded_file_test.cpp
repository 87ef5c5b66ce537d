// Embedded fortress files and the route record: the names a save may
// write back, the sizes that must agree, and the route's n.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gui/point_chain.h"
#include "platform/base/byte_io.h"
#include "savegame/save_embedded_file.h"
#include "savegame/save_route.h"
#include "save_file_fixture.h"
#include "support/design_file_writer.h"

namespace velmora {
namespace {

using namespace test;

std::vector<uint8_t> Record(uint16_t nameLength, uint32_t dataSize, const std::string& name, size_t dataBytes) {
    ByteWriter w;
    w.U16(nameLength);
    w.U32(dataSize);
    w.Append(name.data(), name.size());
    w.Zeros(dataBytes);
    return w.Take();
}

TEST(EmbeddedFileTest, OnlyTheSixNamesWithConsistentSizesAreTaken) {
    const std::string cff0("CFD\\CFF0\0", 9);  // name length 9 with its NUL
    struct Case {
        const char* what;
        std::vector<uint8_t> record;
        bool taken;
    };
    const Case cases[] = {
        {"CFD\\CFF0", Record(9, 5, cff0, 5), true},
        {"other case", Record(9, 0, std::string("cfd\\cff3\0", 9), 0), true},
        {"career file", Record(19, 2, std::string("SaveGame\\CRV0002.A\0", 19), 2), true},
        {"foreign name", Record(11, 1, std::string("..\\evil.ex\0", 11), 1), false},
        {"path climbing out", Record(12, 1, std::string("CFD\\..\\CFF0\0", 12), 1), false},
        {"no NUL", Record(8, 1, "CFD\\CFF0", 1), false},
        {"NUL inside", Record(10, 1, std::string("CFD\\CFF0\0\0", 10), 1), false},
        {"name length 0", Record(0, 1, "", 1), false},
        {"data longer than the record", Record(9, 6, cff0, 5), false},
        {"record longer than its parts", Record(9, 4, cff0, 5), false},
        {"head only", Record(9, 0, "", 0), false},
    };
    for (const Case& c : cases) {
        EmbeddedFile file;
        EXPECT_EQ(ParseEmbeddedFile(c.record, &file), c.taken) << c.what;
    }
    EmbeddedFile file;
    ASSERT_TRUE(ParseEmbeddedFile(cases[0].record, &file));
    EXPECT_EQ(file.name, "CFD\\CFF0");
    EXPECT_EQ(file.data.size(), 5u);
}

TEST(RouteRecordTest, SizeMustBeTwelvePlusEightN) {
    struct Case {
        uint32_t n;
        size_t pairBytes;
        bool good;
    };
    const Case cases[] = {{0, 0, true}, {2, 16, true}, {3, 16, false}, {1, 16, false}, {0x20000000, 0, false}};
    for (const Case& c : cases) {
        ByteWriter w;
        w.U32(640);
        w.U32(480);
        w.U32(c.n);
        w.Zeros(c.pairBytes);
        EXPECT_EQ(CheckRouteRecord(w.Data()), c.good) << c.n;
    }
}

// The map draws the route's pairs: a route with a value that is no number
// is refused whole and the map's chain keeps what it had.
TEST(RouteRecordTest, EveryValueMustBeANumber) {
    PointChain chain(60, 0, 159);
    chain.RemoveSpan(10, 5, 40);
    const PointChainExport before = chain.Export();
    for (const float bad : {NAN, INFINITY, -INFINITY}) {
        ByteWriter w;
        w.U32(60);
        w.U32(1);
        w.U32(2);
        for (const float f : {3.0f, 4.0f, -1.0f, bad}) w.F32(f);
        EXPECT_TRUE(RouteShapeMatches(w.Data()));
        EXPECT_FALSE(CheckRouteRecord(w.Data()));
        EXPECT_FALSE(RestoreRoute(w.Data(), &chain));
        EXPECT_EQ(chain.Export().pairs, before.pairs);
    }
}

class EmbeddedFileRestoreTest : public SaveFileTest {};

TEST_F(EmbeddedFileRestoreTest, ARestoredFileHasTheSavedBytes) {
    const std::vector<uint8_t> data = {1, 2, 3, 250};
    ByteWriter chunk;
    dir_.Write("CFD/CFF1", data);
    ASSERT_EQ(PackEmbeddedFile("CFD\\CFF1", chunk), EmbedResult::kPacked);
    // Chunk header (16), then the record.
    ASSERT_EQ(chunk.Size(), 16u + 6 + 9 + 4);
    EXPECT_EQ(LoadU32LE(chunk.Data().data() + 12), 6u + 9 + 4);
    EXPECT_EQ(LoadU16LE(chunk.Data().data() + 16), 9u);
    std::filesystem::remove(dir_ / "CFD/CFF1");
    EmbeddedFile file;
    std::vector<uint8_t> record(chunk.Data().begin() + 16, chunk.Data().end());
    ASSERT_TRUE(ParseEmbeddedFile(record, &file));
    ASSERT_TRUE(RestoreEmbeddedFile(file));
    EXPECT_EQ(dir_.Read("CFD/CFF1"), std::string("\x01\x02\x03\xFA"));
    // A missing file: nothing written.
    ByteWriter none;
    EXPECT_EQ(PackEmbeddedFile("CFD\\CFF2", none), EmbedResult::kNotOpened);
    EXPECT_EQ(none.Size(), 0u);
}

// A career fortress file is written back only when it reads as a design:
// the player's own file is kept from a damaged copy, and a damaged file on
// disk is not packed. The set-up copies are taken as they are.
TEST_F(EmbeddedFileRestoreTest, ACareerFileIsWrittenBackOnlyWhenItReadsAsADesign) {
    const std::vector<uint8_t> design = WriteDesignFile(DesignFileDesc{});
    dir_.Write("SaveGame/crv0001.a", design);
    const std::vector<uint8_t> garbage(512, 0xA5);
    const std::vector<uint8_t> cut(design.begin(), design.begin() + design.size() / 2);
    for (const std::vector<uint8_t>* data : {&garbage, &cut}) {
        const EmbeddedFile damaged{"savegame\\crv0001.a", *data};
        EXPECT_FALSE(EmbeddedFileSound(damaged));
        EXPECT_FALSE(RestoreEmbeddedFile(damaged));
        EXPECT_EQ(dir_.Read("SaveGame/crv0001.a"), std::string(design.begin(), design.end()));
        EXPECT_FALSE(dir_.Exists("SaveGame/crv0001.a.tmp"));
    }
    const EmbeddedFile good{"savegame\\crv0001.a", design};
    EXPECT_TRUE(EmbeddedFileSound(good));
    EXPECT_TRUE(EmbeddedFileSound(EmbeddedFile{"CFD\\CFF0", garbage}));
    // On disk: a damaged career file is not packed.
    dir_.Write("SaveGame/crv0002.a", garbage);
    ByteWriter out;
    EXPECT_EQ(PackEmbeddedFile("savegame\\crv0002.a", out), EmbedResult::kNotSound);
    EXPECT_EQ(out.Size(), 0u);
    EXPECT_EQ(PackEmbeddedFile("savegame\\crv0001.a", out), EmbedResult::kPacked);
}

}  // namespace
}  // namespace velmora
