#include "network/load_pump.h"

#include "platform/debug/call_trace.h"

namespace velmora {

namespace {
// One pump for the program's one network game.
int32_t g_running = 0;
}  // namespace

void StartLoadPump(NetGame* game) {
    TraceCall("StartLoadPump", game);
    g_running = 1;
}

void StopLoadPump(NetGame* game) {
    TraceCall("StopLoadPump", game);
    g_running = 0;
}

int32_t LoadPumpRunning() { return g_running; }

}  // namespace velmora
