// Connects the save machinery to the application: the session restart
// for a save of another world or mission, the end of a game whose restore
// failed, and the modal box for a refused file.
#pragma once

namespace velmora {

void InstallSaveGameServices();

}  // namespace velmora
