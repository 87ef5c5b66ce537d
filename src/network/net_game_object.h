// The network game object: the own player row, the per-row NetId counters
// and the id -> object map (the session itself cannot be opened yet).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "network/net_game_links.h"
#include "network/net_object_map.h"
#include "network/net_object_registry.h"

namespace velmora {

class NetGame {
public:
    int32_t ownRow = 0;
    NetIdCounters idCounters;
    NetObjectMap objects;
    // The session the game runs over (not owned here) and its registry.
    NetSession* session = nullptr;
    std::unique_ptr<NetObjectRegistry> registry;
    WorldSelection world;
    uint32_t state = 0;
    uint8_t readyRows[4] = {};
    std::string console;
};

}  // namespace velmora
