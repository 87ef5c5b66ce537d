// The set-up screen's messages between the machines of a network game:
// the host's choice (55), each row's block (56) and text (57), and a flag
// for one row (58). Each sender numbers its messages from a counter of its
// own; a receiver keeps, per row, the last payload newer than the one kept,
// and a change of the row's sender starts its numbering afresh.
#pragma once

#include <cstddef>
#include <cstdint>

#include "network/net_message_handler.h"

namespace velmora {

class NetGame;

inline constexpr size_t kSetupChoiceSize = 8;
inline constexpr size_t kSetupBlockSize = 125;
// Block rows: 0..3 are the players' own slots; the host also speaks for
// each slot no player holds (a computer, a closed or a waiting slot) under
// row kSetupHostSlotRow + slot, which no player can hold. A receiver takes
// those rows from the host only.
inline constexpr int32_t kSetupHostSlotRow = 4;
inline constexpr int32_t kSetupBlockRows = 8;
// Text of at most this many characters (and its NUL) per row.
inline constexpr size_t kSetupTextCapacity = 256;

NetMessageHandler* MakeSetupHandler();      // 55 and 56
NetMessageHandler* MakeSetupTextHandler();  // 57
NetMessageHandler* MakeSetupFlagHandler();  // 58

// Senders: 1 when sent, 0 when refused (no session, no local row yet, bad
// row, text too long). Each goes reliably.
int SendSetupChoice(NetGame* game, const uint8_t choice[kSetupChoiceSize]);
int SendSetupBlock(NetGame* game, int32_t row, const uint8_t block[kSetupBlockSize]);
int SendSetupText(NetGame* game, int32_t row, const char* text);
int SendSetupFlag(NetGame* game, int32_t toRow, uint32_t value);

// Getters: 0 while nothing was received; else the kept payload is copied
// (each call) and its serial recorded as the one taken. A choice is taken
// once: 0 again until the host sends a newer one.
int TakeSetupChoice(NetGame* game, uint8_t out[kSetupChoiceSize]);
int TakeSetupBlock(NetGame* game, int32_t row, uint8_t out[kSetupBlockSize]);
int GetSetupText(NetGame* game, int32_t row, char* out, size_t size);
uint32_t SetupFlag(NetGame* game);

}  // namespace velmora
