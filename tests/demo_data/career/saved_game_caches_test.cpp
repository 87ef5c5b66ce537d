// The world's caches across a saved game, headless, through the game's own
// start, save and load: the first career mission's first start builds and
// writes the valley's caches (converted models, collision shapes, cuts and
// sector maps); the game saved, ended and loaded back from the main menu
// starts the same valley again and reads every one of them, writing none;
// a model changed before the next load has its shape built and written
// again, and only that shape.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "career/career_game.h"
#include "fort/fort.h"
#include "frontend/front_end_state.h"
#include "platform/base/run_log.h"
#include "savegame/load_game.h"
#include "savegame/save_game.h"
#include "savegame/save_game_services.h"
#include "savegame/saved_game_flag.h"
#include "world/model_manager.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSave = "SaveGame\\car.sav";
// The valley of the first career mission and its models' folder.
constexpr const char* kWorldFolder = "worlds/queens/";
constexpr const char* kModelFolder = "models/Queens/";

bool g_restarted = false;

class SavedGameCaches : public CareerGameTest {
protected:
    void SetUp() override {
        CareerGameTest::SetUp();
        if (HasFatalFailure()) return;
        log_ = (fs::path(dir_.Path()) / "run.log").string();
        SetRunLogPath(log_);
        g_restarted = false;
        // The main menu's load asks the program to start the saved game's
        // session anew; the test starts it itself below.
        TheSaveGameServices.restartSession = [] { g_restarted = true; };
    }
    void TearDown() override {
        SetRunLogPath("");
        TheSaveGameServices = DefaultSaveGameServices();
        CareerGameTest::TearDown();
    }

    // The run log's lines from line `from` on.
    std::vector<std::string> LogLines(size_t from) const {
        std::ifstream in(log_);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return std::vector<std::string>(lines.begin() + std::min(from, lines.size()), lines.end());
    }
    size_t LogLength() const { return LogLines(0).size(); }

    // The files opened for writing in those lines, but the saved games.
    static std::vector<std::string> Written(const std::vector<std::string>& lines) {
        std::vector<std::string> written;
        for (const std::string& line : lines) {
            if (line.rfind("open\twb\t", 0) != 0) continue;
            const std::string name = line.substr(8, line.find('\t', 8) - 8);
            if (name.find("SaveGame") == std::string::npos) written.push_back(name);
        }
        return written;
    }
    static std::string Joined(const std::vector<std::string>& names) {
        std::ostringstream s;
        for (const std::string& n : names) s << n << "; ";
        return s.str();
    }
    static bool Ends(const std::string& s, const std::string& end) {
        return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
    }
    static int CountEnding(const std::vector<std::string>& names, const std::string& end) {
        int n = 0;
        for (const std::string& name : names) n += Ends(name, end);
        return n;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    // The game's END GAME: the session shut down for the main menu.
    void EndGame() {
        ShutdownGameSession();
        CurrentMission = kNoMission;
        GameKind = 0;
    }

    // The main menu's LOAD A SAVED GAME: no game runs, so the save's own
    // world and mission are chosen and the session restarted, whose start
    // restores the file.
    void LoadFromTheMainMenu() {
        ASSERT_TRUE(LoadGame(kSave));
        ASSERT_TRUE(g_restarted);
        g_restarted = false;
        ASSERT_EQ(SavedGameFlag, 1);
        ASSERT_EQ(CurrentMission, 1);
        GiveUnitsEmptyModels();
        ASSERT_EQ(StartGameSession(0), 1);
        EXPECT_EQ(SavedGameFlag, 0);
        ASSERT_NE(TheFortList.first, nullptr);
        Frames(20);
    }

    std::string log_;
};

TEST_F(SavedGameCaches, ALoadedGameReadsEveryCacheTheFirstStartWroteAndAChangedModelRebuildsOnlyItsShape) {
    PlayedMission started;
    ASSERT_TRUE(StartMission(1, &started));
    Frames(60);
    const std::vector<std::string> first = Written(LogLines(0));
    // The first start built the valley's collision shapes, the deposits'
    // among them, and wrote them.
    EXPECT_GE(CountEnding(first, ".H0.tmp"), 4) << Joined(first);
    EXPECT_EQ(CountEnding(first, "\\rockhill.H0.tmp"), 1) << Joined(first);
    EXPECT_GE(CountEnding(first, ".sec.tmp"), 1) << Joined(first);
    ASSERT_TRUE(dir_.Exists(std::string(kWorldFolder) + "rockhill.H0"));
    const std::string rockShape = dir_.Read(std::string(kWorldFolder) + "rockhill.H0");

    ASSERT_TRUE(SaveGame(kSave));
    EndGame();

    // Loaded back: every cache is read, none built or written again.
    const uint32_t grids = TheModelBankCounters.gridsBuilt, cuts = TheModelBankCounters.slicesCut;
    size_t mark = LogLength();
    LoadFromTheMainMenu();
    if (HasFatalFailure()) return;
    const std::vector<std::string> afterLoad = Written(LogLines(mark));
    EXPECT_TRUE(afterLoad.empty()) << "the loaded game wrote: " << Joined(afterLoad);
    EXPECT_EQ(TheModelBankCounters.gridsBuilt, grids);
    EXPECT_EQ(TheModelBankCounters.slicesCut, cuts);
    EXPECT_EQ(dir_.Read(std::string(kWorldFolder) + "rockhill.H0"), rockShape);
    EndGame();

    // The rock hill's model replaced by the ore hill's (its converted file
    // copied over): the next load builds and writes the rock hill's shape
    // again, and reads every other shape.
    ASSERT_TRUE(dir_.Exists(std::string(kModelFolder) + "orehill.geo"));
    ASSERT_TRUE(dir_.Exists(std::string(kModelFolder) + "rockhill.geo"));
    dir_.Write(std::string(kModelFolder) + "rockhill.geo", dir_.Read(std::string(kModelFolder) + "orehill.geo"));
    mark = LogLength();
    LoadFromTheMainMenu();
    if (HasFatalFailure()) return;
    const std::vector<std::string> afterChange = Written(LogLines(mark));
    EXPECT_EQ(CountEnding(afterChange, ".H0.tmp"), 1) << Joined(afterChange);
    EXPECT_EQ(CountEnding(afterChange, "\\rockhill.H0.tmp"), 1) << Joined(afterChange);
    EXPECT_EQ(TheModelBankCounters.gridsBuilt, grids + 1);
    EXPECT_NE(dir_.Read(std::string(kWorldFolder) + "rockhill.H0"), rockShape);
}

}  // namespace
}  // namespace velmora::test
