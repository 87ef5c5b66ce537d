#include "fort/repair_alarm.h"

#include "platform/debug/call_trace.h"

namespace velmora {

void UpdateRepairAlarm(Fort* fort) { TraceCall("UpdateRepairAlarm", fort); }

}  // namespace velmora
