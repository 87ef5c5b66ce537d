// The player table's messages: a row's two data words (index 5), a row's
// name (index 6) and the whole table (index 7). Each carries the sender's
// version, counted up before every send, so a receiver can ignore one older
// than the last it took.
//
// The readers check everything before they report anything: exact lengths,
// rows inside the table, a table of exactly four rows with no more used than
// rows; names always end in NUL.
#pragma once

#include <cstddef>
#include <cstdint>

#include "network/player_record.h"

namespace velmora {

inline constexpr int32_t kPlayerTableRows = 4;
inline constexpr size_t kPlayerDataMessageSize = 13;
inline constexpr size_t kPlayerNameMessageSize = 25;
inline constexpr size_t kPlayerTableHeaderSize = 8;
inline constexpr size_t kPlayerTableMessageSize = kPlayerTableHeaderSize + PlayerRecord::kWireSize * kPlayerTableRows;

struct PlayerDataMessage {
    uint32_t version = 0;
    uint8_t row = 0;
    uint32_t data0 = 0;
    uint32_t data1 = 0;
};

struct PlayerNameMessage {
    uint32_t version = 0;
    uint8_t row = 0;
    char name[PlayerRecord::kNameSize] = {};
};

struct PlayerTableMessage {
    uint32_t version = 0;
    uint16_t rowCount = 0;
    uint16_t usedCount = 0;
    PlayerRecord rows[kPlayerTableRows];
};

// Writers fill exactly the message's size and return it.
size_t WritePlayerDataMessage(uint8_t (&out)[kPlayerDataMessageSize], const PlayerDataMessage& m);
size_t WritePlayerNameMessage(uint8_t (&out)[kPlayerNameMessageSize], const PlayerNameMessage& m);
size_t WritePlayerTableMessage(uint8_t (&out)[kPlayerTableMessageSize], const PlayerTableMessage& m);

bool ReadPlayerDataMessage(const uint8_t* data, size_t length, PlayerDataMessage* out);
bool ReadPlayerNameMessage(const uint8_t* data, size_t length, PlayerNameMessage* out);
bool ReadPlayerTableMessage(const uint8_t* data, size_t length, PlayerTableMessage* out);

}  // namespace velmora
