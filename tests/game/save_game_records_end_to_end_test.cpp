// A running game saved and loaded through the real record codecs,
// headless: four fortresses from design files, placed by the mission script
// away from the origin and turned, with their command units, two more
// units, the fortress AI and a gun's shells in flight. Saved, run on,
// loaded in place and saved again with no time passed: every chunk comes
// out byte for byte the same and the game stands where it was saved. A
// save of another mission comes back through the session's restart and
// saves again to the same records. A game that ends by its mission script
// after the reload hands over to the shell's score screen, which counts up
// and routes a click to a new set-up screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "app/app_ports.h"
#include "app/frame_functions.h"
#include "app/score_screen_link.h"
#include "app/shell.h"
#include "app/shell_screens.h"
#include "frontend/score/score_display.h"
#include "frontend/score/score_rules.h"
#include "frontend/score/score_screen_services.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/shell_state.h"
#include "game/app_state.h"
#include "gui/menu/scrub_string_lists.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/sound/game_sound.h"
#include "support/design_file_writer.h"
#include "support/font_test_blocks.h"
#include "support/gui_test_display.h"
#include "support/score_screen_fixture.h"
#include "support/surface_picture.h"
#include "fort/fort.h"
#include "fort/hex_geometry.h"
#include "frontend/front_end_state.h"
#include "game/fort_parking.h"
#include "game/game_choices.h"
#include "game/game_clock.h"
#include "game/session_fixture.h"
#include "game/simulation_frame.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "game/save_battle_fixture.h"
#include "platform/base/byte_io.h"
#include "platform/base/game_random.h"
#include "platform/file/file_system.h"
#include "savegame/load_game.h"
#include "savegame/save_game.h"
#include "savegame/save_game_services.h"
#include "savegame/save_record_routines.h"
#include "savegame/saved_game_flag.h"
#include "savegame/scan_save_file.h"
#include "script/script_vm.h"
#include "support/fort/ascii_fort.h"
#include "support/fort/fort_battle.h"
#include "support/fort/fort_design_files.h"
#include "support/fort/fort_tuning_fixture.h"
#include "support/script_writer.h"
#include "support/save_file_writer.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "unit/ptr_array.h"

namespace velmora {
namespace {

using namespace test;

TEST_F(SaveGameRecordsEndToEndTest, FourFortressesSaveLoadInPlaceAndSaveAgainToTheSameBytes) {
    StartBattle();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(ObjectsInFlight(), 0);
    const std::string atSave = Digest();
    ASSERT_TRUE(SaveGame("SaveGame\\battle.sav"));
    const std::string first = Read("battle.sav");
    const auto firstChunks = test::SplitSaveChunks(first);
    SaveHeaderRecord header;
    ASSERT_TRUE(ScanSaveFile(&header, "SaveGame\\battle.sav"));
    EXPECT_EQ(header.fortCount, 4);
    EXPECT_EQ(header.unitCount, 6);
    EXPECT_EQ(ChunkCount(firstChunks, 2), 4u);
    EXPECT_EQ(ChunkCount(firstChunks, 3), 4u);  // every fortress has units
    EXPECT_GE(ChunkCount(firstChunks, 4) + ChunkCount(firstChunks, 5) + ChunkCount(firstChunks, 6) + ChunkCount(firstChunks, 7), 1u);
    EXPECT_EQ(ChunkCount(firstChunks, 11), 1u);

    // The game runs on and changes.
    for (int i = 0; i < 40; ++i) Frame();
    ASSERT_NE(Digest(), atSave);

    ASSERT_TRUE(LoadGame("SaveGame\\battle.sav"));
    EXPECT_TRUE(g_saveMessages.empty()) << g_saveMessages[0];
    EXPECT_EQ(Digest(), atSave);
    ASSERT_TRUE(SaveGame("SaveGame\\again.sav"));
    const auto againChunks = test::SplitSaveChunks(Read("again.sav"));
    EXPECT_EQ(FirstDifference(firstChunks, againChunks), "none");

    // And it plays on.
    for (int i = 0; i < 20; ++i) Frame();
    int forts = 0;
    for (Fort* f = TheFortList.first; f; f = f->next) ++forts;
    EXPECT_EQ(forts, 4);
}

// Where a chunk's first record starts in a saved file, by the chunk's type
// and its place among the chunks of that type; 0 when there is none.
size_t RecordOffset(const std::string& file, uint32_t type, int nth = 0) {
    size_t at = 0;
    for (const Chunk& c : test::SplitSaveChunks(file)) {
        if (c.type == type && nth-- == 0) return at + 16;
        at += c.bytes.size();
    }
    return 0;
}

void PutWord(std::string& file, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + size_t(i)] = char(uint8_t(v >> (8 * i)));
}

constexpr uint32_t kQuietNaN = 0x7FC00000u;

// A fortress's three motion state words are whole numbers, whatever their
// value: a game whose fortress holds -1 in them (the bits of a NaN, were
// they read as a float) saves, scans and loads, and comes back with them.
TEST_F(SaveGameRecordsEndToEndTest, MotionStateWordsOfAnyValueSaveScanAndLoad) {
    StartBattle();
    ASSERT_FALSE(HasFatalFailure());
    Fort* fort = TheFortList.first;
    ASSERT_NE(fort, nullptr);
    const int32_t words[3] = {-1, int32_t(0xFFC00001u), 8};
    std::copy(std::begin(words), std::end(words), fort->motionStateWords);
    ASSERT_TRUE(SaveGame("SaveGame\\words.sav"));
    ASSERT_TRUE(ScanSaveFile(nullptr, "SaveGame\\words.sav"));
    for (int i = 0; i < 10; ++i) Frame();
    std::fill(std::begin(fort->motionStateWords), std::end(fort->motionStateWords), 0);
    ASSERT_TRUE(LoadGame("SaveGame\\words.sav"));
    EXPECT_TRUE(g_saveMessages.empty()) << g_saveMessages[0];
    Fort* back = TheFortList.first;
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->motionStateWords[0], -1);
    EXPECT_EQ(back->motionStateWords[1], words[1]);
    EXPECT_EQ(back->motionStateWords[2], 8);
    // And the game plays on and saves again to a file the scan takes.
    for (int i = 0; i < 5; ++i) Frame();
    ASSERT_TRUE(SaveGame("SaveGame\\again.sav"));
    EXPECT_TRUE(ScanSaveFile(nullptr, "SaveGame\\again.sav"));
}

// Every float of a saved unit, of a moving object and of a fortress, as
// their records place them, is refused by the scan (and so by the load,
// which leaves the game as it was) when it is not a number; a whole number
// or flag word beside them holding the same bits is taken.
TEST_F(SaveGameRecordsEndToEndTest, ANaNInASavedFloatIsRefusedAndTheSameBitsInAWholeNumberAreNot) {
    StartBattle();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(SaveGame("SaveGame\\battle.sav"));
    const std::string good = Read("battle.sav");
    const size_t unit = RecordOffset(good, 3);
    const size_t fort = RecordOffset(good, 2);
    size_t object = 0;
    for (uint32_t type : {4u, 5u, 6u, 7u})
        if (!object) object = RecordOffset(good, type);
    ASSERT_NE(unit, 0u);
    ASSERT_NE(fort, 0u);
    ASSERT_NE(object, 0u) << "no shell in flight";
    struct Case {
        const char* what;
        size_t at;
        bool refused;
    };
    const Case cases[] = {
        // The unit's first 64-byte block.
        {"unit search mode", unit + 1018, false},
        {"unit state word", unit + 1030, false},
        {"unit energy distribution", unit + 1034, false},
        {"unit current target word", unit + 1046, false},
        {"unit value 0", unit + 1050, true},
        {"unit value 3", unit + 1062, true},
        {"unit weapon charge", unit + 1066, true},
        {"unit charge per shot", unit + 1070, true},
        {"unit shot threshold", unit + 1074, true},
        {"unit energy capacity", unit + 1078, true},
        // Its second.
        {"unit smoke puffs", unit + 1082, false},
        {"unit action flags", unit + 1098, false},
        {"unit charge intake", unit + 1102, true},
        {"unit demand intake", unit + 1106, true},
        {"unit effect flags", unit + 1114, false},
        {"unit aim error", unit + 1122, true},
        {"unit turret turn", unit + 1126, true},
        {"unit fire ready", unit + 1130, false},
        {"unit shot kind", unit + 1134, false},
        {"unit grapple done", unit + 1138, true},
        {"unit blast damage", unit + 1142, true},
        // A shell's timing words and its phase.
        {"object animation rate", object + 165, true},
        {"object repeats", object + 181, false},
        // (The age is a whole number, but one this large is older than
        // the game clock can count: refused for that.)
        {"object age", object + 185, true},
        {"object detonation age", object + 193, true},
        {"object placed", object + 197, false},
        {"object amount", object + 209, true},
        {"object phase", object + 226, false},
        {"object countdown", object + 230, true},
        // The fortress's motion block and its scan distances.
        {"fortress motion tuning", fort + 220, true},
        {"fortress motion state word", fort + 224, false},
        {"fortress pitch", fort + 236, true},
        {"fortress scan distance", fort + 5723, true},
        {"fortress AI period", fort + 5552, false},
        {"fortress AI flank angle", fort + 5588, true},
        {"fortress AI object mask", fort + 5652, false},
    };
    const std::string atSave = Digest();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string damaged = good;
        PutWord(damaged, c.at, kQuietNaN);
        dir_.Write("SaveGame/damaged.sav", damaged);
        EXPECT_EQ(ScanSaveFile(nullptr, "SaveGame\\damaged.sav"), !c.refused);
        if (c.refused) {
            EXPECT_FALSE(LoadGame("SaveGame\\damaged.sav"));
            EXPECT_EQ(Digest(), atSave) << "a refused load leaves the game as it was";
        }
    }
}

// Everything a fortress flies by: place, motion, tilt, the motion rings
// and their means, the AI's goals and the avoidance hold.
std::string FlightDigest() {
    ByteWriter w;
    for (Fort* f = TheFortList.first; f; f = f->next) {
        for (float v : {f->x, f->z, f->heading, f->speed, f->velocityX, f->velocityZ, f->turnRate, f->pitch,
                        f->roll, f->tick.meanSpeed, f->tick.meanTurn, f->tick.speedSum, f->ai.desiredHeading,
                        f->ai.desiredSpeed, f->crystal, f->ore, f->rock})
            w.F32(v);
        w.I32(f->tick.ringIndex);
        w.I32(f->ai.thrustCommand), w.I32(f->ai.turnCommand), w.I32(f->avoidance.holdCounter);
        w.U8(f->controlBits[0]), w.U8(f->controlBits[1]);
        w.I32(f->units ? f->units->count : -1);
    }
    const auto& d = w.Data();
    return std::string(d.begin(), d.end());
}

// The three computer fortresses fly by their AI script towards a waypoint
// north of them, deciding every tick. A game saved in flight and loaded
// again flies on exactly as it did after the save: the fortress record
// carries the motion rings, the AI's steering block and the rest of the
// fortress's own state.
TEST_F(SaveGameRecordsEndToEndTest, AFortressSavedInFlightFliesOnAfterTheLoadAsItDidAfterTheSave) {
    ScriptAssembler ai;
    ai.Label("top").Emit("copy_fort", {Sel(1), Sel(0)});
    ai.Emit("set_i8", {Var(0x47), I8(1)}).Emit("set_i8", {Var(0x48), I8(1)});
    ai.Emit("set_f32", {Var(0x44), F32(0.1f)}).Emit("set_f32", {Var(0x49), F32(0.6f)});
    ai.Emit("set_i8", {Var(0x42), I8(20)});
    ai.Emit("set_i8", {Var(0x4a), I8(1)});
    ai.Emit("set_f32", {Var(0x54), F32(-2350.0f)}).Emit("set_f32", {Var(0x56), F32(3900.0f)});
    ai.Emit("steer_waypoint", {U8(4)});
    ai.Emit("choose_turn_thrust");
    ai.Emit("yield").Emit("jump", {Code("top")});
    dir_.Write("aiscript/ai_fort/fortai.bin", ai.Bytes());
    StartBattle();
    ASSERT_FALSE(HasFatalFailure());
    // The flight values of the toy flight model the AI route test flies
    // with (the thrust decision's two rates have no writer in the fortress
    // code yet; the record carries them).
    FortTuning& t = TheFortTuning();
    const std::pair<size_t, float> flight[] = {{0xA4, 0.01f}, {0xB4, 1}, {0xBC, 0.1f}, {0xB0, 1}, {0xC0, 20},
                                               {0x78, 1},     {0x8C, 1}, {0x7C, 0.5f}, {0x94, 2}, {0x88, 1},
                                               {0x98, 4},     {0x9C, 2}, {0xA0, 1}};
    for (auto [offset, value] : flight) t.At(offset) = value;
    for (Fort* f = TheFortList.first; f; f = f->next) {
        f->thrustAcceleration = 1.0f;
        f->thrustDeceleration = 0.05f;
        f->flightValuesDirty = 1;
    }
    // Under way: the rings fill and the computer fortresses turn north.
    for (int i = 0; i < 45; ++i) Frame();
    float speed = 0.0f;
    for (Fort* f = TheFortList.first; f; f = f->next) speed = std::max(speed, std::fabs(f->speed));
    ASSERT_GT(speed, 0.0f);

    ASSERT_TRUE(SaveGame("SaveGame\\flight.sav"));
    // The clock takes up the saved time as a load makes it (the resync
    // replays the last ticks before it), so that both runs see the same
    // ticks; the objects themselves stay as they are.
    SaveHeaderRecord header;
    ASSERT_TRUE(ScanSaveFile(&header, "SaveGame\\flight.sav"));
    GameTimeOffset = int32_t(header.gameTime);
    ClockResyncFlag = 1;
    GameSrand(99);
    for (int i = 0; i < 40; ++i) Frame();
    const std::string flown = FlightDigest();
    const std::string all = Digest();

    ASSERT_TRUE(LoadGame("SaveGame\\flight.sav"));
    EXPECT_TRUE(g_saveMessages.empty()) << g_saveMessages[0];
    GameSrand(99);
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(FlightDigest(), flown);
    EXPECT_EQ(Digest(), all);
}

TEST_F(SaveGameRecordsEndToEndTest, ASaveOfAnotherMissionComesBackThroughTheRestartAndSavesTheSameRecords) {
    StartBattle(false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(SaveGame("SaveGame\\battle.sav"));
    std::string bytes = Read("battle.sav");
    EXPECT_EQ(ChunkCount(test::SplitSaveChunks(bytes), 2), 4u);
    bytes[16 + 1] = 4;  // saved in mission script 4, the same script under another number
    dir_.Write("SaveGame/other.sav", bytes);
    dir_.Write("aiscript/greyvale/mission4.bin", FourFortMission());
    const std::string atSave = Digest();
    for (int i = 0; i < 10; ++i) Frame();

    ASSERT_TRUE(LoadGame("SaveGame\\other.sav"));
    EXPECT_TRUE(g_saveMessages.empty()) << g_saveMessages[0];
    EXPECT_EQ(MissionScriptNumber, 4);
    EXPECT_EQ(SavedGameFlag, 0);  // the start restored the file
    EXPECT_EQ(Digest(), atSave);
    ASSERT_TRUE(SaveGame("SaveGame\\again.sav"));
    EXPECT_EQ(FirstDifference(test::SplitSaveChunks(bytes), test::SplitSaveChunks(Read("again.sav"))), "none");
}

// A damaged save whose fortress or unit names a selection-tree row of
// another class (a row that would not let go of it when freed) is loaded;
// the next load tears that game down, freeing the rows and the units, and
// the game comes back whole. Without the settling of the tree's links the
// teardown met a freed row. The rows are retagged in the saved bytes as a
// damaged file has them; the scan passes them, so the loader must link them
// soundly.
TEST_F(SaveGameRecordsEndToEndTest, AGameLoadedFromMismatchedTreeRowsIsTornDownSafelyByTheNextLoad) {
    StartBattle();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(SaveGame("SaveGame\\battle.sav"));
    const std::string good = Read("battle.sav");
    const std::string atSave = Digest();
    constexpr size_t kFortTreeRows = 5;  // the fortress row, then its building list
    constexpr size_t kUnitTreeRow = 22;
    constexpr size_t kTreeRecord = 237;
    // Where a chunk's records start in the file.
    struct Found {
        size_t fortRecord = 0, unitRecord = 0, treeBody = 0, treeCount = 0;
    };
    Found found;
    size_t at = 0;
    for (const Chunk& c : test::SplitSaveChunks(good)) {
        const uint32_t count = LoadU32LE(reinterpret_cast<const uint8_t*>(c.bytes.data()) + 8);
        if (c.type == 2 && !found.fortRecord &&
            LoadU16LE(reinterpret_cast<const uint8_t*>(good.data()) + at + 16 + kFortTreeRows + 2) != 0xFFFF)
            found.fortRecord = at + 16;
        if (c.type == 3 && !found.unitRecord &&
            LoadU16LE(reinterpret_cast<const uint8_t*>(good.data()) + at + 16 + kUnitTreeRow) != 0xFFFF)
            found.unitRecord = at + 16;
        if (c.type == 9) found.treeBody = at + 16, found.treeCount = count;
        at += c.bytes.size();
    }
    ASSERT_NE(found.fortRecord, 0u) << "no fortress with a building list";
    ASSERT_NE(found.unitRecord, 0u) << "no unit with a row";
    ASSERT_NE(found.treeBody, 0u);
    const auto word = [&](size_t offset) { return LoadU16LE(reinterpret_cast<const uint8_t*>(good.data()) + offset); };
    struct Case {
        const char* what;
        uint16_t row;    // the row the owner names
        uint8_t oldTag;  // its class in the good save
        uint8_t newTag;  // its class in the damaged one
    };
    const Case cases[] = {
        {"a building list saved as a rebuild entry", word(found.fortRecord + kFortTreeRows + 2), 2, 4},
        {"a fortress row saved as a building list", word(found.fortRecord + kFortTreeRows), 1, 2},
        {"a unit row saved as a separator", word(found.unitRecord + kUnitTreeRow), 3, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LT(c.row, found.treeCount);
        std::string damaged = good;
        const size_t tag = found.treeBody + size_t(c.row) * kTreeRecord;
        ASSERT_EQ(uint8_t(damaged[tag]), c.oldTag);
        damaged[tag] = char(c.newTag);
        dir_.Write("SaveGame/damaged.sav", damaged);
        ASSERT_TRUE(LoadGame("SaveGame\\damaged.sav"));
        for (int i = 0; i < 3; ++i) Frame();
        ASSERT_TRUE(LoadGame("SaveGame\\battle.sav"));
        EXPECT_TRUE(g_saveMessages.empty()) << g_saveMessages[0];
        EXPECT_EQ(Digest(), atSave);
        ASSERT_TRUE(SaveGame("SaveGame\\again.sav"));
        EXPECT_EQ(FirstDifference(test::SplitSaveChunks(good), test::SplitSaveChunks(Read("again.sav"))), "none");
    }
}


class RecordingSounds : public GameSoundSink {
public:
    void PlaySoundAt(int, float, float, float, int) override {}
    void PlaySoundClassDefault(int) override {}
    void PlaySoundKey(int key) override { keys.push_back(key); }
    std::vector<int> keys;
};

// The display as the game frame sees it: present, with both surfaces. The
// scene itself is not drawn here (no 3D device behind the frame).
DisplayFacts ShownDisplay() {
    DisplayFacts facts;
    facts.exists = facts.renderingPossible = true;
    facts.hasFrontSurface = facts.hasBackBuffer = true;
    return facts;
}

TEST_F(SaveGameRecordsEndToEndTest, AReloadedGameEndsByItsScriptIntoTheScoreScreenAndAClickOpensTheSetUp) {
    // A set-up game against computer players whose mission ends on its own.
    // (A set-up game reads its script under the set-up game's own name.)
    for (const char* kind : {"mission", "single"})
        dir_.Write(std::string("aiscript/greyvale/") + kind + "5.bin", FourFortMission(1200));
    // The fortress copies the set-up's start leaves for its four slots
    // travel with the save.
    ASSERT_TRUE(GameFileSystem()->MakeDirectory("CFD"));
    for (int i = 0; i < 4; ++i)
        dir_.Write("CFD/CFF" + std::to_string(i), WriteDesignFile(DesignFileOf(designs_[i])));
    // The statistics' line-up as the set-up's start writes it: the local
    // player in slot 0, computer players in the others (not shown).
    Score->localPlayer = 0;
    std::strcpy(reinterpret_cast<char*>(Score->records[0] + kRecordName), "VESNA");
    Score->records[0][kRecordInUse] = 1;
    MissionScriptNumber = 5;
    GameKind = 2;
    SetupGameFlag = 1;
    StartBattle();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(SaveGame("SaveGame\\battle.sav"));
    const auto firstChunks = test::SplitSaveChunks(Read("battle.sav"));
    ASSERT_FALSE(firstChunks.empty()) << "the save was not written where it is read";
    for (int i = 0; i < 40; ++i) Frame();
    ASSERT_EQ(GameOver, 0) << "the script ended the game before the reload";
    ASSERT_TRUE(LoadGame("SaveGame\\battle.sav"));
    ASSERT_TRUE(SaveGame("SaveGame\\again.sav"));
    EXPECT_EQ(FirstDifference(firstChunks, test::SplitSaveChunks(Read("again.sav"))), "none");

    // The game plays on until its script ends it.
    int frames = 0;
    while (!GameOver && frames < 2000) Frame(), ++frames;
    ASSERT_EQ(GameOver, 1);
    EXPECT_GT(frames, 0);
    const int local = Score->localPlayer;
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, local, 16), 1);
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, local, 10), 1400);

    // The application frame passes from the game to the shell's score screen.
    static int renders = 0;
    renders = 0;
    Ports().readDisplayFacts = ShownDisplay;
    Ports().renderScene = [] { return ++renders; };
    Ports().setClearRect = [](const PresentRect&) { return 1; };
    Ports().showBackBuffer = [](int) { return 1; };
    App.frameFunction = GameFrame;
    App.frameFunction();
    EXPECT_EQ(renders, 1);
    ASSERT_EQ(App.frameFunction, &LeaveGame);
    App.frameFunction();
    EXPECT_EQ(TheFortList.first, nullptr);  // the session is gone
    EXPECT_EQ(ShellScreenId, kShellScore);
    EXPECT_EQ(App.frameFunction, &ShellInit);
    ResetAppPorts();

    // The shell's screen table on the front end's display, fonts, score art
    // and texts, with the program's own score screen services.
    dir_.Write("rdata/ScoreArt.blk", ScoreArtBlock());
    dir_.Write("rdata/scrub.bin", ScoreStringsFile());
    GuiTestDisplay display(640, 480, 16);
    ASSERT_TRUE(display.Ok());
    FixtureFonts fonts(dir_);
    ScrubStringLists[0] = LoadScrubStringLists(0);
    ASSERT_NE(ScrubStringLists[0], nullptr);
    RecordingSounds sounds;
    SetGameSoundSink(&sounds);
    TheScoreScreenServices = DefaultScoreScreenServices();
    InstallScoreScreenServices();
    auto shellFrame = [&] {
        clock_.Advance(33);
        Ports().snapshotKeyboard();
        Ports().enterMouseButtonKeys();
        Ports().snapshotMouse();
        RunShellScreen(ShellScreenId);
    };
    shellFrame();  // opening
    ASSERT_NE(TheScoreDisplay, nullptr);
    ASSERT_GE(TheScoreDisplay->columnCount, 1);
    const int shown = TheScoreDisplay->columns[0];
    const int32_t finalScore = RecordField(Score->records[shown], kFieldScore);
    EXPECT_GT(finalScore, 0);  // a count-up that runs its 140 frames
    int countSounds = 0, doneSounds = 0, countFrames = 0;
    bool rose = false;
    int32_t last = 0;
    while (doneSounds == 0 && countFrames < 300) {
        sounds.keys.clear();
        shellFrame();
        ++countFrames;
        for (int k : sounds.keys) (k == 6 ? countSounds : doneSounds) += 1;
        ASSERT_NE(TheScoreDisplay, nullptr);
        // The rock gathered climbs by a 140th of itself a frame.
        const int32_t now = TheScoreDisplay->countUp.display[shown][10];
        EXPECT_GE(now, last);
        EXPECT_LE(now, 1400);
        rose = rose || (now > 0 && now < 1400);
        last = now;
    }
    EXPECT_EQ(TheScoreDisplay->countUp.display[shown][kFieldScore], finalScore);
    EXPECT_EQ(countSounds, 139);  // every step but the last, which sounds the end
    EXPECT_EQ(doneSounds, 1);
    EXPECT_TRUE(rose);
    EXPECT_EQ(last, 1400);
    EXPECT_EQ(ShellScreenId, kShellScore);

    // No input: the screen stays. A click ends it and routes to the set-up.
    for (int i = 0; i < 5; ++i) shellFrame();
    EXPECT_EQ(ShellScreenId, kShellScore);
    // The final numbers, the goals and the outcome are drawn by now.
    EXPECT_FALSE(SaveSurfacePicture(display.Back(), "e2e_score_after_game").empty());
    ASSERT_EQ(TheSetupScreen, nullptr);
    ProcessMouseMessage(kWmLeftButtonDown, 320, 240);
    ProcessMouseMessage(kWmLeftButtonUp, 320, 240);
    for (int i = 0; i < 3 && Score; ++i) shellFrame();
    EXPECT_EQ(Score, nullptr);
    EXPECT_EQ(TheScoreDisplay, nullptr);
    EXPECT_EQ(ShellScreenId, kShellSetup);
    ASSERT_NE(TheSetupScreen, nullptr);
    EXPECT_EQ(SetupGameFlag, 1);
    EXPECT_EQ(NetworkGameFlag, 0);
    shellFrame();  // the set-up screen runs as screen 11
    EXPECT_NE(TheSetupScreen, nullptr);

    DeleteSetupScreen();
    SetGameSoundSink(nullptr);
    TheScoreScreenServices = DefaultScoreScreenServices();
    FreeScrubStringLists(ScrubStringLists[0]);
    ScrubStringLists[0] = nullptr;
    App.frameFunction = nullptr;
    GameKind = 0;
    SetupGameFlag = 0;
}

}  // namespace
}  // namespace velmora
