#include "fort/hex_placement.h"

#include "fort/fort.h"
#include "fort/fort_resources.h"
#include "fort/fort_tuning_values.h"
#include "fort/hex_links.h"
#include "fort/hex_neighbours.h"
#include "fort/hex_range.h"

namespace velmora {

namespace {

bool BuilderBusy(const Fort* fort) { return fort->builderCommand != 0 || fort->builderCooldown > 0; }

void SetPendingCost(Fort* fort, float c, float o, float r) {
    fort->pendingCost[0] = c;
    fort->pendingCost[1] = o;
    fort->pendingCost[2] = r;
}

// No empty neighbour in range would be left a bad gap by a hex at pos.
bool LeavesNoBadGap(Fort* fort, HexPos pos) {
    HexCell& cell = fort->Cell(pos);
    const HexCell saved = cell;
    cell |= kHexPresent;
    bool ok = true;
    for (int k : kHexSearchOrder) {
        const HexPos n = StepHexDirection(pos, k);
        if (!n.InGrid() || !IsHexInRange(fort, n) || (fort->Cell(n) & kHexPresent)) continue;
        if (IsBadGap(ComputeNeighbourMask(fort, n))) {
            ok = false;
            break;
        }
    }
    cell = saved;
    return ok;
}

int CanAddHex(Fort* fort, HexPos pos, int fortified, int allowLink, int interactive, int priceLinksByHex) {
    if (interactive && BuilderBusy(fort)) return kPlaceBuildRefused;
    if (fort->Cell(pos) & kHexPlacementBlocked) return kPlaceBuildRefused;
    const bool f = fortified != 0;
    SetPendingCost(fort, HexCost(f, 0), HexCost(f, 1), HexCost(f, 2));
    if (fort->neighbourMask[pos.Index()] == 0) return kPlaceBuildRefused;
    if (!IsHexInRange(fort, pos)) return kPlaceBuildRefused;
    if (!CanAffordCost(fort, fort->pendingCost)) return kPlaceBuildRefused;
    if (LeavesNoBadGap(fort, pos)) return kPlaceNow;
    if (!allowLink) return kPlaceBuildRefused;
    if (!interactive) return kPlaceAfterLinks;
    if (!PriceHexWithLinks(fort, pos, fortified, priceLinksByHex)) return kPlaceBuildRefused;
    return CanAffordCost(fort, fort->pendingCost) ? kPlaceAfterLinks : kPlaceBuildRefused;
}

int CanRemoveHex(Fort* fort, HexPos pos, int interactive) {
    if (!(HexNeighbourShape[fort->neighbourMask[pos.Index()] & 63] & kShapeDestructible)) return kPlaceRefused;
    // The core must keep a neighbour.
    HexCell& cell = fort->Cell(pos);
    const HexCell saved = cell;
    cell &= ~kHexPresent;
    const bool coreHeld = HasPresentNeighbour(fort, kCoreHex) != 0;
    cell = saved;
    if (!coreHeld) return kPlaceRefused;
    if (interactive && BuilderBusy(fort)) return kPlaceRefused;
    return kPlaceRemovable;
}

int CanHealHex(Fort* fort, HexPos pos, int fortified, int interactive) {
    if (interactive && BuilderBusy(fort)) return kPlaceHealRefused;
    if (fort->UnitAt(pos)) return kPlaceHealRefused;
    const HexCell cell = fort->Cell(pos);
    const float hitPoints = float(HexHitPoints(cell));
    float ratio;
    if ((cell & kHexFortified) || fortified) {
        ratio = hitPoints / TheFortTuning().FortifiedHexHitPoints();
        if (ratio < 1.0f) SetPendingCost(fort, HexCost(true, 0) * (1.0f - ratio), HexCost(true, 1) * (1.0f - ratio),
                                         HexCost(true, 2) * (1.0f - ratio));
    } else {
        // Healing a normal hex is free.
        ratio = hitPoints / TheFortTuning().NormalHexHitPoints();
    }
    if (ratio >= 1.0f) return kPlaceHealRefused;
    return CanAffordCost(fort, fort->pendingCost) ? kPlaceHealable : kPlaceHealRefused;
}

}  // namespace

int IsHexPresent(const Fort* fort, HexPos pos) { return fort->IsHexPresent(pos) ? 1 : 0; }

int IsNeighbourPresent(const Fort* fort, HexPos pos, int dir) {
    return IsHexPresent(fort, StepHexDirection(pos, dir));
}

int HasPresentNeighbour(const Fort* fort, HexPos pos) {
    for (int k = 0; k < kHexDirectionCount; ++k)
        if (IsNeighbourPresent(fort, pos, k)) return 1;
    return 0;
}

int HasOccupiedNeighbour(const Fort* fort, HexPos pos) {
    for (int k = 0; k < kHexDirectionCount; ++k) {
        const HexPos n = StepHexDirection(pos, k);
        if (IsHexPresent(fort, n) && fort->occupancy[n.Index()]) return 1;
    }
    return 0;
}

bool IsBadGap(uint32_t neighbourMask) {
    const uint16_t entry = HexNeighbourShape[neighbourMask & 63];
    return !(entry & kShapeDestructible) || (entry & kShapeSplits);
}

uint32_t NeighbourMaskWith(Fort* fort, HexPos cell, HexPos extra) {
    if (!extra.InGrid()) return ComputeNeighbourMask(fort, cell);
    HexCell& e = fort->Cell(extra);
    const HexCell saved = e;
    e |= kHexPresent;
    const uint32_t mask = ComputeNeighbourMask(fort, cell);
    e = saved;
    return mask;
}

int CanPlaceHex(Fort* fort, HexPos pos, int build, int fortified, int allowLink, int interactive,
                int priceLinksByHex) {
    SetPendingCost(fort, 0.0f, 0.0f, 0.0f);
    if (!(fort->effectiveFlags & kFortMayBuildHexes)) return kPlaceNotAllowed;
    if (pos.x < 1 || pos.x > 30 || pos.y < 1 || pos.y > 30) return kPlaceNotAllowed;
    if (pos.IsCore()) return kPlaceRefused;
    if (!(fort->Cell(pos) & kHexPresent))
        return build ? CanAddHex(fort, pos, fortified, allowLink, interactive, priceLinksByHex) : kPlaceRefused;
    return build ? CanHealHex(fort, pos, fortified, interactive) : CanRemoveHex(fort, pos, interactive);
}

}  // namespace velmora
