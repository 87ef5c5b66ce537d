// Packed grid-cell keys of world positions, used by the world, collision and
// view code to bucket positions.
#pragma once

#include <cstdint>

namespace velmora {

// Width of a key cell in world units, and the world coordinate where cell 0
// begins.
inline constexpr float kPositionKeyCellSize = 64.0f;
inline constexpr float kPositionKeyOrigin = -150000.0f;

// The low 16 bits hold the x cell, the high 16 bits the y cell; callers read
// each half back as a signed 16-bit number. Positions below the origin give
// negative cells, whose low 16 bits are stored.
uint32_t PackPositionKey(float x, float y);

// The two cells of a key, each read back as signed 16 bits.
inline int16_t PositionKeyCellX(uint32_t key) { return int16_t(key & 0xFFFF); }
inline int16_t PositionKeyCellY(uint32_t key) { return int16_t(key >> 16); }

}  // namespace velmora
