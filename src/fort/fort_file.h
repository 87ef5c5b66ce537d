// Loading a fortress design onto a fortress. Least version until the design
// file is read: a design registered under its name is applied instead.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;
struct FortSpec;

// A design as a cell image: each word a HexCell kind (0 empty, 2 normal,
// 3 fortified) by cell index x * 32 + y.
struct FortDesign {
    const char* name = nullptr;
    uint8_t cellKinds[1024] = {};
    float techLevel = 1.0f;
};

// Registers a design under its name (the design must outlive its use;
// null name ends all registrations).
void RegisterFortDesign(const FortDesign* design);
void ClearFortDesigns();

// Loads the spec's design onto the fortress: mass 10, hex-cost sums 0, every
// hex with its full hit points, mass and cost. 1 when the design was found.
int LoadFortFile(Fort* fort, const FortSpec& spec);

}  // namespace velmora
