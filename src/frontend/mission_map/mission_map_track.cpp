/*
 * Keeps the record of what the radar has yet to cover, as spans removed from a chain that starts
 * full. AddTrackPoint turns a world position into map pixels, rebuilds the disc when the radar
 * range differs, and has StampDisc cut the disc's rows out of the chain. Nothing is put back
 * between stamps, so ground once seen stays uncovered until BuildRoutePoints makes a new chain.
 */
#include <algorithm>

#include "frontend/mission_map/mission_map_screen.h"
#include "gameui/radar/radar.h"

namespace velmora {

void MissionMapScreen::BuildRoutePoints() {
    // The chain is sized from the map rectangle, so a zero factor, meaning no valley is set up
    // yet, runs SelectValley first.
    if (factorX == 0.0f) SelectValley();
    points = std::make_unique<PointChain>(std::max(MapHeight(), 1), 0, std::max(MapWidth() - 1, 0));
    // Forgetting the last stamp makes the next AddTrackPoint stamp the new chain even if the
    // position has not moved.
    lastStampX = lastStampY = INT32_MIN;
}

void MissionMapScreen::RebuildDisc(int32_t range) {
    discRange = range;
    // The radius follows the range, but never past the map's own size.
    const int32_t limit = std::max(MapWidth(), MapHeight());
    discRadius = std::clamp(int32_t(factorX * float(range)), 0, std::max(limit, 0));
    const int32_t r = discRadius;
    // Radius 2 gives side 6: the circle spans 0 to 4 around (2, 2), so the last row and column
    // stay empty.
    discSide = (r + 1) * 2;
    disc.assign(size_t(discSide) * size_t(discSide), 0);
    // Midpoint circle: the outline, then every row filled between its
    // outline pixels. The centre is at (r, r).
    auto mark = [&](int32_t x, int32_t y) {
        x += r, y += r;
        if (x >= 0 && y >= 0 && x < discSide && y < discSide) disc[size_t(y) * size_t(discSide) + size_t(x)] = 1;
    };
    int32_t x = r, y = 0, err = 1 - r;
    while (x >= y) {
        mark(x, y), mark(-x, y), mark(x, -y), mark(-x, -y);
        mark(y, x), mark(-y, x), mark(y, -x), mark(-y, -x);
        ++y;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
    discRows.assign(size_t(discSide), {-1, -1});
    for (int32_t row = 0; row < discSide; ++row) {
        uint8_t* line = &disc[size_t(row) * size_t(discSide)];
        int32_t first = -1, last = -1;
        for (int32_t c = 0; c < discSide; ++c)
            if (line[c]) {
                if (first < 0) first = c;
                last = c;
            }
        for (int32_t c = first; first >= 0 && c <= last; ++c) line[c] = 1;
        // With radius 2, row 0 gives {1, 3}, row 2 {0, 4} and the empty row 5 {-1, -1}, which
        // StampDisc skips.
        discRows[size_t(row)] = {first, last};
    }
}

void MissionMapScreen::StampDisc(int32_t mapX, int32_t mapY) {
    if (!points) return;
    const int32_t r = discRadius, width = MapWidth(), height = MapHeight();
    const int32_t rows = std::min(discSide, int32_t(discRows.size()));
    for (int32_t row = 0; row < rows; ++row) {
        const int32_t y = mapY - r + row;
        if (y < 0 || y >= height) continue;
        const auto [first, last] = discRows[size_t(row)];
        if (first < 0) continue;
        // Spans are cut to the map's columns.
        const int32_t a = std::max(mapX - r + first, 0), b = std::min(mapX - r + last, width - 1);
        if (a > b) continue;
        points->RemoveSpan(y, a, b);
    }
}

void MissionMapScreen::AddTrackPoint(float x, float z) {
    if (!points) BuildRoutePoints();
    if (discRange < 0) RebuildDisc(kFirstDiscRange);
    int32_t mapX = 0, mapY = 0;
    WorldToMap(x, z, &mapX, &mapY);
    const int32_t range = RadarRange();
    const bool rangeChanged = range != discRange;
    if (rangeChanged) RebuildDisc(range);
    if (!rangeChanged && mapX == lastStampX && mapY == lastStampY) return;
    lastStampX = mapX;
    lastStampY = mapY;
    StampDisc(mapX, mapY);
}

}  // namespace velmora
