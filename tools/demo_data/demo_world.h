// The demo worlds: every world folder of the world table holds its own
// valley (demo_valleys.h). Its model list names a ground (a tile map, its
// mask and a textured ground square whose texture is the atlas of the 64
// ground tiles in the valley's colours), mountains, ore hills, structures,
// a wind and a fog marker; the layer "world" places them, "worldp" holds
// the link points round the middle and their graph. Missions add layers of
// their own with named places (where the scripts put the fortresses).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "render/palette/world_table.h"

namespace velmora::demo {

// Files by their path below the set's folder ("worlds/greyvale/world.lay").
using DemoFileMap = std::map<std::string, std::vector<uint8_t>>;

// The set's path of a folder of the game's tables (".\worlds\greyvale" ->
// "worlds/greyvale").
std::string SetPathOf(std::string folder);

// The world of row `world` of the world table, made from its valley:
// models.txt, the models, the ground's tile map and mask, the layers
// "world" and "worldp", and a mission script "mission0" that only waits.
void AddDemoWorld(int world, DemoFileMap& files);

// A named place of a mission layer: the scripts find it by its label.
struct DemoPlace {
    std::string label;
    float x = 0.0f, z = 0.0f;
    float heading = 0.0f;  // radians
};

// The places the demo's missions start their fortresses at: `count` of
// them (the network game has one per slot), far from the middle and from
// each other, each turned towards the middle; the first (the player's in
// the skirmish) on its own side of the valley, the others together on the
// far side.
std::vector<DemoPlace> DemoStartPlaces(int count = 3);

// A mission's two layers in the world of `row`: "<missionLayer>.lay" with
// the places (drawn as small markers) and "<pointLayer>.lay", empty.
// missionLayer "single0", pointLayer "psingle0", and the like.
void AddMissionLayers(const WorldTableRow& row, const std::string& missionLayer, const std::string& pointLayer,
                      const std::vector<DemoPlace>& places, DemoFileMap& files);

}  // namespace velmora::demo
