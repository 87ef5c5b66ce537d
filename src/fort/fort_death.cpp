#include "fort/fort_death.h"

namespace velmora {

void RunFortDeath(Fort*) {}

}  // namespace velmora
