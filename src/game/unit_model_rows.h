// The model rows of the 126 unit types and the 64 effect models: which file
// each model slot loads, whether it loads at the start of a game, its model
// class and its alpha. Each table ends with a row without a name.
#pragma once

#include <cstdint>

namespace velmora {

struct UnitModelRow {
    uint32_t loadAtStart;
    uint32_t loadable;
    uint32_t modelClass;  // 0..3, kept in the loaded model
    float alpha;          // 1.0 opaque
    const char* fileName;
    uint32_t slot;
};

inline constexpr int kUnitModelRowCount = 126;
inline constexpr int kEffectModelRowCount = 64;

extern const UnitModelRow UnitModelRows[kUnitModelRowCount + 1];
extern const UnitModelRow EffectModelRows[kEffectModelRowCount + 1];

}  // namespace velmora
