// Connects the front end's screens to what they cannot reach from their
// own layer: the shell's screen id and main menu for the file dialog and
// the unit library, the settings files and the grid device for the
// options' file dialog, the in-game interface for the builder and the
// in-game dialog.
#pragma once

namespace velmora {

void InstallFrontEndServices();

}  // namespace velmora
