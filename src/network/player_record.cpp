/*
 * Converts player rows between memory and their fixed wire layout: id at byte 0, name at 4, data
 * words at 24 and 28.
 */
#include "network/player_record.h"

#include <cstring>

#include "platform/base/byte_io.h"

namespace velmora {

void PlayerRecord::SetName(const char* text) {
    // All 20 bytes go on the wire, so the field is zeroed first; otherwise the tail of a longer
    // earlier name would be sent behind a shorter one.
    std::memset(name, 0, sizeof name);
    if (!text) return;
    for (size_t i = 0; i + 1 < kNameSize && text[i]; ++i) name[i] = text[i];
}

void PlayerRecord::Clear() { *this = PlayerRecord(); }

bool SamePlayer(const PlayerRecord& a, const PlayerRecord& b) { return a.playerId == b.playerId; }

void WritePlayerRecord(uint8_t* out, const PlayerRecord& row) {
    StoreU32LE(out, row.playerId);
    std::memcpy(out + 4, row.name, PlayerRecord::kNameSize);
    out[4 + PlayerRecord::kNameSize - 1] = 0;
    StoreU32LE(out + 24, row.data0);
    StoreU32LE(out + 28, row.data1);
}

PlayerRecord ReadPlayerRecord(const uint8_t* in) {
    PlayerRecord row;
    row.playerId = LoadU32LE(in);
    std::memcpy(row.name, in + 4, PlayerRecord::kNameSize);
    row.name[PlayerRecord::kNameSize - 1] = 0;
    row.data0 = LoadU32LE(in + 24);
    row.data1 = LoadU32LE(in + 28);
    return row;
}

}  // namespace velmora
