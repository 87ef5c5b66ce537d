#include "world/valley_map_scale.h"

namespace velmora {

// A world's ground is the square from -3000 to 3000; a valley's playing
// area is the square of 4000 units round the world origin inside it. At
// scale 1.2 its 215 radar-map pixels become a 258-pixel picture across the
// map's 265 rows (the map's 373 columns show 5780 units across), so that
// places a few hundred units apart stand apart on the map: at the scale
// that showed 16000 units a whole mission fitted in 30 pixels and its
// labels covered one another.
const ValleyMapScale ValleyMapScales[kValleyCount] = {
    {1.2f, 1.2f, 0.0f, 0.0f, 0.0f, 0.0f, 4000.0f},  // 0
    {1.2f, 1.2f, 0.0f, 0.0f, 0.0f, 0.0f, 4000.0f},  // 1
    {1.2f, 1.2f, 0.0f, 0.0f, 0.0f, 0.0f, 4000.0f},  // 2
    {1.2f, 1.2f, 0.0f, 0.0f, 0.0f, 0.0f, 4000.0f},  // 3
    {1.2f, 1.2f, 0.0f, 0.0f, 0.0f, 0.0f, 4000.0f},  // 4
    {1.2f, 1.2f, 0.0f, 0.0f, 0.0f, 0.0f, 4000.0f},  // 5
    {1.2f, 1.2f, 0.0f, 0.0f, 0.0f, 0.0f, 4000.0f},  // 6
    {1.2f, 1.2f, 0.0f, 0.0f, 0.0f, 0.0f, 4000.0f},  // 7
    {1.2f, 1.2f, 0.0f, 0.0f, 0.0f, 0.0f, 4000.0f},  // 8
    {1.2f, 1.2f, 0.0f, 0.0f, 0.0f, 0.0f, 4000.0f},  // 9
    {1.2f, 1.2f, 0.0f, 0.0f, 0.0f, 0.0f, 4000.0f},  // 10
    {1.2f, 1.2f, 0.0f, 0.0f, 0.0f, 0.0f, 4000.0f},  // 11
    {1.2f, 1.2f, 0.0f, 0.0f, 0.0f, 0.0f, 4000.0f},  // 12
};

const ValleyMapScale& ValleyMapScaleOf(int32_t valley) {
    if (valley < 0 || valley >= kValleyCount) valley = kFallbackValley;
    return ValleyMapScales[valley];
}

}  // namespace velmora
