// Message numbers of the session layer and the game.
//
// Every message has a dense number 0..70; on the wire it travels under the
// wire byte of that number (wire_type_table.h). Numbers 0..7 belong to the
// session itself, 8..70 are game messages.
#pragma once

#include <cstdint>

namespace velmora {

using MessageIndex = int32_t;

inline constexpr MessageIndex kMessageIndexCount = 71;
inline constexpr MessageIndex kKeepAliveIndex = 1;
inline constexpr MessageIndex kBundleIndex = 2;
inline constexpr MessageIndex kAckIndex = 3;
inline constexpr MessageIndex kMultiAckIndex = 4;
inline constexpr MessageIndex kPlayerDataIndex = 5;
inline constexpr MessageIndex kPlayerNameIndex = 6;
inline constexpr MessageIndex kPlayerTableIndex = 7;
inline constexpr MessageIndex kFirstGameIndex = 8;

// Bit 7 of a wire byte marks a sequenced (reliable) message.
inline constexpr uint8_t kSequencedBit = 0x80;

}  // namespace velmora
