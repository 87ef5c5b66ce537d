#include "network/replication_handlers.h"

#include "network/file_transfer.h"
#include "network/handler_list.h"
#include "network/object_state_handler.h"
#include "network/wire_type_table.h"

namespace velmora {

void AddReplicationHandlers(HandlerList* list) {
    if (!list) return;
    list->Add(GetWireType(8), MakeObjectStateHandler);
    for (MessageIndex i = 50; i <= 53; ++i) list->Add(GetWireType(i), MakeFileTransferHandler);
}

}  // namespace velmora
