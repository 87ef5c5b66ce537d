// How each valley's world lies on its map picture: seven floats per valley
// number. The map code turns a world point (x, z) into picture pixels with
//   px = x * 0.05375 * scaleX - originX * scaleX + pictureWidth / 2
//   py = originY * scaleY - z * 0.05375 * scaleY + pictureHeight / 2
// (0.05375: the radar map's pixels per world unit).
#pragma once

#include <cstdint>

namespace velmora {

struct ValleyMapScale {
    float scaleX;       // picture pixels per radar-map pixel across, at 640 pixels of screen width
    float scaleY;       // the same down, at 480 pixels of screen height
    float originX;      // the world centre's x in radar-map pixels (centreX * 0.05375)
    float originY;      // the world centre's z in radar-map pixels (centreZ * 0.05375)
    float centreX;      // the centre of the valley's playing area, world x
    float centreZ;      // the same, world z
    float side;         // the side of the square the picture shows, world units
};

inline constexpr int kValleyCount = 13;
// The valley whose row serves a valley number outside the table.
inline constexpr int kFallbackValley = 10;

extern const ValleyMapScale ValleyMapScales[kValleyCount];

// The valley's row; valley kFallbackValley's for a number outside the table.
const ValleyMapScale& ValleyMapScaleOf(int32_t valley);

}  // namespace velmora
