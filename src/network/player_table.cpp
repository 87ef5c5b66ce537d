/*
 * Holds a session's player rows under one mutex and turns changes to them into callbacks, group
 * masks and messages. A change alters the rows and copies the event, callback and context under
 * the lock; the callback or send follows after release, because the mutex is not recursive and the
 * table's public methods take it again. New names and data words leave through PassOnRow, as a
 * whole table from the host or a single row from a client. Joins and leaves also keep the cached
 * local row, the masks and the row versions in step.
 */
#include "network/player_table.h"

#include <cstring>

#include "network/net_session.h"
#include "network/wire_type_table.h"
#include "platform/base/trace.h"

namespace velmora {

namespace {

struct RowEvent {
    int32_t row = -1;
    PlayerRecord record;
};

}  // namespace

PlayerTable::PlayerTable(NetSession* session) : session_(session) {}

// The caller holds the lock. A cached row is returned without looking at the rows, so whoever
// changes the local id or replaces the rows must reset localRow_ to -1 first.
int32_t PlayerTable::LocalRowLocked() const {
    if (localRow_ >= 0) return localRow_;
    // Free rows have id 0 too, so an unset local id would otherwise match the first free row.
    if (!localId_) return -1;
    for (int32_t r = 0; r < kRowCount; ++r)
        if (rows_[r].playerId == localId_) return r;
    return -1;
}

// The masks follow the rows: all occupied rows but the local one, at the
// group's level.
void PlayerTable::AddRowToGroups(int32_t row) {
    if (row == LocalRowLocked()) {
        RemoveRowFromGroups(row);
        return;
    }
    // Row 1, for example, adds 4, 8 and 12 to groups 1, 2 and 3: the level shifted left by two
    // bits. Adding a row twice changes nothing.
    for (int32_t g = 1; g < kPlayerMaskGroups; ++g) groupMasks_[g] |= RowLevelMask(row, uint32_t(g));
}

void PlayerTable::RemoveRowFromGroups(int32_t row) {
    for (int32_t g = 1; g < kPlayerMaskGroups; ++g) groupMasks_[g] &= AllButRowMask(row);
}

// Takes the lock itself, so it must be called without it. The versions go back to 0 because a new
// player's messages count from 1 and would be refused against the former player's higher count.
void PlayerTable::RowVacated(int32_t row) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        rowVersion_[0][row] = rowVersion_[1][row] = 0;
    }
    if (session_) session_->DropQueued(row);
}

int PlayerTable::AddPlayer(uint32_t id, const char* name) {
    RowEvent joined;
    PlayerCallback callback = nullptr;
    void* context = nullptr;
    {
        std::lock_guard<std::mutex> hold(lock_);
        int32_t row = -1;
        for (int32_t r = 0; r < kRowCount && row < 0; ++r)
            if (!rows_[r].Occupied()) row = r;
        // Id 0 marks a free row and cannot be a player's.
        if (row < 0 || id == 0) return 0;
        // RemovePlayer zeroes only the id, so the former player's data words are still here and
        // must go before the row is reused.
        rows_[row].Clear();
        rows_[row].playerId = id;
        rows_[row].SetName(name);
        rowVersion_[0][row] = rowVersion_[1][row] = 0;
        ++used_;
        // This comes after the id is stored and before the groups are touched: if the new player
        // is the local one, his row is recognised and stays out of the masks.
        if (localRow_ < 0) localRow_ = LocalRowLocked();
        AddRowToGroups(row);
        joined = RowEvent{row, rows_[row]};
        callback = joined_;
        context = context_;
    }
    if (callback) callback(context, joined.row, joined.record, joined.record.name);
    return 1;
}

int PlayerTable::RemovePlayer(uint32_t id) {
    RowEvent left;
    PlayerCallback callback = nullptr;
    void* context = nullptr;
    {
        std::lock_guard<std::mutex> hold(lock_);
        int32_t row = -1;
        for (int32_t r = 0; r < kRowCount && row < 0; ++r)
            if (id != 0 && rows_[r].playerId == id) row = r;
        if (row < 0) return 0;
        if (row != LocalRowLocked()) RemoveRowFromGroups(row);
        // The record is copied while it still has its id, since the row's id is zeroed next.
        left = RowEvent{row, rows_[row]};
        // The row is free before anyone hears of the leave, as when the
        // table comes from the host: whoever is told looks at the table
        // without the player (the set-up finds his slot unheld) and has
        // the leaver's record in the event.
        rows_[row].playerId = 0;
        --used_;
        callback = left_;
        context = context_;
    }
    if (callback) callback(context, left.row, left.record, left.record.name);
    // Runs after the callback, so what the leave handler queues for this row is dropped as well.
    RowVacated(left.row);
    return 1;
}

void PlayerTable::SessionLost() {
    LostCallback callback;
    void* context;
    {
        std::lock_guard<std::mutex> hold(lock_);
        callback = lost_;
        context = context_;
    }
    if (callback) callback(context);
}

int PlayerTable::SetPlayerName(int32_t row, const char* name) {
    if (row < 0 || row >= kRowCount) return 0;
    {
        std::lock_guard<std::mutex> hold(lock_);
        rows_[row].SetName(name);
    }
    // The lock is released by now, as PassOnRow reads the row back through Row, which locks again.
    // The local copy is already changed even if the send fails.
    return PassOnRow(row, true);
}

int PlayerTable::SetPlayerData(int32_t row, int32_t wordIndex, uint32_t value) {
    if (row < 0 || row >= kRowCount || wordIndex < 0 || wordIndex > 1) return 0;
    {
        std::lock_guard<std::mutex> hold(lock_);
        (wordIndex == 0 ? rows_[row].data0 : rows_[row].data1) = value;
    }
    return PassOnRow(row, false);
}

int PlayerTable::SetPlayerData2(int32_t row, uint32_t data0, uint32_t data1) {
    if (row < 0 || row >= kRowCount) return 0;
    {
        std::lock_guard<std::mutex> hold(lock_);
        rows_[row].data0 = data0;
        rows_[row].data1 = data1;
    }
    return PassOnRow(row, false);
}

// Returns 1 when there is nobody to tell: a table without a session, or a host with fewer than two
// players. A client addresses row 0 at level 3, which is mask 3.
int PlayerTable::PassOnRow(int32_t row, bool name) {
    if (!session_) return 1;
    if (session_->IsHost()) return UsedCount() >= 2 ? BroadcastTable() : 1;
    const PlayerRecord record = Row(row);
    const PlayerMask server = RowLevelMask(0, 3);
    if (name) {
        PlayerNameMessage m;
        m.version = NextSendVersion(kPlayerNameIndex);
        m.row = uint8_t(row);
        std::memcpy(m.name, record.name, sizeof m.name);
        uint8_t bytes[kPlayerNameMessageSize];
        const size_t n = WritePlayerNameMessage(bytes, m);
        return NetSend(session_, server, GetWireType(kPlayerNameIndex), bytes, n, true, nullptr);
    }
    PlayerDataMessage m;
    m.version = NextSendVersion(kPlayerDataIndex);
    m.row = uint8_t(row);
    m.data0 = record.data0;
    m.data1 = record.data1;
    uint8_t bytes[kPlayerDataMessageSize];
    const size_t n = WritePlayerDataMessage(bytes, m);
    return NetSend(session_, server, GetWireType(kPlayerDataIndex), bytes, n, true, nullptr);
}

// Compares old and new rows by id, replaces them all under the lock and then reports the
// differences. Where id 7 gives way to id 9 in a row, that row yields one leave with the old
// record and one join with the new. Bad counts return 0 and change nothing.
int PlayerTable::SetTable(const PlayerRecord* rows, int32_t rowCount, int32_t usedCount) {
    if (rowCount != kRowCount || usedCount < 0 || usedCount > rowCount) return 0;
    RowEvent left[kRowCount], joined[kRowCount];
    int32_t leftCount = 0, joinedCount = 0;
    int32_t vacated[kRowCount];
    int32_t vacatedCount = 0;
    PlayerCallback leftCallback, joinedCallback;
    void* context;
    {
        std::lock_guard<std::mutex> hold(lock_);
        const int32_t local = LocalRowLocked();
        PlayerRecord fresh[kRowCount];
        for (int32_t r = 0; r < kRowCount; ++r) {
            if (rows) {
                fresh[r] = rows[r];
                fresh[r].name[PlayerRecord::kNameSize - 1] = 0;
            }
            // Rows with an unchanged id raise no event, though their name and data words are still
            // replaced below. A null table clears the rows without raising events.
            if (!rows || SamePlayer(rows_[r], fresh[r])) continue;
            if (rows_[r].Occupied()) {
                left[leftCount++] = RowEvent{r, rows_[r]};
                vacated[vacatedCount++] = r;
                if (r != local) RemoveRowFromGroups(r);
            }
            if (fresh[r].Occupied()) joined[joinedCount++] = RowEvent{r, fresh[r]};
        }
        for (int32_t r = 0; r < kRowCount; ++r) rows_[r] = fresh[r];
        used_ = usedCount;
        // The cache has to be cleared first, or LocalRowLocked would return the old row without
        // searching the new ones.
        localRow_ = -1;
        localRow_ = LocalRowLocked();
        // Rebuilds the masks for every row once the local row is known, so that a local player who
        // has moved is left out at his new row.
        for (int32_t r = 0; r < kRowCount; ++r) {
            if (rows_[r].Occupied()) AddRowToGroups(r);
            else RemoveRowFromGroups(r);
        }
        leftCallback = left_;
        joinedCallback = joined_;
        context = context_;
    }
    for (int32_t i = 0; i < leftCount; ++i)
        if (leftCallback) leftCallback(context, left[i].row, left[i].record, left[i].record.name);
    // Between the leaves and the joins on purpose: emptying the row's queue after the joins would
    // also drop what a join handler had queued for the new player.
    for (int32_t i = 0; i < vacatedCount; ++i) RowVacated(vacated[i]);
    for (int32_t i = 0; i < joinedCount; ++i)
        if (joinedCallback) joinedCallback(context, joined[i].row, joined[i].record, joined[i].record.name);
    return 1;
}

void PlayerTable::SetCallbacks(void* context, PlayerCallback joined, PlayerCallback left, LostCallback lost) {
    RowEvent occupied[kRowCount];
    int32_t count = 0;
    {
        std::lock_guard<std::mutex> hold(lock_);
        context_ = context;
        joined_ = joined;
        left_ = left;
        lost_ = lost;
        for (int32_t r = 0; r < kRowCount; ++r)
            if (rows_[r].Occupied()) {
                // Repeating this for rows already in the masks is harmless, and the local row is
                // taken out again.
                AddRowToGroups(r);
                occupied[count++] = RowEvent{r, rows_[r]};
            }
    }
    for (int32_t i = 0; i < count; ++i)
        if (joined) joined(context, occupied[i].row, occupied[i].record, occupied[i].record.name);
}

int32_t PlayerTable::FindById(uint32_t id) const {
    if (id == 0) return -1;
    std::lock_guard<std::mutex> hold(lock_);
    for (int32_t r = 0; r < kRowCount; ++r)
        if (rows_[r].playerId == id) return r;
    return -1;
}

int32_t PlayerTable::GetLocalPlayerIndex() {
    std::lock_guard<std::mutex> hold(lock_);
    if (localRow_ >= 0) return localRow_;
    localRow_ = LocalRowLocked();
    // The row may have entered the masks before it was known to be the local one.
    if (localRow_ >= 0) RemoveRowFromGroups(localRow_);
    return localRow_;
}

int PlayerTable::BroadcastTable() {
    if (!session_ || !session_->IsHost()) return 0;
    PlayerTableMessage m;
    PlayerMask others;
    {
        // Rows, count and addressees are copied under one lock, so the table sent matches the
        // players it is sent to. With the local player in row 0 and others in rows 1 and 2, group
        // 2 is 8 + 32 = 40.
        std::lock_guard<std::mutex> hold(lock_);
        m.rowCount = kRowCount;
        m.usedCount = uint16_t(used_);
        for (int32_t r = 0; r < kRowCount; ++r) m.rows[r] = rows_[r];
        others = groupMasks_[2];
    }
    // NextSendVersion takes the lock itself, so it must stay outside the block above.
    m.version = NextSendVersion(kPlayerTableIndex);
    uint8_t bytes[kPlayerTableMessageSize];
    const size_t n = WritePlayerTableMessage(bytes, m);
    return NetSend(session_, others, GetWireType(kPlayerTableIndex), bytes, n, true, nullptr);
}

void PlayerTable::SetLocalId(uint32_t id) {
    std::lock_guard<std::mutex> hold(lock_);
    localId_ = id;
    // The cached row belonged to the previous id, so it is searched for again.
    localRow_ = -1;
    localRow_ = LocalRowLocked();
    if (localRow_ >= 0) RemoveRowFromGroups(localRow_);
}

void PlayerTable::RemoveLocalPlayerFromGroups() {
    std::lock_guard<std::mutex> hold(lock_);
    const int32_t row = LocalRowLocked();
    if (row >= 0) RemoveRowFromGroups(row);
}

// Hands out a copy, so the caller can read it without the lock. A row outside the table gives an
// unoccupied record.
PlayerRecord PlayerTable::Row(int32_t row) const {
    if (row < 0 || row >= kRowCount) return PlayerRecord();
    std::lock_guard<std::mutex> hold(lock_);
    return rows_[row];
}

uint32_t PlayerTable::IdOfRow(int32_t row) const {
    if (row < 0 || row >= kRowCount) return 0;
    std::lock_guard<std::mutex> hold(lock_);
    return rows_[row].playerId;
}

int32_t PlayerTable::UsedCount() const {
    std::lock_guard<std::mutex> hold(lock_);
    return used_;
}

// Data, name and table messages use counters 0, 1 and 2. The first version sent is 1; any other
// index gets 0.
uint32_t PlayerTable::NextSendVersion(int32_t index) {
    std::lock_guard<std::mutex> hold(lock_);
    const int32_t i = index - kPlayerDataIndex;
    if (i < 0 || i > 2) return 0;
    return ++sendVersion_[i];
}

bool PlayerTable::AcceptRowVersion(int32_t index, int32_t row, uint32_t version) {
    const int32_t i = index - kPlayerDataIndex;
    if (i < 0 || i > 1 || row < 0 || row >= kRowCount) return false;
    std::lock_guard<std::mutex> hold(lock_);
    // Only a smaller version is refused: after 5, a 4 is ignored while 5 and 6 are taken. Data and
    // name messages are counted apart, so one kind cannot make the other look old.
    if (version < rowVersion_[i][row]) return false;
    rowVersion_[i][row] = version;
    return true;
}

// Unlike the row versions, this one is not reset when players change.
bool PlayerTable::AcceptTableVersion(uint32_t version) {
    std::lock_guard<std::mutex> hold(lock_);
    if (version < tableVersion_) return false;
    tableVersion_ = version;
    return true;
}

}  // namespace velmora
