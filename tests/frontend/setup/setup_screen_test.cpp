// The set-up screen run frame by frame with clicks: what a game against
// computer players offers, the refusals, the pick lists, leaving, the
// pictures of the screen in both kinds, and a skirmish started by clicks
// through to the game start with its fortress copies.
#include <cstring>

#include "frontend/setup/setup_checks.h"
#include "frontend/setup/setup_fixture.h"
#include "frontend/setup/setup_layout.h"
#include "frontend/setup/setup_network.h"
#include "frontend/shell_state.h"
#include "gui/surface/gui_display.h"
#include "platform/input/mouse.h"
#include "support/surface_picture.h"

namespace velmora {
namespace {

using namespace test;

class SetupScreenTest : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        dir_.Write("rdata/MultArt.blk", MultArtBlock());
        ThreeMissions();
        ShellScreenId = kShellSetup;
    }
    void Frame() {
        SnapshotMouse(FrameMouseReader());
        ASSERT_NE(TheSetupScreen, nullptr);
        TheSetupScreen->Frame();
    }
    void Frames(int n) {
        for (int i = 0; i < n && TheSetupScreen; ++i) Frame();
    }
    // A click, seen by the next frames.
    void Click(int32_t x, int32_t y) {
        ProcessMouseMessage(kWmMouseMove, x, y);
        ProcessMouseMessage(kWmLeftButtonDown, x, y);
        ProcessMouseMessage(kWmLeftButtonUp, x, y);
        Frame();
        Frame();
    }
    void ClickControl(SetupControl c, int32_t slot) {
        const DisplayRect r = SetupControlRect(c, slot);
        Click(r.left + 3, r.top + 3);
    }
    // The open pick list's entry i.
    void ClickPick(int32_t i) {
        ASSERT_TRUE(TheSetupScreen->pick.open);
        Click(TheSetupScreen->pick.x + 5, TheSetupScreen->pick.y + i * kPickRowHeight + 3);
    }
    SetupScreen& Open(int32_t row) {
        EXPECT_TRUE(CreateSetupScreen(row));
        Frames(12);
        EXPECT_EQ(TheSetupScreen->state, kSetupRunning);
        return *TheSetupScreen;
    }
};

TEST_F(SetupScreenTest, AgainstComputerPlayersTheOtherSlotsAreComputerOrClosed) {
    SetupScreen& s = Open(kSetupAgainstComputer);
    EXPECT_EQ(s.slots[0].type, kSetupPerson);
    EXPECT_EQ(s.slots[0].present, 1);
    EXPECT_EQ(s.slots[0].ready, 1);
    ClickControl(kControlPlayerType, 1);
    ASSERT_TRUE(s.pick.open);
    ASSERT_EQ(s.pick.count, 2);
    EXPECT_STREQ(s.pick.texts[0], "Computer");
    EXPECT_STREQ(s.pick.texts[1], "Closed");
    EXPECT_STREQ(s.pick.texts[2], "Cancel");
    ClickPick(1);
    EXPECT_EQ(s.slots[1].type, kSetupClosed);
    EXPECT_STREQ(s.slots[1].name, "Closed");
    EXPECT_EQ(s.openSlots, 3u);
    // A person chosen for another slot becomes a computer.
    s.slots[1].type = kSetupPerson;
    Frame();
    EXPECT_EQ(s.slots[1].type, kSetupComputer);
    EXPECT_STREQ(s.slots[1].name, "Computer");
    // Slot 0 is the player's own: no type list.
    ClickControl(kControlPlayerType, 0);
    EXPECT_FALSE(s.pick.open);
}

TEST_F(SetupScreenTest, RefusalsOfAFixedSlotAndOfAReadyBoxWithoutAFortress) {
    SetupScreen& s = Open(kSetupAgainstComputer);
    // Mission 3 fixes slot 2.
    ClickControl(kControlMission, -1);
    ClickPick(2);
    ASSERT_EQ(s.selectedMission[0], 2u);
    ASSERT_EQ(s.slots[2].fixed, 1);
    ClickControl(kControlPlayerType, 2);
    EXPECT_EQ(BoxText(), "This slot cannot be changed in this mission");
    EXPECT_FALSE(s.pick.open);
    DeleteModalBox();
    // A slot without a fortress cannot be made ready.
    s.chosen[3].kind = kSetupClassNone;
    ClickControl(kControlReady, 3);  // ready -> not ready
    EXPECT_EQ(s.slots[3].ready, 0);
    ClickControl(kControlReady, 3);
    EXPECT_EQ(BoxText(), "No fortress has been selected");
    EXPECT_EQ(s.slots[3].ready, 0);
}

TEST_F(SetupScreenTest, ANetworkSlotWithItsReadyBoxCheckedRefusesChanges) {
    SetupScreen& s = Open(0);
    ASSERT_EQ(s.localSlot, 0);
    EXPECT_EQ(s.slots[0].ready, 1);
    ClickControl(kControlFort, 0);
    EXPECT_EQ(BoxText(), "Changes cannot be made while ready box is checked");
    DeleteModalBox();
    ClickControl(kControlReady, 0);
    ClickControl(kControlFort, 0);
    ASSERT_TRUE(s.pick.open);
    EXPECT_STREQ(s.pick.texts[1], "CUSTOM FORT");
    ClickPick(2);
    EXPECT_EQ(s.slots[0].choice, kFortChoiceRandom);
    EXPECT_EQ(s.chosen[0].kind, kSetupClassRandom);
    // Another machine's slot is not ours to change.
    ClickControl(kControlFort, 1);
    EXPECT_FALSE(s.pick.open);
}

TEST_F(SetupScreenTest, TeamByTypedNameIsCaseSensitive) {
    Valley("greyvale", "multi", {});
    SetupScreen& s = Open(0);
    std::strcpy(s.slots[1].teamText, "Red Team");
    Frame();
    EXPECT_EQ(s.slots[1].team, 0);
    std::strcpy(s.slots[1].teamText, "red team");
    Frame();
    EXPECT_EQ(s.slots[1].team, 1);
    EXPECT_STREQ(s.teamList[1], "red team");
}

TEST_F(SetupScreenTest, BlocksChoicesAndTextsAreCheckedBeforeTheyApply) {
    Valley("greyvale", "multi", {});
    ThreeMissions("multi");
    SetupScreen& s = Open(0);
    uint8_t block[kSetupBlockBytes];
    BuildSetupBlock(&s, 0, block);
    // Names longer than their fields arrive cut and ended.
    std::memset(block + 3, 'N', 20);
    std::memset(block + 93, 'F', 32);
    block[0] = kSetupPerson;
    block[1] = 1;
    ASSERT_TRUE(ApplySetupBlock(&s, 2, block));
    EXPECT_EQ(std::strlen(s.slots[2].name), 19u);
    EXPECT_EQ(std::strlen(s.chosen[2].name), 31u);
    EXPECT_EQ(s.slots[2].ready, 1);
    struct Bad {
        int offset;
        uint8_t value;
    } bad[] = {{0, 3}, {56, 3}, {55, 4}, {55, 0xFE}, {57, 8}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.offset);
        uint8_t copy[kSetupBlockBytes];
        std::memcpy(copy, block, sizeof copy);
        copy[b.offset] = b.value;
        EXPECT_FALSE(ApplySetupBlock(&s, 1, copy));
    }
    EXPECT_FALSE(ApplySetupBlock(&s, -1, block));
    // Slot 0 of a network game stays ready whatever a block says.
    block[1] = 0;
    ASSERT_TRUE(ApplySetupBlock(&s, 0, block));
    EXPECT_EQ(s.slots[0].ready, 1);

    uint8_t choice[kSetupChoiceBytes] = {0, 1, 0, 3, 2, 1, 0, 0};
    uint8_t mark = 9;
    ASSERT_TRUE(ApplySetupChoice(&s, choice, &mark));
    EXPECT_EQ(s.selectedMission[0], 1u);
    EXPECT_EQ(s.objectiveLevel, 3u);
    EXPECT_EQ(mark, 0);
    const uint8_t bads[][kSetupChoiceBytes] = {{13, 0, 0, 0, 0, 0, 0, 0}, {0, 3, 0, 0, 0, 0, 0, 0},
                                              {0, 0, 0, 6, 0, 0, 0, 0},  {0, 0, 0, 0, 3, 0, 0, 0},
                                              {0, 0, 0, 0, 0, 0, 2, 0},  {0, 0, 0, 0, 0, 0, 0, 3}};
    for (const auto& c : bads) EXPECT_FALSE(ApplySetupChoice(&s, c, &mark));
    EXPECT_EQ(s.selectedMission[0], 1u);

    std::string text = "first\x01" + std::string(80, 'x') + "\x01third\x01" "fourth\x01" "fifth\x01";
    ApplySetupText(&s, 1, text.c_str());
    const std::string shown = s.slots[1].chat;
    EXPECT_EQ(shown, "first\x01" + std::string(kSetupChatLineLength, 'x') + "\x01third\x01" "fourth\x01");
}

TEST_F(SetupScreenTest, LeavingSavesTheSetupAndReturnsToTheMainMenu) {
    SetupScreen& s = Open(kSetupAgainstComputer);
    s.objectiveLevel = 5;
    ClickControl(kControlReturn, -1);
    EXPECT_EQ(s.state, kSetupLeaving2);
    Frame();
    EXPECT_EQ(ShellScreenId, kShellMainMenu);
    EXPECT_EQ(LastSetupRecord->valid, 1);
    EXPECT_EQ(LastSetupRecord->objectiveLevel, 5u);
}

TEST_F(SetupScreenTest, PicturesOfBothKindsAndAnOpenPickList) {
    Valley("greyvale", "multi", {});
    ThreeMissions("multi");
    Open(kSetupAgainstComputer);
    Frame();
    const std::string single = SaveSurfacePicture(GuiBackSurface, "setup_against_computer");
    EXPECT_FALSE(single.empty());
    ClickControl(kControlValley, -1);
    ASSERT_TRUE(TheSetupScreen->pick.open);
    EXPECT_EQ(TheSetupScreen->pick.count, 12);
    Frame();
    EXPECT_FALSE(SaveSurfacePicture(GuiBackSurface, "setup_pick_list").empty());
    DeleteSetupScreen();
    SetupScreen& n = Open(0);
    std::strcpy(n.slots[0].chat, "Ready when you are\x01" "Meet at the ford\x01");
    Frame();
    EXPECT_FALSE(SaveSurfacePicture(GuiBackSurface, "setup_network").empty());
}

// A skirmish chosen by clicks: second mission, slot 3 closed, a random
// fortress for slot 2; "Play Game" enters the game with its copies.
TEST_F(SetupScreenTest, ASkirmishStartedByClicksEntersTheGameWithItsFortressCopies) {
    Fort("forts/Random/only.for", Design(DesignVersion::k12, 2, "Only"));
    SetupScreen& s = Open(kSetupAgainstComputer);
    const DisplayRect list = SetupControlRect(kControlMissionList, -1);
    Click(list.left + 10, list.top + kMissionRowHeight + 3);
    ASSERT_EQ(s.selectedMission[0], 1u);
    ClickControl(kControlPlayerType, 3);
    ClickPick(1);
    ClickControl(kControlFort, 2);
    ClickPick(2);
    ClickControl(kControlPlay, -1);
    ASSERT_EQ(ShellScreenId, kShellLeave) << BoxText();
    EXPECT_EQ(GameKind, 2);
    EXPECT_EQ(CurrentMission, 22);
    EXPECT_EQ(sounds_.keys.back(), 0);
    EXPECT_EQ(Bytes("CFD/CFF0"), Bytes("aiscript/greyvale/keep0.for"));
    EXPECT_EQ(Bytes("CFD/CFF1"), Bytes("aiscript/greyvale/keep1.for"));
    EXPECT_EQ(Bytes("CFD/CFF2"), Bytes("forts/Random/only.for"));
    EXPECT_TRUE(Bytes("CFD/CFF3").empty());
    EXPECT_EQ(Score->records[3][85], 255);
}

}  // namespace
}  // namespace velmora
