// Starting a game from the set-up: the refusals in their order, the
// objective targets, the line-up written into the statistics, the
// fortress copies (a random fortress picked first) and the copy's
// failures.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "frontend/setup/setup_fixture.h"
#include "frontend/setup/start_game_from_setup.h"
#include "frontend/shell_state.h"
#include "gui/surface/data_folders.h"
#include "platform/base/byte_io.h"

namespace velmora {
namespace {

using namespace test;

class StartGameTest : public SetupTest {
protected:
    // A set-up against computer players on greyvale's first mission, the
    // "CFD" folder made.
    std::unique_ptr<SetupScreen> Skirmish() {
        ThreeMissions();
        auto s = std::make_unique<SetupScreen>(kSetupAgainstComputer);
        ReloadMission(s.get());
        std::strcpy(s->slots[0].name, "Vesna");
        EXPECT_TRUE(EnsureDirectory("CFD"));
        ShellScreenId = kShellSetup;
        return s;
    }
    static std::string Text(const uint8_t* record, int offset) { return reinterpret_cast<const char*>(record + offset); }
};

TEST_F(StartGameTest, RefusalsComeInTheirOrderWithTheirMessages) {
    struct Case {
        const char* message;
        void (*arrange)(SetupScreen*);
    } cases[] = {
        {"No mission has been selected", [](SetupScreen* s) { s->missionCount[s->valley] = 0; }},
        {"No fortress has been chosen for Player 0",
         [](SetupScreen* s) {
             s->chosen[0].kind = kSetupClassNone;
             s->chosen[2].kind = kSetupClassNone;
         }},
        {"No fortress has been chosen for Player 3", [](SetupScreen* s) { s->chosen[3].kind = kSetupClassNone; }},
        {"All fortresses are on the same team",
         [](SetupScreen* s) {
             s->singlePlayer = 0;
             for (auto& st : s->slots) st.team = 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto s = Skirmish();
        c.arrange(s.get());
        EXPECT_FALSE(StartGameFromSetup(s.get()));
        EXPECT_EQ(BoxText(), c.message);
        EXPECT_EQ(ShellScreenId, kShellSetup);
        DeleteModalBox();
    }
}

TEST_F(StartGameTest, AGameAgainstComputerPlayersNeverAsksForReadyBoxesNorRefusesOneTeam) {
    auto s = Skirmish();
    for (auto& st : s->slots) {
        st.team = 0;
        st.ready = 0;
        st.present = 0;
    }
    EXPECT_TRUE(StartGameFromSetup(s.get()));
    EXPECT_EQ(CurrentModalBox, nullptr);
}

TEST_F(StartGameTest, ObjectiveTargets) {
    const int32_t kind0[6] = {1, 2, 5, 10, 20, 50};
    const int32_t kind1[6] = {5, 10, 15, 20, 30, 45};
    for (uint32_t level = 0; level < 6; ++level) {
        EXPECT_EQ(ObjectiveTarget(0, level), kind0[level]) << level;
        EXPECT_EQ(ObjectiveTarget(1, level), kind1[level]) << level;
        EXPECT_EQ(ObjectiveTarget(2, level), 0) << level;
    }
    EXPECT_EQ(ObjectiveTarget(0, 6), 1);
    EXPECT_EQ(ObjectiveTarget(1, 9), 1);
}

TEST_F(StartGameTest, TheLineUpAndTheCopiesOfAGameAgainstComputerPlayers) {
    auto s = Skirmish();
    s->objectiveLevel = 3;  // kind 0: 10
    s->slots[3].type = kSetupClosed;
    s->slots[1].team = 0;
    // A random fortress for slot 2, picked before its copy.
    Fort("forts/Random/only.for", Design(DesignVersion::k11, 4, "Only"));
    ChangeFortChoice(s.get(), 2, kFortChoiceRandom);
    ASSERT_TRUE(StartGameFromSetup(s.get()));
    EXPECT_EQ(ShellScreenId, kShellLeave);
    EXPECT_EQ(GameKind, 2);
    EXPECT_EQ(SetupGameFlag, 1);
    EXPECT_EQ(NetworkGameFlag, 0);
    EXPECT_EQ(CurrentMission, 21);
    ASSERT_NE(Score, nullptr);
    const uint8_t* r0 = Score->records[0];
    EXPECT_EQ(r0[86], 10);
    EXPECT_EQ(r0[87], 1);
    EXPECT_EQ(r0[88], 2);
    EXPECT_EQ(r0[89], 1);
    EXPECT_EQ(Text(r0, 93), "Vesna");
    EXPECT_EQ(r0[90], 1);
    EXPECT_EQ(r0[85], 0);
    EXPECT_EQ(Text(r0, 113), "CFD\\CFF0");
    EXPECT_EQ(Text(Score->records[1], 93), "keep1.for");  // a computer carries its fortress's name
    EXPECT_EQ(Score->records[1][90], 0);
    EXPECT_EQ(Score->records[3][85], 255);
    EXPECT_EQ(Text(Score->records[3], 113), s->chosen[3].path);
    // Teams: members counted in slot order; team 3 has nobody.
    EXPECT_EQ(LoadU32LE(Score->teamRecords[0] + 36), 2u);
    EXPECT_EQ(LoadU32LE(Score->teamRecords[0] + 40), 0u);
    EXPECT_EQ(LoadU32LE(Score->teamRecords[0] + 44), 1u);
    EXPECT_EQ(int32_t(LoadU32LE(Score->teamRecords[0] + 56)), 10);
    EXPECT_EQ(int32_t(LoadU32LE(Score->teamRecords[3] + 56)), -1);
    EXPECT_EQ(Text(Score->teamRecords[0], 16), "Your Team");
    // The copies equal their sources; the random one is the folder's design.
    EXPECT_EQ(Bytes("CFD/CFF0"), Bytes("aiscript/greyvale/keep0.for"));
    EXPECT_EQ(Bytes("CFD/CFF1"), Bytes("aiscript/greyvale/keep1.for"));
    EXPECT_EQ(Bytes("CFD/CFF2"), Bytes("forts/Random/only.for"));
    EXPECT_TRUE(Bytes("CFD/CFF3").empty());
    // The choices are kept for the next visit.
    EXPECT_EQ(LastSetupRecord->valid, 1);
}

TEST_F(StartGameTest, AFailedCopyShowsItsNameAndLeavesNoPartialFile) {
    auto s = Skirmish();
    // A missing source with a 255-character path: the whole path is shown.
    std::string longPath(255, 'p');
    CopySetupText(s->chosen[1].path, sizeof s->chosen[1].path, longPath.c_str());
    EXPECT_FALSE(CopyFortToCFD(s.get(), 1));
    EXPECT_EQ(BoxText(), "Cannot open " + longPath);
    DeleteModalBox();
    CopySetupText(s->chosen[1].path, sizeof s->chosen[1].path, s->defaults[1].path);
    // A destination that takes no bytes: the copy is removed. (A sound
    // design, long with what follows it.)
    std::vector<uint8_t> big = WriteDesignFile(Design(DesignVersion::k12, 0, "Big"));
    big.resize(200000, 0x5A);
    dir_.Write("forts/big.for", big);
    CopySetupText(s->chosen[0].path, sizeof s->chosen[0].path, "forts\\big.for");
    ASSERT_EQ(::symlink("/dev/full", (dir_ / "CFD/CFF0").c_str()), 0);
    EXPECT_FALSE(StartGameFromSetup(s.get()));
    EXPECT_EQ(BoxText(), "Cannot open CFD\\CFF0");
    struct stat info;
    EXPECT_NE(::lstat((dir_ / "CFD/CFF0").c_str(), &info), 0);
    EXPECT_EQ(ShellScreenId, kShellSetup);
}

}  // namespace
}  // namespace velmora
