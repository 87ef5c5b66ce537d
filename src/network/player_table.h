// The table of the (up to four) players of a session, kept on every
// machine: the host fills it from the service's join and leave messages and
// broadcasts it; clients take it from the host's table message.
//
// Every read or write of a row holds the table's lock only for the copy;
// callbacks and sends run outside it. The group masks (player_mask.h) follow
// the occupied rows.
#pragma once

#include <cstdint>
#include <mutex>

#include "network/player_mask.h"
#include "network/player_record.h"
#include "network/player_table_messages.h"

namespace velmora {

class NetSession;

class PlayerTable {
public:
    static constexpr int32_t kRowCount = kPlayerTableRows;

    // (context, row, the row's record, its name)
    using PlayerCallback = void (*)(void* context, int32_t row, const PlayerRecord& record, const char* name);
    using LostCallback = void (*)(void* context);

    // session: where messages go and queued entries are dropped (may be
    // null for a table on its own).
    explicit PlayerTable(NetSession* session = nullptr);

    // The first free row takes the player: 1, or 0 when no row is free.
    int AddPlayer(uint32_t id, const char* name);
    // 1, or 0 when no row holds the id.
    int RemovePlayer(uint32_t id);
    void SessionLost();
    // A row's name; a client sends it to the host, the host broadcasts the
    // table. 0 for a row outside the table.
    int SetPlayerName(int32_t row, const char* name);
    // A row's data word 0 or 1, passed on as SetPlayerName does.
    int SetPlayerData(int32_t row, int32_t wordIndex, uint32_t value);
    int SetPlayerData2(int32_t row, uint32_t data0, uint32_t data1);
    // Replaces the rows (null: clears them). Rows whose player changed are
    // reported left and joined. 0 for a row count other than four.
    int SetTable(const PlayerRecord* rows, int32_t rowCount, int32_t usedCount);
    // Stores the callbacks and reports every occupied row as joined at once.
    void SetCallbacks(void* context, PlayerCallback joined, PlayerCallback left, LostCallback lost);
    int32_t FindById(uint32_t id) const;
    // The local row (cached once found), -1 while unknown.
    int32_t GetLocalPlayerIndex();
    // The host sends the whole table to the others.
    int BroadcastTable();

    void SetLocalId(uint32_t id);
    PlayerRecord Row(int32_t row) const;
    int32_t UsedCount() const;
    int32_t RowCount() const { return kRowCount; }
    uint32_t IdOfRow(int32_t row) const;
    PlayerMask GroupMask(int32_t group) const {
        return group > 0 && group < kPlayerMaskGroups ? groupMasks_[group] : 0;
    }
    // Takes the local row out of every group mask (a game about to start
    // must never address its own machine).
    void RemoveLocalPlayerFromGroups();

    // Version rules of the table's messages: each sender counts its own, a
    // receiver ignores one smaller than the last it took (per row for the
    // row messages, per table for the table). A row's count starts again
    // when its player changes.
    uint32_t NextSendVersion(int32_t index);
    bool AcceptRowVersion(int32_t index, int32_t row, uint32_t version);
    bool AcceptTableVersion(uint32_t version);

private:
    void AddRowToGroups(int32_t row);
    void RemoveRowFromGroups(int32_t row);
    int32_t LocalRowLocked() const;
    void RowVacated(int32_t row);
    int PassOnRow(int32_t row, bool name);

    NetSession* session_;
    mutable std::mutex lock_;
    PlayerRecord rows_[kRowCount];
    int32_t used_ = 0;
    uint32_t localId_ = 0;
    int32_t localRow_ = -1;
    PlayerMask groupMasks_[kPlayerMaskGroups] = {};
    void* context_ = nullptr;
    PlayerCallback joined_ = nullptr;
    PlayerCallback left_ = nullptr;
    LostCallback lost_ = nullptr;
    uint32_t sendVersion_[3] = {};
    uint32_t rowVersion_[2][kRowCount] = {};
    uint32_t tableVersion_ = 0;
};

}  // namespace velmora
