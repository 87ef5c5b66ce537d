#include "fort/fort_budget.h"

#include "fort/fort.h"
#include "fort/fort_file.h"
#include "fort/fort_tuning_values.h"
#include "network/net_game.h"
#include "platform/base/trunc_to_int.h"

namespace velmora {

uint32_t ComputeFortValue(const Fort* fort) {
    int64_t v = ValuePoints(fort->crystal, fort->ore, fort->rock);
    v += TechLevelCost(TruncToInt(fort->techLevel));
    const uint32_t fortified = ValuePoints(HexCost(true, 0), HexCost(true, 1), HexCost(true, 2));
    for (const HexCell cell : fort->hexGrid)
        if ((cell & kHexPresent) && (cell & kHexFortified)) v += fortified;
    return v > int64_t(UINT32_MAX) ? UINT32_MAX : uint32_t(v);
}

void UpdateStyleFromValue(Fort* fort) {
    if (TheNetGame) return;
    const uint32_t v = ComputeFortValue(fort);
    const uint8_t style = v <= 200000 ? 0 : v <= 250000 ? 1 : v <= 300000 ? 2 : v <= 360000 ? 3 : v > 800000 ? 5 : 4;
    if (style > fort->style) fort->style = style;
}

void NormaliseResourceShares(Fort* fort) {
    const float w = 4.0f * fort->crystal + fort->ore + 9.0f * fort->rock;
    if (w != 0.0f) {
        fort->crystal = 4.0f * fort->crystal / w;
        fort->ore = fort->ore / w;
        fort->rock = 9.0f * fort->rock / w;
    } else {
        fort->crystal = fort->ore = fort->rock = 1.0f / 3.0f;
    }
}

void DistributeBudgetAfterLoad(Fort* fort) {
    const float sum = fort->crystal + fort->ore + fort->rock;
    if (!(sum >= 0.9f && sum <= 1.1f)) NormaliseResourceShares(fort);
    const float shares[3] = {fort->crystal, fort->ore, fort->rock};
    fort->crystal = fort->ore = fort->rock = 0.0f;
    const int64_t left = int64_t(FortStyleBudgetOf(fort->style)) - int64_t(ComputeFortValue(fort));
    if (left < 0) return;
    fort->crystal = float(left) * shares[0] / 4.0f;
    fort->ore = float(left) * shares[1];
    fort->rock = float(left) * shares[2] / 9.0f;
}

}  // namespace velmora
