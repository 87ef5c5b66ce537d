// The game's network session in a peer program.
#pragma once

#include "network/net_session.h"

namespace velmora::test {

// Whether the service itself lists every player of the session's table (a
// client hears of the others through the service a moment after the
// table).
bool ServiceKnowsTable(NetSession* s);

}  // namespace velmora::test
