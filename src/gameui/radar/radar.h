// The radar's map inside its frame, its range and line of sight, and the
// nav-point slots. Least version until the radar is built: the draw is
// recorded, nothing is drawn; the range is fixed and no line is blocked;
// the slots are plain data.
#pragma once

#include <cstdint>

namespace velmora {

struct WorldObject;

void DrawRadar();

// The radar's current range in world units.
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
