// The network game object: the own player row, the per-row NetId counters
// and the id -> object map (the session itself cannot be opened yet).
#pragma once

#include <cstdint>

#include "network/net_object_map.h"

namespace velmora {

class NetGame {
public:
    int32_t ownRow = 0;
    NetIdCounters idCounters;
    NetObjectMap objects;
};

}  // namespace velmora
