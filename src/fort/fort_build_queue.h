// The build queue of a computer-controlled fortress, run once per tick.
//
// Least version until the queue is built: nothing is queued.
#pragma once

namespace velmora {

struct Fort;

void ProcessBuildQueue(Fort* fort);

}  // namespace velmora
