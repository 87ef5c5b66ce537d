// The player-view record of a saved game: 154 bytes for each of the four
// views, in order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "savegame/save_chunk.h"
#include "savegame/save_record_limits.h"

namespace velmora {

class ByteWriter;
class PlayerView;
class SaveRefResolver;


namespace player_view_record {
inline constexpr size_t kPlayerIndex = 0;
inline constexpr size_t kFollowed = 1;
inline constexpr size_t kHome = 2;
inline constexpr size_t kAngle = 3;
inline constexpr size_t kPresetIndex = 15;
inline constexpr size_t kRingIndex = 49;
inline constexpr size_t kCamera = 53;
inline constexpr size_t kViewValue = 113;
inline constexpr size_t kViewValueCopy = 117;
inline constexpr size_t kSelectedTypes = 127;
inline constexpr size_t kCategory = 141;
}  // namespace player_view_record

void PackPlayerViewRecord(const PlayerView& view, SaveRefResolver& refs, ByteWriter& out);
// Whether a body may be unpacked: size, player 0..3, fortress ids inside
// the header's count or none, current category inside the categories,
// selected types inside the table or none, the preset (0 or 1) and the
// heading ring's index (0..3) inside their arrays, finite camera values.
bool CheckPlayerViewRecord(const uint8_t* body, size_t size, const SaveRecordLimits& limits);
bool UnpackPlayerViewRecord(PlayerView* view, const uint8_t* body, size_t size, SaveRefResolver& refs);

}  // namespace velmora
