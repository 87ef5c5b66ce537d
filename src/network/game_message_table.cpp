/*
 * Maps game message indices to the factories of their handlers and feeds those pairs to a
 * session's handler list. The table fills itself on first use, and GameHandlerFactory is the
 * bounded way into it. Entries are listed under the wire type of their index; WireIndex goes the
 * other way, for handlers that serve several indices.
 */
#include "network/game_message_table.h"

#include "network/fort_event_layout.h"
#include "network/game_message_handlers.h"
#include "network/camera_focus.h"
#include "network/chat_message.h"
#include "network/file_transfer.h"
#include "network/fort_notices.h"
#include "network/object_state_handler.h"
#include "network/setup_messages.h"
#include "network/structure_notices.h"
#include "network/world_object_messages.h"
#include "network/wire_type_table.h"

namespace velmora {

namespace {

// The factories by index; the session's own (0..7) never appear here.
NetHandlerFactory* Factories() {
    // Slots left unassigned stay null, which is how callers tell that an index has no handler
    // here.
    static NetHandlerFactory table[kMessageIndexCount] = {};
    static bool filled = false;
    if (!filled) {
        filled = true;
        for (MessageIndex i = kFortAnnounceIndex; i < kMessageIndexCount; ++i)
            if (IsFortEventIndex(i)) table[i] = MakeFortEventHandler;
        for (MessageIndex i = 60; i <= 63; ++i) table[i] = MakeStatHandler;
        table[55] = table[56] = MakeSetupHandler;
        table[57] = MakeSetupTextHandler;
        table[58] = MakeSetupFlagHandler;
        table[59] = MakeReadyHandler;
        table[64] = MakeHealthStateHandler;
        table[69] = MakeGateStateHandler;
        table[65] = table[66] = MakeHealthDamageHandler;
        table[67] = MakeStructureStateHandler;
        table[68] = MakeStructureEventHandler;
        table[70] = MakeGameEndHandler;
        table[54] = MakeScriptMessageHandler;
        table[13] = MakeStructureNoticeHandler;
        for (MessageIndex i = 16; i <= 19; ++i) table[i] = MakeFortNoticeHandler;
        table[14] = MakeCameraFocusHandler;
        table[15] = MakeSoundHandler;
        table[10] = MakeWorldSelectionHandler;
        table[11] = MakeGameStateHandler;
        table[12] = MakeReadyCheckHandler;
        table[8] = MakeObjectStateHandler;
        for (MessageIndex i = 50; i <= 53; ++i) table[i] = MakeFileTransferHandler;
        table[9] = MakeChatHandler;
    }
    return table;
}

}  // namespace

// An index outside the game's range gives null, so a -1 from WireIndex does not reach the array.
NetHandlerFactory GameHandlerFactory(MessageIndex index) {
    return index >= kFirstGameIndex && index < kMessageIndexCount ? Factories()[index] : nullptr;
}

// Running this on a list that already has these keys adds no duplicates, but HandlerList::Add then
// deletes the handler objects of the replaced entries.
void AddGameMessageHandlers(HandlerList* list) {
    if (!list) return;
    for (MessageIndex i = kFirstGameIndex; i < kMessageIndexCount; ++i)
        if (NetHandlerFactory f = GameHandlerFactory(i)) list->Add(GetWireType(i), f);
}

HandlerList* MakeGameHandlerList() {
    auto* list = new HandlerList;
    AddGameMessageHandlers(list);
    return list;
}

// Only the low seven bits count, so 0x85 and 0x05 give the same index.
MessageIndex WireIndex(uint32_t wireType) { return WireTypeTable::Shared().IndexOf(uint8_t(wireType & 0x7F)); }

}  // namespace velmora
