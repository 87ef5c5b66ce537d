// The build queue of a computer-controlled fortress: its unit orders and
// the choice of the next one. Least version until the queue is built: the
// choice takes the first order.
#pragma once

namespace velmora {

struct Fort;

// Rescores the orders and sets the chosen order (-1 when the queue is
// disabled or empty).
void ChooseNextBuildOrder(Fort* fort);

}  // namespace velmora
