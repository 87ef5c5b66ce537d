// A recorder of calls that tests follow.
//
// A routine reports its name (and the object it works on) here, so that a
// test can check the order in which the game drives its neighbours, or
// that a failure took the path it should.
// Without an installed sink a report costs one test of a pointer.
#pragma once

namespace velmora {

using CallTraceSink = void (*)(const char* routine, const void* object);

// Installs the sink (null removes it).
void SetCallTraceSink(CallTraceSink sink);
void TraceCall(const char* routine, const void* object = nullptr);

}  // namespace velmora
