// Destination masks: two bits per player row (row r uses bits 2r and 2r+1).
// A row's field value 1..3 is the priority level its copy is queued at; 0
// means the row is not addressed.
//
// Group masks 1, 2 and 3 hold the field value 1, 2 or 3 for every occupied
// row but the local one ("all others at level n"); group mask 0 is always
// empty. They live in each session's player table rather than in globals,
// so that several sessions in one process (the tests) keep their own.
#pragma once

#include <cstdint>

namespace velmora {

using PlayerMask = uint32_t;

inline constexpr int32_t kPlayerMaskGroups = 4;

inline constexpr uint32_t RowShift(int32_t row) { return uint32_t(2 * row); }
inline constexpr PlayerMask RowFieldMask(int32_t row) { return PlayerMask(3) << RowShift(row); }
// The mask that addresses one row at a level 1..3.
inline constexpr PlayerMask RowLevelMask(int32_t row, uint32_t level) { return PlayerMask(level & 3) << RowShift(row); }
inline constexpr PlayerMask AllButRowMask(int32_t row) { return ~RowFieldMask(row); }
// A row's level in a mask (0: not addressed).
inline constexpr uint32_t RowLevel(PlayerMask mask, int32_t row) { return (mask & RowFieldMask(row)) >> RowShift(row); }

}  // namespace velmora
