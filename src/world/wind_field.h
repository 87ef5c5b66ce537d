// The wind field of a game's world.
//
// First version: a new field is counted, nothing blows yet.
#pragma once

namespace velmora {

// Builds a new wind field for the game being started.
void BuildWindField();
int WindFieldGeneration();

}  // namespace velmora
