#include "world/wind_field.h"

namespace velmora {

namespace {
int g_generation = 0;
}  // namespace

void BuildWindField() { ++g_generation; }

int WindFieldGeneration() { return g_generation; }

}  // namespace velmora

namespace velmora {

namespace {
float g_uniformWind[2] = {0.0f, 0.0f};
}  // namespace

void GetWind(float, float, float out[2]) {
    out[0] = g_uniformWind[0];
    out[1] = g_uniformWind[1];
}

void SetUniformWind(float x, float z) {
    g_uniformWind[0] = x;
    g_uniformWind[1] = z;
}

}  // namespace velmora
