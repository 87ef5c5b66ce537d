#include "network/replication_handlers.h"

#include "network/game_message_table.h"
#include "network/handler_list.h"
#include "network/wire_type_table.h"

namespace velmora {

void AddReplicationHandlers(HandlerList* list) {
    if (!list) return;
    // The game table's own factories, so both lists make the same handlers.
    list->Add(GetWireType(8), GameHandlerFactory(8));
    for (MessageIndex i = 50; i <= 53; ++i) list->Add(GetWireType(i), GameHandlerFactory(i));
}

}  // namespace velmora
