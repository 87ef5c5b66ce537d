// The models of the units and effects, for every file the game's unit and
// effect model tables name: each unit kind built as what it is (a cannon's
// turret and barrel, the missile battery's five missiles, a generator's
// column and coils, armour's low plated slab, the drive engine's nozzle
// and flame, the repair aid's cross, the ground drill's tower, arm and
// bit, the command tower), in the flat colour of its build class; effects
// a bright pyramid.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velmora::demo {

// The colour {r, g, b} (0..1) of a build class (0..5; 6 and 7 as 0 and 1).
const float* DemoCategoryColour(int category);

// Adds "models/units/<file>" for every named row of both tables (a file
// named by several rows is written once, for the first), each unit kind's
// by its role (demo_arms.h).
void AddDemoUnitModels(std::map<std::string, std::vector<uint8_t>>& files);

}  // namespace velmora::demo
