// The death sequence of a fortress (the self-destruct countdown:
// fort_alerts.h).
//
// Least version until the death sequence is built: nothing happens.
#pragma once

#include "fort/fort_alerts.h"

namespace velmora {

struct Fort;

void RunFortDeath(Fort* fort);

}  // namespace velmora
