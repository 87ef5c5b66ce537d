// The options pages' file dialog through the pages' own buttons and the
// program's services: a save loaded from the pages shown in a game closes
// them (the game goes on with the loaded save, not behind the menu), and
// settings saved under a name give the configuration that name, which the
// pages' header shows.
#include <gtest/gtest.h>

#include <string>

#include "../frontend/options/options_fixture.h"
#include "app/front_end_links.h"
#include "frontend/file_dialog/file_dialog.h"
#include "frontend/file_dialog/file_dialog_services.h"
#include "gui/dialog/modal_box.h"
#include "gui/gui_screens.h"
#include "menu/grid_device.h"
#include "savegame/save_record_routines.h"
#include "savegame/saved_game_flag.h"
#include "support/id_only_record_routines.h"
#include "support/save_file_writer.h"

namespace velmora {
namespace {

using test::ElementWithId;
using test::kOptionsPage;

class OptionsPagesDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world_.Ok());
        ASSERT_TRUE(pages_.Load());
        CurrentSettings = DefaultSettings();
        FrontEndSettings = DefaultSettings();
        InstallFrontEndServices();
    }
    void TearDown() override {
        delete TheFileDialog;
        TheFileDialogServices() = FileDialogServices{};
        TheSaveRecordRoutines = RecordCodecRoutines();
        TheInGameMenu = nullptr;
        GridDeviceShownInGame = 0;
        SavedGameFlag = 0;
        CurrentSettings = DefaultSettings();
        FrontEndSettings = DefaultSettings();
    }
    // Frames until the dialog opened by a page button runs its list.
    bool RunDialogOpen() {
        for (int frame = 0; frame < 40; ++frame) {
            if (TheFileDialog && TheFileDialog->state == kFileDialogRunning) return true;
            world_.Quiet(630, 470);
            pages_.device.Frame();
        }
        return false;
    }
    // The name typed and Enter pressed, then frames until the dialog has
    // gone (at most 40).
    void AcceptAs(const char* name) {
        ASSERT_NE(TheFileDialog, nullptr);
        TheFileDialog->SetTypedName(name);
        world_.Input(630, 470, false, false, {13});
        pages_.device.Frame();
        for (int frame = 0; frame < 40 && TheFileDialog && !CurrentModalBox; ++frame) {
            world_.Quiet(630, 470);
            pages_.device.Frame();
        }
        ASSERT_EQ(CurrentModalBox, nullptr) << "the dialog said: " << std::string(CurrentModalBox->text);
        ASSERT_EQ(TheFileDialog, nullptr);
    }
    // The pages shown in a game, on the options page.
    void OpenInGame() {
        world_.SetPhase(kGuiPhaseInGame);
        menu_.open = 1;
        TheInGameMenu = &menu_;
        TheGridDevice = &pages_.device;
        pages_.device.screenIndex = kOptionsPage;
        pages_.device.state = kGridBuild;
        ASSERT_TRUE(pages_.RunUntilRunning());
        ASSERT_TRUE(GridDeviceIsOpenInGame());
    }
    std::string Folder() const { return world_.Dir().Path() + "/"; }

    test::GridWorld world_;
    test::OptionsPages pages_{world_};
    InGameMenuPanel menu_;
};

TEST_F(OptionsPagesDialogTest, ASaveLoadedFromThePagesInAGameClosesThem) {
    TheSaveRecordRoutines = test::IdOnlyRecordRoutines();
    world_.Dir().Write("SaveGame/one.sav", test::MinimalSaveFile());
    world_.Dir().Write("aiscript/twilight/single5.bin", std::string("script"));
    world_.Dir().Write("aiscript/ai_fort/fortai.bin", std::string("script"));
    FileDialogMemoryOf(".sav").directory = Folder() + "SaveGame/";
    OpenInGame();
    ASSERT_EQ(pages_.device.pauseHeld, 1);

    pages_.Click(ElementWithId(kOptionsPage, 82));
    ASSERT_NE(TheFileDialog, nullptr);
    EXPECT_EQ(TheFileDialog->extension, ".sav");
    EXPECT_EQ(TheFileDialog->mode, 0);
    ASSERT_TRUE(RunDialogOpen());
    AcceptAs("one");
    EXPECT_EQ(SavedGameFlag, 1) << "the game frame loads the save next";
    EXPECT_EQ(SavePath, Folder() + "SaveGame/one.sav");
    // The game's render step runs the device while its menu panel is open.
    for (int frame = 0; frame < 10 && menu_.open; ++frame) {
        world_.Quiet(630, 470);
        pages_.device.Frame();
    }
    EXPECT_EQ(menu_.open, 0) << "the pages are closed";
    EXPECT_FALSE(GridDeviceIsOpenInGame());
    EXPECT_EQ(pages_.device.pauseHeld, 0) << "the game's clock runs again";
    EXPECT_NE(pages_.device.state, kGridRunning);
}

TEST_F(OptionsPagesDialogTest, SettingsSavedUnderANameGiveTheConfigurationThatName) {
    FileDialogMemoryOf(".str").directory = Folder();
    ASSERT_TRUE(pages_.Open(kOptionsPage));
    MenuElement* title = MenuScreenAt(kOptionsPage)->firstElement;
    ASSERT_STREQ(title->text, "Configuration:  Default Settings");

    pages_.Click(ElementWithId(kOptionsPage, 83));
    ASSERT_TRUE(RunDialogOpen());
    AcceptAs("mine");
    ASSERT_TRUE(pages_.RunUntilRunning());
    EXPECT_STREQ(title->text, "Configuration:  mine");
    SettingsRecord saved;
    ASSERT_EQ(LoadSettingsFile(&saved, (Folder() + "mine.str").c_str()), 1);
    EXPECT_STREQ(saved.name, "mine");
    EXPECT_STREQ(CurrentSettings.name, "mine");

    // Pages with an edit not yet accepted: the file holds the applied
    // settings under the name; the header keeps saying the page is edited.
    FrontEndSettings.musicLevel = 2;
    SetCurrentName(&FrontEndSettings);
    pages_.Click(ElementWithId(kOptionsPage, 83));
    ASSERT_TRUE(RunDialogOpen());
    AcceptAs("a name of twenty-two c");
    ASSERT_TRUE(pages_.RunUntilRunning());
    EXPECT_STREQ(title->text, "Configuration:  Current Settings");
    ASSERT_EQ(LoadSettingsFile(&saved, (Folder() + "a name of twenty-two c.str").c_str()), 1);
    EXPECT_STREQ(saved.name, "a name of twenty-tw") << "cut to what the name field holds";
    EXPECT_EQ(saved.musicLevel, CurrentSettings.musicLevel);

    // In a game the same button saves too.
    OpenInGame();
    pages_.Click(ElementWithId(kOptionsPage, 83));
    ASSERT_TRUE(RunDialogOpen());
    AcceptAs("ingame");
    EXPECT_EQ(LoadSettingsFile(&saved, (Folder() + "ingame.str").c_str()), 1);
    EXPECT_STREQ(saved.name, "ingame");
}

}  // namespace
}  // namespace velmora
