// The set-up screen behind its fortress file dialog, as the program wires
// it at start-up: a cancelled pick puts the slot back as it was (also after
// a failed load has written the bad pick into it), and the closed dialog
// returns to the set-up screen, which redraws in full.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/front_end_links.h"
#include "app/report_error.h"
#include "frontend/file_dialog/file_dialog.h"
#include "frontend/file_dialog/file_dialog_services.h"
#include "frontend/setup/setup_fixture.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/shell_state.h"
#include "gui/dialog/modal_box.h"

namespace velmora {
namespace {

class SetupFileDialogLinkTest : public test::SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        dir_.Write("forts/bad.for", "not a design");
        FileDialogMemoryOf(".for").directory = dir_ / "forts/";
        FileDialogMemoryOf(".for").chosen = MenuListEntry{};
        TheFileDialogServices() = FileDialogServices{};
        InstallFrontEndServices();
        ASSERT_TRUE(CreateSetupScreen(kSetupAgainstComputer));
        screen_ = TheSetupScreen;
        ShellScreenId = kShellSetup;
    }
    void TearDown() override {
        DeleteModalBox();
        delete TheFileDialog;
        TheFileDialog = nullptr;
        ShellScreenId = 0;
        TheFileDialogServices() = FileDialogServices{};
        SetupTest::TearDown();
        // The set-up fixture leaves the plain reports; the rest of the
        // program's tests run with the program's own.
        InstallAppErrorReports();
    }
    // The slot's record as a mission default gives it.
    void GiveSlotADefault(int32_t slot) {
        SetupSlot& d = screen_->defaults[slot];
        d.kind = 2;
        std::strcpy(d.name, "Keep");
        std::strcpy(d.path, "forts\\general\\keep.for");
        ChangeFortChoice(screen_, slot, kFortChoiceDefault);
    }
    // Runs the dialog's frames until it has finished and gone.
    void RunDialogToItsEnd() {
        for (int i = 0; i < 4 && TheFileDialog; ++i) TheFileDialog->Frame();
        EXPECT_EQ(TheFileDialog, nullptr);
    }

    SetupScreen* screen_ = nullptr;
};

TEST_F(SetupFileDialogLinkTest, ACancelAfterABadPickPutsTheSlotBackAndReturnsToTheSetUp) {
    GiveSlotADefault(1);
    ChangeFortChoice(screen_, 1, kFortChoiceCustom);
    ASSERT_NE(TheFileDialog, nullptr);
    EXPECT_EQ(ShellScreenId, kShellFileDialog);
    EXPECT_EQ(TheFileDialog->destination, &screen_->chosen[1]);

    // The dialog opens; the pick is copied into the slot before its load
    // fails.
    TheFileDialog->Frame();
    TheFileDialog->Frame();
    ASSERT_EQ(TheFileDialog->state, kFileDialogRunning);
    TheFileDialog->SetTypedName("bad");
    TheFileDialog->SelectTypedEntry();
    ASSERT_GE(TheFileDialog->selected, 0) << "bad.for is listed";
    TheFileDialog->Accept();
    ASSERT_EQ(TheFileDialog->state, kFileDialogRunning) << "the failed load keeps the dialog on its list";
    EXPECT_STREQ(screen_->chosen[1].name, "bad");
    DeleteModalBox();

    screen_->redrawCounter = 5;
    TheFileDialog->Cancel();
    EXPECT_STREQ(screen_->chosen[1].name, "Keep");
    EXPECT_STREQ(screen_->chosen[1].path, "forts\\general\\keep.for");
    EXPECT_EQ(screen_->chosen[1].kind, 2);
    EXPECT_EQ(screen_->slots[1].choice, uint32_t(kFortChoiceDefault));

    RunDialogToItsEnd();
    EXPECT_EQ(ShellScreenId, kShellSetup);
    EXPECT_EQ(screen_->redrawCounter, 0u) << "the set-up screen redraws in full";
    EXPECT_EQ(screen_->dialogSlot, -1);
}

TEST_F(SetupFileDialogLinkTest, ACancelledDialogGivesBackTheRandomChoice) {
    ChangeFortChoice(screen_, 2, kFortChoiceRandom);
    ChangeFortChoice(screen_, 2, kFortChoiceCustom);
    ASSERT_NE(TheFileDialog, nullptr);
    TheFileDialog->Cancel();
    EXPECT_EQ(screen_->slots[2].choice, uint32_t(kFortChoiceRandom)) << "the game start still picks one";
    EXPECT_EQ(screen_->chosen[2].kind, kSetupClassRandom);
    RunDialogToItsEnd();
    // Another slot's dialog later does not touch this one.
    GiveSlotADefault(3);
    ChangeFortChoice(screen_, 3, kFortChoiceCustom);
    ASSERT_NE(TheFileDialog, nullptr);
    TheFileDialog->Cancel();
    EXPECT_EQ(screen_->slots[2].choice, uint32_t(kFortChoiceRandom));
    EXPECT_STREQ(screen_->chosen[3].name, "Keep");
    RunDialogToItsEnd();
}

TEST_F(SetupFileDialogLinkTest, TheInstalledRoutinesLeaveAClosedSetUpAlone) {
    // With no dialog of the set-up open, a stray cancel changes nothing.
    GiveSlotADefault(0);
    std::strcpy(screen_->chosen[0].name, "Mine");
    TheFileDialogServices().restoreSetupSlot();
    EXPECT_STREQ(screen_->chosen[0].name, "Mine");
    // And with no set-up screen at all, none of them fails.
    DeleteSetupScreen();
    TheFileDialogServices().restoreSetupSlot();
    TheFileDialogServices().afterSetupDialog();
    TheFileDialogServices().pumpSetupNetwork();
    EXPECT_EQ(TheSetupScreen, nullptr);
}

}  // namespace
}  // namespace velmora
