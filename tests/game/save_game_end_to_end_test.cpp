// Saving and loading a running game, headless: two fortresses placed away
// from the origin and turned by the mission script, a route on the mission
// map, statistics and the fortress start block; saved through SaveGame,
// scanned, loaded back in place through LoadGame (the record routines are
// the stand-in table), saved again to the same bytes for every chunk the
// save code itself builds; a damaged file is refused with the game running
// untouched; a save of another mission restarts the session.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "fort/fort.h"
#include "frontend/file_dialog/file_dialog.h"
#include "frontend/file_dialog/file_drives.h"
#include "frontend/front_end_state.h"
#include "frontend/game_screens.h"
#include "game/fort_parking.h"
#include "game/game_clock.h"
#include "game/game_choices.h"
#include "game/save_game_session_fixture.h"
#include "game/simulation_frame.h"
#include "gui/dialog/modal_box.h"
#include "gui/dialog/modal_panel.h"
#include "gui/point_chain.h"
#include "gui/surface/gui_fatal.h"
#include "platform/base/byte_io.h"
#include "platform/file/file_system.h"
#include "savegame/load_game.h"
#include "savegame/save_game.h"
#include "savegame/save_game_services.h"
#include "savegame/save_record_routines.h"
#include "savegame/saved_game_flag.h"
#include "savegame/save_context.h"
#include "savegame/scan_save_file.h"
#include "script/script_vm.h"
#include "support/file_art_fixture.h"
#include "support/script_writer.h"
#include "support/save_file_writer.h"
#include "unit/moving_object.h"
#include "world/world_folders.h"

namespace velmora {
namespace {

using namespace test;

constexpr float kX = -2400.0f, kZ = 3100.0f, kHeading = 2.2f;

std::vector<uint8_t> TwoFortMission() {
    ScriptAssembler m;
    m.Label("e0").Emit("yield");
    m.Label("e1");
    m.Emit("create_str_packed_sel", {Str("keep"), U8(0x00), Sel(0), Sel(3)});
    m.Emit("copy_fort", {Sel(1), Sel(3)});
    m.Emit("set_f32", {Var(0x5d), F32(kX)}).Emit("set_f32", {Var(0x5f), F32(kZ)});
    m.Emit("set_f32", {Var(0x5b), F32(kHeading)});
    m.Emit("create_str_packed_sel", {Str("rival"), U8(0x11), Sel(0), Sel(4)});
    m.Emit("copy_fort", {Sel(1), Sel(4)});
    m.Emit("set_f32", {Var(0x5d), F32(kX + 500.0f)}).Emit("set_f32", {Var(0x5f), F32(kZ - 200.0f)});
    m.Emit("set_f32", {Var(0x5b), F32(-kHeading)});
    m.Emit("yield");
    m.Label("e2");
    m.Label("idle").Emit("wait_i8", {I8(100)}).Emit("jump", {Code("idle")});
    m.Entry(0, "e0").Entry(1, "e1").Entry(2, "e2");
    return m.Bytes();
}

using Chunk = test::SavedChunk;

std::vector<Chunk> Chunks(const std::string& file) { return test::SplitSaveChunks(file); }

std::vector<std::string> ChunksOf(const std::vector<Chunk>& chunks, std::initializer_list<uint32_t> types) {
    std::vector<std::string> out;
    for (const Chunk& c : chunks)
        for (uint32_t t : types)
            if (c.type == t) out.push_back(c.bytes);
    return out;
}

int g_restarts = 0;

class SaveGameEndToEndTest : public SaveGameSessionTest {
protected:
    void SetUp() override {
        SaveGameSessionTest::SetUp();
        if (HasFatalFailure()) return;
        dir_.Write("aiscript/greyvale/mission0.bin", TwoFortMission());
        g_restarts = 0;
        TheSaveGameServices.restartSession = [] { ++g_restarts; };
    }
    void TearDown() override {
        ShutdownGameSession();
        if (TheMissionMapScreen) TheMissionMapScreen->points.reset();
        SaveGameSessionTest::TearDown();
    }
    void Start() {
        ASSERT_EQ(StartGameSession(0), 1);
        TheGameClock.Reset();
        for (int i = 0; i < 6; ++i) Frame();
        ASSERT_NE(TheMissionMapScreen, nullptr);
        TheMissionMapScreen->points = std::make_unique<PointChain>(60, 0, 159);
        for (int r = 10; r < 30; ++r) TheMissionMapScreen->points->RemoveSpan(r, r, r * 3 + 5);
        ScoreScreen::StorePlayerStat(Score, 0, 2, 41);
        ScoreScreen::StoreTeamStat(Score, 1, 3, -7);
        ParkedFort.x = 123.5f;
        ParkedFort.interfaceValues[1] = 99;
    }
    std::string Read(const char* name) { return dir_.Read(std::string("SaveGame/") + name); }

    static void Address(ByteWriter& w, const void* p) {
        const uint64_t v = reinterpret_cast<uintptr_t>(p);
        w.U32(uint32_t(v));
        w.U32(uint32_t(v >> 32));
    }
    // What a damaged load must leave as it was.
    std::string Digest() {
        ByteWriter w;
        for (Fort* f = TheFortList.first; f; f = f->next) {
            Address(w, f);
            w.F32(f->x);
            w.F32(f->z);
            w.F32(f->heading);
        }
        for (const MovingObjectList& list : ActiveObjects)
            for (MovingObject* o = list.head; o; o = o->next) Address(w, o);
        Address(w, MissionMachine);
        w.I32(GameTimeOffset);
        for (float f : TheMissionMapScreen->points->Export().pairs) w.F32(f);
        w.Append(Score->records, sizeof Score->records);
        w.F32(ParkedFort.x);
        const auto& d = w.Data();
        return std::string(d.begin(), d.end());
    }
};

TEST_F(SaveGameEndToEndTest, SaveScanLoadInPlaceAndSaveAgain) {
    Start();
    int forts = 0;
    for (Fort* f = TheFortList.first; f; f = f->next) ++forts;
    ASSERT_EQ(forts, 2);
    EXPECT_FLOAT_EQ(TheFortList.first->x == kX ? TheFortList.first->heading : TheFortList.first->next->heading,
                    kHeading);
    const PointChainExport route = TheMissionMapScreen->points->Export();
    const uint32_t savedTime = TheGameClock.Now();

    ASSERT_TRUE(SaveGame("SaveGame\\slot1.sav"));
    const std::string first = Read("slot1.sav");
    SaveHeaderRecord header;
    ASSERT_TRUE(ScanSaveFile(&header, "SaveGame\\slot1.sav"));
    EXPECT_EQ(header.fortCount, 2);
    EXPECT_EQ(header.gameTime, savedTime);
    EXPECT_EQ(header.world, 0);
    EXPECT_EQ(header.fogMode, 2);
    const auto firstChunks = Chunks(first);
    EXPECT_EQ(ChunksOf(firstChunks, {2}).size(), 2u);
    EXPECT_EQ(firstChunks.back().type, 0u);

    // The game goes on (1.28 s) and changes.
    for (int i = 0; i < 40; ++i) Frame();
    ASSERT_GT(TheGameClock.Now(), savedTime + 1000);
    TheMissionMapScreen->points->RemoveSpan(40, 0, 159);
    ScoreScreen::StorePlayerStat(Score, 0, 2, 5);
    ParkedFort.x = -1.0f;

    // The frame clears the request, then loads.
    ASSERT_TRUE(PeekSaveFile("SaveGame\\slot1.sav"));
    SavedGameFlag = 0;
    ASSERT_TRUE(LoadGame(SavePath.c_str()));
    EXPECT_EQ(g_restarts, 0);  // same world and mission: no new session
    EXPECT_TRUE(g_saveMessages.empty());
    EXPECT_EQ(SavedGameFlag, 0);
    EXPECT_EQ(GameTimeOffset, int32_t(savedTime));
    EXPECT_EQ(ClockResyncFlag, 1);
    forts = 0;
    for (Fort* f = TheFortList.first; f; f = f->next) ++forts;
    EXPECT_EQ(forts, 2);
    EXPECT_EQ(TheMissionMapScreen->points->Export().pairs, route.pairs);
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, 0, 2), 41);
    EXPECT_EQ(ScoreScreen::TeamStat(Score, 1, 3), -7);
    EXPECT_EQ(ParkedFort.x, 123.5f);
    EXPECT_EQ(ParkedFort.interfaceValues[1], 99u);
    ASSERT_NE(MissionMachine, nullptr);
    // Saved again: the chunks the save code builds
    // itself come out byte for byte the same.
    ASSERT_TRUE(SaveGame("SaveGame\\slot2.sav"));
    const auto secondChunks = Chunks(Read("slot2.sav"));
    for (uint32_t type = 0; type < 17; ++type) {
        EXPECT_EQ(ChunksOf(secondChunks, {type}).size(), ChunksOf(firstChunks, {type}).size()) << type;
        EXPECT_TRUE(ChunksOf(secondChunks, {type}) == ChunksOf(firstChunks, {type})) << type;
    }
    // The header's identity, fortress count, view and fog mode.
    EXPECT_EQ(ChunksOf(secondChunks, {1})[0].substr(16, 8), ChunksOf(firstChunks, {1})[0].substr(16, 8));
    EXPECT_EQ(ChunksOf(secondChunks, {1})[0].substr(16 + 66, 2), ChunksOf(firstChunks, {1})[0].substr(16 + 66, 2));

    // The next frame continues at the saved time (a rebase owes 186 ms).
    SimulationFrame(0);
    EXPECT_GE(TheGameClock.now, savedTime);
    EXPECT_LE(TheGameClock.now, savedTime + 186);
}

TEST_F(SaveGameEndToEndTest, ADamagedFileIsRefusedAndTheGameRunsOnUntouched) {
    Start();
    ASSERT_TRUE(SaveGame("SaveGame\\slot1.sav"));
    std::string bytes = Read("slot1.sav");
    for (int i = 0; i < 3; ++i) Frame();
    const std::string before = Digest();

    struct Damage {
        const char* what;
        std::string file;
    };
    std::string badWorld = bytes;
    badWorld[16] = char(200);
    std::string badVersion = bytes;
    badVersion[0] ^= 1;
    std::string cut = bytes.substr(0, bytes.size() - 5);
    std::string badView = bytes;
    badView[16 + 66] = 7;
    const Damage cases[] = {{"world 200", badWorld}, {"version", badVersion}, {"no end chunk", cut}, {"view 7", badView}};
    for (const Damage& d : cases) {
        g_saveMessages.clear();
        dir_.Write("SaveGame/bad.sav", d.file);
        EXPECT_FALSE(LoadGame("SaveGame\\bad.sav")) << d.what;
        EXPECT_EQ(Digest(), before) << d.what;
        EXPECT_EQ(g_saveMessages, (std::vector<std::string>{"SaveGame\\bad.sav is wrong version or has bad data."}))
            << d.what;
        EXPECT_EQ(SavedGameFlag, 0);
    }
    // A record the records' check refuses is found before anything is torn down.
    TheSaveRecordRoutines.checkFort = [](const uint8_t*, size_t, const SaveContext*) { return 0; };
    EXPECT_FALSE(LoadGame("SaveGame\\slot1.sav"));
    EXPECT_EQ(Digest(), before);
    TheSaveRecordRoutines = RecordCodecRoutines();
    Frame();  // and the game still runs
}

// Where the body of the file's first chunk of a type starts.
size_t FirstChunkBody(const std::string& file, uint32_t type) {
    size_t at = 0;
    for (const Chunk& c : Chunks(file)) {
        if (c.type == type) return at + 16;
        at += c.bytes.size();
    }
    return std::string::npos;
}

// Files the scan must refuse although every chunk is well formed: one that
// would poison the game (a fortress flying at NaN makes its position NaN
// after a frame, and every later save of the game would be refused), and
// ones whose scripts are not installed (their load would end the program).
// Chosen in the game's file dialog, each is refused with the dialog's own
// message, no load is asked for, and the game runs on as it was.
TEST_F(SaveGameEndToEndTest, TheInGameDialogRefusesASaveThatWouldPoisonOrEndTheGame) {
    Start();
    ASSERT_TRUE(SaveGame("SaveGame\\slot1.sav"));
    const std::string bytes = Read("slot1.sav");
    const size_t fort = FirstChunkBody(bytes, 2);
    ASSERT_NE(fort, std::string::npos);
    std::string nanVelocity = bytes;
    StoreU32LE(reinterpret_cast<uint8_t*>(nanVelocity.data()) + fort + 160, 0x7FC00000u);  // velocity x
    std::string infiniteTurn = bytes;
    StoreF32LE(reinterpret_cast<uint8_t*>(infiniteTurn.data()) + fort + 168, INFINITY);  // turn rate
    std::string missingScript = bytes;
    missingScript[16 + 1] = 12;  // mission scripts 0..9 are installed
    std::string missingWorld = bytes;
    missingWorld[16] = 5;
    std::string world5 = WorldFolder(5);
    world5 = "aiscript/" + world5.substr(world5.rfind('\\') + 1);
    ASSERT_TRUE(std::filesystem::remove_all(dir_ / world5) > 0);
    struct Case {
        const char* what;
        const std::string& file;
    } const cases[] = {{"velocity x NaN", nanVelocity},
                       {"turn rate infinite", infiniteTurn},
                       {"mission script 12 not installed", missingScript},
                       {"world 5 without its scripts", missingWorld}};
    // The dialog's boxes come from the file art block; the session has no
    // 2D display to put them on, so a box's surface is not made (reported,
    // not fatal here) while the box and its text are.
    dir_.Write("rdata/FileHi16.blk", FileArtBlock());
    SetGuiFatalHandler([](const char*) {});
    auto choose = [](const char* name) {
        FileDialogMemoryOf(".sav").directory = GameFolderPath() + "SaveGame/";
        FileDialog dialog(nullptr, "sav", 0, kFileDialogInGame);
        dialog.SetTypedName(name);
        dialog.SelectTypedEntry();
        dialog.Accept();
    };
    // The game's own save, chosen the same way, is taken: the frame loads it.
    choose("slot1");
    EXPECT_EQ(CurrentModalBox, nullptr);
    EXPECT_EQ(SavedGameFlag, 1);
    SavedGameFlag = 0;
    for (const Case& c : cases) {
        dir_.Write("SaveGame/bad.sav", c.file);
        const std::string before = Digest();
        choose("bad");
        ASSERT_NE(CurrentModalBox, nullptr) << c.what;
        EXPECT_EQ(CurrentModalBox->text, "bad is wrong version or has bad data.") << c.what;
        DeleteModalBox();
        EXPECT_EQ(SavedGameFlag, 0) << c.what << ": no load asked for";
        EXPECT_EQ(Digest(), before) << c.what;
        // The game runs on, and what it saves next loads.
        for (int i = 0; i < 3; ++i) Frame();
        for (Fort* f = TheFortList.first; f; f = f->next)
            EXPECT_TRUE(std::isfinite(f->x) && std::isfinite(f->z) && std::isfinite(f->heading)) << c.what;
        ASSERT_TRUE(SaveGame("SaveGame\\after.sav"));
        EXPECT_TRUE(ScanSaveFile(nullptr, "SaveGame\\after.sav")) << c.what;
    }
    SetGuiFatalHandler(nullptr);
}

TEST_F(SaveGameEndToEndTest, ASaveOfAnotherMissionRestartsTheSession) {
    Start();
    ASSERT_TRUE(SaveGame("SaveGame\\slot1.sav"));
    std::string bytes = Read("slot1.sav");
    bytes[16 + 1] = 4;  // mission script 4
    dir_.Write("SaveGame/other.sav", bytes);
    const std::string before = Digest();
    ASSERT_TRUE(LoadGame("SaveGame\\other.sav"));
    EXPECT_EQ(g_restarts, 1);
    EXPECT_EQ(SavedGameFlag, 1);  // the new session's start restores the file
    EXPECT_EQ(MissionScriptNumber, 4);
    EXPECT_EQ(SavePath, "SaveGame\\other.sav");
    EXPECT_EQ(Digest(), before);  // nothing torn down here: the restart does it
}

// A game set up with three fortresses (slot 3 empty): the game start copied
// only the playing slots' fortresses and their records name the copies; the
// save carries those three files and loads back with them.
TEST_F(SaveGameEndToEndTest, ASetUpGameWithAnEmptySlotSavesTheFilesOfItsSlots) {
    Start();
    GameKind = 2;
    for (int slot = 0; slot < 3; ++slot) {
        const std::string name = "CFD\\CFF" + std::to_string(slot);
        std::memcpy(Score->records[slot] + 113, name.c_str(), name.size() + 1);
        dir_.Write("CFD/CFF" + std::to_string(slot), std::string("fort ") + char('A' + slot));
    }
    ASSERT_TRUE(SaveGame("SaveGame\\three.sav"));
    const auto embedded = ChunksOf(Chunks(Read("three.sav")), {13});
    ASSERT_EQ(embedded.size(), 3u);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_NE(embedded[size_t(slot)].find("CFD\\CFF" + std::to_string(slot) + '\0' + "fort " + char('A' + slot)),
                  std::string::npos) << slot;
    // The load writes the copies back.
    for (int slot = 0; slot < 3; ++slot) dir_.Write("CFD/CFF" + std::to_string(slot), std::string("gone"));
    ASSERT_TRUE(PeekSaveFile("SaveGame\\three.sav"));
    SavedGameFlag = 0;
    ASSERT_TRUE(LoadGame(SavePath.c_str()));
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(dir_.Read("CFD/CFF" + std::to_string(slot)), std::string("fort ") + char('A' + slot));
    EXPECT_FALSE(dir_.Exists("CFD/CFF3"));
    GameKind = 0;
}

// Chosen from the menu, a save restarts at its header's world and script,
// whatever mission row the header's mission number has (13: another world).
TEST_F(SaveGameEndToEndTest, ASaveChosenFromTheMenuStartsTheWorldAndScriptOfItsHeader) {
    Start();
    ASSERT_TRUE(SaveGame("SaveGame\\slot1.sav"));
    std::string bytes = Read("slot1.sav");
    bytes[16 + 2] = 13;
    dir_.Write("SaveGame/menu.sav", bytes);
    ShutdownGameSession();
    CurrentMission = kNoMission;
    SaveContext context;
    ASSERT_TRUE(ReadSaveHeader(context, "SaveGame\\menu.sav"));
    SetSavePath("SaveGame\\menu.sav");
    ASSERT_EQ(CurrentMission, 13);
    ASSERT_EQ(StartGameSession(0), 1);
    EXPECT_EQ(CurrentWorld, 0);
    EXPECT_EQ(MissionScriptNumber, 0);
    EXPECT_EQ(SavedGameFlag, 0);
    int forts = 0;
    for (Fort* f = TheFortList.first; f; f = f->next) ++forts;
    EXPECT_EQ(forts, 2);
    ASSERT_NE(TheFortList.first, nullptr);
    EXPECT_TRUE(TheFortList.first->x == kX || TheFortList.first->x == kX + 500.0f);
    CurrentMission = kNoMission;
}

}  // namespace
}  // namespace velmora
