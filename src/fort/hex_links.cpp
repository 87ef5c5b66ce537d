/*
 * Finds, places and prices the extra hexes that a target hex needs before CanPlaceHex accepts it.
 * The finders report a single cell, while PriceHexWithLinks builds the links on the fortress's own
 * grid inside a PricingSimulation, whose destructor puts the state back. Both ways share the flood
 * marks in the grid: a flood treats the target and one neighbour as built, and an empty region
 * that it marks without reaching cell (0, 0) is a pocket. A new flood clears the marks of the one
 * before, so they must be read first.
 */
#include "fort/hex_links.h"

#include <cstring>

#include "fort/fort_resources.h"
#include "fort/fort_tuning_values.h"
#include "fort/hex_placement.h"
#include "fort/hex_range.h"

namespace velmora {

namespace {

constexpr HexPos kOutsideCell{0, 0};  // never placeable: a flood that misses it is enclosed

// Marks the empty cells reachable from `from` while target and neighbour
// count as present. True when they form an enclosed pocket.
bool FloodPocket(Fort* fort, HexPos target, HexPos neighbour, HexPos from) {
    fort->ClearFloodMarks();
    HexCell& c = fort->Cell(target);
    HexCell& n = fort->Cell(neighbour);
    // The marks are cleared before these copies are taken, so writing the copies back also wipes
    // any mark the flood left on the two cells. The other marks stay for the caller to read.
    const HexCell savedC = c, savedN = n;
    c |= kHexPresent;
    n |= kHexPresent;
    fort->FloodMarkHexes(from, 1);
    c = savedC;
    n = savedN;
    return !(fort->Cell(kOutsideCell) & kHexFloodMark);
}

bool IsCandidate(const Fort* fort, HexPos cell) {
    return cell.InGrid() && IsHexInRange(fort, cell) && !(fort->Cell(cell) & kHexPresent);
}

// Builds a pocket up from its rim: a marked cell is placed once it has a present neighbour, and
// loses its mark so that later passes leave it alone. Passes repeat until one places nothing,
// because a placed hex can make the next cell placeable.
int FillEnclosedPockets(Fort* fort, HexPos target, HexPos neighbour, int* placed) {
    for (int k : kHexSearchOrder) {
        const HexPos m = StepHexDirection(neighbour, k);
        if (!IsCandidate(fort, m) || m == target) continue;
        if (!FloodPocket(fort, target, neighbour, m)) continue;
        int placedInPass;
        do {
            placedInPass = 0;
            for (uint32_t y = 0; y < 32; ++y)
                for (uint32_t x = 0; x < 32; ++x) {
                    const HexPos cell{x, y};
                    if (!(fort->Cell(cell) & kHexFloodMark) || fort->neighbourMask[cell.Index()] == 0) continue;
                    const int r = CanPlaceHex(fort, cell, 1, 0, 1, 0, 1);
                    if (r == kPlaceBuildRefused) return 0;
                    if (r != kPlaceNow) continue;
                    PlaceSimulatedHex(fort, cell);
                    fort->Cell(cell) &= ~kHexFloodMark;
                    ++placedInPass;
                }
            *placed += placedInPass;
        } while (placedInPass > 0);
    }
    return 1;
}

}  // namespace

PricingSimulation::PricingSimulation(Fort* fort) : fort_(fort), rebuildPending_(fort->rebuildPending) {
    for (int i = 0; i < 3; ++i) {
        resources_[i] = FortResource(fort, i);
        FortResource(fort, i) = kSimulatedStock;
    }
    std::memcpy(neighbourMask_, fort->neighbourMask, sizeof neighbourMask_);
    std::memcpy(hexGrid_, fort->hexGrid, sizeof hexGrid_);
}

PricingSimulation::~PricingSimulation() {
    for (int i = 0; i < 3; ++i) FortResource(fort_, i) = resources_[i];
    fort_->rebuildPending = rebuildPending_;
    std::memcpy(fort_->neighbourMask, neighbourMask_, sizeof neighbourMask_);
    std::memcpy(fort_->hexGrid, hexGrid_, sizeof hexGrid_);
}

void PricingSimulation::Spent(float out[3]) const {
    for (int i = 0; i < 3; ++i) out[i] = kSimulatedStock - FortResource(fort_, i);
}

// Takes the cost without checking the stock, so outside a simulation it would eat into the real
// resources.
void PlaceSimulatedHex(Fort* fort, HexPos pos) {
    for (int i = 0; i < 3; ++i) FortResource(fort, i) -= HexCost(false, i);
    fort->SetFortHexQuiet(pos, 2);
}

int FindPocketLinkCell(Fort* fort, uint32_t cx, uint32_t cy, uint32_t nx, uint32_t ny, HexPos* link) {
    const HexPos target{cx, cy}, neighbour{nx, ny};
    if (!target.InGrid() || !neighbour.InGrid()) return kPlaceAfterLinks;
    fort->ClearFloodMarks();
    for (int k : kHexSearchOrder) {
        const HexPos m = StepHexDirection(neighbour, k);
        // A neighbour marked by the last flood lies in the region just tested and needs no second
        // flood. The clear above keeps marks from earlier calls out of this test.
        if (!IsCandidate(fort, m) || m == target || (fort->Cell(m) & kHexFloodMark)) continue;
        if (!FloodPocket(fort, target, neighbour, m)) continue;
        for (uint32_t y = 0; y < 32; ++y)
            for (uint32_t x = 0; x < 32; ++x) {
                const HexPos cell{x, y};
                if (!(fort->Cell(cell) & kHexFloodMark)) continue;
                if (CanPlaceHex(fort, cell, 1, 0, 1, 0, 1) == kPlaceNow) {
                    if (link) *link = cell;
                    return kPlaceNow;
                }
            }
    }
    return kPlaceAfterLinks;
}

int FindLinkCell(Fort* fort, uint32_t x, uint32_t y, HexPos* link) {
    const HexPos target{x, y};
    if (!target.InGrid()) return kPlaceBuildRefused;
    for (int k : kHexSearchOrder) {
        const HexPos n = StepHexDirection(target, k);
        if (!IsCandidate(fort, n)) continue;
        // A neighbour that can be built now is the link if the target would leave it with a bad
        // gap; otherwise the pocket it would close off is searched.
        if (CanPlaceHex(fort, n, 1, 0, 1, 0, 1) == kPlaceNow && IsBadGap(NeighbourMaskWith(fort, n, target))) {
            if (link) *link = n;
            return kPlaceNow;
        }
        if (FindPocketLinkCell(fort, x, y, n.x, n.y, link) == kPlaceNow) return kPlaceNow;
    }
    return kPlaceBuildRefused;
}

int PlaceLinkHexes(Fort* fort, HexPos target, int* placed) {
    if (!target.InGrid()) return 0;
    int placedInPass;
    do {
        placedInPass = 0;
        for (int k : kHexSearchOrder) {
            const HexPos n = StepHexDirection(target, k);
            if (!IsCandidate(fort, n) || fort->neighbourMask[n.Index()] == 0) continue;
            const int r = CanPlaceHex(fort, n, 1, 0, 1, 0, 1);
            if (r == kPlaceAfterLinks) {
                // Hexes placed in the pocket count for this pass too, so filling one brings
                // another round in which this neighbour is tried again.
                if (!FillEnclosedPockets(fort, target, n, &placedInPass)) return 0;
            } else if (r == kPlaceNow) {
                if (IsBadGap(NeighbourMaskWith(fort, n, target))) {
                    PlaceSimulatedHex(fort, n);
                    ++placedInPass;
                }
            } else {
                return 0;
            }
        }
        *placed += placedInPass;
    } while (placedInPass > 0);
    return 1;
}

int PriceHexWithLinks(Fort* fort, HexPos pos, int fortified, int priceByHexOnly) {
    const bool f = fortified != 0;
    for (int i = 0; i < 3; ++i) fort->pendingCost[i] = HexCost(f, i);
    if (priceByHexOnly) return 1;
    if (!pos.InGrid()) return 0;
    float spent[3];
    bool failed = false;
    {
        PricingSimulation simulation(fort);
        for (;;) {
            const int r = CanPlaceHex(fort, pos, 1, fortified, 1, 0, 1);
            if (r == kPlaceNow) {
                // The target is paid at its own cost, the links at the normal one. If a normal hex
                // cost 4 and a fortified one 10, two links and a fortified target would leave
                // 99982, and Spent() would give 18.
                for (int i = 0; i < 3; ++i) FortResource(fort, i) -= fort->pendingCost[i];
                break;
            }
            int placed = 0;
            // A pass that adds no link while the target still needs links
            // would repeat for ever: the build cannot be priced.
            if (r != kPlaceAfterLinks || !PlaceLinkHexes(fort, pos, &placed) || placed == 0) {
                failed = true;
                break;
            }
        }
        // Must be read before the scope ends, since the destructor restores the resources.
        simulation.Spent(spent);
    }
    // After a failure this holds only the links placed so far, so it is a full price only when the
    // result is 1.
    for (int i = 0; i < 3; ++i) fort->pendingCost[i] = spent[i];
    return failed ? 0 : 1;
}

}  // namespace velmora
