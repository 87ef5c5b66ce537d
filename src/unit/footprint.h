// Footprints: the hexes a unit covers on its fortress's grid (body cells
// with a height code, and outline cells that must stay free around it),
// turned by the unit's facing; the area footprints of units that cover
// hexes with their influence; the lookup tables built from the built-in
// table at game start; and the preview of the last placement test.
#pragma once

#include <cstdint>

#include "fort/hex_geometry.h"

namespace velmora {

class FileSystem;

inline constexpr int kFootprintCount = 154;
inline constexpr int kFootprintPairCount = 1180;  // all footprints with their terminators
inline constexpr int kFootprintMaxCells = 37;
inline constexpr int kBodyFootprintCount = 116;   // 0..115; 116..141 are area footprints
inline constexpr int kAreaFootprintEntryCount = 27;
inline constexpr int kFacingCount = 6;
// Flag byte of a pair: an outline cell (kept free around the unit); the
// low six bits are the height code of a body cell.
inline constexpr uint8_t kFootprintOutline = 0x40;
inline constexpr uint8_t kFootprintHeightMask = 0x3F;

// One pair of the table: cell byte (low nibble dx + 8, high nibble dy + 8,
// at facing 0 for an anchor on an even row) and flag byte. A pair with
// flag byte 0 ends a footprint.
struct FootprintPair {
    uint8_t cell = 0x88;
    uint8_t flags = 1;
};

// One cell of a walk: where the pair lands, and its flag byte.
struct FootprintCell {
    HexPos pos{};
    uint8_t flags = 0;
};

// An entry of the area table: the footprint and the flag hex damage reads.
struct AreaFootprintEntry {
    int16_t footprint;
    int16_t flag;
};

// The built-in data: 154 footprints one after the other, their names (only
// the dump uses them) and the area table (entry 0 = none).
extern const FootprintPair kFootprintTable[kFootprintPairCount];
extern const char* const kFootprintNames[kFootprintCount];
extern const AreaFootprintEntry kAreaFootprintTable[kAreaFootprintEntryCount];

// Builds the start indices, the height table and the rotation tables from
// the table in use (game start and every reload of the game tables).
void BuildFootprintTables();

// The height of code h (0..63): (h - 1)^2 / 128, 0 for code 0.
float FootprintHeight(int code);
// The first pair of footprint `index`, and its number of pairs before the
// terminator (0 for an index outside the table).
const FootprintPair* FootprintPairs(int index);
int FootprintCellCount(int index);

// Puts the pairs (at most kFootprintMaxCells) in place of footprint
// `index` (tests inject their own shapes); false for an index or count
// outside the table.
bool SetFootprintPairs(int index, const FootprintPair* pairs, int count);
// Back to the built-in table.
void ResetFootprintPairs();

// One step of a 60-degree turn of an offset.
void TurnFootprintOffset(int* dx, int* dy);
// The (dx, dy) of a cell byte turned to the facing (0..5), from the
// rotation tables.
void RotateFootprintOffset(uint8_t cell, int facing, int* dx, int* dy);

// Walks footprint `index` turned to `facing` at `anchor`: each pair's hex
// (one more step in x when the anchor's row and the offset's row are both
// odd) and flag byte, in table order, into `out` (at most `capacity`).
// Returns the number of pairs; 0 for an index outside 0..153 or a facing
// outside 0..5. The hexes are not bounds-checked: cells left of or above
// the grid wrap to large values, so HexPos::InGrid() is false for them.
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

// Records a walked cell (pair number `pairIndex`) in a preview, following
// the current player view's preview toggle and blinking selected pair.
void RecordPreviewCell(FootprintPreview* preview, HexPos pos, uint8_t flags, int pairIndex, int32_t status);

// Writes "footdata.txt" through the file layer: the table in use as the
// body of an initialiser list. 1 when written, 0 when the file could not
// be opened (nothing is written then).
int WriteFootprintTable();
int WriteFootprintTable(FileSystem* files, const char* name);

}  // namespace velmora

namespace velmora {

// The footprint a unit model's file names ("3kk.unt" -> "F_3KK",
// "4c_pm1.unt" -> "F_4CPM": upper case, without the extension, the
// underscores and trailing digits), or -1 when the table has no such name.
int FootprintForModelFile(const char* fileName);

}  // namespace velmora

namespace velmora {

struct Fort;
struct UnitType;

// Status codes of the placement preview cells.
enum PlacementStatus : int32_t {
    kPlacementRefused = 2,       // off the grid, occupied, fortified, out of range...
    kPlacementAreaOutside = 4,   // an area cell off the grid
    kPlacementFits = 6,          // a body cell that can take the unit
    kPlacementAreaInside = 9,
    kPlacementOutlineFree = 10,
    kPlacementOutlineTaken = 11,
};

// Whether the unit type may be placed at the anchor with the facing (1) or
// not (0); fills the preview arrays and the fortress's last placement cost.
// buildHexes: body cells on absent hexes in range count, and the hexes are
// priced with TryPlaceUnitFootprint (which gets `extra`).
int TestUnitPlacement(Fort* fort, const HexPos* anchor, int facing, const UnitType* type, int buildHexes, int extra);

}  // namespace velmora

namespace velmora {

struct FortUnit;
struct Model;
class RenderBuckets;

// A hex marker for every body and area preview cell, with its status code
// and height, at the cell's place in the world.
void DrawFootprintMarkers(const Fort* fort);
// The type's model at a hex of the fortress, turned to the facing (the
// model is loaded when needed); 0 when it has no model.
int DrawUnitPlacementPreview(const Fort* fort, RenderBuckets* buckets, HexPos at, int facing, const UnitType* type);
// A marker model turning round the unit (128 steps a turn with the frame
// counter), scaled by ten times its type's firing range; 0 without one.
int DrawUnitRangeMarker(const FortUnit* unit, RenderBuckets* buckets, uint32_t frame);

// The effect model slot of the range marker ("acquire.unt").
inline constexpr int kRangeMarkerModel = 45;

}  // namespace velmora
