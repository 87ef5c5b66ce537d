// The repair command of the player's fortress (the R key).
//
// Least version until the fortress's repair marks are built: the call is
// traced and changes nothing.
#pragma once

namespace velmora {

struct Fort;

// Looks at the fortress's selected and damaged units and changes their
// repair marks.
void UpdateRepairAlarm(Fort* fort);

}  // namespace velmora
