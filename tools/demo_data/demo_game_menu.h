// The menu definitions of the demo: the options and key pages, the pages
// their links lead to, and the in-game menu's page (screen 10) whose
// "END GAME" ends the game and leads to the score screen.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora::demo {

// Where the in-game menu's commands are drawn (the page is on the
// 640 x 480 layout), for the scripted runs to click them.
inline constexpr int kInGameMenuWidth = 320, kInGameMenuHeight = 240;
inline constexpr int kInGameMenuLeft = 250;
inline constexpr int kInGameMenuFirstRow = 170;
inline constexpr int kInGameMenuRowStep = 40;
// The value of the game menu's way back: positive, so the page closes, and
// below the first id the options handlers bind, so no handler runs.
inline constexpr int8_t kReturnToGameValue = 1;

std::vector<uint8_t> DemoMenuFile();

}  // namespace velmora::demo
