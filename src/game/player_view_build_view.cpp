// Least version of leaving the build view until the camera's build view is
// built: the view just stops being in it.
#include "game/player_view.h"

#include "platform/debug/call_trace.h"

namespace velmora {

void PlayerView::LeaveBuildView() {
    TraceCall("PlayerView::LeaveBuildView", this);
    buildMode = 0;
}

}  // namespace velmora
