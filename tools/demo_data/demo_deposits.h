// The demo valley's deposits: hills of ore, crystal and rock that a ground
// drill wears down and that shed their resource onto the fortress hovering
// over them. Each resource has its own world entry (hit points, salvage,
// the debris class that makes every piece of that resource), its own model
// and its own places: the ore hills lie on the fortresses' ways to the
// middle (the player's a short way ahead of its start), the crystal and
// rock hills in the middle and out on the valley's sides, away from every
// start, so that a player must fly out for them. Each placed hill carries
// a label the fortress AI finds it by.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::test {
class GameDataWriter;
}

namespace velmora::demo {

// The resources, in the order of the unit records' costs.
enum class DemoResource { kCrystal, kOre, kRock };
inline constexpr int kDemoResourceCount = 3;

// A kind of deposit: its resource, the world entry that its model type
// names (the fourth word of its line in the model list), the model type's
// name and model file, its colour, hit points, salvage (what the whole
// hill sheds as it is worn down), debris class, how often and how hard it
// wears itself down while a fortress is near, and the scale every hill of
// the kind is placed at: the size at which its model is drawn about as
// wide as the ground drill works (its drawn radius near the drill's tool
// length, kDemoDrillToolLength), so that a fortress hovering anywhere over
// a hill as it is drawn gathers from it, and one beside it does not.
struct DemoDepositKind {
    DemoResource resource;
    const char* entry;
    const char* typeName;
    const char* modelFile;
    float colour[3];
    float hitPoints;
    float salvage;
    float debrisClass;
    float selfWearMs;
    float selfWear;
    float scale;
};
const std::vector<DemoDepositKind>& DemoDepositKinds();
const DemoDepositKind& DemoDepositKindOf(DemoResource resource);

// A placed hill: its kind's resource, where it stands, its scale (its
// kind's) and the label the AI names it by ("ORE1", "CRYSTAL2", ...).
struct DemoDepositPlace {
    DemoResource resource;
    float x, z;
    float scale;
    std::string label;
};
const std::vector<DemoDepositPlace>& DemoDepositPlaces();

// Appends every kind's world entry (after the set's other entries).
void AddDemoDepositEntries(test::GameDataWriter& data);

}  // namespace velmora::demo
