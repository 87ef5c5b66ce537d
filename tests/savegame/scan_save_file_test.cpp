// The scanner: which files are good, and what a scan leaves in the
// restore request and the game's identity globals.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "frontend/front_end_state.h"
#include "game/game_choices.h"
#include "platform/base/byte_io.h"
#include "savegame/save_context.h"
#include "savegame/save_record_routines.h"
#include "savegame/saved_game_flag.h"
#include "savegame/scan_save_file.h"
#include "support/id_only_record_routines.h"
#include "save_file_fixture.h"
#include "support/save_file_writer.h"
#include "support/save_record_writer.h"

namespace velmora {
namespace {

using namespace test;
using Sizes = SaveRecordSizes;

// A fortress start block of zeros with one float set at a byte offset.
std::vector<uint8_t> StartBlock(size_t at, float value) {
    // The block is zero-filled, so the float stored at the given offset is the one value in it
    // that can make a case differ. The cases below use offsets 4, 20 and 48.
    std::vector<uint8_t> block(SaveRecordSizes::kStartBlock, 0);
    StoreF32LE(block.data() + at, value);
    return block;
}

// Gives the verdict on bytes alone, without a file or its scripts. The context is new for each
// call, so header counts and ids gathered from one file cannot reach the next, and it is dropped
// afterwards.
bool Scan(const std::vector<uint8_t>& bytes) {
    SaveContext c;
    return ScanSaveBytes(bytes, c);
}

// The scan's own rules, over records that carry only their ids.
class ScanSaveBytesTest : public ::testing::Test {
protected:
    // The record routines are one global table. Id-only routines let the cases below fill records
    // with simple bytes and still test the scanner's own counting and ordering.
    void SetUp() override { TheSaveRecordRoutines = IdOnlyRecordRoutines(); }
    // Puts the real routines back, since the table outlives the test and would otherwise still
    // hold the id-only ones for whatever runs next.
    void TearDown() override { TheSaveRecordRoutines = RecordCodecRoutines(); }
};

// Each row builds one whole file and states the verdict. Chunk type 2 carries fortresses and type
// 3 units, and the third argument of Records is the id of the first record.
TEST_F(ScanSaveBytesTest, TheScanTable) {
    // One fortress and two units, the counts that Records(2, 1).Records(3, 2) fulfils in the good
    // row. A row that needs other counts changes its own copy of this header.
    SaveHeaderFields header;
    header.forts = 1;
    header.units = 2;
    // With no objects promised, a file can scan good without record chunks, so rows about skipped
    // chunks, routes and parked fortresses stay short.
    const SaveHeaderFields none;  // a game without objects
    struct Case {
        const char* what;
        // The writer calls are chained, so their order in a row is the order of the chunks in the
        // file.
        std::function<void(SaveFileWriter&)> build;
        bool good;
    };
    // Some rows turn on arithmetic. A count of 0x10000 times a size of 0x10000 is 2^32, which
    // wraps to 0 in 32 bits, so an unwidened product would seem to fit the empty body. In "a unit
    // id beyond the count" the units get ids 1 and 2 while a count of 2 allows 0 and 1. In "two
    // fortresses on one id" the count of 2 is met, but both records carry id 0.
    const Case cases[] = {
        {"good", [&](SaveFileWriter& w) { w.Header(header).Script().Records(2, 1).Records(3, 2).Blocks().Route(0, 0, {}).End(); }, true},
        {"first chunk version 1.0", [&](SaveFileWriter& w) { w.Chunk(1, 1, 68, SaveHeaderBytes(header), 1.0f).Blocks().End(); }, false},
        {"chunk 10 with 3 records", [&](SaveFileWriter& w) { w.Header(header).Chunk(10, 3, Sizes::kView, std::vector<uint8_t>(3 * Sizes::kView)).End(); }, false},
        {"type 17 skipped", [&](SaveFileWriter& w) { w.Header(none).Chunk(17, 2, 5, std::vector<uint8_t>(10, 0xEE)).Blocks().End(); }, true},
        {"type 11 of another size skipped", [&](SaveFileWriter& w) { w.Header(none).Chunk(11, 1, 7, std::vector<uint8_t>(7, 0xEE)).Blocks().End(); }, true},
        {"types 12 and 13 of any size skipped", [&](SaveFileWriter& w) { w.Header(none).Chunk(12, 3, 1, std::vector<uint8_t>(3)).Chunk(13, 2, 2, std::vector<uint8_t>(4)).Blocks().End(); }, true},
        {"no end chunk", [&](SaveFileWriter& w) { w.Header(header).Blocks(); }, false},
        {"end chunk cut short", [&](SaveFileWriter& w) { w.Header(header).Blocks().End().Truncate(3); }, false},
        {"wrong fortress size", [&](SaveFileWriter& w) { w.Header(header).Chunk(2, 1, 14542, std::vector<uint8_t>(14542)).End(); }, false},
        {"no header", [&](SaveFileWriter& w) { w.Blocks().End(); }, false},
        {"body past the end", [&](SaveFileWriter& w) { w.Header(header).Chunk(17, 1, 1000, std::vector<uint8_t>(10)); }, false},
        {"count x size past 32 bits", [&](SaveFileWriter& w) { w.Header(header).Chunk(17, 0x10000, 0x10000, {}).End(); }, false},
        {"statistics slot 4", [&](SaveFileWriter& w) { w.Header(header).Blocks(4).End(); }, false},
        {"statistics slot 3", [&](SaveFileWriter& w) { w.Header(none).Blocks(3).End(); }, true},
        {"world 14", [&](SaveFileWriter& w) { auto h = header; h.identity[0] = 14; w.Header(h).End(); }, false},
        {"game kind 4", [&](SaveFileWriter& w) { auto h = header; h.identity[4] = 4; w.Header(h).End(); }, false},
        {"view 4", [&](SaveFileWriter& w) { auto h = header; h.view = 4; w.Header(h).End(); }, false},
        {"fog mode 9", [&](SaveFileWriter& w) { auto h = header; h.fog = 9; w.Header(h).End(); }, false},
        {"more units than the header counts", [&](SaveFileWriter& w) { auto h = header; h.units = 1; w.Header(h).Records(2, 1).Records(3, 2).End(); }, false},
        {"fewer units than the header counts", [&](SaveFileWriter& w) { auto h = header; h.units = 3; w.Header(h).Records(2, 1).Records(3, 2).End(); }, false},
        {"two fortresses on one id", [&](SaveFileWriter& w) { auto h = header; h.forts = 2; h.units = 0; w.Header(h).Records(2, 1, 0).Records(2, 1, 0).End(); }, false},
        {"a unit id beyond the count", [&](SaveFileWriter& w) { w.Header(header).Records(2, 1).Records(3, 2, 1).End(); }, false},
        {"records before the header", [&](SaveFileWriter& w) { w.Records(2, 1).Header(header).Records(3, 2).End(); }, false},
        {"header of 67 bytes", [&](SaveFileWriter& w) { w.Chunk(1, 1, 67, std::vector<uint8_t>(67)).End(); }, false},
        // The route and the parked fortress bring floats into the game.
        {"route", [&](SaveFileWriter& w) { w.Header(none).Blocks().Route(64, 2, {0.0f, 0.5f, -1.0f, -1.0f}).End(); }, true},
        {"route pair not a number", [&](SaveFileWriter& w) { w.Header(none).Blocks().Route(64, 2, {0.0f, NAN, -1.0f, -1.0f}).End(); }, false},
        {"route pair infinite", [&](SaveFileWriter& w) { w.Header(none).Blocks().Route(64, 2, {0.0f, 0.5f, -1.0f, -INFINITY}).End(); }, false},
        {"route of another length passed over", [&](SaveFileWriter& w) { w.Header(none).Blocks().Route(64, 2, {0.0f, NAN}, 3).End(); }, true},
        {"parked fortress", [&](SaveFileWriter& w) { w.Header(none).Blocks().Chunk(16, 1, Sizes::kStartBlock, StartBlock(20, 3.5f)).End(); }, true},
        {"parked fortress's velocity not a number", [&](SaveFileWriter& w) { w.Header(none).Blocks().Chunk(16, 1, Sizes::kStartBlock, StartBlock(20, NAN)).End(); }, false},
        {"parked fortress's x infinite", [&](SaveFileWriter& w) { w.Header(none).Blocks().Chunk(16, 1, Sizes::kStartBlock, StartBlock(4, INFINITY)).End(); }, false},
        {"parked view angle not a number", [&](SaveFileWriter& w) { w.Header(none).Blocks().Chunk(16, 1, Sizes::kStartBlock, StartBlock(48, NAN)).End(); }, false},
    };
    for (const Case& c : cases) {
        // A new writer for each row, because its calls append and the chunks of an earlier row
        // would otherwise lead the file.
        SaveFileWriter w;
        c.build(w);
        EXPECT_EQ(Scan(w.Bytes()), c.good) << c.what;
    }
}

// Each saved tree item must be held by exactly one root slot, first-child
// link or next-sibling link: an item nothing holds would never be freed
// after a load, one held twice would be freed twice. An item unlinks
// itself by its parent and previous-sibling links, so they must name its
// holder.
TEST_F(ScanSaveBytesTest, EveryTreeItemIsHeldOnceByWhatItsOwnLinksName) {
    // The 16-bit value for "no link". It cannot be mistaken for an item here, since ids run from 0
    // to the count less one.
    constexpr uint16_t kNone = 65535;
    struct Item {
        // The order matters for the short initialisers below: {kNone, 1} is an item with no next
        // sibling, first child 1, no parent and no previous sibling.
        uint16_t next, firstChild, parent = kNone, previous = kNone;
    };
    struct Case {
        const char* what;
        // Entry r goes into root slot r of the header; slots past the list keep the header's
        // default.
        std::vector<uint16_t> roots;
        std::vector<Item> items;
        bool good;
    };
    // In the good row item 0 is held by root slot 0, item 1 by item 0's first-child link, and item
    // 2 by item 1's next link; items 1 and 2 name parent 0, and item 2 names 1 as previous. Most
    // of the bad rows change one of these agreements. {1, 1} makes item 0 name item 1 as both next
    // sibling and first child, so item 1 is held twice.
    const Case cases[] = {
        {"a root with two children", {0}, {{kNone, 1}, {2, kNone, 0}, {kNone, kNone, 0, 1}}, true},
        {"a first child naming another parent", {0, 1}, {{kNone, 2}, {kNone, kNone}, {kNone, kNone, 1}}, false},
        {"a first child with a previous sibling", {0}, {{kNone, 1}, {kNone, kNone, 0, 0}}, false},
        {"a sibling naming another previous item", {0}, {{kNone, 1}, {2, kNone, 0}, {kNone, kNone, 0, 0}}, false},
        {"a sibling under another parent", {0}, {{kNone, 1}, {2, kNone, 0}, {kNone, kNone, kNone, 1}}, false},
        {"a root with a parent", {0, 1}, {{kNone, kNone}, {kNone, kNone, 0}}, false},
        {"two roots", {0, 1}, {{kNone, kNone}, {kNone, kNone}}, true},
        {"an item nothing holds", {0}, {{kNone, kNone}, {kNone, kNone}}, false},
        {"an item held by a root and its parent", {0, 1}, {{kNone, 1}, {kNone, kNone}}, false},
        {"an item held by its parent and a sibling", {0}, {{1, 1}, {kNone, kNone}}, false},
        {"a root beyond the count", {0, 2}, {{kNone, kNone}}, false},
        {"a link beyond the count", {0}, {{kNone, 5}}, false},
    };
    for (const Case& c : cases) {
        SaveHeaderFields header;
        // The count matches the records written below, so a bad row is refused for its links and
        // not for a wrong number of items.
        header.treeItems = uint16_t(c.items.size());
        for (size_t r = 0; r < c.roots.size(); ++r) header.roots[r] = c.roots[r];
        std::vector<uint8_t> body;
        for (size_t i = 0; i < c.items.size(); ++i) {
            // An item's id is its position in the row's list, which is what lets the links in the
            // table be read as indexes.
            SaveRecordBody item = TreeRecordBody(0, uint16_t(i));
            item.U16(tree_body::kNext, c.items[i].next).U16(tree_body::kFirstChild, c.items[i].firstChild);
            item.U16(tree_body::kParent, c.items[i].parent).U16(tree_body::kPrevious, c.items[i].previous);
            // The records are laid end to end because they all go into a single chunk of type 9,
            // whose count is the number of items.
            body.insert(body.end(), item.Bytes().begin(), item.Bytes().end());
        }
        SaveFileWriter w;
        w.Header(header).Chunk(9, uint32_t(c.items.size()), Sizes::kTreeItem, body).Blocks().End();
        EXPECT_EQ(Scan(w.Bytes()), c.good) << c.what;
    }
}

TEST_F(ScanSaveBytesTest, EveryRecordGoesThroughItsCheck) {
    // Static, so that the lambda below can reach it without a capture.
    static int checked = 0;
    // A static is initialised once per process; this assignment starts the count afresh if the
    // test is repeated in the same run.
    checked = 0;
    // Replaces a single entry of the table and leaves the other id-only checks in place. A result
    // of 0 refuses the record, and here that happens for a wrong size, for a context without the
    // header's unit count, or for a record whose byte 2 is 2.
    TheSaveRecordRoutines.checkUnit = [](const uint8_t* record, size_t size, const SaveContext* c) {
        ++checked;
        // The header's counts are known when the units are checked.
        return int(size == Sizes::kUnit && c->header.unitCount == 2 && record[2] != 2);
    };
    SaveHeaderFields header;
    header.forts = 1;
    header.units = 2;
    SaveFileWriter w;
    w.Header(header).Records(2, 1).Records(3, 2).End();  // the second unit's bytes are 2: refused
    EXPECT_FALSE(Scan(w.Bytes()));
    // Two calls for two units: the first unit passed and the scan went on to the second, which was
    // refused.
    EXPECT_EQ(checked, 2);
    // The same bytes scan good once the special check is gone, so the refusal above came from that
    // check and not from the file's layout.
    TheSaveRecordRoutines = IdOnlyRecordRoutines();
    EXPECT_TRUE(Scan(w.Bytes()));
}

// Through the records' own checks: a game of one object of each kind,
// one record of each kind naming an object one past its table. The load
// reads such a reference as none, so the file scans good; a record's own
// id one past its table is still refused.
TEST(ScanSaveBytesRecordChecks, AReferenceOnePastItsTableIsNoneAndTheFileScansGood) {
    // This suite has no fixture to choose the routines, so the test installs the real ones itself.
    TheSaveRecordRoutines = RecordCodecRoutines();
    SaveHeaderFields header;
    // With one object of each kind, id 0 is the one valid id in each table and id 1 is exactly one
    // past its end.
    header.forts = 1;
    header.units = 1;
    header.objects = 1;
    header.worldObjects = 1;
    header.treeItems = 1;
    // The single tree item has to be held by something, and root slot 0 is its holder. Without
    // this the good rows would be refused.
    header.roots[0] = 0;
    // The member initialisers build a valid set of records, all with id 0, each time a Records is
    // made, so a row starts from clean data.
    struct Records {
        SaveRecordBody fort = FortRecordBody(0);
        SaveRecordBody unit = UnitRecordBody(0, 1, 16, 16);
        SaveRecordBody object = ObjectRecordBody(0);
        SaveRecordBody worldObject = WorldObjectRecordBody(0);
        SaveRecordBody tree = TreeRecordBody(0, 0);
    };
    struct Case {
        const char* what;
        std::function<void(Records&)> name;
        bool good;
    };
    // A reference stored as a kind and an id needs both set, and a scan list needs its count
    // raised to 1 before its first entry is in use. In tree rows the tag decides which table the
    // linked id belongs to: 1 a fortress, 3 a unit, 5 a world object. The last three rows are
    // refused because a record's own id and a sibling link are not references that can be read as
    // none.
    const Case cases[] = {
        {"nothing named", [](Records&) {}, true},
        {"fortress: gate link", [](Records& r) { r.fort.U32(fort_body::kGateLink, 1); }, true},
        {"fortress: scan list's fortress", [](Records& r) { r.fort.U8(fort_body::kScanCounts, 1).I8(fort_body::kScanA, 1); }, true},
        {"unit: hooked fortress", [](Records& r) { r.unit.I8(unit_body::kFortRef, 1); }, true},
        {"unit: target unit", [](Records& r) { r.unit.U8(unit_body::kKindA, 1).U16(unit_body::kIdA, 1); }, true},
        {"unit: tree row", [](Records& r) { r.unit.U16(unit_body::kTreeItem, 1); }, true},
        {"moving object: target object", [](Records& r) { r.object.U8(object_body::kKindB, 4).U16(object_body::kIdB, 1); }, true},
        {"world object: parent", [](Records& r) { r.worldObject.U16(world_object_body::kParent, 1); }, true},
        {"world object: tree row", [](Records& r) { r.worldObject.U16(world_object_body::kTreeItem, 1); }, true},
        {"tree row: fortress", [](Records& r) { r.tree.U8(tree_body::kTag, 1).U16(tree_body::kLinked, 1); }, true},
        {"tree row: unit", [](Records& r) { r.tree.U8(tree_body::kTag, 3).U16(tree_body::kLinked, 1); }, true},
        {"tree row: world object", [](Records& r) { r.tree.U8(tree_body::kTag, 5).U16(tree_body::kLinked, 1); }, true},
        {"unit's own id", [](Records& r) { r.unit.U16(unit_body::kId, 1); }, false},
        {"world object's own id", [](Records& r) { r.worldObject.U16(world_object_body::kId, 1); }, false},
        {"tree row's next sibling", [](Records& r) { r.tree.U16(tree_body::kNext, 1); }, false},
    };
    for (const Case& c : cases) {
        Records r;
        c.name(r);
        SaveFileWriter w;
        // One record per chunk, in agreement with the header's counts of one, so the verdict
        // depends on what the row changed.
        w.Header(header)
            .Chunk(2, 1, Sizes::kFort, r.fort.Bytes())
            .Chunk(3, 1, Sizes::kUnit, r.unit.Bytes())
            .Chunk(4, 1, Sizes::kObject, r.object.Bytes())
            .Chunk(8, 1, Sizes::kWorldObject, r.worldObject.Bytes())
            .Chunk(9, 1, Sizes::kTreeItem, r.tree.Bytes())
            .Blocks()
            .End();
        EXPECT_EQ(Scan(w.Bytes()), c.good) << c.what;
    }
}

// The mission machine's chunk is passed over like the route's: a record of
// its size that its own check refuses leaves the file good (the load
// checks it and keeps the game's machine).
TEST(ScanSaveBytesRecordChecks, TheMissionMachineChunkIsPassedOverUntested) {
    TheSaveRecordRoutines = RecordCodecRoutines();
    SaveRecordBody machine = MachineRecordBody(true);
    // The record has to pass before it is altered; otherwise the refusal below would prove nothing
    // about the changed field.
    ASSERT_TRUE(TheSaveRecordRoutines.checkScript(machine.data(), machine.size(), nullptr));
    machine.U8(machine_body::kSp, 3);
    ASSERT_FALSE(TheSaveRecordRoutines.checkScript(machine.data(), machine.size(), nullptr));
    SaveFileWriter w;
    // The chunk has the mission machine's real size, unlike the 7-byte type 11 chunk in the scan
    // table, so it is not passed over merely for its length.
    w.Header(SaveHeaderFields{}).Chunk(11, 1, Sizes::kScript, machine.Bytes()).Blocks().End();
    EXPECT_TRUE(Scan(w.Bytes()));
}

// Adds nothing to the shared file fixture; it gives these tests their own suite name.
class ScanSaveFileTest : public SaveFileTest {};

TEST_F(ScanSaveFileTest, ReadSaveHeaderCopiesTheIdentityAndSetsTheFlag) {
    // As the expectations below show, identity slot 0 is the world, 1 the script number, 2 the
    // mission, 4 the game kind and 6 the set-up flag.
    SaveHeaderFields f;
    f.identity[0] = 9;
    f.identity[1] = 21;
    f.identity[2] = 4;
    f.identity[4] = 1;
    f.identity[6] = 0;
    f.fog = 2;
    // A scan of a file refuses a save whose scripts are not installed, so they must be in place
    // first. World 9 uses the folder "mirror", and script 21 with the set-up flag at 0 gives
    // "mission21".
    InstallScripts("mirror", "mission21");
    Put("SaveGame/a.sav", MinimalSaveFile(f));
    SaveContext c;
    // The game's paths use backslashes while the fixture writes with forward slashes; both must
    // lead to the same file.
    ASSERT_TRUE(ReadSaveHeader(c, "SaveGame\\a.sav"));
    EXPECT_EQ(SavedGameFlag, 1);
    EXPECT_EQ(CurrentWorld, 9);
    EXPECT_EQ(MissionScriptNumber, 21);
    EXPECT_EQ(CurrentMission, 4);
    EXPECT_EQ(GameKind, 1);
    EXPECT_EQ(SetupGameFlag, 0);
    EXPECT_EQ(WorldFogMode, 2);
    // A bad file clears the flag and leaves the globals.
    Put("SaveGame/b.sav", SaveFileWriter().Header(f).Bytes());
    // The second file has no end chunk and so is bad, yet its header names world 9. Setting 3
    // beforehand makes a stray copy of that header visible.
    CurrentWorld = 3;
    EXPECT_FALSE(ReadSaveHeader(c, "SaveGame\\b.sav"));
    EXPECT_EQ(SavedGameFlag, 0);
    EXPECT_EQ(CurrentWorld, 3);
}

TEST_F(ScanSaveFileTest, PeekSetsTheFlagToTheScanAndKeepsThePath) {
    InstallScripts("twilight", "single5");  // the minimal file's world 2, set-up game, script 5
    Put("SaveGame/good.sav", MinimalSaveFile());
    // Bad in its layout, being cut short by the writer, so this refusal does not depend on which
    // scripts are installed.
    Put("SaveGame/bad.sav", SaveFileWriter().Header({}).Truncate(1).Bytes());
    EXPECT_TRUE(PeekSaveFile("SaveGame\\good.sav"));
    EXPECT_EQ(SavedGameFlag, 1);
    EXPECT_EQ(SavePath, "SaveGame\\good.sav");
    EXPECT_FALSE(PeekSaveFile("SaveGame\\bad.sav"));
    EXPECT_EQ(SavedGameFlag, 0);
    // A file that does not exist gives the same answer as a bad one.
    EXPECT_FALSE(PeekSaveFile("SaveGame\\missing.sav"));
    // Peeking at SavePath itself keeps the name whole.
    SetSavePath("SaveGame\\good.sav");
    // The argument points into SavePath's own buffer. Code that changed SavePath and then went on
    // reading the argument would see altered or freed characters.
    EXPECT_TRUE(PeekSaveFile(SavePath.c_str()));
    EXPECT_EQ(SavePath, "SaveGame\\good.sav");
    SaveHeaderRecord h;
    // Scanning also hands the header back, here with the set-up flag that the minimal file
    // carries.
    EXPECT_TRUE(ScanSaveFile(&h, "SaveGame\\good.sav"));
    EXPECT_EQ(h.setupGame, 1);
}

// A file whose bytes scan good but whose game cannot run here: its world's
// mission script of the saved kind and number, or the fortress-AI script,
// is not installed (a load would end the program). Every scan of a file
// refuses it, whichever way the file is chosen.
TEST_F(ScanSaveFileTest, ASaveWhoseScriptsAreNotInstalledIsRefused) {
    // World 4, script 7, with the network and set-up flags both 0: this needs "mission7" in the
    // folder "sawtooth". The headers below change one field each, and slot 5 (network) leads to
    // "multi7" while slot 6 (set-up) leads to "single7".
    SaveHeaderFields mission;
    mission.identity[0] = 4;  // sawtooth
    mission.identity[1] = 7;
    mission.identity[5] = 0;
    mission.identity[6] = 0;
    SaveHeaderFields network = mission;
    network.identity[5] = 1;
    SaveHeaderFields setUp = mission;
    setUp.identity[6] = 1;
    SaveHeaderFields lastWorld = mission;  // world 13 runs on the first world's scripts
    lastWorld.identity[0] = 13;
    struct Case {
        const char* what;
        SaveHeaderFields header;
        const char* installedFolder;  // "" nothing installed
        const char* installedScript;
        bool withAi;
        bool good;
    } const cases[] = {
        {"mission script installed", mission, "sawtooth", "mission7", true, true},
        {"nothing installed", mission, "", "", true, false},
        {"another number only", mission, "sawtooth", "mission6", true, false},
        {"in another world only", mission, "glacier", "mission7", true, false},
        {"as a network script only", mission, "sawtooth", "multi7", true, false},
        {"network script installed", network, "sawtooth", "multi7", true, true},
        {"set-up script installed", setUp, "sawtooth", "single7", true, true},
        {"set-up game, mission script only", setUp, "sawtooth", "mission7", true, false},
        {"without the fortress-AI script", mission, "sawtooth", "mission7", false, false},
        {"world 13 on the first world's", lastWorld, "greyvale", "mission7", true, true},
    };
    for (const Case& c : cases) {
        // Scripts written for an earlier row would otherwise still be there and could make a later
        // bad row pass.
        std::filesystem::remove_all(dir_ / "aiscript");
        // An empty folder name means that the row installs no mission script; the AI script is
        // governed separately by withAi.
        if (c.installedFolder[0])
            dir_.Write(std::string("aiscript/") + c.installedFolder + "/" + c.installedScript + ".bin", std::string("s"));
        if (c.withAi) dir_.Write("aiscript/ai_fort/fortai.bin", std::string("s"));
        const std::vector<uint8_t> file = MinimalSaveFile(c.header);
        Put("SaveGame/s.sav", file);
        SaveContext bytesOnly;
        // The bytes alone are good in each row, so a refusal by the three file calls below can
        // come only from the installed scripts.
        ASSERT_TRUE(ScanSaveBytes(file, bytesOnly)) << c.what;
        SaveHeaderRecord h;
        // All three ways to open a file must agree, or a save refused in one place could still be
        // chosen in another.
        EXPECT_EQ(ScanSaveFile(&h, "SaveGame\\s.sav"), c.good) << c.what;
        EXPECT_EQ(PeekSaveFile("SaveGame\\s.sav"), c.good) << c.what;
        EXPECT_EQ(SavedGameFlag, c.good ? 1 : 0) << c.what;
        SaveContext context;
        EXPECT_EQ(ReadSaveHeader(context, "SaveGame\\s.sav"), c.good) << c.what;
    }
    // Reading a good save copies its identity into the game's globals, so these are set back to
    // zero for the tests that follow.
    SavedGameFlag = 0;
    CurrentWorld = 0;
    MissionScriptNumber = 0;
    SetupGameFlag = 0;
    NetworkGameFlag = 0;
}

// A fortress holds at most 64 units: a file with more unit records for one
// fortress is damaged, counted over every unit chunk of that fortress.
TEST_F(ScanSaveBytesTest, AFortressWithMoreThan64UnitsIsDamaged) {
    struct Case {
        const char* what;
        // Each number is one chunk, so {40, 25} puts 65 units on the first fortress although
        // neither chunk is over 64 by itself.
        std::vector<uint32_t> unitChunks;  // per fortress, its unit chunks' counts
        std::vector<uint32_t> secondFort;
        bool good;
    } const cases[] = {
        {"64 units", {64}, {}, true},
        {"65 units", {65}, {}, false},
        {"64 units in two chunks", {40, 24}, {}, true},
        {"65 units in two chunks", {40, 25}, {}, false},
        {"64 units on each of two fortresses", {64}, {64}, true},
        {"65 on the second fortress", {1}, {65}, false},
    };
    for (const Case& c : cases) {
        SaveHeaderFields h;
        h.forts = c.secondFort.empty() ? 1 : 2;
        uint32_t units = 0;
        for (uint32_t n : c.unitChunks) units += n;
        for (uint32_t n : c.secondFort) units += n;
        // The header states the true total, so a bad row is refused for the limit and not for a
        // count that disagrees with the records.
        h.units = uint16_t(units);
        SaveFileWriter w;
        // The fortress record comes before its unit chunks, since units are counted against the
        // fortress they follow.
        w.Header(h).Script().Records(2, 1, 0);
        uint16_t id = 0;
        // Ids run on from chunk to chunk: {40, 25} writes ids 0 to 39 and then 40 to 64. A
        // repeated id would be a fault of its own and hide the limit.
        for (uint32_t n : c.unitChunks) w.Records(3, n, id), id = uint16_t(id + n);
        if (!c.secondFort.empty()) {
            // Starts the count again for fortress 1 while the ids continue. In the last row the
            // first fortress has unit 0 and the second has units 1 to 65.
            w.Records(2, 1, 1);
            for (uint32_t n : c.secondFort) w.Records(3, n, id), id = uint16_t(id + n);
        }
        w.Blocks().End();
        EXPECT_EQ(Scan(w.Bytes()), c.good) << c.what;
    }
}

}  // namespace
}  // namespace velmora
