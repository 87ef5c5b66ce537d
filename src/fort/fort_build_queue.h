// The build queue of a computer-controlled fortress: its unit orders, the
// choice of the next one by score, the hand-over to the unit placement at
// most every 12000 ms, and the rebuilding of hexes lost to attacks.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;
struct FortUnit;
struct UnitType;

inline constexpr uint32_t kBuildAttemptIntervalMs = 12000;
inline constexpr int kBuildOrderCategoryCount = 8;  // the category byte's low three bits
// Score weights by build category; category 7 is not weighed.
inline constexpr float kBuildCategoryWeights[kBuildOrderCategoryCount] = {1, 5, 5, 5, 2, 1, 1, 0};

// Marks every order: 0x1 when some footprint cell could take the unit
// (in the grid: a free present hex, or an unblocked empty cell in range),
// 0x2 when a unit stands on some footprint cell.
void MarkBuildOrderFits(Fort* fort);
// Rescores the orders and sets the chosen order (-1 when the queue is
// disabled or empty): 20 with 0x1, 5 with 0x2, 10 when affordable, plus
// the category weight times the category's share of orders.
void ChooseNextBuildOrder(Fort* fort);
// The score of order i as ChooseNextBuildOrder gives it (fits marked).
float BuildOrderScore(Fort* fort, int order);
// Records an order to rebuild a lost unit (its type, facing, hex, the time
// and what the rebuilt unit takes over); 1 when recorded, 0 when the order
// table is full (the loss then records no order).
int AppendRebuildOrder(Fort* fort, const FortUnit* unit, unsigned int timeMs);
// Once per tick on the authoritative machine: hands the chosen order to
// the unit placement, rebuilds lost hexes and upgrades lost fortified
// ones, one at a time.
void ProcessBuildQueue(Fort* fort);
// Drops every order (deleting their markers), the lost counters, the row
// cursor and the lost and queue marks of every cell.
void ClearBuildQueue(Fort* fort);

}  // namespace velmora
