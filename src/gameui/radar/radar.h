// The radar's map inside its frame, the radar object's zoom and
// line-of-sight switch, the sight test of the tree's detection, and the
// nav-point slots.
//
// Least version until the radar is built: DrawRadar records its call and
// draws nothing; the radar object keeps its range (800 at start, doubled
// or halved within 200..1600) and its line-of-sight switch; no sight line
// is blocked; the slots are plain data.
#pragma once

#include <cstdint>

namespace velmora {

struct WorldObject;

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
extern RadarDisplay* TheRadar;

// The radar's current range in world units (800 without a radar).
int32_t RadarRange();
// Whether terrain blocks the sight line between the two points.
bool RadarLineOfSightBlocked(const float from[3], const float to[3]);

// The eight nav points A-H, their visited bytes and the current one.
inline constexpr int kNavPointCount = 8;
struct NavPointState {
    WorldObject* slots[kNavPointCount] = {};
    uint8_t visited[kNavPointCount] = {};
    int32_t current = -1;
    // Where the current point lies on the screen, and whether it does.
    int32_t markerX = 0;
    int32_t markerY = 0;
    int32_t markerVisible = 0;
};
extern NavPointState NavPointSlots;
// The next occupied slot after the current one (forward) or before it,
// wrapping; -1 when no slot is occupied.
int32_t NextNavPoint(int32_t forward);

}  // namespace velmora
