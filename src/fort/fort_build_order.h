// One planned unit of a fortress's build queue: what to build where, and
// what the lost unit it replaces had (its settings, targets and extras),
// handed to the rebuilt unit.
#pragma once

#include <cstdint>

namespace velmora {

struct UnitType;
class MenuTreeItem;

inline constexpr int kBuildOrderTargetCount = 8;
inline constexpr int kBuildOrderExtraCount = 4;

// Order flags set by the fit test of the queue.
enum BuildOrderFlag : uint32_t {
    kOrderCellFits = 0x1,      // a footprint cell passes the cell test
    kOrderCellOccupied = 0x2,  // a footprint cell carries a unit
};

struct FortBuildOrder {
    const UnitType* type = nullptr;
    uint32_t flags = 0;
    int32_t facing = 0;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t lastAttemptTime = 0;       // game ms
    // The lost unit's target-search mode, unit flags and one more word.
    uint32_t settings[3] = {};
    void* targets[kBuildOrderTargetCount] = {};
    uint32_t extras[kBuildOrderExtraCount] = {};
    // The order's entry in the player's selection tree (owned), or none.
    MenuTreeItem* marker = nullptr;
};

}  // namespace velmora
