// The world's wind: a 128 x 128 grid of wind vectors over the square
// -2500..2500 in x and z, painted from the world's wind objects (their
// footprint, their heading and the strength their label starts with) and
// sampled by position (fortresses each tick, the weather, the interface).
#pragma once

#include <cstdint>

namespace velmora {

inline constexpr int32_t kWindGridSize = 128;
inline constexpr float kWindWorldHalf = 2500.0f;
inline constexpr float kWindCellSize = 5000.0f / float(kWindGridSize);  // 39.0625
// World units to cells, and a label's strength to wind.
inline constexpr float kWindCellsPerUnit = 0.0256f;
inline constexpr float kWindStrengthScale = 0.000005f;

// The grid (row = z, column = x; index row * 128 + column), {x, z} per
// cell. Global: built once per world, read by every fortress each tick.
struct WindField {
    float cells[kWindGridSize * kWindGridSize][2] = {};
};
extern WindField TheWindField;

// One wind over the whole world (tests of the wind's effect).
void SetUniformWind(float x, float z);
// Clears the grid and paints every wind object of every layer into it.
void BuildWindField();
// The wind at a point of the world (x, z); points outside the square (or
// not finite) take the nearest edge cell.
void GetWind(float x, float z, float out[2]);
// The cell column (or row) of a coordinate, clamped to 0..127.
int32_t WindCellIndex(float coordinate);
// The strength a label starts with: its leading decimal integer (sign
// allowed) within the label's 32 bytes, clamped to the 32-bit range; 0
// when it starts with no number.
int32_t WindLabelStrength(const char* label);

}  // namespace velmora
