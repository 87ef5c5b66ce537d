// The flat ground of a world: a rectangle of the world map cut into cells
// of 64 units, each of four 32 x 32 quarters with a tile byte (0 hides the
// quarter where mountains stand; otherwise bits 0-5 + 1 pick one of the 64
// atlas tiles and bits 6-7 its rotation). The tiles come from the ground's
// tile map (random ones without it), the hidden quarters from the mask file
// or, when there is none, from the mountains (ComputeMask, which writes the
// mask for the next load). The view footprint lists the cells to draw
// each frame; drawing prepares the listed cells and draws the world's ground
// model (least version until the ground's patches are drawn).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

class HostD3DDevice;
class HostViewport;
class SectorMap;
struct Matrix4;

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

// The cells of the ground to draw this frame.
struct GroundCellList {
    static constexpr int32_t kCapacity = 400;
    struct Cell {
        int32_t column = 0;
        int32_t row = 0;
        int32_t flag = 0;
    };
    Cell cells[kCapacity];
    int32_t count = 0;

    void Clear() { count = 0; }
    // Ignored once full.
    void Add(int32_t column, int32_t row, int32_t flag);
};

class GroundGrid {
public:
    GroundGrid() = default;

    // Sets the grid up over the cell rectangle [minColumn, maxColumn) x
    // [minRow, maxRow). 1, or 0 for an empty rectangle.
    int32_t SetUp(int32_t minColumn, int32_t minRow, int32_t maxColumn, int32_t maxRow);
    bool Contains(int32_t column, int32_t row) const;
    // Prepares the listed cells for this frame's Draw.
    void DrawCells(const GroundCellList& list, const Matrix4& view, const Matrix4& viewProj, int32_t horizonVisible,
                   float horizonFraction);
    void Draw(HostD3DDevice* device, HostViewport* viewport);
    // Marks every entry of the ground patch cache free.
    void ResetPatchCache();
    int32_t PreparedCells() const { return preparedCells_; }
    int32_t DrawCount() const { return drawCount_; }
    int32_t PatchCacheResets() const { return patchCacheResets_; }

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

private:
    bool set_ = false;
    int32_t preparedCells_ = 0;
    int32_t drawCount_ = 0;
    int32_t patchCacheResets_ = 0;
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
