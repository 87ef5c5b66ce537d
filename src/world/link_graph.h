// The link-point navigation graph of a world.
//
// Least version until the graph is built: its tables stay empty.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora {

struct LinkGraphTables {
    std::vector<uint8_t> nextHop;
    std::vector<float> distance;
    bool Empty() const { return nextHop.empty(); }
};

extern LinkGraphTables LinkGraph;

void BuildLinkGraph();
void FreeLinkGraph();

}  // namespace velmora
