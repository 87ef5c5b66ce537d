#include "world/wind_field.h"

namespace velmora {

namespace {
int g_generation = 0;
}  // namespace

void BuildWindField() { ++g_generation; }

int WindFieldGeneration() { return g_generation; }

}  // namespace velmora

namespace velmora {

void GetWind(float, float, float out[2]) { out[0] = out[1] = 0.0f; }

}  // namespace velmora
