// The radar's map inside its frame, and the radar object's zoom and
// line-of-sight switch.
//
// Least version until the radar is built: DrawRadar records its call and
// draws nothing; the radar object keeps its range (800 at start, doubled
// or halved within 200..1600) and its line-of-sight switch.
#pragma once

#include <cstdint>

namespace velmora {

void DrawRadar();

inline constexpr int16_t kRadarStartRange = 800;
inline constexpr int16_t kRadarMinRange = 200;
inline constexpr int16_t kRadarMaxRange = 1600;

class RadarDisplay {
public:
    // 1 when the range changed, 0 at the limit.
    int ZoomOut();
    int ZoomIn();

    int16_t zoomRange = kRadarStartRange;
    uint8_t lineOfSightOn = 1;
};

// The radar of the tree views (null without one).
extern RadarDisplay* TheRadarDisplay;

}  // namespace velmora
