// A fortress's resources and what units and hexes cost it. Least version
// until resources and costs are built: a refund adds the costs to the stock.
#pragma once

namespace velmora {

struct Fort;

// Gives a unit's costs back to the fortress.
void RefundUnitCost(Fort* fort, float crystal, float ore, float rock);

}  // namespace velmora
