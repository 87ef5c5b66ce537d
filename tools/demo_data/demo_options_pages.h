// The demo's options and key pages as a player reads them: each option
// with its caption and the names of its values, the three volume rows
// with their levels, the commands in words, and on the key page each
// action beside the button that shows its key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/menu_file_writer.h"

namespace velmora::demo {

// A value element of the options page: its custom id, its caption and the
// names of its values (the element's entries, first value first).
struct DemoOptionRow {
    uint8_t id;
    const char* caption;
    std::vector<std::string> values;
};
const std::vector<DemoOptionRow>& DemoOptionRows();

// The action of each key button, in the order of the key buttons.
const std::vector<std::string>& DemoKeyActions();

// Captions of the three volume rows (effects, music, interface).
extern const char* const kDemoVolumeCaptions[3];

// Where the pages put their elements (640 x 480 layout), for the scripted
// runs and the checks.
inline constexpr int kDemoOptionsLeft = 40;
inline constexpr int kDemoOptionsValueX = 250;
inline constexpr int kDemoOptionsFirstRow = 50;
inline constexpr int kDemoOptionsRowStep = 18;
inline constexpr int kDemoLevelStep = 28;
inline constexpr int kDemoKeyRows = 14;
inline constexpr int kDemoKeyColumnX[2] = {40, 330};
inline constexpr int kDemoKeyButtonOffset = 170;
inline constexpr int kDemoKeyFirstRow = 50;
inline constexpr int kDemoKeyRowStep = 18;
// Room a caption has before the element beside it begins.
inline constexpr int kDemoOptionsCaptionRoom = kDemoOptionsValueX - kDemoOptionsLeft;
inline constexpr int kDemoKeyCaptionRoom = kDemoKeyButtonOffset;
// The notices of the key pages (small screens, keys left unbound): boxes
// in the middle of the screen.
inline constexpr int kDemoNoticeWidth = 360, kDemoNoticeHeight = 100;

// Screens 1 (options) to 6 of the menu definitions.
void AddDemoOptionsPages(test::MenuFileWriter& w);

}  // namespace velmora::demo
