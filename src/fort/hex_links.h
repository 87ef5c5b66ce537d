// Link hexes: the hexes that must be built before a target hex so that the
// hull keeps a smooth outline without pockets, and the pricing of a build
// with its links by a simulation on the fortress's own grid.
#pragma once

#include <cstdint>

#include "fort/fort.h"
#include "fort/hex_geometry.h"

namespace velmora {

// 6 with the first link cell next to the target (x, y), else 2.
int FindLinkCell(Fort* fort, uint32_t x, uint32_t y, HexPos* link);
// The first placeable cell of a pocket that a hex at (nx, ny) would
// enclose next to the target (cx, cy): 6 with it, else 8.
int FindPocketLinkCell(Fort* fort, uint32_t cx, uint32_t cy, uint32_t nx, uint32_t ny, HexPos* link);
// 1 when the hex can be built with its links; the pending cost is the
// total. The fortress is left as it was.
int PriceHexWithLinks(Fort* fort, HexPos pos, int fortified, int priceByHexOnly);
// Inside a pricing simulation: place the links around the target (and fill
// the pockets they would enclose). 1 on success; the number of hexes placed
// is added to *placed.
int PlaceLinkHexes(Fort* fort, HexPos target, int* placed);

// What a pricing simulation changes, kept and put back: the resources, the
// rebuild-pending flag and both grids. While it lives the resources are
// 100000 each, and Spent() tells what the simulation has used.
class PricingSimulation {
public:
    static constexpr float kSimulatedStock = 100000.0f;
    explicit PricingSimulation(Fort* fort);
    ~PricingSimulation();
    PricingSimulation(const PricingSimulation&) = delete;
    PricingSimulation& operator=(const PricingSimulation&) = delete;
    // 100000 less each resource now.
    void Spent(float out[3]) const;

private:
    Fort* fort_;
    float resources_[3];
    uint32_t rebuildPending_;
    uint32_t neighbourMask_[kFortCellCount];
    HexCell hexGrid_[kFortCellCount];
};

// Places a normal hex in a simulation (its cost taken from the resources).
void PlaceSimulatedHex(Fort* fort, HexPos pos);

}  // namespace velmora
