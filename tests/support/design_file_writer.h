// Writes fortress design files for tests, in the three versions: a design
// description becomes the file's bytes. The unit count written can be
// overridden (to make a damaged file), and files can be cut afterwards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::test {

enum class DesignVersion { k10, k11, k12 };

struct DesignCellDesc {
    int x = 16;
    int y = 16;
    bool fortified = false;
    bool crater = false;   // written into 1.0/1.1 cell words only
};

struct DesignUnitDesc {
    uint32_t facing = 0;
    uint32_t x = 16;
    uint32_t y = 16;
    uint16_t typeIndex = 0;
    std::string shortName;   // cut to 8 characters
};

struct DesignFileDesc {
    DesignVersion version = DesignVersion::k12;
    float techLevel = 1.0f;
    float shares[3] = {0.25f, 0.5f, 0.25f};
    uint8_t style = 0;
    std::string name = "test design";   // cut to 32 characters
    uint32_t designValue = 0;
    std::vector<DesignCellDesc> cells;
    std::vector<DesignUnitDesc> units;
    std::optional<int32_t> unitCount;   // override of the count written
};

std::vector<uint8_t> WriteDesignFile(const DesignFileDesc& desc);

}  // namespace velmora::test
