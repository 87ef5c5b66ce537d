// End to end: a written "menu.bin" read through the file layer and parsed,
// the grid device opened on the options page as the main menu's button
// opens it, the key page reached by its page button, a key rebound by
// scripted key input, and "Accept Keys" writing "Current.str", read back
// by the settings loader.
#include <gtest/gtest.h>

#include "frontend/shell_state.h"
#include "options_fixture.h"
#include "support/surface_picture.h"

namespace velmora {
namespace {

using test::ElementNamed;
using test::ElementWithId;

TEST(OptionsPagesEndToEndTest, AKeyReboundOnTheKeyPageIsSavedByAcceptKeys) {
    CurrentSettings = DefaultSettings();
    test::GridWorld world;
    ASSERT_TRUE(world.Ok());
    world.Dir().Write("rdata/menu.bin", test::OptionsPagesMenu().Bytes());
    std::unique_ptr<MenuFileImage> image = LoadMenuFile();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(ParseMenuFile(*image), 1);
    image.reset();

    GridDevice device;
    TheGridDevice = &device;
    int32_t shell = 0;
    device.shellScreen = &shell;
    ShellScreenId = kShellMainMenu;
    OpenGridDevicePage(kGridDeviceOptionsPage);
    EXPECT_EQ(ShellScreenId, kShellGridDevice);
    auto runUntilRunning = [&] {
        for (int frames = 0; frames < 60 && device.state != kGridRunning; ++frames) {
            world.Quiet(630, 470);
            device.Frame();
        }
        return device.state == kGridRunning;
    };
    auto click = [&](MenuElement* e) {
        ASSERT_NE(e, nullptr);
        world.Input(e->drawnX + 1, e->drawnY + 1, true);
        device.Frame();
        world.Quiet(630, 470);
        device.Frame();
    };
    ASSERT_TRUE(runUntilRunning());
    EXPECT_EQ(device.screen, MenuScreenAt(1));
    EXPECT_STREQ(MenuScreenAt(1)->firstElement->text, "Configuration:  Default Settings");

    // The key page, through its page button.
    MenuElement* keys = ElementNamed(1, "KEYS");
    world.Input(keys->drawnX + 1, keys->drawnY + 1, true);
    device.Frame();
    ASSERT_TRUE(runUntilRunning());
    ASSERT_EQ(device.screen, MenuScreenAt(2));

    // The button of game key W takes Q.
    MenuElement* w = ElementWithId(2, 96);
    ASSERT_STREQ(w->text, "W");
    click(w);
    ASSERT_TRUE(IsKeyPromptActive());
    world.Input(630, 470, false, false, {'Q'});
    device.Frame();
    EXPECT_FALSE(IsKeyPromptActive());
    EXPECT_STREQ(w->text, "Q");
    world.Quiet(630, 470);
    device.Frame();
    if (test::SavePicturesAsked()) test::SaveSurfacePicture(world.Back(), "options_e2e_key_page");

    // Accept: applied, saved, and the options page again.
    MenuElement* accept = ElementNamed(2, "Accept Keys");
    world.Input(accept->drawnX + 1, accept->drawnY + 1, true);
    device.Frame();
    ASSERT_TRUE(runUntilRunning());
    EXPECT_EQ(device.screen, MenuScreenAt(1));
    EXPECT_EQ(CurrentSettings.keyRemap['W'], 'Q');

    SettingsRecord saved;
    ASSERT_EQ(LoadSettingsFile(&saved, "Current.str"), 1);
    EXPECT_EQ(saved.keyRemap['W'], 'Q');
    EXPECT_EQ(saved.keyRemap['E'], 'E');
    EXPECT_STREQ(saved.name, "Current Settings");

    // Esc closes the pages; the shell goes back to the main menu.
    world.Input(630, 470, false, false, {27});
    device.Frame();
    EXPECT_EQ(device.state, kGridClosed);
    device.Frame();
    device.Frame();
    EXPECT_EQ(shell, kShellMainMenu);
    TheGridDevice = nullptr;
    CurrentSettings = DefaultSettings();
    FrontEndSettings = DefaultSettings();
}

}  // namespace
}  // namespace velmora
