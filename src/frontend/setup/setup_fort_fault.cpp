/*
 * Turns a design fault into a short label or a phrase, and decides whether a slot shows its fault
 * at all.
 */
#include "frontend/setup/setup_fort_fault.h"

#include "frontend/setup/setup_screen.h"

namespace velmora {

const char* SetupFortFaultLabel(DesignFault fault) {
    switch (fault) {
    case DesignFault::Unreadable: return "UNREADABLE";
    case DesignFault::NoUnits: return "NO UNITS";
    case DesignFault::Damaged: return "DAMAGED";
    case DesignFault::None: break;
    }
    return "";
}

const char* SetupFortFaultWords(DesignFault fault) {
    switch (fault) {
    case DesignFault::Unreadable: return "cannot be read";
    case DesignFault::NoUnits: return "holds no units";
    case DesignFault::Damaged: return "is damaged";
    case DesignFault::None: break;
    }
    return "";
}

bool SetupSlotShowsFault(const SetupScreen& screen, int k) {
    if (!SetupSlotIndex(k)) return false;
    const SetupSlotState& st = screen.slots[k];
    // All three must hold: a fault may stay in the slot after another choice is made or the record
    // has a class again, and is then not shown.
    return st.fault != DesignFault::None && st.choice == kFortChoiceDefault &&
           screen.chosen[k].kind == kSetupClassNone;
}

}  // namespace velmora
