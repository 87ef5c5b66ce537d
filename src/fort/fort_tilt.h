// Pulling a fortress's tilt back after a collision.
//
// Least version until fortress collisions tilt: nothing to pull back.
#pragma once

namespace velmora {

struct Fort;

void DecayFortTilt(Fort* fort);

}  // namespace velmora
