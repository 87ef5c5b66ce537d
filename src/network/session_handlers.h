// The session's own message handlers: the service's system messages (a
// player joined or left, the session was lost), the acknowledgements, the
// keep-alive ping and the player table's messages.
#pragma once

#include "network/net_message_handler.h"

namespace velmora {

class NetSession;

// Registers them in the session's handler list (each replacing an entry
// with the same key).
void AddSessionHandlers(NetSession* session);

NetMessageHandler* MakeSystemMessageHandler();
NetMessageHandler* MakeIgnoredMessageHandler();
NetMessageHandler* MakePlayerTableHandler();
NetMessageHandler* MakeAckHandler();
NetMessageHandler* MakeKeepAliveHandler();

// The service's system message that only needs accepting.
inline constexpr uint32_t kIgnoredSystemType = 0x484B;

}  // namespace velmora
