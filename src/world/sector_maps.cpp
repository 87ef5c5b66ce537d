#include "world/sector_maps.h"

#include "platform/debug/call_trace.h"

namespace velmora {

void BuildSectorMaps() { TraceCall("BuildSectorMaps"); }

}  // namespace velmora
