/*
 * Handles the messages that keep a session running: players coming and going, the player table,
 * acknowledgements and keep-alive pings. AddSessionHandlers registers a factory for each message
 * type, and the handlers pass what they read to the session and its PlayerTable. The host changes
 * the table and broadcasts it, while a client takes the host's copy. Handlers return 0 for a
 * message they refuse; 1 can also mean that it was accepted but changed nothing.
 */
#include "network/session_handlers.h"

#include <cstring>

#include "host/net/system_messages.h"
#include "network/net_session.h"
#include "network/player_table_messages.h"
#include "network/wire_framing.h"
#include "network/wire_type_table.h"
#include "platform/base/byte_io.h"
#include "platform/base/trace.h"

namespace velmora {

namespace {

// The service's messages about players. The host keeps the table and tells
// the others; a client learns its table from the host and only notices the
// host itself going.
class SystemMessageHandler final : public NetMessageHandler {
public:
    int Handle(NetSession* session, const uint32_t*, const uint32_t*, uint32_t, const uint8_t* data,
               size_t length) override {
        SystemMessage m;
        if (!ReadSystemMessage(data, length, &m)) return 0;
        PlayerTable& players = session->Players();
        if (session->IsHost()) {
            if (m.type == DPSYS_CREATEPLAYERORGROUP && m.playerType == DPPLAYERTYPE_PLAYER) {
                // A create message for a known id adds no second row, but the table is broadcast
                // all the same.
                if (players.FindById(m.id) < 0) players.AddPlayer(m.id, m.shortName.c_str());
                players.BroadcastTable();
            } else if (m.type == DPSYS_DESTROYPLAYERORGROUP && m.playerType == DPPLAYERTYPE_PLAYER) {
                const int32_t row = players.FindById(m.id);
                // The row has to be looked up and its queue dropped before RemovePlayer, since
                // afterwards the id no longer leads to the row.
                if (row >= 0) session->DropQueued(row);
                players.RemovePlayer(m.id);
                players.BroadcastTable();
            } else if (m.type == DPSYS_SESSIONLOST) {
                players.SessionLost();
                players.BroadcastTable();
            }
            // The host accepts every readable system message, including types it does nothing
            // about.
            return 1;
        }
        // Row 0 is the host's. When another player leaves, a client changes nothing here and waits
        // for the host's next table.
        if (m.type == DPSYS_DESTROYPLAYERORGROUP && m.playerType == DPPLAYERTYPE_PLAYER &&
            players.FindById(m.id) == 0) {
            session->DropQueued(0);
            players.RemovePlayer(m.id);
        } else if (m.type == DPSYS_SESSIONLOST) {
            players.SessionLost();
        }
        return 1;
    }
};

class IgnoredMessageHandler final : public NetMessageHandler {
public:
    int Handle(NetSession*, const uint32_t*, const uint32_t*, uint32_t, const uint8_t*, size_t) override {
        return 1;
    }
};

// Messages 5, 6 and 7. The host takes a client's row data and name (only for
// the client's own row) and broadcasts the table; a client takes the host's
// table. Each kind is ignored when its version is older than the last taken.
class PlayerTableHandler final : public NetMessageHandler {
public:
    int Handle(NetSession* session, const uint32_t* from, const uint32_t*, uint32_t wireType, const uint8_t* data,
               size_t length) override {
        PlayerTable& players = session->Players();
        // One class serves three message types, so the wire type is turned back into its index to
        // tell them apart. The handler itself holds no state; the versions are kept in the
        // PlayerTable.
        const int32_t index = WireTypeTable::Shared().IndexOf(uint8_t(wireType));
        if (index == kPlayerTableIndex) {
            PlayerTableMessage m;
            if (session->IsHost() || !ReadPlayerTableMessage(data, length, &m)) return 0;
            const uint32_t hostId = players.IdOfRow(0);
            // An id of 0 means that row 0 is still unknown. Comparing then would refuse the very
            // table that fills the row.
            if (hostId && *from != hostId) {
                Trace("Player table from %u, not the host, refused.\n", *from);
                return 0;
            }
            // An outdated table is an ordinary result of late delivery, so it counts as handled
            // and is dropped without a trace.
            if (!players.AcceptTableVersion(m.version)) return 1;
            return players.SetTable(m.rows, m.rowCount, m.usedCount);
        }
        if (!session->IsHost()) return 0;
        const int32_t senderRow = players.FindById(*from);
        if (index == kPlayerDataIndex) {
            PlayerDataMessage m;
            if (!ReadPlayerDataMessage(data, length, &m)) return 0;
            // A player in row 2 who sends data for row 1 is refused here, before the version
            // check, so a refused message cannot affect the versions of somebody else's row.
            if (senderRow != m.row) {
                Trace("Row %u data from player %u refused.\n", m.row, *from);
                return 0;
            }
            // The index goes along with the row because names and data have separate versions: a
            // new name does not make waiting data look old.
            if (!players.AcceptRowVersion(index, m.row, m.version)) return 1;
            return players.SetPlayerData2(m.row, m.data0, m.data1);
        }
        if (index == kPlayerNameIndex) {
            PlayerNameMessage m;
            if (!ReadPlayerNameMessage(data, length, &m)) return 0;
            if (senderRow != m.row) {
                Trace("Row %u name from player %u refused.\n", m.row, *from);
                return 0;
            }
            if (!players.AcceptRowVersion(index, m.row, m.version)) return 1;
            return players.SetPlayerName(m.row, m.name);
        }
        return 0;
    }
};

// Takes both the single and the multiple acknowledgement; whatever is not the single kind is read
// as the multiple one. Each sequence number is removed together with the sender's id, because a
// number alone does not say which player confirmed it.
class AckHandler final : public NetMessageHandler {
public:
    int Handle(NetSession* session, const uint32_t* from, const uint32_t*, uint32_t wireType, const uint8_t* data,
               size_t length) override {
        // The readers want the whole message, type byte first.
        if (WireTypeTable::Shared().IndexOf(uint8_t(wireType)) == kAckIndex) {
            // data starts after the type byte, hence one less than the full size. The byte is put
            // back in front before ReadAck sees the message.
            if (length != kAckSize - 1) return 0;
            uint8_t message[kAckSize];
            message[0] = GetWireType(kAckIndex);
            std::memcpy(message + 1, data, length);
            uint32_t sequence = 0;
            if (!ReadAck(message, sizeof message, &sequence)) return 0;
            session->RemoveAcked(*from, sequence);
            return 1;
        }
        // The upper limit leaves room for the type byte in the buffer: at most kMultiAckCapacity -
        // 1 bytes are copied to message + 1.
        if (length < 2 || length > kMultiAckCapacity - 1) return 0;
        uint8_t message[kMultiAckCapacity];
        message[0] = GetWireType(kMultiAckIndex);
        std::memcpy(message + 1, data, length);
        if (!ReadMultiAck(message, length + 1, &numbers_)) return 0;
        for (uint32_t sequence : numbers_) session->RemoveAcked(*from, sequence);
        return 1;
    }

private:
    // Scratch space for ReadMultiAck; its contents mean nothing between two messages.
    std::vector<uint32_t> numbers_;
};

class KeepAliveHandler final : public NetMessageHandler {
public:
    int Handle(NetSession* session, const uint32_t* from, const uint32_t*, uint32_t, const uint8_t* data,
               size_t length) override {
        // The length is tested first, so an empty payload is refused without reading data[0].
        if (length < 1 || data[0] != KeepAlive::kPingByte) return 0;
        const int32_t row = session->Players().FindById(*from);
        // A ping from an id without a row has no keep-alive record to refresh.
        if (row < 0) return 0;
        session->KeepAliveRecord().Heard(row);
        return 1;
    }
};

}  // namespace

// Each function returns a new object and keeps no pointer to it, so the caller becomes its owner.
NetMessageHandler* MakeSystemMessageHandler() { return new SystemMessageHandler; }
NetMessageHandler* MakeIgnoredMessageHandler() { return new IgnoredMessageHandler; }
NetMessageHandler* MakePlayerTableHandler() { return new PlayerTableHandler; }
NetMessageHandler* MakeAckHandler() { return new AckHandler; }
NetMessageHandler* MakeKeepAliveHandler() { return new KeepAliveHandler; }

// The session must not be null. The list receives the factories themselves, not finished handlers.
// System messages are keyed by their DPSYS type, the session's own by the wire type that
// GetWireType gives for an index, so a handler must map back with IndexOf before comparing
// indexes.
void AddSessionHandlers(NetSession* session) {
    HandlerList& list = session->Handlers();
    list.Add(DPSYS_CREATEPLAYERORGROUP, MakeSystemMessageHandler);
    list.Add(DPSYS_DESTROYPLAYERORGROUP, MakeSystemMessageHandler);
    list.Add(DPSYS_SESSIONLOST, MakeSystemMessageHandler);
    list.Add(kIgnoredSystemType, MakeIgnoredMessageHandler);
    list.Add(GetWireType(kPlayerTableIndex), MakePlayerTableHandler);
    list.Add(GetWireType(kPlayerNameIndex), MakePlayerTableHandler);
    list.Add(GetWireType(kPlayerDataIndex), MakePlayerTableHandler);
    list.Add(GetWireType(kMultiAckIndex), MakeAckHandler);
    list.Add(GetWireType(kAckIndex), MakeAckHandler);
    list.Add(GetWireType(kKeepAliveIndex), MakeKeepAliveHandler);
}

}  // namespace velmora
