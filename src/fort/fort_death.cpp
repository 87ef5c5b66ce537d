#include "fort/fort_death.h"

#include "fort/fort.h"
#include "platform/debug/call_trace.h"

namespace velmora {

void RunFortDeath(Fort*) {}
void UpdateSelfDestruct(Fort*) {}

void BeginFortDeath(Fort* fort, uint8_t attacker) {
    TraceCall("BeginFortDeath", fort);
    if (fort) fort->NoteAttacker(attacker);
}

}  // namespace velmora
