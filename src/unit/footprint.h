// Footprints: the hexes a unit covers on its fortress's grid (body cells
// with a height code, and outline cells that must stay free around it),
// turned by the unit's facing.
//
// Least version until the built-in footprint table is in: footprint 0 is
// the anchor hex alone and every other footprint is the anchor and its six
// neighbours; tests may put any footprint in place of these. The rotation
// by facing and the odd-row shift of the walk are the real ones.
#pragma once

#include <cstdint>

#include "fort/hex_geometry.h"

namespace velmora {

inline constexpr int kFootprintCount = 154;
inline constexpr int kFootprintMaxCells = 37;
// Flag byte of a pair: an outline cell (kept free around the unit); the
// low six bits are the height code of a body cell.
inline constexpr uint8_t kFootprintOutline = 0x40;
inline constexpr uint8_t kFootprintHeightMask = 0x3F;

// One pair of the table: cell byte (low nibble dx + 8, high nibble dy + 8,
// at facing 0 for an anchor on an even row) and flag byte.
struct FootprintPair {
    uint8_t cell = 0x88;
    uint8_t flags = 1;
};

// One cell of a walk: where the pair lands, and its flag byte.
struct FootprintCell {
    HexPos pos{};
    uint8_t flags = 0;
};

// Puts the pairs (at most kFootprintMaxCells) in place of footprint
// `index`; false for an index or count outside the table.
bool SetFootprintPairs(int index, const FootprintPair* pairs, int count);
// Back to the least table.
void ResetFootprintPairs();

// The (dx, dy) of a cell byte turned to the facing (0..5), by steps of a
// 60-degree turn.
void RotateFootprintOffset(uint8_t cell, int facing, int* dx, int* dy);

// Walks footprint `index` turned to `facing` at `anchor`: each pair's hex
// (one more step in x when the anchor's row and the offset's row are both
// odd) and flag byte, in table order, into `out` (at most `capacity`).
// Returns the number of pairs; 0 for an index or facing outside the table.
// The hexes are not bounds-checked: cells left of or above the grid wrap
// to large values, so HexPos::InGrid() is false for them.
int WalkFootprint(int index, int facing, HexPos anchor, FootprintCell* out, int capacity);

// The preview of the last placement test, read by the drawing routines:
// each walked cell's hex, height and status code.
inline constexpr int kFootprintPreviewCapacity = 100;
struct FootprintPreviewCell {
    HexPos pos{};
    float height = 0.0f;
    int32_t status = 0;
};
struct FootprintPreview {
    int32_t count = 0;
    FootprintPreviewCell cells[kFootprintPreviewCapacity];
};
extern FootprintPreview BodyFootprintPreview;
extern FootprintPreview AreaFootprintPreview;

}  // namespace velmora
