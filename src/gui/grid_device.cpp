/*
 * Records page openings in the call trace, under a separate label for options.
 */
#include "gui/grid_device.h"

#include "platform/debug/call_trace.h"

namespace velmora {

void OpenGridDevicePage(int32_t page) { TraceCall(page == kGridDeviceOptionsPage ? "OpenGridDevicePage:options" : "OpenGridDevicePage"); }

}  // namespace velmora
