// Waits: ops 89-93 set the wake tick and move on.
#include "fort/fort.h"
#include "platform/base/trunc_to_int.h"
#include "script/script_clock.h"
#include "script/script_step.h"

namespace velmora {

void RunWaitOp(ScriptStep& s) {
    ScriptVM& vm = s.vm;
    switch (s.op) {
    case 89: vm.wakeTick = ScriptTickNow() + uint32_t(int32_t(s.I8(1))); return;
    case 90: vm.wakeTick = ScriptTickNow() + uint32_t(int32_t(s.I16(1))); return;
    case 91: vm.wakeTick = ScriptTickNow() + uint32_t(TruncToInt(s.F32(1))); return;
    // This one counts from the frame's first tick: the tick index is left out.
    case 92: vm.wakeTick = ScriptTickCounter() + uint32_t(TruncToInt(s.Var(1))); return;
    case 93:
        if (vm.currentFort) vm.wakeTick = ScriptTickNow() + uint32_t(vm.currentFort->ai.period);
        return;
    default: return;
    }
}

}  // namespace velmora
