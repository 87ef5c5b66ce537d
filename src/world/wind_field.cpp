#include "world/wind_field.h"

namespace velmora {

namespace {
int g_generation = 0;
}  // namespace

void BuildWindField() { ++g_generation; }

int WindFieldGeneration() { return g_generation; }

}  // namespace velmora
