// The REPAIR button's service: counts the armed and damaged units of the
// player's fortress and sounds the repair alert when the repairs are done.
// Least version until the fortress's repair bookkeeping is built: the call
// is recorded.
#pragma once

namespace velmora {

struct Fort;

void UpdateRepairAlarm(Fort* fort);

}  // namespace velmora
