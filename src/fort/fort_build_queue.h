// The build queue of a computer-controlled fortress: its unit orders and
// the choice of the next one. Least version until the queue is built: a
// lost unit's order is recorded, the choice takes the first order and the
// fit marks are not computed.
#pragma once

namespace velmora {

struct Fort;
struct FortUnit;

// Rescores the orders and sets the chosen order (-1 when the queue is
// disabled or empty).
void ChooseNextBuildOrder(Fort* fort);
// Marks, for every order, whether its footprint fits and is occupied.
void MarkBuildOrderFits(Fort* fort);
// Records an order to rebuild a lost unit (its type, facing, hex, the time
// and what the rebuilt unit takes over); 1 when recorded, 0 when the order
// table is full (the loss then records no order).
int AppendRebuildOrder(Fort* fort, const FortUnit* unit, unsigned int timeMs);
// Deletes every pending order (their tree entries with them), resets the
// counters, chooses none and clears the rebuild and fit marks of the cells.
void ClearBuildQueue(Fort* fort);
// Runs the queue once per tick. Least version until the queue is built:
// nothing is queued.
void ProcessBuildQueue(Fort* fort);

}  // namespace velmora
