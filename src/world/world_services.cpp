#include "world/world_services.h"

#include "platform/debug/call_trace.h"

namespace velmora {

std::vector<JumpGate*> JumpGates;

void JumpGate::ResetState() { TraceCall("JumpGate::ResetState", this); }
void JumpGate::Update() { TraceCall("JumpGate::Update", this); }

void CheckFortressWorldCollisions() { TraceCall("CheckFortressWorldCollisions"); }
void SetUpWorldLayers() {
    TraceCall("SetUpWorldLayers");
    InitWorld();
}
void DeletePerFrameObjects() {}

}  // namespace velmora
