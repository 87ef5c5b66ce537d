// What the set-up says of a slot whose mission fortress the battle would
// not field: a word in the slot's class control (where a fielded fortress
// names its class), and the refusal of a start with such a fortress.
#pragma once

#include "fort/battle_design.h"

namespace velmora {

class SetupScreen;

// The word for the class control: "" for DesignFault::None.
const char* SetupFortFaultLabel(DesignFault fault);
// What the fault says of the file, after its name ("green.for is damaged").
const char* SetupFortFaultWords(DesignFault fault);
// Whether slot k shows its mission fortress's fault: the slot takes the
// mission's fortress and is left without one because of it.
bool SetupSlotShowsFault(const SetupScreen& screen, int k);

}  // namespace velmora
