// The models of the units and effects, for every file the game's unit and
// effect model tables name: units a block with a cone on top, in a flat
// colour by the unit's category; effects a bright pyramid.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velmora::demo {

// The colour {r, g, b} (0..1) of a unit category (0..5).
const float* DemoCategoryColour(int category);

// Adds "models/units/<file>" for every named row of both tables (a file
// named by several rows is written once, for the first). The category of
// unit row r is categoryOf(r).
void AddDemoUnitModels(int (*categoryOf)(int row), std::map<std::string, std::vector<uint8_t>>& files);

}  // namespace velmora::demo
