// The ground of the world square as a grid of 64-unit cells: the cells the
// view footprint lists each frame are prepared and drawn.
//
// Least version until the ground grid is built: the grid only records its
// cell rectangle and the listed cells, and draws the world's whole ground
// model once when any cell is listed.
#pragma once

#include <cstdint>

namespace velmora {

class HostD3DDevice;
class HostViewport;
struct Matrix4;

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
    // 2: no ground is drawn (and no cell is listed).
    int32_t drawMode = 0;
    GroundCellList cellList;

    // Sets the grid up over the cell rectangle [minColumn, maxColumn) x
    // [minRow, maxRow). 1, or 0 for an empty rectangle.
    int32_t SetUp(int32_t minColumn, int32_t minRow, int32_t maxColumn, int32_t maxRow);
    void FreeRows();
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

private:
    int32_t minColumn_ = 0, minRow_ = 0, maxColumn_ = 0, maxRow_ = 0;
    bool rows_ = false;
    int32_t preparedCells_ = 0;
    int32_t drawCount_ = 0;
    int32_t patchCacheResets_ = 0;
};

}  // namespace velmora
