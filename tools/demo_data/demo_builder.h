// The demo set's fortress builder: the builder world's mission, which
// puts the player's fortress (the "human" design) into the world for the
// builder to work on, and the file art of its save and load dialogs and
// its questions.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velmora::demo {

// Adds (or replaces) the builder world's mission script and the file art,
// by their paths in the set.
void AddDemoBuilder(std::map<std::string, std::vector<uint8_t>>& files);

}  // namespace velmora::demo
