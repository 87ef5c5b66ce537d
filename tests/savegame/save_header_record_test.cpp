// The 68-byte header record: every field at its offset, absent roots and
// empty slots as 65535, state bytes and the marked item sign-extended, the
// frozen game time, and the identity bytes a damaged file can carry.
#include <gtest/gtest.h>

#include "game/game_clock.h"
#include "game/game_choices.h"
#include "frontend/front_end_state.h"
#include "gameui/radar/nav_points.h"
#include "gameui/tree/tree_state.h"
#include "platform/base/byte_io.h"
#include "savegame/prepare_save.h"
#include "savegame/save_header_record.h"
#include "support/save_file_writer.h"

namespace velmora {
namespace {

// Pins the header record from four sides. The first test fills a record in memory, compares its
// written bytes with a table of offsets and reads it back. The second starts from bytes made by
// the test writer, so the record's own Write has no part in them. The third damages one identity
// field at a time and asks Plausible. The last sets the game's globals, then runs PrepareSave and
// WriteSaveHeader on one context and reads the header that results.
TEST(SaveHeaderRecordTest, BytesSitAtTheirOffsets) {
    SaveHeaderRecord h;
    h.world = 13;
    h.missionScript = 7;
    h.mission = 0xFE;
    h.gameSetting = 3;
    h.gameKind = 2;
    h.networkGame = 0;
    h.setupGame = 1;
    h.fortCount = 4;
    h.unitCount = 0x1234;
    h.objectCount = 0x0201;
    h.worldObjectCount = 9;
    h.treeItemCount = 300;
    h.treeRoots[0] = 0;
    h.treeRoots[3] = 17;
    h.objectSlots[7] = 5;
    // A state is one signed byte in meaning but takes two in the record: -1 must give FF FF, where
    // a zero-extended byte would give FF 00.
    h.slotStates[0] = -1;
    h.slotStates[1] = 1;
    h.markedItem = -2;
    // The time lands at offset 62, which is no multiple of four, so the record has to be written
    // field by field; a plain copy of an aligned struct would move it.
    h.gameTime = 0xA1B2C3D4;
    h.view = 3;
    h.fogMode = 2;
    ByteWriter w;
    h.Write(w);
    const auto& b = w.Data();
    ASSERT_EQ(b.size(), 68u);
    struct Field {
        size_t offset;
        std::vector<uint8_t> bytes;
    };
    const Field fields[] = {
        {0, {13, 7, 0xFE, 3, 2, 0, 1, 4}},
        {8, {0x34, 0x12, 0x01, 0x02, 9, 0, 0x2C, 0x01}},
        {16, {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 17, 0, 0xFF, 0xFF, 0xFF, 0xFF}},  // roots: absent = 65535
        {42, {5, 0}},                                                          // slot 7
        {28, {0xFF, 0xFF}},                                                    // empty slot 0
        {44, {0xFF, 0xFF, 1, 0}},                                              // states sign-extended
        {60, {0xFE, 0xFF}},                                                    // marked item
        {62, {0xD4, 0xC3, 0xB2, 0xA1, 3, 2}},                                  // time, view, fog
    };
    for (const Field& f : fields)
        for (size_t i = 0; i < f.bytes.size(); ++i) EXPECT_EQ(b[f.offset + i], f.bytes[i]) << f.offset + i;
    // Reading back with the record's own reader covers the slots and states the table leaves out,
    // while the table catches an offset that Write and Read both have wrong.
    ByteReader r(b);
    EXPECT_TRUE(SaveHeaderRecord::Read(r) == h);
}

TEST(SaveHeaderRecordTest, TheTestWriterAndTheRecordAgree) {
    test::SaveHeaderFields f;
    f.marked = -300;
    f.slotStates[4] = -128;
    f.roots[5] = 2;
    f.time = 777;
    auto bytes = test::SaveHeaderBytes(f);
    ByteReader r(bytes);
    SaveHeaderRecord h = SaveHeaderRecord::Read(r);
    EXPECT_EQ(h.markedItem, -300);
    EXPECT_EQ(h.slotStates[4], -128);
    EXPECT_EQ(h.treeRoots[5], 2);
    EXPECT_EQ(h.gameTime, 777u);
    // The test never sets this field: the 1 is the test writer's default, so changing that default
    // breaks this line.
    EXPECT_EQ(h.setupGame, 1);
}

TEST(SaveHeaderRecordTest, IdentityOutOfRangeIsImplausible) {
    struct Case {
        const char* what;
        void (*damage)(SaveHeaderRecord&);
        bool plausible;
    };
    // Worlds 13 and 14 mark both sides of the upper limit.
    const Case cases[] = {
        {"good", [](SaveHeaderRecord&) {}, true},
        {"world 13", [](SaveHeaderRecord& h) { h.world = 13; }, true},
        {"world 14", [](SaveHeaderRecord& h) { h.world = 14; }, false},
        {"kind 4", [](SaveHeaderRecord& h) { h.gameKind = 4; }, false},
        {"network flag 2", [](SaveHeaderRecord& h) { h.networkGame = 2; }, false},
        {"set-up flag 2", [](SaveHeaderRecord& h) { h.setupGame = 2; }, false},
        {"view 4", [](SaveHeaderRecord& h) { h.view = 4; }, false},
        {"fog 3", [](SaveHeaderRecord& h) { h.fogMode = 3; }, false},
    };
    for (const Case& c : cases) {
        SaveHeaderRecord h;
        // Set before the damage, so that the fog case can still overwrite it.
        h.fogMode = 1;
        c.damage(h);
        EXPECT_EQ(h.Plausible(), c.plausible) << c.what;
    }
}

TEST(SaveHeaderRecordTest, WrittenHeaderTakesTheFrozenTimeAndTheGlobals) {
    TheGameClock.Reset();
    TheGameClock.freezeCount = 1;
    TheGameClock.frozenTime = 123456;
    CurrentWorld = 6;
    MissionScriptNumber = 11;
    CurrentMission = kNoMission;
    GameKind = 1;
    NetworkGameFlag = 0;
    SetupGameFlag = 0;
    WorldFogMode = 2;
    TreeMarkedItem = 0x0001FFFE;  // only the low 16 bits are kept
    TheNavPoints.Clear();
    TheNavPoints.visited[2] = 0x80;
    SaveContext c;
    PrepareSave(c);
    WriteSaveHeader(c);
    EXPECT_EQ(c.header.gameTime, 123456u);
    EXPECT_EQ(c.header.world, 6);
    EXPECT_EQ(c.header.missionScript, 11);
    EXPECT_EQ(c.header.mission, 0xFF);
    EXPECT_EQ(c.header.gameKind, 1);
    EXPECT_EQ(c.header.fogMode, 2);
    // The low half of 0x0001FFFE is 0xFFFE, which is -2 as a signed 16-bit number.
    EXPECT_EQ(c.header.markedItem, -2);
    EXPECT_EQ(c.header.slotStates[2], -128);
    for (uint16_t r : c.header.treeRoots) EXPECT_EQ(r, kNoSaveId);  // no tree built
    for (uint16_t s : c.header.objectSlots) EXPECT_EQ(s, kNoSaveId);
    // These globals outlive the test; without the reset the clock would stay frozen at 123456 for
    // whatever runs next.
    TheGameClock.Reset();
    TreeMarkedItem = 0;
    TheNavPoints.Clear();
}

}  // namespace
}  // namespace velmora
