// Restoring a saved game.
//
// First version: no saved game can be read yet; LoadGame clears the
// request so that the game goes on.
#pragma once

namespace velmora {

// Restores the saved game at the path. Clears the pending-load request.
void LoadGame(const char* path);

}  // namespace velmora
