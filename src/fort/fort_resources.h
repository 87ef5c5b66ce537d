// A fortress's resources and what units and hexes cost it. Least version
// until resources and costs are built: a refund adds the costs to the stock
// and no reserve pays for what the stock cannot.
#pragma once

namespace velmora {

struct Fort;

// Whether a cost that exceeds some stock can still be paid (from the
// account, or from the other resources when they are interchangeable).
// Least version: never.
bool CanAffordWithReserve(const Fort* fort, float crystal, float ore, float rock);
// Gives a unit's costs back to the fortress.
void RefundUnitCost(Fort* fort, float crystal, float ore, float rock);

}  // namespace velmora
