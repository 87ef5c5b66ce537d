// Where a hex may be added, healed, upgraded or removed. Every judgement
// leaves the cost of what it judged in the fortress's pending cost, for the
// caller to charge.
#pragma once

#include <cstdint>

#include "fort/hex_geometry.h"

namespace velmora {

struct Fort;

// Results of CanPlaceHex.
enum HexPlaceCode : int {
    kPlaceNotAllowed = 0,   // no hex placing here
    kPlaceRefused = 1,      // the core, a refused removal, or removal of an empty cell
    kPlaceBuildRefused = 2,
    kPlaceHealRefused = 3,
    kPlaceRemovable = 5,
    kPlaceNow = 6,
    kPlaceHealable = 7,     // an existing hex can be healed or upgraded
    kPlaceAfterLinks = 8,   // placeable once link hexes are built
};

// Where neighbours are searched, the order W, NW, NE, E, SW, SE.
inline constexpr int kHexSearchOrder[6] = {kHexW, kHexNW, kHexNE, kHexE, kHexSW, kHexSE};

// 1 when pos lies in the grid and holds a hex.
int IsHexPresent(const Fort* fort, HexPos pos);
// The same for the neighbour of pos in direction `dir`.
int IsNeighbourPresent(const Fort* fort, HexPos pos, int dir);
// 1 when any neighbour holds a hex.
int HasPresentNeighbour(const Fort* fort, HexPos pos);
// 1 when any neighbour holding a hex carries a unit.
int HasOccupiedNeighbour(const Fort* fort, HexPos pos);

// An empty cell with this neighbour mask would be nearly enclosed, or
// would pinch the hull into separate arcs.
bool IsBadGap(uint32_t neighbourMask);
// The mask of present neighbours of `cell` while `extra` counts as present.
uint32_t NeighbourMaskWith(Fort* fort, HexPos cell, HexPos extra);

// build 1 asks about adding or healing, 0 about removing; fortified asks
// for a fortified hex; allowLink 0 refuses a build that needs links;
// interactive 1 refuses while the builder is busy and prices link builds;
// priceLinksByHex 1 prices a link build by the target hex alone.
int CanPlaceHex(Fort* fort, HexPos pos, int build, int fortified, int allowLink, int interactive,
                int priceLinksByHex);

}  // namespace velmora
