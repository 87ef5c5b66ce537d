// Level-of-detail distances: four rows of {near, middle, far} thresholds in
// three distance sets (base, base x second factor, base x first factor), and
// the pick of a level 2 (finest) .. 0 (coarsest) or -1 (not drawn) from a
// squared distance.
#pragma once

#include <cstdint>

namespace velmora {

constexpr int kLodRowCount = 4;
constexpr int kLodSetCount = 3;

class LodObject {
public:
    LodObject();

    // Set 0 = base, set 1 = base x second, set 2 = base x first; the largest
    // base distance is kept; then SetScale(1). Returns 1.
    int32_t Init(const float base[kLodRowCount * 3], float firstFactor, float secondFactor);
    // Makes distance set 0..2 active and recomputes the thresholds with scale
    // 1 (a set outside 0..2 is taken as 0). Returns 1.
    int32_t SelectDetailSet(int32_t set);
    // The name the options code knows it by.
    int32_t SetModel(int32_t set) { return SelectDetailSet(set); }
    // Rows 0..2: near and middle scaled, far left as it is; row 3 unscaled.
    void SetScale(float scale);
    // -1 beyond the row's far limit, else 2 below near, 1 up to middle, 0
    // beyond (a distance equal to a threshold does not step down).
    int32_t PickLevel(int32_t row, float distanceSq) const;

    int32_t set = 0;
    float thresholdsSq[kLodRowCount * 3] = {};
    float distances[kLodSetCount][kLodRowCount * 3] = {};
    int32_t topLevel = 2;
    float scale = 1.0f;
    float spareScale = 1.0f;
    float largestBase = 0.0f;
    float spare = 2000.0f;
    int32_t row3Override = -1;
};

// The scene's distance object. Global: set up at every game start, changed
// by the options screen and read by every model drawn.
extern LodObject SceneLod;
// 1: levels follow the distance; 0: ForcedLodIndex and ForcedLodVariant.
extern uint8_t LodByDistance;
extern int32_t ForcedLodIndex;
extern int32_t ForcedLodVariant;

// The LOD index of a level for a model with lodCount levels: -1 and 0 stay;
// levels 1 and 2 by the table {1: 0 0, 2: 0 1, 3: 1 2}; with more than three
// levels, 2 -> lodCount - 1 and 1 -> lodCount - 2. Never outside
// -1..lodCount - 1 (0 for a model without levels).
int32_t LodLevelMap(int32_t level, int32_t lodCount);

}  // namespace velmora
