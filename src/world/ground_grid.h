// The flat ground of a world: a rectangle of the world map cut into cells
// of 64 units, each of four 32 x 32 quarters with a tile byte (0 hides the
// quarter where mountains stand; otherwise bits 0-5 + 1 pick one of the 64
// atlas tiles and bits 6-7 its rotation). The tiles come from the ground's
// tile map (random ones without it), the hidden quarters from the mask file
// or, when there is none, from the mountains (ComputeMask, which writes the
// mask for the next load).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

class HostD3DDevice;
class SectorMap;

inline constexpr float kGroundCellSize = 64.0f;
inline constexpr float kGroundQuarterSize = 32.0f;
inline constexpr float kGroundOrigin = -150000.0f;
inline constexpr int32_t kGroundMaxCells = 4688;  // 300000 / 64, rounded up
// A patch point is covered by a shape standing higher than this.
inline constexpr float kGroundCoverHeight = 2.5f;

struct GroundCell {
    float x = 0.0f;  // the low corner in the world
    float z = 0.0f;
    uint8_t tiles[4] = {};  // 0 low x low z, 1 high x low z, 2 low x high z, 3 high x high z
    uint8_t mask = 0;       // bit k: tile k is not 0

    void ComputeMaskBits();
};

struct GroundCellRef {
    int16_t column = 0;
    int16_t row = 0;
};

// The cells the scene lists each frame, with their bounds.
class GroundCellList {
public:
    GroundCellList();
    void Clear();
    void Add(int32_t column, int32_t row);

    std::vector<GroundCellRef> cells;
    int32_t minColumn = INT32_MAX;
    int32_t minRow = INT32_MAX;
    int32_t maxColumn = INT32_MIN;
    int32_t maxRow = INT32_MIN;
};

class GroundGrid {
public:
    GroundGrid() = default;

    // The cell of a grid column and row (null outside).
    GroundCell* Cell(int32_t column, int32_t row);
    // 0, 1 or 2 (2 draws no ground); any other mode is ignored.
    void SetDrawMode(int32_t mode);
    // Hides the quarters the mountains cover and writes the mask file (see
    // the routine); nothing when the mask was applied at load and force is
    // 0. The sector table is the mountain map. Always 1.
    int ComputeMask(const SectorMap& table, int force);
    void FreeRows();

    int32_t firstColumn = 0;
    int32_t firstRow = 0;
    int32_t endColumn = 0;  // exclusive
    int32_t endRow = 0;
    int32_t columns = 0;
    int32_t rows = 0;
    std::vector<std::vector<GroundCell>> cellRows;
    int32_t linearFilter = 0;
    int32_t maskApplied = 0;
    std::string maskName;
    GroundCellList cellList;
    int32_t drawMode = 0;
};

// The mask file of a ground: its name up to the last "." of its last path
// component followed by ".msk" (".msk" appended when that component has no
// "."); "mask.msk" for an empty name.
std::string GroundMaskName(const char* groundName);

// The patch tables: point k = 3 j + i at (32 i, 32 j) from a cell's
// corner; the atlas corners of each of the 64 tiles.
struct GroundPatchTables {
    float points[9][2];
    float uv[64][4][2];
};
const GroundPatchTables& InitPatchTables();

// Builds the cells of the rectangle {first column, first row, end column,
// end row} (ends exclusive): tiles from the ground's tile map, the mask
// applied unless ignoreMask. 0 for an inverted or empty rectangle, or one
// wider than the world map. The device (may be null) decides the linear filter.
int LoadGroundGrid(GroundGrid* grid, const char* groundName, const int32_t rect[4], int ignoreMask,
                   HostD3DDevice* device);

}  // namespace velmora
