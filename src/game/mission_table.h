// The career's mission table: world, mission script number, career value
// and fog choice of each career mission.
#pragma once

#include <cstdint>

namespace velmora {

inline constexpr int kMissionTableRows = 25;

struct MissionTableRow {
    int32_t world = 0;
    int32_t scriptNumber = 0;
    float careerValue = 0.0f;
    int32_t fog = 0;          // only its low byte is read
    int32_t runningNumber = 0;
    int32_t lastValue = 0;
};

extern const MissionTableRow MissionTable[kMissionTableRows];

// The row of a mission; false (row untouched) for a mission outside the
// table, 0xFFFF included.
bool GetMissionTableRow(uint16_t mission, MissionTableRow* row);

}  // namespace velmora
