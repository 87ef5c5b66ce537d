// The sound manager's listener in a game: the current player view's eye,
// facing as the camera's view matrix faces.
#pragma once

namespace velmora {

// Installs the listener source (start-up).
void InstallSoundListener();

}  // namespace velmora
