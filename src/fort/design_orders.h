// A design completed by another: the fortress a player carries on from an
// earlier game may lack units the game at hand gives every player's
// fortress (its orders). The units of the orders' design the carried one
// lacks, type by type, are added to it before the design check judges it:
// each where the orders' design places it when those cells are free, else
// on the free place nearest that, touching a unit already there (a unit
// draws its energy from the units it touches).
#pragma once

#include "fort/fort_file.h"

namespace velmora {

// Adds to `design` the units of `orders` it lacks (command units aside),
// with the hexes under them the orders' design has and `design` does not.
// A unit for which no place is free is left out. The number added.
int AddUnitsTheOrdersAskFor(FortFileImage* design, const FortFileImage& orders);

}  // namespace velmora
