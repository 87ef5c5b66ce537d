// The options pages' menu definitions, written with the menu-file writer:
// screen 0 a root page, screen 1 the options page with every id and name
// its handlers bind (value elements 22..29 and 85, the radio rows 30..62,
// the commands, links, file buttons, the "KEYS" page button and ids no
// handler takes), screen 2 the key page (the key buttons, "Restore Default
// Keys", "Accept Keys", cancel) and screens 3..6 the pages the links and
// "Accept Keys" lead to, screen 5 also with the mission pick (id 70).
// Positions are on the 640 x 480 layout.
#pragma once

#include <string>
#include <vector>

#include "support/menu_file_writer.h"

namespace velmora::test {

inline constexpr int kOptionsPage = 1;
inline constexpr int kKeyPage = 2;
// The page of the mission pick (element 70).
inline constexpr int kMissionPickPage = 5;

// Entries of the value elements, by option (ids 22..29, then 85).
std::vector<std::string> OptionEntries(int option);

MenuFileWriter OptionsPagesMenu();

}  // namespace velmora::test
