// The handlers of the game messages: one factory per message index, the
// indices of one family sharing one factory (so one object per session).
// Slots without a handler are null.
#pragma once

#include "network/handler_list.h"
#include "network/message_index.h"
#include "network/net_message_handler.h"

namespace velmora {

NetHandlerFactory GameHandlerFactory(MessageIndex index);
// Adds an entry for every game message index whose slot has a factory.
void AddGameMessageHandlers(HandlerList* list);
// A fresh list with the game's handlers (for a new session).
HandlerList* MakeGameHandlerList();

// The index of a received wire byte (-1 for none).
MessageIndex WireIndex(uint32_t wireType);

}  // namespace velmora
