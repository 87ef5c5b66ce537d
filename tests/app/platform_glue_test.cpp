/*
 * Checks which key presses the blocker swallows, what installing and removing it does to the
 * window system, and how a desktop's colour depth is judged. SystemKeyBlockerProc is called
 * directly and remembers Ctrl between calls, so the order of the calls matters.
 */
#include "app/platform_glue.h"

#include <gtest/gtest.h>

#include "game/app_state.h"
#include "app_fixture.h"

namespace velmora {
namespace {

// Bits of the third argument: kAlt marks Alt as held, kUp a key being released; 0 is a plain
// press.
constexpr uint32_t kAlt = 0x20000000u;
constexpr uint32_t kUp = 0x80000000u;

TEST(SystemKeyBlockerTest, SwallowsAltTabAltEscAndCtrlEscOnly) {
    SystemKeyBlockerProc(0, 17, kUp);  // Ctrl released
    EXPECT_EQ(SystemKeyBlockerProc(0, 9, kAlt), 1);   // Alt+Tab
    EXPECT_EQ(SystemKeyBlockerProc(0, 27, kAlt), 1);  // Alt+Esc
    EXPECT_EQ(SystemKeyBlockerProc(0, 27, 0), 0);     // Esc alone
    EXPECT_EQ(SystemKeyBlockerProc(0, 9, 0), 0);      // Tab alone
    EXPECT_EQ(SystemKeyBlockerProc(0, 65, kAlt), 0);  // Alt+A
    SystemKeyBlockerProc(0, 17, 0);                   // Ctrl down
    EXPECT_EQ(SystemKeyBlockerProc(0, 27, 0), 1);     // Ctrl+Esc
    EXPECT_EQ(SystemKeyBlockerProc(0, 9, 0), 0);      // Ctrl+Tab passes
    // Ctrl is still down and Alt is set, so only the negative code can explain the 0.
    EXPECT_EQ(SystemKeyBlockerProc(-1, 27, kAlt), 0); // negative codes pass on
    SystemKeyBlockerProc(0, 17, kUp);
    EXPECT_EQ(SystemKeyBlockerProc(0, 27, 0), 0);
}

using PlatformGlueTest = AppTest;

TEST_F(PlatformGlueTest, BlockerGrabsTheKeyboardOnlyInFullScreenAndBlocksTheScreenSaver) {
    App.mainWindow = windows_.CreateMainWindow("Velmora", 640, 480, true, nullptr);
    App.fullScreen = 1;
    InstallSystemKeyBlocker();
    EXPECT_TRUE(windows_.keyboardGrab());
    EXPECT_TRUE(windows_.screenSaverBlocked());
    RemoveSystemKeyBlocker();
    EXPECT_FALSE(windows_.keyboardGrab());
    EXPECT_FALSE(windows_.screenSaverBlocked());
    App.fullScreen = 0;
    InstallSystemKeyBlocker();
    // The removal above cleared the grab, so this shows that a windowed install takes none.
    EXPECT_FALSE(windows_.keyboardGrab());
    EXPECT_TRUE(windows_.screenSaverBlocked());
    RemoveSystemKeyBlocker();
}

TEST_F(PlatformGlueTest, SixteenColourDesktopIsFourBits) {
    // 4 bits give 2^4 = 16 colours, 8 bits give 256.
    system_.colourBits = 4;
    EXPECT_EQ(IsDesktop16Colours(), 1);
    system_.colourBits = 8;
    EXPECT_EQ(IsDesktop16Colours(), 0);
    system_.colourBits = 0;  // unknown
    EXPECT_EQ(IsDesktop16Colours(), 0);
}

}  // namespace
}  // namespace velmora
