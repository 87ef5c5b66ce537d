#include "fort/fort_steering.h"

namespace velmora {

void SteerAroundObstacles(Fort*, float, float, float) {}

}  // namespace velmora
