// A network set-up whose host is choosing a fortress in the file dialog:
// with the program's front-end services installed, the dialog's frames keep
// the host's lobby running, so what a client sends meanwhile arrives.
#include <gtest/gtest.h>

#include <cstring>

#include "app/front_end_links.h"
#include "app/report_error.h"
#include "frontend/file_dialog/file_dialog.h"
#include "frontend/file_dialog/file_dialog_services.h"
#include "frontend/setup/setup_fixture.h"
#include "frontend/shell_state.h"
#include "network/net_game_test_support.h"

namespace velmora {
namespace {

using velmora::testing::NetGames;

class SetupLobbyDialogLinkTest : public test::SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        ThreeMissions("multi");
        ShellScreenId = kShellSetup;
        TheFileDialogServices() = FileDialogServices{};
        InstallFrontEndServices();
    }
    void TearDown() override {
        delete TheFileDialog;
        TheFileDialog = nullptr;
        for (Machine* m : {&host_, &client_}) {
            TheSetupScreen = nullptr;
            TheNetGame = m->game;
            delete m->screen;
            m->screen = nullptr;
        }
        TheNetGame = nullptr;
        games_.reset();
        TheFileDialogServices() = FileDialogServices{};
        ShellScreenId = 0;
        SetupTest::TearDown();
        // The set-up fixture leaves the plain reports; the rest of the
        // program's tests run with the program's own.
        InstallAppErrorReports();
    }
    struct Machine {
        NetGame* game = nullptr;
        SetupScreen* screen = nullptr;
    };
    // One frame of the machine: its set-up screen, or the dialog it shows.
    void Frame(Machine& m, bool dialog = false) {
        TheNetGame = m.game;
        TheSetupScreen = m.screen;
        if (dialog) {
            if (TheFileDialog) TheFileDialog->Frame();
        } else {
            m.screen->Frame();
        }
        TheSetupScreen = nullptr;
    }

    std::unique_ptr<NetGames> games_ = std::make_unique<NetGames>();
    Machine host_, client_;
};

TEST_F(SetupLobbyDialogLinkTest, TheHostsLobbyRunsWhileItsFortressDialogIsOpen) {
    host_.game = games_->Add(true, "Host");
    ASSERT_NE(host_.game, nullptr);
    host_.game->SetPlayerSlot(0, 0);
    host_.screen = new SetupScreen(0, true);
    for (int i = 0; i < 12; ++i) Frame(host_);
    ASSERT_EQ(host_.screen->state, kSetupRunning);

    client_.game = games_->Add(false, "Client");
    ASSERT_NE(client_.game, nullptr);
    int32_t clientRow = -1;
    for (int i = 0; i < 100 && !(clientRow > 0 && client_.game->GetSlotOfRow(clientRow) == 1); ++i) {
        Frame(host_);
        games_->PumpAll();
        clientRow = client_.game->RefreshLocalRow();
    }
    ASSERT_GT(clientRow, 0);
    TheNetGame = client_.game;
    client_.screen = new SetupScreen(clientRow, true);
    for (int i = 0; i < 12; ++i) Frame(client_);

    // The host picks a custom fortress: the dialog covers its set-up.
    TheNetGame = host_.game;
    TheSetupScreen = host_.screen;
    ChangeFortChoice(host_.screen, 0, kFortChoiceCustom);
    TheSetupScreen = nullptr;
    ASSERT_NE(TheFileDialog, nullptr);
    ASSERT_EQ(ShellScreenId, kShellFileDialog);

    std::strcpy(client_.screen->slots[1].chat, "still here\x01");
    bool arrived = false;
    for (int i = 0; i < 100 && !arrived; ++i) {
        Frame(host_, true);
        Frame(client_);
        games_->PumpAll();
        arrived = std::strcmp(host_.screen->slots[1].chat, "still here\x01") == 0;
    }
    EXPECT_TRUE(arrived) << "the client's text reached the host behind the dialog";
    ASSERT_NE(TheFileDialog, nullptr) << "the dialog is still open";
    EXPECT_EQ(host_.screen->state, kSetupRunning);
}

}  // namespace
}  // namespace velmora
