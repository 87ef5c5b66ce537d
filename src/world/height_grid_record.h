// The height-grid record of the model manager's cache files: a u32
// 0x07FF474A, the grid's type tag (i32) and the grid (header and samples).
// Only the packed kinds are stored; any other tag gives no grid, and the
// model manager then builds the grid afresh.
#pragma once

#include <cstdint>
#include <memory>

#include "world/height_grid.h"

namespace velmora {

inline constexpr uint32_t kHeightGridRecordMagic = 0x07FF474Au;

int WriteHeightGridRecord(const HeightGrid& grid, GameFile& stream);
// Null on a wrong magic or tag, a short read or a header that does not
// describe a sound grid.
std::unique_ptr<HeightGrid> ReadHeightGridRecord(GameFile& stream);

}  // namespace velmora
