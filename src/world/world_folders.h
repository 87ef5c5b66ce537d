// The folders of the worlds and the current world's script folder, read by
// the world and script loaders.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// The folders of the fourteen worlds (".\worlds\greyvale", ...).
const char* WorldFolder(int32_t world);
// The world's script folder (".\aiscript\" + folder name) once a world is
// set up.
const std::string& WorldScriptFolder();
// Sets the script folder (the world set-up, tools and tests).
void SetWorldScriptFolder(const std::string& folder);

}  // namespace velmora
