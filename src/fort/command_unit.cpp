#include "fort/command_unit.h"

#include "fort/fort.h"
#include "fort/hex_range.h"
#include "game/unit_data.h"
#include "unit/fort_unit.h"

namespace velmora {

namespace {

// The command unit of class c is the unit type at table index c.
bool ReplaceCommandUnit(Fort* fort, int newTypeIndex) {
    FortUnit* old = fort->commandUnit;
    // Taken away, not lost: no booking, crater, rebuild order or refund.
    old->lossFlag = old->craterFlag = old->rebuildFlag = old->refundFlag = 0;
    DiscardFortUnit(old);
    FortUnit* unit = new FortUnit;
    const HexPos core = kCoreHex;
    const bool built = BuildFortUnit(unit, fort, fort, &core, 0, UnitTypeAt(newTypeIndex), 1, nullptr) != 0;
    if (!built) delete unit;
    fort->pendingRemoval = 0;
    return built;
}

}  // namespace

float Fort::GetCommandRange() const {
    if (!commandUnit) return kNoCommandUnitRange;
    switch (commandUnit->type ? commandUnit->type->unitClass : -1) {
        case 8: return 4000.0f;
        case 9: return 11000.0f;
        case 10: return 30000.0f;
        case 11: return 45000.0f;
        case 12: return 75000.0f;
        default: return 0.0f;
    }
}

bool UpgradeCommandUnit(Fort* fort) {
    if (!fort || !fort->commandUnit || fort->pendingRemoval || !fort->commandUnit->type) return false;
    const int c = fort->commandUnit->type->unitClass;
    if (c >= kLargestCommandClass) return false;
    return ReplaceCommandUnit(fort, c + 1);
}

int CanShrinkCommand(const Fort* fort) {
    if (!fort || !fort->commandUnit) return kShrinkImpossible;
    const int t = fort->commandUnit->typeIndex;
    // Only a command type above the smallest has a smaller one below it.
    if (t <= kSmallestCommandClass || t > kLargestCommandClass) return kShrinkImpossible;
    const float r = UnitTypeAt(t - 1)->typeParams[0];
    bool found = false;
    for (uint32_t x = 0; x < 32; ++x)
        for (uint32_t y = 0; y < 32; ++y) {
            const HexPos pos{x, y};
            if (!fort->IsHexPresent(pos) || HexCellDistance(pos) <= r) continue;
            if (fort->occupancy[pos.Index()]) return kShrinkCutsUnits;
            found = true;
        }
    return found ? kShrinkCutsHexes : kShrinkClear;
}

bool DowngradeCommandUnit(Fort* fort) {
    if (!fort || !fort->commandUnit || fort->pendingRemoval) return false;
    if (CanShrinkCommand(fort) == kShrinkImpossible) return false;
    const bool built = ReplaceCommandUnit(fort, fort->commandUnit->typeIndex - 1);
    TrimHexesBeyondRange(fort);
    return built;
}

void TrimHexesBeyondRange(Fort* fort) {
    for (;;) {
        const float radius = FortBuildRadius(fort);
        bool found = false;
        HexPos farthest{};
        float farthestDistance = 0.0f;
        for (uint32_t y = 0; y < 32; ++y)
            for (uint32_t x = 0; x < 32; ++x) {
                const HexPos pos{x, y};
                const float d = HexCellDistance(pos);
                if (!fort->IsHexPresent(pos) || d <= radius) continue;
                if (!found || d > farthestDistance) {
                    found = true;
                    farthest = pos;
                    farthestDistance = d;
                }
            }
        if (!found) return;
        fort->CraterFortHex(farthest, 0);
        // A hex held by five or six neighbours only becomes a crater; it
        // cannot be the farthest of a hull, but a loop must not hang on it.
        if (fort->IsHexPresent(farthest)) return;
    }
}

}  // namespace velmora
