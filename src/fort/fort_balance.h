// Balance, mass and rating of a fortress. Least version of the balance until
// the build queue is built: the mass-derived values are computed for real.
#pragma once

namespace velmora {

struct Fort;

// Recomputes the unit sums, then UpdateFortMass.
void UpdateFortBalance(Fort* fort);
// inverse mass = 1/mass; mass factor = clamp(mass - 20, 0, 100) * 0.01.
void UpdateFortMass(Fort* fort);

}  // namespace velmora
