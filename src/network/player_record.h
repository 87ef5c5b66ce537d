// One row of the player table: 32 bytes on the wire, read and written field
// by field (u32 id, 20-byte name, u32 data 0, u32 data 1).
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

struct PlayerRecord {
    static constexpr size_t kWireSize = 32;
    static constexpr size_t kNameSize = 20;

    uint32_t playerId = 0;  // 0: a free row
    char name[kNameSize] = {};
    uint32_t data0 = 0xFFFFFFFFu;  // game slot 0..3, -1: none
    uint32_t data1 = 0xFFFFFFFFu;

    bool Occupied() const { return playerId != 0; }
    // Copies at most 19 characters and always ends the name with NUL.
    void SetName(const char* text);
    void Clear();
};

// Whether two rows hold the same player: a row is its player's by id, so a
// renamed player is still the same one (not a leave and a join).
bool SamePlayer(const PlayerRecord& a, const PlayerRecord& b);

void WritePlayerRecord(uint8_t* out, const PlayerRecord& row);
// Reads 32 bytes; the name is forced to end in NUL.
PlayerRecord ReadPlayerRecord(const uint8_t* in);

}  // namespace velmora
