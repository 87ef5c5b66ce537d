// A career mission saved and loaded back, started by the game's own start:
// a mission entered without the one before it won (the mission-select
// entry on a fresh data folder) has no career file on disk, and is saved
// without it; one that started from its career file carries it, and the
// load writes it back. A save whose carried file is damaged is refused by
// the start menu's load before anything is written: the player's career
// file stays as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "career/career_game.h"
#include "demo_career_designs.h"
#include "demo_career_script.h"
#include "fort/for_each_fort_unit.h"
#include "fort/fort.h"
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

namespace velmora::test {
namespace {

// Mission 9 starts from the file mission 8's win writes.
constexpr int kMission = 9;
constexpr const char* kCareerFile = "savegame\\crv0002.a";
constexpr const char* kCareerFileOnDisk = "SaveGame/crv0002.a";
constexpr const char* kMissionNineSave = "SaveGame\\nine.sav";
constexpr uint32_t kEmbeddedFileChunk = 13;

// The names of the files a save embeds.
std::vector<std::string> EmbeddedNames(const std::string& bytes) {
    std::vector<std::string> names;
    ByteReader in(bytes.data(), bytes.size());
    while (in.Remaining() >= 16) {
        (void)in.U32();
        const uint32_t type = in.U32(), count = in.U32(), size = in.U32();
        auto body = in.Bytes(size_t(count) * size);
        if (type == kEmbeddedFileChunk && body.size() > 6)
            names.emplace_back(reinterpret_cast<const char*>(body.data() + 6));
    }
    return names;
}

// The save with the data of its embedded file changed, the chunk's sizes
// following the data: the save's framing stays whole.
std::string WithEmbeddedData(const std::string& save,
                             const std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)>& change) {
    std::string out;
    ByteReader in(save.data(), save.size());
    while (in.Remaining() >= 16) {
        const size_t at = in.Position();
        (void)in.U32();
        const uint32_t type = in.U32(), count = in.U32(), size = in.U32();
        const auto body = in.Bytes(size_t(count) * size);
        if (type != kEmbeddedFileChunk || body.size() < 6) {
            out.append(save, at, 16 + body.size());
            continue;
        }
        const uint16_t nameLength = LoadU16LE(body.data());
        const std::vector<uint8_t> data(body.begin() + 6 + nameLength, body.end());
        const std::vector<uint8_t> changed = change(data);
        uint8_t head[16 + 6];
        std::memcpy(head, save.data() + at, 12);
        StoreU32LE(head + 12, uint32_t(6 + nameLength + changed.size()));
        StoreU16LE(head + 16, nameLength);
        StoreU32LE(head + 18, uint32_t(changed.size()));
        out.append(reinterpret_cast<const char*>(head), sizeof head);
        out.append(reinterpret_cast<const char*>(body.data()) + 6, nameLength);
        out.append(changed.begin(), changed.end());
    }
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
    // the saved game runs.
    std::string LoadFromTheStartMenu(const char* name, bool* started) {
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
// embedded bytes then flipped, zeroed or replaced by 512 bytes of garbage,
// the save's framing whole. The start menu's load refuses each with its
// box, and the player's career file is as it was; the save as made loads,
// and the game it starts has the carried keeper and its file.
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
        const std::string damaged = WithEmbeddedData(save, c.damage);
        ASSERT_EQ(damaged.size(), save.size() - carriedKeeper.size() + c.damage(carriedKeeper).size());
        dir_.Write("SaveGame/damaged.sav", std::vector<uint8_t>(damaged.begin(), damaged.end()));
        bool started = false;
        EXPECT_EQ(LoadFromTheStartMenu("damaged", &started), "damaged is wrong version or has bad data.");
        EXPECT_FALSE(started);
        ShutdownGameSession();
        const std::string onDisk = dir_.Read(kCareerFileOnDisk);
        EXPECT_EQ(std::vector<uint8_t>(onDisk.begin(), onDisk.end()), carriedKeeper);
        EXPECT_FALSE(dir_.Exists("SaveGame/crv0002.a.tmp"));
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

}  // namespace velmora::test
