#include "game/camera_requests.h"

#include "platform/debug/call_trace.h"

namespace velmora {

int32_t RequestedViewMode = 0;
int32_t RequestedViewSizeStep = 0;
int32_t CameraCommandMode = 0;
int32_t FortifiedHexToggle = 0;
int32_t PlayerResetPending = 0;

void ResetPlayerFortIfPending() {
    if (!PlayerResetPending) return;
    TraceCall("ResetPlayerFortIfPending");
    PlayerResetPending = 0;
}

}  // namespace velmora
