#include "fort/fort_death.h"

namespace velmora {

void RunFortDeath(Fort*) {}
void UpdateSelfDestruct(Fort*) {}

}  // namespace velmora
