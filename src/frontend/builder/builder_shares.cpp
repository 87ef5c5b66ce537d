/*
 * Keeps the three resource shares in balance and turns the remaining points into starting amounts.
 * MoveShare changes only the shares and the modified flag, so RecomputeStartingAmounts has to run
 * afterwards for the amounts to match.
 */
#include "frontend/builder/builder_shares.h"

#include <algorithm>

#include "fort/fort_builder.h"
#include "frontend/builder/builder_tables.h"

namespace velmora {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float& ShareOf(FortBuilder& b, Share s) {
    return s == Share::Rock ? b.rockShare : s == Share::Crystal ? b.crystalShare : b.oreShare;
}

}  // namespace

bool MoveShare(FortBuilder& b, Share share, float delta) {
    float& chosen = ShareOf(b, share);
    if (delta == 0.0f || (delta > 0.0f && chosen >= 1.0f) || (delta < 0.0f && chosen <= 0.0f)) return false;
    // Trims the step to the room left: raising a share of 0.95 by 0.1 moves only 0.05.
    const float moved = delta > 0.0f ? std::min(delta, 1.0f - chosen) : -std::min(-delta, chosen);
    chosen += moved;
    float* others[2];
    int n = 0;
    for (Share s : {Share::Rock, Share::Crystal, Share::Ore})
        if (s != share) others[n++] = &ShareOf(b, s);
    // Each of the others gives (or takes) half; what one cannot, the other does.
    float a = *others[0] - moved * 0.5f, c = *others[1] - moved * 0.5f;
    // With the others at 0.04 and 0.46, a move of 0.1 first gives -0.01 and 0.41; the shortfall
    // passes across, leaving 0 and 0.40, so the total is kept.
    if (a < 0.0f) c += a, a = 0.0f;
    if (c < 0.0f) a += c, c = 0.0f;
    if (a > 1.0f) c += a - 1.0f, a = 1.0f;
    if (c > 1.0f) a += c - 1.0f, c = 1.0f;
    *others[0] = Clamp01(a);
    *others[1] = Clamp01(c);
    b.modified = 1;
    return true;
}

float ShareStepForHeldFrames(int32_t frames) {
    if (frames > 25) return 0.1f;
    if (frames > 20) return 0.05f;
    if (frames > 15) return 0.02f;
    return frames > 0 ? 0.01f : 0.0f;
}

void RecomputeStartingAmounts(FortBuilder& b) {
    b.rockShare = Clamp01(b.rockShare);
    b.crystalShare = Clamp01(b.crystalShare);
    // Ore absorbs any rounding drift, and becomes 0 if rock and crystal together exceed 1.
    b.oreShare = Clamp01(1.0f - b.rockShare - b.crystalShare);
    // An overspent budget counts as zero points, so no amount goes negative.
    const float points = float(std::max(b.budget, 0));
    b.rock = b.rockShare * points / kRockPrice;
    b.ore = b.oreShare * points / kOrePrice;
    b.crystal = b.crystalShare * points / kCrystalPrice;
}

}  // namespace velmora
