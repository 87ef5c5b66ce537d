// The unit type record of the unit data file, as far as the script machine
// reads it.
//
// First version: the fields are plain members set by whoever builds the
// table; the data-file loader fills the full record later.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

struct UnitType {
    std::string name;
    float maxHitPoints = 0.0f;
    uint8_t category = 0;  // AND 7: build class
    float costCrystal = 0.0f;
    float costOre = 0.0f;
    float costRock = 0.0f;

    const char* Name() const { return name.c_str(); }
    int BuildClass() const { return category & 7; }
};

}  // namespace velmora
