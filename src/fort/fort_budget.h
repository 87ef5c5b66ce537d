// A fortress's whole value in value points (resources, tech level, command
// unit, units and fortified hexes), the budget class it puts the fortress
// in (the style byte), and keeping a designed fortress within its budget.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;

inline constexpr int kStyleCount = 6;
// Budget in value points by style byte.
extern const uint32_t StyleBudget[kStyleCount];

// Value of a tech level (truncated); 0 for a level outside 1..8.
uint32_t TechValue(float techLevel);
// Value of the fortress's command unit by its class; 0 without one.
uint32_t CommandUnitValue(const Fort* fort);
// The budget of the fortress's style (a style above 5 counts as 5).
uint32_t FortStyleBudget(const Fort* fort);

// The whole value; a fortress in debt counts as 0, never as a huge value.
uint32_t ComputeFortValue(const Fort* fort);
// Raises the style byte to the class of the value (not in a network game).
void UpdateStyleFromValue(Fort* fort);
// Turns the resources into their shares of the weighted total.
void NormaliseResourceShares(Fort* fort);
// After a design is read: the budget left by the rest of the fortress is
// handed out as resources by the shares.
void DistributeBudgetAfterLoad(Fort* fort);
// Brings the value within the budget: smaller command units, lower tech,
// units removed, and style 0 when still over (not in a network game).
void RespendFortBudget(Fort* fort);
// Craters every outer hex that can go (removable, no unit, normal, not
// splitting the hull), until none is left.
void DestroyOuterHexes(Fort* fort);

}  // namespace velmora
