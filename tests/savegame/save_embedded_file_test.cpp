// Embedded fortress files and the route record: the names a save may
// write back, the sizes that must agree, and the route's n.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fort/fort_file.h"
#include "game/game_session_state.h"
#include "gui/point_chain.h"
#include "platform/base/byte_io.h"
#include "savegame/save_chunk.h"
#include "savegame/save_embedded_file.h"
#include "savegame/save_route.h"
#include "save_file_fixture.h"
#include "support/design_file_writer.h"
#include "support/fort/fort_design_files.h"
#include "support/fort/fort_game_fixture.h"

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

class EmbeddedFileRestoreTest : public SaveFileTest {
protected:
    // A career game's header at a mission of the career table.
    static SaveHeaderRecord CareerGame(uint8_t mission = 9) {
        SaveHeaderRecord h;
        h.gameKind = 1;
        h.mission = mission;
        return h;
    }
};

TEST_F(EmbeddedFileRestoreTest, ARestoredFileHasTheSavedBytes) {
    const std::vector<uint8_t> data = {1, 2, 3, 250};
    const SaveHeaderRecord setup;  // a set-up game's copies are taken as they are
    ByteWriter chunk;
    dir_.Write("CFD/CFF1", data);
    ASSERT_EQ(PackEmbeddedFile("CFD\\CFF1", setup, chunk), EmbedResult::kPacked);
    // Chunk header (16), then the record.
    ASSERT_EQ(chunk.Size(), 16u + 6 + 9 + 4);
    EXPECT_EQ(LoadU32LE(chunk.Data().data() + 12), 6u + 9 + 4);
    EXPECT_EQ(LoadU16LE(chunk.Data().data() + 16), 9u);
    std::filesystem::remove(dir_ / "CFD/CFF1");
    EmbeddedFile file;
    std::vector<uint8_t> record(chunk.Data().begin() + 16, chunk.Data().end());
    ASSERT_TRUE(ParseEmbeddedFile(record, &file));
    ASSERT_TRUE(RestoreEmbeddedFile(file, setup));
    EXPECT_EQ(dir_.Read("CFD/CFF1"), std::string("\x01\x02\x03\xFA"));
    // A missing file: nothing written.
    ByteWriter none;
    EXPECT_EQ(PackEmbeddedFile("CFD\\CFF2", setup, none), EmbedResult::kNotOpened);
    EXPECT_EQ(none.Size(), 0u);
}

// A career fortress file is written back, and packed, only when the start
// of the saved mission would take its design as it stands (the design
// check at the mission's tech level changes nothing): a file that does not
// read, one cut short, one that reads but lacks its command unit, and one
// with every seventh byte after its version flipped (it still reads: its
// unit count is whole) are each kept from the player's own file
// and not packed from disk. The set-up copies are taken as they are.
TEST_F(EmbeddedFileRestoreTest, ACareerFileIsWrittenBackOnlyWhenTheMissionsStartWouldTakeIt) {
    FortGameFixture game;
    const DesignFileDesc keeper = SoundSmallDesign();
    const std::vector<uint8_t> design = WriteDesignFile(keeper);
    DesignFileDesc alone = keeper;
    alone.units.erase(alone.units.begin());
    const std::vector<uint8_t> seventh = [&] {
        std::vector<uint8_t> out = design;
        for (size_t i = 4; i < out.size(); i += 7) out[i] = uint8_t(~out[i]);
        return out;
    }();
    FortFileImage probe;
    ASSERT_TRUE(ReadFortFileBytes(&probe, seventh)) << "the flipped file still reads as a design";
    dir_.Write("SaveGame/crv0001.a", design);
    const std::vector<uint8_t> garbage(512, 0xA5);
    const std::vector<uint8_t> cut(design.begin(), design.begin() + design.size() / 2);
    const std::vector<uint8_t> noCommand = WriteDesignFile(alone);
    // A running game of another kind: its tech levels are its own.
    TheGameSessionState.giveStartTechLevel = 0;
    TheGameSessionState.startTechLevel = 2.5f;
    for (const std::vector<uint8_t>* data : {&garbage, &cut, &noCommand, &seventh}) {
        const EmbeddedFile damaged{"savegame\\crv0001.a", *data};
        EXPECT_FALSE(EmbeddedFileSound(damaged, CareerGame()));
        EXPECT_FALSE(RestoreEmbeddedFile(damaged, CareerGame()));
        EXPECT_EQ(dir_.Read("SaveGame/crv0001.a"), std::string(design.begin(), design.end()));
        EXPECT_FALSE(dir_.Exists("SaveGame/crv0001.a.tmp"));
        // On disk: not packed.
        dir_.Write("SaveGame/crv0002.a", *data);
        ByteWriter out;
        EXPECT_EQ(PackEmbeddedFile("savegame\\crv0002.a", CareerGame(), out), EmbedResult::kNotSound);
        EXPECT_EQ(out.Size(), 0u);
    }
    // The judgement leaves the running game's tech levels as they were.
    EXPECT_EQ(TheGameSessionState.giveStartTechLevel, 0);
    EXPECT_FLOAT_EQ(TheGameSessionState.startTechLevel, 2.5f);
    const EmbeddedFile good{"savegame\\crv0001.a", design};
    EXPECT_TRUE(EmbeddedFileSound(good, CareerGame()));
    EXPECT_TRUE(EmbeddedFileSound(EmbeddedFile{"CFD\\CFF0", garbage}, CareerGame()));
    ByteWriter out;
    EXPECT_EQ(PackEmbeddedFile("savegame\\crv0001.a", CareerGame(), out), EmbedResult::kPacked);
}

// What a load of a saved game writes back: only the files the game itself
// names, by its kind and its statistics' records. A career game names its
// local player's fortress file, a set-up game the copies of its playing
// slots, any other game none; a save without statistics names none.
TEST_F(EmbeddedFileRestoreTest, OnlyTheFilesTheSavedGameNamesAreWrittenBack) {
    const std::vector<uint8_t> copy = {'f', 'o', 'r', 't'};
    // Statistics: local player 1; records 0 and 1 name the given paths.
    auto statistics = [](const char* path0, const char* path1) {
        std::vector<uint8_t> body(kStatisticsRecordSize);
        body[0] = 1;
        std::memcpy(body.data() + 1 + 113, path0, std::strlen(path0));
        std::memcpy(body.data() + 1 + 180 + 113, path1, std::strlen(path1));
        return body;
    };
    auto embedded = [](const char* name, const std::vector<uint8_t>& data) {
        ByteWriter w;
        const std::string n(name);
        w.U16(uint16_t(n.size() + 1));
        w.U32(uint32_t(data.size()));
        w.Append(n.c_str(), n.size() + 1);
        w.Append(data.data(), data.size());
        return w.Take();
    };
    struct Case {
        const char* what;
        uint8_t kind;
        const char* path0;
        const char* path1;  // the local player's
        std::vector<const char*> carried;
        bool withStatistics;
        std::vector<const char*> written;
    };
    const Case cases[] = {
        {"set-up game", 2, "CFD\\CFF0", "CFD\\CFF1", {"CFD\\CFF0", "CFD\\CFF1", "CFD\\CFF2"}, true,
         {"CFD\\CFF0", "CFD\\CFF1"}},
        {"set-up game with a career file", 2, "CFD\\CFF0", "CFD\\CFF1", {"CFD\\CFF1", "savegame\\crv0001.a"}, true,
         {"CFD\\CFF1"}},
        {"career game under the other name", 1, "", "savegame\\crv0002.a", {"savegame\\crv0001.a"}, true, {}},
        {"career game, the other player's name", 1, "savegame\\crv0001.a", "", {"savegame\\crv0001.a"}, true, {}},
        {"training", 0, "", "savegame\\crv0001.a", {"savegame\\crv0001.a"}, true, {}},
        {"no statistics", 1, "", "savegame\\crv0001.a", {"savegame\\crv0001.a"}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SavedGameFiles files;
        SaveChunkHeader h;
        h.count = 1;
        // The chunks' bodies, as the file's bytes hold them while it is read.
        std::vector<std::vector<uint8_t>> bodies;
        for (const char* name : c.carried) bodies.push_back(embedded(name, copy));
        for (const std::vector<uint8_t>& body : bodies) {
            h.type = kChunkEmbeddedFile;
            h.size = uint32_t(body.size());
            files.Add(h, body);
        }
        const std::vector<uint8_t> stats = statistics(c.path0, c.path1);
        if (c.withStatistics) {
            h.type = kChunkStatistics;
            h.size = kStatisticsRecordSize;
            files.Add(h, stats);
        }
        SaveHeaderRecord game;
        game.gameKind = c.kind;
        std::vector<std::string> named;
        for (const EmbeddedFile& f : files.Named(game)) named.push_back(f.name);
        EXPECT_EQ(named, std::vector<std::string>(c.written.begin(), c.written.end()));
    }
}

}  // namespace
}  // namespace velmora
