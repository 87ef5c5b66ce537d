#include "world/link_graph.h"

#include "platform/debug/call_trace.h"

namespace velmora {

LinkGraphTables LinkGraph;

void BuildLinkGraph() { TraceCall("BuildLinkGraph"); }

void FreeLinkGraph() { LinkGraph = LinkGraphTables{}; }

}  // namespace velmora
