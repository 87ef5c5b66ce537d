// A fortress's value in value points and its resource shares.
//
// Least version until the budget code is built: the value counts the
// resources, the tech level and the fortified hexes; the shares and the
// stocks after a load follow the value weights 4, 1, 9.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;

uint32_t ComputeFortValue(const Fort* fort);
// Raises the style byte to the class of the value (not in a network game).
void UpdateStyleFromValue(Fort* fort);
// The three resources become their shares of the resources' value.
void NormaliseResourceShares(Fort* fort);
// The stored shares become stocks: the style's budget left after the
// fortress's value, split by the shares.
void DistributeBudgetAfterLoad(Fort* fort);

}  // namespace velmora
