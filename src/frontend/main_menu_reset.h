// Puts the main menu back to its first look (buttons up, nothing pressed);
// the grid device calls it when it closes in the front end.
#pragma once

namespace velmora {

void ResetMainMenu();

}  // namespace velmora
