// The per-variant records of the family-A weapon cycle: which model parts
// it sets at start, raises, fires from, sets after firing and returns,
// with their values. Values are in model units (1000 stands for 1.0 on an
// ordinary model): each is multiplied by the model scale when used and
// limited to at most 1.0.
#pragma once

#include <cstdint>

namespace velmora {

inline constexpr int kActionVariantACount = 34;
inline constexpr int kActionPartLimit = 16;         // part numbers 0..16
inline constexpr int kActionLaunchPointLimit = 7;   // launch points 0..7

// One moving part's phase: its start value, lower and upper limits and
// final value.
struct ActionPartPhase {
    float start;
    float lower;
    float upper;
    float final;
};

struct ActionVariantARecord {
    int8_t startParts[2];      // set once at start (-1 none)
    int8_t raiseParts[2];
    int8_t launchPoints[2];    // -1 none
    int8_t afterFireParts[2];
    int8_t returnParts[2];
    float startValues[2];
    ActionPartPhase raise[2];
    float afterFireValues[2];
    ActionPartPhase back[2];   // the return phase
};

// The records as built in; the weapon cycle may rewrite variant 15's
// record while the game runs (its barrel swap).
extern const ActionVariantARecord kActionVariantADefaults[kActionVariantACount];
extern ActionVariantARecord ActionVariantA[kActionVariantACount];
// Puts every record back to its built-in values (game start).
void ResetActionVariantA();

}  // namespace velmora
