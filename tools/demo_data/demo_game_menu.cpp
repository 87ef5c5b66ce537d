#include "demo_game_menu.h"

#include "menu/grid_device.h"
#include "demo_options_pages.h"
#include "support/options_pages_menu.h"

namespace velmora::demo {

std::vector<uint8_t> DemoMenuFile() {
    test::MenuFileWriter w;
    w.AddElement(w.AddScreen(0, 0, 200, 100), test::LabelRecord(test::MenuPrefix{0, 270, 220, 0}, " "));
    AddDemoOptionsPages(w);
    // Screens up to the in-game menu's that no command of the demo opens.
    int screen = w.AddScreen(0, 0, 200, 100);
    while (screen < kInGameMenuScreen - 1) {
        w.AddElement(screen, test::LabelRecord(test::MenuPrefix{0, 280, 230, 0}, " "));
        screen = w.AddScreen(0, 0, 200, 100);
    }
    w.AddElement(screen, test::LabelRecord(test::MenuPrefix{0, 280, 230, 0}, " "));
    screen = w.AddScreen(0, 0, kInGameMenuWidth, kInGameMenuHeight);
    // The in-game menu: its title, then one command a row: end the game
    // (to the score screen), restart the mission, the options page, quit,
    // and the way back to the game (a page button of a positive value
    // closes the device; Esc does the same, but nothing on the page said so).
    const auto row = [](int i) { return test::MenuPrefix{0, kInGameMenuLeft, kInGameMenuFirstRow + kInGameMenuRowStep * i, 0}; };
    w.AddElement(screen, test::LabelRecord(test::MenuPrefix{0, kInGameMenuLeft, kInGameMenuFirstRow - 35, 0}, "GAME MENU"));
    w.AddElement(screen, test::PageButtonRecord(row(0), 67, "END GAME", 0));
    w.AddElement(screen, test::PageButtonRecord(row(1), 64, "RESTART", 0));
    w.AddElement(screen, test::PageButtonRecord(row(2), 0, "OPTIONS", uint8_t(test::kOptionsPage)));
    w.AddElement(screen, test::CommandButtonRecord(row(3), "QUIT", 4, 15));
    w.AddElement(screen, test::PageButtonRecord(row(4), kReturnToGameValue, "RETURN TO GAME", 0));
    return w.Bytes();
}

}  // namespace velmora::demo
