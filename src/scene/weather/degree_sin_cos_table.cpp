/*
 * Fills a shared table of sines and cosines on the first call and returns at once on later ones;
 * entry 90 holds about {1, 0}.
 */
#include "scene/weather/degree_sin_cos_table.h"

#include <cmath>

namespace velmora {

float DegreeSinCosTable[360][2] = {};
bool DegreeSinCosTableBuilt = false;

void BuildDegreeSinCosTable() {
    if (DegreeSinCosTableBuilt) return;
    constexpr float kStep = 0.017453233f;
    for (int i = 0; i < 360; ++i) {
        const float angle = float(i) * kStep;
        DegreeSinCosTable[i][0] = std::sin(angle);
        DegreeSinCosTable[i][1] = std::cos(angle);
    }
    DegreeSinCosTableBuilt = true;
}

}  // namespace velmora
