#include "fort/fort_build_queue.h"

namespace velmora {

void ProcessBuildQueue(Fort*) {}

}  // namespace velmora
