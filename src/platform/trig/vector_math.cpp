#include "platform/trig/vector_math.h"

#include <cstring>

namespace velmora {

void MultiplyMatrices(float out[16], const float a[16], const float b[16]) {
    float ca[16];
    float cb[16];
    std::memcpy(ca, a, sizeof ca);
    std::memcpy(cb, b, sizeof cb);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Summed in k order in float, as the game's code does.
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += ca[i * 4 + k] * cb[k * 4 + j];
            out[i * 4 + j] = sum;
        }
    }
}

void MultiplyMatrices(float out[4][4], const float a[4][4], const float b[4][4]) {
    MultiplyMatrices(&out[0][0], &a[0][0], &b[0][0]);
}

}  // namespace velmora
