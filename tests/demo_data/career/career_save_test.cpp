// A career mission saved and loaded back, started by the game's own start:
// a mission entered without the one before it won (the mission-select
// entry on a fresh data folder) has no career file on disk, and is saved
// without it; one that started from its career file carries it, and the
// load writes it back. A carried fortress is judged as the mission's own
// start judges it (the design check at the mission's tech level): a save
// whose carried file that start would give up is refused by the start
// menu's load before anything is written, and a file damaged on disk is
// not carried by the save. A load writes back only the file its own game
// names: not a career file under the other career name, nor one a
// skirmish's save carries. The player's files in SaveGame stay as they
// were through every refused or passed-over file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/game_session.h"
#include "career/career_game.h"
#include "demo_career_designs.h"
#include "demo_career_script.h"
#include "fort/for_each_fort_unit.h"
#include "fort/fort.h"
#include "fort/fort_file.h"
#include "frontend/file_dialog/file_dialog.h"
#include "frontend/front_end_state.h"
#include "frontend/score_screen.h"
#include "game/player_view.h"
#include "gui/dialog/modal_box.h"
#include "gui/dialog/modal_panel.h"
#include "platform/base/byte_io.h"
#include "platform/file/file_system.h"
#include "savegame/load_game.h"
#include "savegame/save_game.h"
#include "savegame/saved_game_flag.h"
#include "savegame/scan_save_file.h"
#include "script/script_vm.h"
#include "support/design_file_writer.h"
#include "support/save_file_writer.h"

namespace velmora::test {
namespace {

// Mission 9 starts from the file mission 8's win writes.
constexpr int kMission = 9;
constexpr const char* kCareerFile = "savegame\\crv0002.a";
constexpr const char* kCareerFileOnDisk = "SaveGame/crv0002.a";
// The file mission 9's win writes, for mission 10.
constexpr const char* kNextCareerFile = "savegame\\crv0001.a";
constexpr const char* kMissionNineSave = "SaveGame\\nine.sav";
constexpr uint32_t kEmbeddedFileChunk = 13;

constexpr uint32_t kRouteChunk = 12;

// The name and data of each file a save embeds, in file order.
std::vector<std::pair<std::string, std::vector<uint8_t>>> EmbeddedFiles(const std::string& save) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    for (const SavedChunk& c : SplitSaveChunks(save)) {
        if (c.type != kEmbeddedFileChunk || c.bytes.size() < 16 + 6) continue;
        const auto* body = reinterpret_cast<const uint8_t*>(c.bytes.data()) + 16;
        const uint16_t nameLength = LoadU16LE(body);
        const auto* end = reinterpret_cast<const uint8_t*>(c.bytes.data()) + c.bytes.size();
        files.emplace_back(reinterpret_cast<const char*>(body + 6), std::vector<uint8_t>(body + 6 + nameLength, end));
    }
    return files;
}

// The names of the files a save embeds.
std::vector<std::string> EmbeddedNames(const std::string& save) {
    std::vector<std::string> names;
    for (const auto& file : EmbeddedFiles(save)) names.push_back(file.first);
    return names;
}

using FileChange = std::function<void(std::string& name, std::vector<uint8_t>& data)>;
// The save written again by the tests' save-file writer: each embedded
// file through `change` (its name or data changed, the chunk's sizes
// following: the save's framing stays whole), and the files `added`
// carried before the route, where the writer puts its embedded files (as
// a save of an earlier version might carry them); every other chunk as
// it stands.
std::string Rewritten(const std::string& save, const FileChange& change,
                      const std::vector<std::pair<std::string, std::vector<uint8_t>>>& added = {}) {
    const auto files = EmbeddedFiles(save);
    size_t next = 0;
    SaveFileWriter w;
    for (const SavedChunk& c : SplitSaveChunks(save)) {
        if (c.type == kRouteChunk)
            for (const auto& [name, data] : added) w.Embedded(name, data);
        if (c.type != kEmbeddedFileChunk) {
            w.Saved(c);
            continue;
        }
        auto [name, data] = files.at(next++);
        change(name, data);
        w.Embedded(name, data);
    }
    return std::string(w.Bytes().begin(), w.Bytes().end());
}

// Every seventh byte after the version word flipped: the file still reads
// as a design (its unit count is whole), with shares no stock comes near,
// a garbled name, hexes no design has and unit records lost.
std::vector<uint8_t> SeventhFlipped(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out(data);
    for (size_t i = 4; i < out.size(); i += 7) out[i] = uint8_t(~out[i]);
    return out;
}

}  // namespace

class CareerSave : public CareerGameTest {
protected:
    Fort* Me() const { return CurrentPlayerView ? CurrentPlayerView->followed : nullptr; }

    // The start menu's LOAD A SAVED GAME: its file dialog opened on the
    // saved games' folder, the save's name typed and accepted; a save the
    // dialog chose is started, as the program then starts it (the session's
    // start restores it). What the box said ("" none); *started: whether
    // the saved game runs. The shell's entry after a game has loaded the
    // game tables again (the unit types a carried design is judged by), as
    // the shell's start does.
    std::string LoadFromTheStartMenu(const char* name, bool* started) {
        ReloadGameTables();
        FileDialogMemoryOf(".sav").directory = dir_ / "SaveGame/";
        auto dialog = std::make_unique<FileDialog>(nullptr, "sav", 0, kFileDialogStartMenu);
        dialog->SetTypedName(name);
        dialog->SelectTypedEntry();
        dialog->Accept();
        const std::string box = CurrentModalBox ? CurrentModalBox->text : std::string();
        DeleteModalBox();
        *started = false;
        if (dialog->startsSavedGame && SavedGameFlag) {
            GiveUnitsEmptyModels();
            *started = StartGameSession(0) == 1;
        }
        return box;
    }

    // Every file of the player's SaveGame folder and its bytes.
    std::map<std::string, std::string> SaveFolder() const {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(dir_ / "SaveGame"))
            if (e.is_regular_file())
                files[e.path().filename().string()] = dir_.Read("SaveGame/" + e.path().filename().string());
        return files;
    }
    void WriteSave(const char* name, const std::string& bytes) {
        dir_.Write(std::string("SaveGame/") + name + ".sav", std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
    // The save `damaged` (bytes `save`) beside a good career file on disk
    // (`onDisk`): the start menu's load refuses it with its box, starts no
    // game and changes nothing in the SaveGame folder.
    void ExpectTheDamagedSaveRefused(const std::string& save, const std::vector<uint8_t>& onDisk) {
        WriteSave("damaged", save);
        dir_.Write(kCareerFileOnDisk, onDisk);
        const auto before = SaveFolder();
        bool started = false;
        EXPECT_EQ(LoadFromTheStartMenu("damaged", &started), "damaged is wrong version or has bad data.");
        EXPECT_FALSE(started);
        ShutdownGameSession();
        EXPECT_EQ(SaveFolder(), before);
    }
    // The career file on disk holds `carried`; the mission starts, finds it
    // there, plays `frames` frames and has given it up (its own keeper in
    // its place).
    void StartGivingUpTheCarriedFile(const std::vector<uint8_t>& carried, int frames, PlayedMission* played) {
        dir_.Write(kCareerFileOnDisk, carried);
        ASSERT_TRUE(StartMission(kMission, played));
        ASSERT_TRUE(played->carried) << "the file is there";
        for (int f = 0; f < frames; ++f) Frame();
        ASSERT_NE(Me(), nullptr);
        ASSERT_NE(MissionMachine, nullptr);
        EXPECT_EQ(MissionMachine->variables[size_t(demo::kCareerCarriedIn)], 0.0f) << "the start gave it up";
    }
};

TEST_F(CareerSave, AMissionStartedWithOrWithoutItsCareerFileIsSavedAndLoadsBack) {
    const std::vector<uint8_t> carriedKeeper = WriteDesignFile(demo::CareerPlayerDesign(kMission - 1));
    for (const bool fileThere : {false, true}) {
        SCOPED_TRACE(fileThere ? "the career file there" : "no career file");
        GameFileSystem()->RemoveLooseFile(kCareerFile);
        if (fileThere) dir_.Write(kCareerFileOnDisk, carriedKeeper);
        PlayedMission m;
        ASSERT_TRUE(StartMission(kMission, &m));
        EXPECT_EQ(m.carried, fileThere);
        // The statistics name the file whether or not it is there.
        EXPECT_STREQ(reinterpret_cast<const char*>(Score->records[0] + kScorePlayerTextOffset[1]), kCareerFile);
        for (int f = 0; f < 40; ++f) Frame();
        ASSERT_NE(Me(), nullptr);
        ASSERT_NE(MissionMachine, nullptr);
        EXPECT_EQ(MissionMachine->variables[size_t(demo::kCareerCarriedIn)], fileThere ? 1.0f : 0.0f);
        const int units = FortUnitCount(Me());
        const float x = Me()->x, z = Me()->z;
        ASSERT_TRUE(SaveGame(kMissionNineSave)) << "the save of the mission";
        EXPECT_TRUE(ScanSaveFile(nullptr, kMissionNineSave));
        EXPECT_EQ(EmbeddedNames(dir_.Read("SaveGame/nine.sav")),
                  fileThere ? std::vector<std::string>{kCareerFile} : std::vector<std::string>{});
        // The game goes on, the file goes; the load puts the game back as
        // saved, and the file with it when it was carried.
        ASSERT_TRUE(GameFileSystem()->RemoveLooseFile(kCareerFile) || !fileThere);
        for (int f = 0; f < 60; ++f) Frame();
        ASSERT_TRUE(LoadGame(kMissionNineSave));
        ASSERT_NE(Me(), nullptr);
        EXPECT_EQ(FortUnitCount(Me()), units);
        EXPECT_FLOAT_EQ(Me()->x, x);
        EXPECT_FLOAT_EQ(Me()->z, z);
        EXPECT_EQ(dir_.Exists(kCareerFileOnDisk), fileThere);
        if (fileThere) {
            const std::string back = dir_.Read(kCareerFileOnDisk);
            EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.end()), carriedKeeper);
        }
        // And the loaded game saves again.
        Frame();
        EXPECT_TRUE(SaveGame("SaveGame\\nine_again.sav"));
        EXPECT_TRUE(ScanSaveFile(nullptr, "SaveGame\\nine_again.sav"));
        EndMission(&m);
    }
}

}  // namespace velmora::test

namespace velmora::test {

// Mission 9 saved with the career file it started from embedded; the
// embedded bytes then flipped whole, every seventh flipped, zeroed or
// replaced by 512 bytes of garbage, the save's framing whole. The start
// menu's load refuses each with its box, and nothing in the player's
// SaveGame folder changes (his career file is as it was); the save as
// made loads, and the game it starts has the carried keeper and its file.
TEST_F(CareerSave, ASaveWhoseCarriedFortressIsDamagedIsRefusedAndTheCareerFileKept) {
    const std::vector<uint8_t> carriedKeeper = WriteDesignFile(demo::CareerPlayerDesign(kMission - 1));
    dir_.Write(kCareerFileOnDisk, carriedKeeper);
    PlayedMission m;
    ASSERT_TRUE(StartMission(kMission, &m));
    ASSERT_TRUE(m.carried);
    for (int f = 0; f < 40; ++f) Frame();
    ASSERT_NE(Me(), nullptr);
    const int units = FortUnitCount(Me());
    ASSERT_TRUE(SaveGame(kMissionNineSave));
    EndMission(&m);
    const std::string save = dir_.Read("SaveGame/nine.sav");
    ASSERT_EQ(EmbeddedNames(save), std::vector<std::string>{kCareerFile});

    struct Case {
        const char* label;
        std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> damage;
    };
    const std::vector<Case> cases = {
        {"flipped",
         [](const std::vector<uint8_t>& data) {
             std::vector<uint8_t> out(data);
             for (uint8_t& b : out) b = uint8_t(~b);
             return out;
         }},
        {"every seventh byte flipped", SeventhFlipped},
        {"zeroed", [](const std::vector<uint8_t>& data) { return std::vector<uint8_t>(data.size(), 0); }},
        {"forged",
         [](const std::vector<uint8_t>&) {
             std::vector<uint8_t> out(512);
             uint32_t x = 0x2545F491u;
             for (uint8_t& b : out) {
                 x ^= x << 13, x ^= x >> 17, x ^= x << 5;
                 b = uint8_t(x);
             }
             return out;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string damaged =
            Rewritten(save, [&](std::string&, std::vector<uint8_t>& data) { data = c.damage(data); });
        ASSERT_EQ(EmbeddedFiles(damaged).at(0).second, c.damage(carriedKeeper));
        ExpectTheDamagedSaveRefused(damaged, carriedKeeper);
        const std::string onDisk = dir_.Read(kCareerFileOnDisk);
        EXPECT_EQ(std::vector<uint8_t>(onDisk.begin(), onDisk.end()), carriedKeeper);
    }

    // The save as made: accepted, and the game it starts writes the file
    // back (gone meanwhile) and has the keeper it carried.
    ASSERT_TRUE(GameFileSystem()->RemoveLooseFile(kCareerFile));
    bool started = false;
    EXPECT_EQ(LoadFromTheStartMenu("nine", &started), "");
    ASSERT_TRUE(started);
    ASSERT_EQ(CurrentMission, kMission);
    const std::string back = dir_.Read(kCareerFileOnDisk);
    EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.end()), carriedKeeper);
    for (int f = 0; f < 10; ++f) Frame();
    ASSERT_NE(Me(), nullptr);
    EXPECT_EQ(FortUnitCount(Me()), units);
    ASSERT_NE(MissionMachine, nullptr);
    EXPECT_EQ(MissionMachine->variables[size_t(demo::kCareerCarriedIn)], 1.0f);
    EndMission(&m);
}

// The carried keeper with every seventh byte flipped, on disk: mission 9's
// start gives it up for the mission's own keeper. A mission started from
// the good file, whose file is then damaged so on disk, is saved without
// it (the save does not carry a file its mission's start would give up);
// the save loads from the start menu, writes nothing into SaveGame, and
// the game it starts has the keeper the mission carried in.
TEST_F(CareerSave, ACarriedFortressTheMissionsStartWouldGiveUpIsNotSaved) {
    const std::vector<uint8_t> carriedKeeper = WriteDesignFile(demo::CareerPlayerDesign(kMission - 1));
    const std::vector<uint8_t> flipped = SeventhFlipped(carriedKeeper);
    PlayedMission dropped;
    StartGivingUpTheCarriedFile(flipped, 40, &dropped);
    if (HasFatalFailure()) return;
    const int ownUnits = FortUnitCount(Me());
    EndMission(&dropped);

    dir_.Write(kCareerFileOnDisk, carriedKeeper);
    PlayedMission m;
    ASSERT_TRUE(StartMission(kMission, &m));
    for (int f = 0; f < 40; ++f) Frame();
    ASSERT_NE(Me(), nullptr);
    EXPECT_EQ(MissionMachine->variables[size_t(demo::kCareerCarriedIn)], 1.0f);
    const int units = FortUnitCount(Me());
    EXPECT_NE(units, ownUnits) << "the carried keeper is not the mission's own";
    dir_.Write(kCareerFileOnDisk, flipped);
    ASSERT_TRUE(SaveGame(kMissionNineSave));
    EXPECT_EQ(EmbeddedNames(dir_.Read("SaveGame/nine.sav")), std::vector<std::string>{});
    EndMission(&m);

    const auto before = SaveFolder();
    bool started = false;
    EXPECT_EQ(LoadFromTheStartMenu("nine", &started), "");
    ASSERT_TRUE(started);
    EXPECT_EQ(SaveFolder(), before);
    for (int f = 0; f < 10; ++f) Frame();
    ASSERT_NE(Me(), nullptr);
    EXPECT_EQ(FortUnitCount(Me()), units);
    EndMission(&m);
}

// The carried keeper with one of its resource shares a number the game
// cannot turn into a stock (NaN, an infinity, far beyond any stock, or
// negative), each share in turn. On disk, mission 9's start gives the
// design up for the mission's own keeper, whose stocks are numbers, and
// the mission saves (without the file: its start would give it up). In a
// save, in place of the good file the save carried, the start menu's load
// refuses it with its box and nothing in SaveGame changes.
TEST_F(CareerSave, ACarriedFortressWithSharesTheGameCannotUseIsGivenUpAndTheCareerSaves) {
    const DesignFileDesc keeper = demo::CareerPlayerDesign(kMission - 1);
    const std::vector<uint8_t> carriedKeeper = WriteDesignFile(keeper);
    dir_.Write(kCareerFileOnDisk, carriedKeeper);
    PlayedMission m;
    ASSERT_TRUE(StartMission(kMission, &m));
    for (int f = 0; f < 10; ++f) Frame();
    ASSERT_TRUE(SaveGame(kMissionNineSave));
    EndMission(&m);
    const std::string save = dir_.Read("SaveGame/nine.sav");
    ASSERT_EQ(EmbeddedNames(save), std::vector<std::string>{kCareerFile});

    constexpr float kInf = std::numeric_limits<float>::infinity();
    const struct {
        const char* what;
        float value;
    } values[] = {{"NaN", std::numeric_limits<float>::quiet_NaN()},
                  {"+inf", kInf},
                  {"-inf", -kInf},
                  {"3.8e22", 3.8e22f},
                  {"-1", -1.0f}};
    const char* const shareNames[3] = {"crystal", "ore", "rock"};
    for (int share = 0; share < 3; ++share)
        for (const auto& v : values) {
            SCOPED_TRACE(std::string(shareNames[share]) + " " + v.what);
            DesignFileDesc damaged = keeper;
            damaged.shares[share] = v.value;
            const std::vector<uint8_t> bytes = WriteDesignFile(damaged);

            // On disk: given up at the start; the mission saves.
            PlayedMission onDisk;
            StartGivingUpTheCarriedFile(bytes, 10, &onDisk);
            if (HasFatalFailure()) return;
            for (const float stock : {Me()->crystal, Me()->ore, Me()->rock})
                EXPECT_TRUE(std::isfinite(stock) && stock >= 0.0f) << stock;
            EXPECT_TRUE(SaveGame("SaveGame\\nine_damaged.sav")) << "the mission saves";
            EXPECT_TRUE(ScanSaveFile(nullptr, "SaveGame\\nine_damaged.sav"));
            EXPECT_EQ(EmbeddedNames(dir_.Read("SaveGame/nine_damaged.sav")), std::vector<std::string>{});
            EndMission(&onDisk);

            // In a save: refused by the start menu's load, nothing written.
            ExpectTheDamagedSaveRefused(
                Rewritten(save, [&](std::string&, std::vector<uint8_t>& data) { data = bytes; }), carriedKeeper);
        }
}

// A load writes back only the file its own game names. Mission 9's save
// with its chunk renamed "savegame\crv0001.a" (the file mission 9's win
// writes, for mission 10), and the set's skirmish saved and then carrying
// a career file under either name, as saves of earlier versions may: each
// loads from the start menu and runs (the game is in the save; the file
// it does not name is passed over), and nothing in SaveGame changes. The
// skirmish's own copies are written back.
TEST_F(CareerSave, ALoadWritesBackOnlyTheFileItsGameNames) {
    const std::vector<uint8_t> carriedKeeper = WriteDesignFile(demo::CareerPlayerDesign(kMission - 1));
    const std::vector<uint8_t> nextKeeper = WriteDesignFile(demo::CareerPlayerDesign(kMission));
    ASSERT_NE(carriedKeeper, nextKeeper);
    dir_.Write(kCareerFileOnDisk, carriedKeeper);
    dir_.Write("SaveGame/crv0001.a", nextKeeper);
    PlayedMission m;
    ASSERT_TRUE(StartMission(kMission, &m));
    for (int f = 0; f < 40; ++f) Frame();
    ASSERT_TRUE(SaveGame(kMissionNineSave));
    EndMission(&m);
    const std::string renamed = Rewritten(dir_.Read("SaveGame/nine.sav"),
                                          [](std::string& name, std::vector<uint8_t>&) { name = kNextCareerFile; });
    ASSERT_EQ(EmbeddedNames(renamed), std::vector<std::string>{kNextCareerFile});
    WriteSave("renamed", renamed);

    ASSERT_TRUE(StartSkirmish());
    for (int f = 0; f < 40; ++f) Frame();
    ASSERT_TRUE(SaveGame("SaveGame\\skirmish.sav"));
    PlayedMission skirmish;
    EndMission(&skirmish);
    const std::string skirmishSave = dir_.Read("SaveGame/skirmish.sav");
    ASSERT_EQ(EmbeddedNames(skirmishSave).size(), 4u) << "the four slots' copies";
    const std::vector<uint8_t> homeCopy = EmbeddedFiles(skirmishSave).at(0).second;
    const FileChange asSaved = [](std::string&, std::vector<uint8_t>&) {};
    struct Case {
        const char* what;
        const char* save;
        std::string bytes;
        bool skirmish;
    };
    const Case cases[] = {
        {"career save, its file renamed", "renamed", renamed, false},
        {"skirmish save carrying crv0001.a", "skirmish1",
         Rewritten(skirmishSave, asSaved, {{kNextCareerFile, carriedKeeper}}), true},
        {"skirmish save carrying crv0002.a", "skirmish2",
         Rewritten(skirmishSave, asSaved, {{kCareerFile, nextKeeper}}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSave(c.save, c.bytes);
        dir_.Write(kCareerFileOnDisk, carriedKeeper);
        dir_.Write("SaveGame/crv0001.a", nextKeeper);
        const auto before = SaveFolder();
        bool started = false;
        EXPECT_EQ(LoadFromTheStartMenu(c.save, &started), "");
        EXPECT_TRUE(started);
        EXPECT_EQ(SaveFolder(), before);
        // The copies of the skirmish's slots come back (the dialog's load
        // cleared their folder).
        if (c.skirmish) {
            EXPECT_EQ(dir_.Read("CFD/CFF0"), std::string(homeCopy.begin(), homeCopy.end()));
        }
        for (int f = 0; f < 5; ++f) Frame();
        EXPECT_NE(Me(), nullptr);
        PlayedMission loaded;
        EndMission(&loaded);
    }
}

}  // namespace velmora::test
