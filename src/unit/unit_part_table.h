// The built-in table of starting part values: a unit's 17 animated model
// part values start as row r of it, r being its type's part-profile byte.
#pragma once

namespace velmora {

inline constexpr int kUnitPartTableRows = 8;
inline constexpr int kUnitPartColumns = 17;

extern const float kUnitPartTable[kUnitPartTableRows][kUnitPartColumns];

}  // namespace velmora
