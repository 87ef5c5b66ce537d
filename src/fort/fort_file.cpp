#include "fort/fort_file.h"

#include <cstring>

#include "fort/fort.h"
#include "fort/fort_balance.h"
#include "fort/fort_tuning_values.h"

namespace velmora {

namespace {
constexpr int kMaxDesigns = 16;
// The designs known by name (stand-in for the design files on disk).
const FortDesign* g_designs[kMaxDesigns] = {};
}  // namespace

void RegisterFortDesign(const FortDesign* design) {
    if (!design || !design->name) return;
    for (const FortDesign*& slot : g_designs)
        if (!slot || std::strcmp(slot->name, design->name) == 0) {
            slot = design;
            return;
        }
}

void ClearFortDesigns() {
    for (const FortDesign*& slot : g_designs) slot = nullptr;
}

int LoadFortFile(Fort* fort, const FortSpec& spec) {
    if (!fort || !spec.designName) return 0;
    const FortDesign* design = nullptr;
    for (const FortDesign* d : g_designs)
        if (d && std::strcmp(d->name, spec.designName) == 0) design = d;
    if (!design) return 0;
    fort->techLevel = design->techLevel;
    fort->mass = 10.0f;
    fort->hexCost[0] = fort->hexCost[1] = fort->hexCost[2] = 0.0f;
    for (int i = 0; i < kFortCellCount; ++i) {
        const int kind = design->cellKinds[i];
        if (kind != 2 && kind != 3) continue;
        const bool fortified = kind == 3;
        fort->hexGrid[i] = kHexPresent | (fortified ? kHexFortified : 0u) | FullHexHitPoints(fortified);
        fort->mass += HexMass(fortified);
        for (int r = 0; r < 3; ++r) fort->hexCost[r] += HexCost(fortified, r);
        if (fortified) fort->SpawnEffectAtHex(HexPos{uint32_t(i / 32), uint32_t(i % 32)}, 91);
    }
    UpdateFortMass(fort);
    return 1;
}

}  // namespace velmora
