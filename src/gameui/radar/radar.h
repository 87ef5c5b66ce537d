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

struct RadarDisplay {
    int16_t zoomRange = 800;
    uint8_t lineOfSightOn = 1;

    // 1 when the range changed, 0 at the limit.
    int ZoomOut();
    int ZoomIn();
};

// The game's radar (null outside a game).
extern RadarDisplay* TheRadar;

}  // namespace velmora
