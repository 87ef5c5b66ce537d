#include "fort/fort_tilt.h"

namespace velmora {

void DecayFortTilt(Fort*) {}

}  // namespace velmora
