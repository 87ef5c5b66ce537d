/*
 * Prices a fortress in points and fits it to the budget of its style. ComputeFortValue is the
 * common measure: one routine raises the style from it, one turns the points left under the budget
 * into stocks, and one strips the fortress until it fits. The fields crystal, ore and rock hold
 * shares between NormaliseResourceShares and the end of DistributeBudgetAfterLoad, and amounts
 * otherwise, so the order of these calls matters. DestroyOuterHexes stands apart and wears away
 * bare hexes from the grid's corners inward.
 */
#include "fort/fort_budget.h"

#include <cstdint>

#include "fort/command_unit.h"
#include "fort/for_each_fort_unit.h"
#include "fort/fort.h"
#include "fort/fort_resources.h"
#include "fort/fort_tuning_values.h"
#include "fort/hex_neighbours.h"
#include "fort/hex_placement.h"
#include "game/unit_type.h"
#include "network/fort_replicator.h"
#include "platform/base/trunc_to_int.h"
#include "unit/fort_unit.h"

namespace velmora {

const uint32_t StyleBudget[kStyleCount] = {200000, 250000, 300000, 360000, 420000, 800000};

namespace {

// Upper value of each style class below the last. The fourth class reaches
// up to 800000, not to its budget of 420000.
constexpr uint32_t kStyleClassLimit[kStyleCount - 1] = {200000, 250000, 300000, 360000, 800000};

// Indexed by the whole tech level; each entry is the full price of that level, not the step from
// the level below.
constexpr uint32_t kTechValue[9] = {0, 0, 6000, 15000, 25000, 45000, 80000, 130000, 200000};
constexpr uint32_t kCommandValue[5] = {0, 30000, 65000, 110000, 185000};

// The fortress's own command unit, which its command level prices. A unit
// of a command type standing anywhere else is priced like any unit: left
// out, the points it cost would come back as free points.
bool IsCommandUnit(const FortUnit* unit) { return unit->fort && unit == unit->fort->commandUnit; }

int64_t UnitValue(const UnitType& type) { return CostInPoints(type.cost); }

// Marks the unit for removal by the builder.
void MarkRemoved(FortUnit* unit) {
    unit->removalRequested = 0;
    // ComputeFortValue skips units with this flag, so the value falls at once although the unit is
    // still in the list.
    unit->removed = 1;
}

}  // namespace

uint32_t TechValue(float techLevel) {
    // Only the whole part is priced: level 3.7 costs the 15000 of level 3.
    const int32_t level = TruncToInt(techLevel);
    return level >= 1 && level <= 8 ? kTechValue[level] : 0;
}

uint32_t CommandUnitValue(const Fort* fort) {
    if (!fort->commandUnit || !fort->commandUnit->type) return 0;
    const int c = fort->commandUnit->type->unitClass;
    return c >= kSmallestCommandClass && c <= kLargestCommandClass ? kCommandValue[c - kSmallestCommandClass] : 0;
}

uint32_t FortStyleBudget(const Fort* fort) { return StyleBudget[fort->style < kStyleCount ? fort->style : kStyleCount - 1]; }

uint32_t ComputeFortValue(const Fort* fort) {
    // Summed wide and held at 0: resources below 0 (a charge may drive
    // them there) must not wrap round into a huge value.
    int64_t v = 9 * int64_t(TruncToInt(fort->rock)) + 4 * int64_t(TruncToInt(fort->crystal)) +
                int64_t(TruncToInt(fort->ore));
    v += TechValue(fort->techLevel) + CommandUnitValue(fort);
    ForEachFortUnit(fort, [&](const FortUnit* unit) {
        if (unit->type && !IsCommandUnit(unit) && !unit->removed) v += UnitValue(*unit->type);
    });
    // Only fortified hexes are priced; a plain present hex adds nothing. The price is the same for
    // each, so it is worked out once before the loop.
    const int64_t fortifiedValue = CostInPoints(HexCost(true, 0), HexCost(true, 1), HexCost(true, 2));
    for (const HexCell cell : fort->hexGrid)
        if ((cell & kHexPresent) && (cell & kHexFortified)) v += fortifiedValue;
    if (v < 0) return 0;
    return v > int64_t(UINT32_MAX) ? UINT32_MAX : uint32_t(v);
}

void UpdateStyleFromValue(Fort* fort) {
    if (IsNetworkGame()) return;
    const uint32_t v = ComputeFortValue(fort);
    int style = kStyleCount - 1;
    // The first limit that is not below the value wins: 250000 gives style 1, 250001 gives style
    // 2. Above 800000 no limit matches and the last style stays.
    for (int i = 0; i < kStyleCount - 1; ++i)
        if (v <= kStyleClassLimit[i]) {
            style = i;
            break;
        }
    // The style only rises here; a fortress that has lost value keeps the style it had.
    if (style > fort->style) fort->style = uint8_t(style);
}

void NormaliseResourceShares(Fort* fort) {
    // The weighted sum must be taken before the fields are overwritten. With the weights 4, 1 and
    // 9, 100 crystal, 200 ore and 100 rock make 400 + 200 + 900 = 1500, so the shares become
    // 0.267, 0.133 and 0.6.
    const float w = kCrystalWeight * fort->crystal + kOreWeight * fort->ore + kRockWeight * fort->rock;
    if (w != 0.0f) {
        fort->ore = fort->ore / w;
        fort->rock = kRockWeight * fort->rock / w;
        fort->crystal = kCrystalWeight * fort->crystal / w;
    } else {
        fort->crystal = fort->ore = fort->rock = 1.0f / 3.0f;
    }
}

void DistributeBudgetAfterLoad(Fort* fort) {
    const float sum = fort->crystal + fort->ore + fort->rock;
    // A sum near 1 is taken to mean that the fields already hold shares, and they are used
    // unchanged; other sums are treated as amounts and converted first.
    if (!(sum >= 0.9f && sum <= 1.1f)) NormaliseResourceShares(fort);
    const float crystalShare = fort->crystal, oreShare = fort->ore, rockShare = fort->rock;
    // Cleared before the value is taken, so that the shares are not priced as stocks. If the
    // fortress is already over its budget, the return below leaves all three at 0.
    fort->crystal = fort->ore = fort->rock = 0.0f;
    const int64_t remainder = int64_t(FortStyleBudget(fort)) - int64_t(ComputeFortValue(fort));
    if (remainder < 0) return;
    const float r = float(remainder);
    fort->ore = r * oreShare;
    // The share is one of points, so it is divided by the price of one unit of rock: of 90000
    // points, a rock share of 0.3 is 27000 points, or 3000 rock.
    fort->rock = r * rockShare / kRockWeight;
    fort->crystal = r * crystalShare / kCrystalWeight;
}

void RespendFortBudget(Fort* fort) {
    if (IsNetworkGame()) return;
    const float kept[3] = {fort->crystal, fort->ore, fort->rock};
    // The stocks are set aside so that the tests below weigh only what is built; they come back
    // unchanged at the end.
    fort->crystal = fort->ore = fort->rock = 0.0f;
    const uint32_t budget = FortStyleBudget(fort);
    // Computes the value anew on each call, so every test sees what the step before it saved.
    auto over = [&] { return ComputeFortValue(fort) > budget; };
    // Each step runs once, and only while the value is over the budget, so
    // the sequence always ends.
    while (over() && fort->commandUnit && fort->commandUnit->type &&
           fort->commandUnit->type->unitClass > kSmallestCommandClass)
        if (!DowngradeCommandUnit(fort)) break;
    while (over() && fort->techLevel > 1.0f) {
        fort->techLevel = fort->techLevel - 1.0f < 1.0f ? 1.0f : fort->techLevel - 1.0f;
        ForEachFortUnit(fort, [&](FortUnit* unit) {
            // Units up to one level above the new tech level stay: when it falls from 5 to 4,
            // types above 5 go and those of level 5 remain.
            if (unit->type && !IsCommandUnit(unit) && unit->type->techLevel > fort->techLevel + 1.0f) MarkRemoved(unit);
        });
    }
    ForEachFortUnit(fort, [&](FortUnit* unit) {
        // The budget is tested again before each unit, so removal stops as soon as the value fits,
        // and the order of the walk decides which units are lost.
        if (over() && unit->type && !IsCommandUnit(unit) && !unit->removed) MarkRemoved(unit);
    });
    if (over()) fort->style = 0;
    fort->crystal = kept[0];
    fort->ore = kept[1];
    fort->rock = kept[2];
}

namespace {

bool DestroyOuterHex(Fort* fort, HexPos pos) {
    if (pos.IsCore() || !fort->IsHexPresent(pos)) return false;
    const HexCell cell = fort->Cell(pos);
    if (CanPlaceHex(fort, pos, 0, 0, 0, 1, 1) != kPlaceRemovable) return false;
    if (fort->UnitAt(pos) || (cell & kHexFortified)) return false;
    // The low six bits of the neighbour mask pick the hex's shape; a hex whose shape is marked as
    // splitting is kept.
    if (HexNeighbourShape[fort->neighbourMask[pos.Index()] & 63] & kShapeSplits) return false;
    fort->CraterFortHex(pos, 0);
    return true;
}

}  // namespace

void DestroyOuterHexes(Fort* fort) {
    int removed;
    // A hex passed over earlier may become removable once others are gone, so the sweeps repeat
    // until one removes nothing. Each repeat needs at least one removal, so the loop ends.
    do {
        removed = 0;
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 16; ++x) removed += DestroyOuterHex(fort, {x, y});
        // The four loops each take a quarter of the grid, starting at its outer corner. The
        // unsigned counters that run down stop at 15 and so never pass below 0.
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 31; x >= 16; --x) removed += DestroyOuterHex(fort, {x, y});
        for (uint32_t y = 31; y >= 16; --y)
            for (uint32_t x = 31; x >= 16; --x) removed += DestroyOuterHex(fort, {x, y});
        for (uint32_t y = 31; y >= 16; --y)
            for (uint32_t x = 0; x < 16; ++x) removed += DestroyOuterHex(fort, {x, y});
    } while (removed > 0);
}

}  // namespace velmora
