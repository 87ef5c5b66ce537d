// The fortress routines of the game loop that are still least versions:
// the fortress collision reports its call.
#include "fort/fort.h"
#include "fort/fort_mesh.h"
#include "game/grow_array_holder.h"
#include "platform/debug/call_trace.h"

namespace velmora {

Fort* ResetFort(Fort* fort) {
    TraceCall("ResetFort", fort);
    return fort ? fort->ResetFort() : nullptr;
}

void CheckFortressCollisions() { TraceCall("CheckFortressCollisions"); }

void FreeMovingObjectPool(GrowArrayHolder* holder) {
    if (!holder || !holder->owner) return;
    for (int32_t i = 0; i < holder->Count(); ++i) delete holder->At<MovingObject>(i);
}

}  // namespace velmora
