/*
 * Packs and unpacks the three player table messages at fixed byte offsets. The writers take arrays
 * of the exact size, so a wrong buffer does not compile. The readers check length and row numbers
 * first and leave the output untouched when they refuse.
 */
#include "network/player_table_messages.h"

#include <cstring>

#include "platform/base/byte_io.h"
#include "platform/base/trace.h"

namespace velmora {

// Fields are packed without padding: version at 0, row at 4, data words at 5 and 9, 13 bytes in
// all.
size_t WritePlayerDataMessage(uint8_t (&out)[kPlayerDataMessageSize], const PlayerDataMessage& m) {
    StoreU32LE(out, m.version);
    out[4] = m.row;
    StoreU32LE(out + 5, m.data0);
    StoreU32LE(out + 9, m.data1);
    return sizeof out;
}

size_t WritePlayerNameMessage(uint8_t (&out)[kPlayerNameMessageSize], const PlayerNameMessage& m) {
    StoreU32LE(out, m.version);
    out[4] = m.row;
    std::memcpy(out + 5, m.name, PlayerRecord::kNameSize);
    out[5 + PlayerRecord::kNameSize - 1] = 0;
    return sizeof out;
}

size_t WritePlayerTableMessage(uint8_t (&out)[kPlayerTableMessageSize], const PlayerTableMessage& m) {
    StoreU32LE(out, m.version);
    // The count written is always the constant; m.rowCount is not consulted.
    StoreU16LE(out + 4, kPlayerTableRows);
    StoreU16LE(out + 6, m.usedCount);
    // Row r starts at 8 + 32r, so row 3 starts at 104 and the message ends at 136.
    for (int32_t r = 0; r < kPlayerTableRows; ++r)
        WritePlayerRecord(out + kPlayerTableHeaderSize + PlayerRecord::kWireSize * size_t(r), m.rows[r]);
    return sizeof out;
}

bool ReadPlayerDataMessage(const uint8_t* data, size_t length, PlayerDataMessage* out) {
    // The order matters: byte 4 may be read only once the pointer and length have passed.
    if (!data || length != kPlayerDataMessageSize || data[4] >= kPlayerTableRows) {
        Trace("Player data message of %zu bytes refused.\n", length);
        return false;
    }
    out->version = LoadU32LE(data);
    out->row = data[4];
    out->data0 = LoadU32LE(data + 5);
    out->data1 = LoadU32LE(data + 9);
    return true;
}

bool ReadPlayerNameMessage(const uint8_t* data, size_t length, PlayerNameMessage* out) {
    if (!data || length != kPlayerNameMessageSize || data[4] >= kPlayerTableRows) {
        Trace("Player name message of %zu bytes refused.\n", length);
        return false;
    }
    out->version = LoadU32LE(data);
    out->row = data[4];
    std::memcpy(out->name, data + 5, PlayerRecord::kNameSize);
    out->name[PlayerRecord::kNameSize - 1] = 0;
    return true;
}

bool ReadPlayerTableMessage(const uint8_t* data, size_t length, PlayerTableMessage* out) {
    // The header must be complete before its two counts can be read; the exact length is checked
    // after that.
    if (!data || length < kPlayerTableHeaderSize) {
        Trace("Player table message of %zu bytes refused.\n", length);
        return false;
    }
    const uint16_t rowCount = LoadU16LE(data + 4);
    const uint16_t used = LoadU16LE(data + 6);
    // With the count fixed at four, only 136 bytes pass, which keeps the row loop inside the data.
    if (rowCount != kPlayerTableRows || used > rowCount ||
        length != kPlayerTableHeaderSize + PlayerRecord::kWireSize * size_t(rowCount)) {
        Trace("Player table of %u rows, %u used, %zu bytes refused.\n", rowCount, used, length);
        return false;
    }
    out->version = LoadU32LE(data);
    out->rowCount = rowCount;
    out->usedCount = used;
    for (int32_t r = 0; r < kPlayerTableRows; ++r)
        out->rows[r] = ReadPlayerRecord(data + kPlayerTableHeaderSize + PlayerRecord::kWireSize * size_t(r));
    return true;
}

}  // namespace velmora
