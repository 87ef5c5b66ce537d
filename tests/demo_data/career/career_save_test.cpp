// A career mission saved and loaded back, started by the game's own start:
// a mission entered without the one before it won (the mission-select
// entry on a fresh data folder) has no career file on disk, and is saved
// without it; one that started from its career file carries it, and the
// load writes it back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "career/career_game.h"
#include "demo_career_designs.h"
#include "demo_career_script.h"
#include "fort/for_each_fort_unit.h"
#include "fort/fort.h"
#include "frontend/score_screen.h"
#include "game/player_view.h"
#include "platform/base/byte_io.h"
#include "platform/file/file_system.h"
#include "savegame/load_game.h"
#include "savegame/save_game.h"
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

}  // namespace

class CareerSave : public CareerGameTest {
protected:
    Fort* Me() const { return CurrentPlayerView ? CurrentPlayerView->followed : nullptr; }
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
