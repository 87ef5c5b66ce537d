// The flat ground of a world: a rectangle of the world map cut into cells
// of 64 units, each of four 32 x 32 quarters with a tile byte (0 hides the
// quarter where mountains stand; otherwise bits 0-5 + 1 pick one of the 64
// atlas tiles and bits 6-7 its rotation). The tiles come from the ground's
// tile map (random ones without it), the hidden quarters from the mask file
// or, when there is none, from the mountains (ComputeMask, which writes the
// mask for the next load). The view footprint lists the cells to draw each
// frame; DrawCells projects their patch points once each (neighbours share
// the points of their common edges through a cache stamped per frame) and
// Draw sends every shown quarter as two textured triangles, cut at the near
// plane where it reaches behind the eye (the footprint lists cells there).
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

class DrawingInputs;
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

// The cells of the ground to draw this frame, with the bounds of the
// listed columns and rows (empty: min INT32_MAX, max INT32_MIN).
struct GroundCellList {
    struct Cell {
        int32_t column = 0;
        int32_t row = 0;
        int32_t flag = 0;
    };
    std::vector<Cell> cells;
    int32_t count = 0;
    int32_t minColumn = INT32_MAX, minRow = INT32_MAX;
    int32_t maxColumn = INT32_MIN, maxRow = INT32_MIN;

    GroundCellList() { cells.reserve(384); }
    void Clear();
    void Add(int32_t column, int32_t row, int32_t flag);
};

// One cached patch point: its screen position, colours, texture place and
// the frame it was projected in.
struct GroundVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f, rhw = 1.0f;
    uint32_t colour = 0xFFFFFFFFu;
    uint32_t specular = 0;
    float u = 0.0f, v = 0.0f;
    uint32_t stamp = 0;
};

// The fog the ground's points take: mode 1 writes the ramp entry as the
// colour, mode 2 as the specular; any other mode (or no ramp) none.
struct GroundFog {
    int32_t mode = 0;
    float startSquared = 0.0f;
    float scale = 0.0f;
    const uint32_t* ramp = nullptr;  // 96 entries
};
inline constexpr int32_t kGroundFogRampSize = 96;

class GroundGrid {
public:
    GroundGrid() = default;

    // Sets the grid up over the cell rectangle [minColumn, maxColumn) x
    // [minRow, maxRow). 1, or 0 for an empty rectangle.
    int32_t SetUp(int32_t minColumn, int32_t minRow, int32_t maxColumn, int32_t maxRow);
    bool Contains(int32_t column, int32_t row) const;
    // Projects the patch points the listed cells' shown quarters need (at
    // most once per frame each). With the clamp flag, no point lies above
    // the line at `offset` of the view's height.
    void DrawCells(const GroundCellList& list, const Matrix4& view, const Matrix4& viewProj, int32_t clamp,
                   float offset, const GroundFog& fog = GroundFog{});
    // Draws the prepared cells' shown quarters on the device.
    void Draw(HostD3DDevice* device, HostViewport* viewport);
    // Adds what DrawCells and Draw read of the grid for the listed cells
    // (drawing_inputs.h): the mode, the filter, the screen mapping, the
    // ground's textures and colour, and each listed cell with its tiles.
    // The camera, the horizon clamp and the fog are the caller's.
    void AppendDrawInputs(const GroundCellList& list, DrawingInputs& inputs) const;
    // The cells of the rectangle [rect[0], rect[2]) x [rect[1], rect[3])
    // that lie on the grid, listed, projected and drawn (the world editor:
    // the ground its camera sees). A null device only lists and projects.
    void DrawCellRect(HostD3DDevice* device, HostViewport* viewport, const Matrix4& view, const Matrix4& viewProj,
                      const int32_t rect[4]);
    // Every cached point: colour white, specular 0.
    void ResetPatchCache();
    int32_t PreparedCells() const { return preparedCells_; }
    int32_t DrawCount() const { return drawCount_; }
    int32_t PatchCacheResets() const { return patchCacheResets_; }
    // Points projected and quads sent since the grid was made.
    int64_t ProjectedPoints() const { return projectedPoints_; }
    int64_t QuadsDrawn() const { return quadsDrawn_; }
    // Draw calls the device accepted for the quads since the grid was made.
    int64_t BatchesDrawn() const { return batchesDrawn_; }
    // The cached point of a listed cell's patch point k (0..8), or null.
    const GroundVertex* PatchVertex(int32_t column, int32_t row, int32_t k) const;

    // The cell of a grid column and row (null outside).
    GroundCell* Cell(int32_t column, int32_t row);
    const GroundCell* Cell(int32_t column, int32_t row) const;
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

    // The point cache: its size in cells, row stride in points, the frame
    // stamp, the points, the offsets of a patch's nine points, and the
    // listed bounds it was last filled for.
    int32_t cacheColumns = 0;
    int32_t cacheRows = 0;
    int32_t stride = 0;
    uint32_t frameStamp = 0;
    std::vector<GroundVertex> vertices;
    int32_t patchOffsets[9] = {};

private:
    void GrowCache(int32_t columns, int32_t rows);
    int32_t CacheIndex(int32_t column, int32_t row) const;
    // Adds a quad to the batch (sending the batch first when it is full).
    void DrawQuad(HostD3DDevice* device, const int32_t corners[4], int32_t base, uint8_t tile);
    // A quad with corners before and behind the near plane: the part in
    // front of it, as a fan of up to five corners.
    void DrawClippedQuad(const int32_t at[4], const float uv[4][2]);
    // Appends one transformed, textured corner to the batch.
    void PutCorner(float x, float y, float z, float rhw, uint32_t colour, uint32_t specular, float u, float v);
    // The clip-space point of each cached point (x, y, z, w), filled with it.
    std::vector<float> clipPoints_;
    int32_t clampOn_ = 0;
    float clampLine_ = 0.0f;
    // Sends the batched quads in one call and empties the batch.
    void FlushQuads(HostD3DDevice* device);
    std::vector<uint8_t> batchVertices_;
    std::vector<uint16_t> batchIndices_;

    bool set_ = false;
    const GroundCellList* drawn_ = nullptr;
    int32_t drawnMinColumn_ = 0;
    int32_t drawnMinRow_ = 0;
    int32_t preparedCells_ = 0;
    int32_t drawCount_ = 0;
    int32_t patchCacheResets_ = 0;
    int64_t projectedPoints_ = 0;
    int64_t quadsDrawn_ = 0;
    int64_t batchesDrawn_ = 0;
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
// The texture places of a quarter's quad corners for its tile byte (1..255):
// the atlas tile (byte - 1) & 63, turned by (byte - 1) & 192.
void GroundQuadUVs(uint8_t tileByte, float out[4][2]);

// Builds the cells of the rectangle {first column, first row, end column,
// end row} (ends exclusive): tiles from the ground's tile map, the mask
// applied unless ignoreMask. 0 for an inverted or empty rectangle, or one
// wider than the world map. The device (may be null) decides the linear filter.
int LoadGroundGrid(GroundGrid* grid, const char* groundName, const int32_t rect[4], int ignoreMask,
                   HostD3DDevice* device);

}  // namespace velmora
