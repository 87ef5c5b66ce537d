// The fortress routines of the game loop kept beside the tick: the reset
// with its trace, and the release of a moving-object pool.
#include "fort/fort.h"
#include "fort/fort_mesh.h"
#include "game/grow_array_holder.h"
#include "platform/debug/call_trace.h"

namespace velmora {

Fort* ResetFort(Fort* fort) {
    TraceCall("ResetFort", fort);
    return fort ? fort->ResetFort() : nullptr;
}

void FreeMovingObjectPool(GrowArrayHolder* holder) {
    if (!holder || !holder->owner) return;
    for (int32_t i = 0; i < holder->Count(); ++i) delete holder->At<MovingObject>(i);
}

}  // namespace velmora
