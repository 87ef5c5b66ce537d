#include "fort/fort.h"
#include "platform/debug/call_trace.h"

namespace velmora {

// Least version until the fortress design file is written: nothing is
// written and the call reports failure.
int SaveFortFile(Fort* fort, const char*) {
    TraceCall("SaveFortFile", fort);
    return 0;
}

}  // namespace velmora
