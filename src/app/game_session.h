// Starting and ending a game session: the start builds every part a running
// game needs, from the display's pixel format to the world, the fortresses
// and the interface, so it belongs to the application that wires the layers.
#pragma once

#include "game/game_choices.h"

namespace velmora {

// Builds everything a running game needs (builderMode 1: the fortress
// builder's variant). 1 when the game is ready; 0 when a loader or a
// fortress material failed (after its report): the caller then tears the
// partial session down.
int StartGameSession(int builderMode);
// Frees everything the session created; every freed pointer is cleared, so
// a second call frees nothing.
void ShutdownGameSession();
// Whether a session has been started and not yet shut down.
bool GameSessionRunning();

// The current player view's build-view mode.
void SetPlayerViewBuildMode(int mode);

}  // namespace velmora
