// Connects the options pages to the application: the frame functions that
// quitting and ending a game install, the main window, and the game's
// mouse-capture flag.
#pragma once

namespace velmora {

void InstallOptionsServices();

}  // namespace velmora
