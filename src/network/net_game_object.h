// The network game object: the own player row, the per-row NetId counters
// and the id -> object map (the session itself cannot be opened yet).
#pragma once

#include <cstdint>

#include "network/net_object_map.h"

namespace velmora {

class NetGame {
public:
    NetGame() {
        for (int32_t row = 0; row < kNetRowCount; ++row) idCounters[row] = (uint32_t(row) << kNetIdRowShift) + 1;
    }

    int32_t ownRow = 0;
    uint32_t idCounters[kNetRowCount] = {};
    NetObjectMap objects;
};

}  // namespace velmora
