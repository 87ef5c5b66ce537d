// Making the world of a starting game current: fog, folders, the world,
// the mission and fortress-AI scripts, the mission's script machine, and the
// sky's fill colours.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// The folders of the fourteen worlds (".\worlds\greyvale", ...).
const char* WorldFolder(int32_t world);
// Takes CurrentWorld as the world table's current row (outside 0..12: row
// 0), sets the world's fog mode with default distances, the world and
// script folders, loads the world and both scripts, creates the mission
// machine and, unless a saved game is being loaded, runs its entry 0 once;
// then the sky fills.
void SetUpWorld();
// The world's script folder (".\aiscript\" + folder name) after SetUpWorld.
const std::string& WorldScriptFolder();
// Sets the script folder without setting up a world (tools and tests).
void SetWorldScriptFolder(const std::string& folder);

}  // namespace velmora
