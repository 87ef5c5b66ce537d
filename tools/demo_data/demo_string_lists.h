// The string lists of the front end's first page that the set-up, the
// score screen, the fortress lists and the confirmation boxes read: plain
// texts of the demo's own, one list each.
#pragma once

#include <string>
#include <vector>

namespace velmora::demo {

// Fills the lists these screens read (the table grows when it must);
// lists already filled are left as they are.
void AddGameStringLists(std::vector<std::vector<std::string>>& lists);

}  // namespace velmora::demo
