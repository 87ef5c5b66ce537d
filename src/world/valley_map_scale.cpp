#include "world/valley_map_scale.h"

namespace velmora {

// Every valley's playing area is a square of 16000 units round the world
// origin; at scale 0.3 its 860 radar-map pixels become a 258-pixel picture,
// which fits the map's 373 x 265 rectangle with room for the labels.
const ValleyMapScale ValleyMapScales[kValleyCount] = {
    {0.3f, 0.3f, 0.0f, 0.0f, 0.0f, 0.0f, 16000.0f},  // 0
    {0.3f, 0.3f, 0.0f, 0.0f, 0.0f, 0.0f, 16000.0f},  // 1
    {0.3f, 0.3f, 0.0f, 0.0f, 0.0f, 0.0f, 16000.0f},  // 2
    {0.3f, 0.3f, 0.0f, 0.0f, 0.0f, 0.0f, 16000.0f},  // 3
    {0.3f, 0.3f, 0.0f, 0.0f, 0.0f, 0.0f, 16000.0f},  // 4
    {0.3f, 0.3f, 0.0f, 0.0f, 0.0f, 0.0f, 16000.0f},  // 5
    {0.3f, 0.3f, 0.0f, 0.0f, 0.0f, 0.0f, 16000.0f},  // 6
    {0.3f, 0.3f, 0.0f, 0.0f, 0.0f, 0.0f, 16000.0f},  // 7
    {0.3f, 0.3f, 0.0f, 0.0f, 0.0f, 0.0f, 16000.0f},  // 8
    {0.3f, 0.3f, 0.0f, 0.0f, 0.0f, 0.0f, 16000.0f},  // 9
    {0.3f, 0.3f, 0.0f, 0.0f, 0.0f, 0.0f, 16000.0f},  // 10
    {0.3f, 0.3f, 0.0f, 0.0f, 0.0f, 0.0f, 16000.0f},  // 11
    {0.3f, 0.3f, 0.0f, 0.0f, 0.0f, 0.0f, 16000.0f},  // 12
};

const ValleyMapScale& ValleyMapScaleOf(int32_t valley) {
    if (valley < 0 || valley >= kValleyCount) valley = kFallbackValley;
    return ValleyMapScales[valley];
}

}  // namespace velmora
