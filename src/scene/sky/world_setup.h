// Making the world of a starting game current: fog, folders, the world,
// the mission and fortress-AI scripts, the mission's script machine, and the
// sky's fill colours.
#pragma once

#include "world/world_folders.h"

namespace velmora {

// Takes CurrentWorld as the world table's current row (outside 0..12: row
// 0), sets the world's fog mode with default distances, the world and
// script folders, loads the world and both scripts, creates the mission
// machine and, unless a saved game is being loaded, runs its entry 0 once;
// then the sky fills.
void SetUpWorld();

}  // namespace velmora
