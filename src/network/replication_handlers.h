// The handlers of the object state updates (8), the chat line (9) and the
// file transfer (50-53), for the game's handler table: one call adds their
// entries (each replacing an entry of the same key).
#pragma once

namespace velmora {

class HandlerList;

void AddReplicationHandlers(HandlerList* list);

}  // namespace velmora
