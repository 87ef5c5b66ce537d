/*
 * Builds a rectangle of ground cells with four quarter tiles each, where 0 means hidden, and finds
 * the quarters that placed shapes cover. LoadGroundGrid sets the bounds, fills the cells from a
 * tile map or at random, and applies a saved mask if one loads. ComputeMask needs those cells; it
 * clears covered quarters by asking the shapes for heights, then saves the result under maskName
 * for a later load. Code that changes tiles must call ComputeMaskBits afterwards, because mask is
 * derived from them.
 */
#include "world/ground_grid.h"

#include <algorithm>

#include "host/d3d/d3d_device.h"
#include "platform/base/game_random.h"
#include "world/collision_shape.h"
#include "world/sector_maps.h"
#include "world/tilemap.h"
#include "world/world_loading.h"

namespace velmora {

namespace {

// Indices into the 3 x 3 points that InitPatchTables numbers row by row; quarter 1 spans points 1,
// 2, 4 and 5.
constexpr int32_t kQuarterCorners[4][4] = {{0, 1, 3, 4}, {1, 2, 4, 5}, {3, 4, 6, 7}, {4, 5, 7, 8}};
constexpr uint32_t kTriangleCapsValid = 0x40;

bool FiltersLinearly(const D3dDeviceDesc& d) {
    return (d.flags & kTriangleCapsValid) && d.triCaps.textureFilterCaps >= 2;
}

bool IsLedge(const CollisionShape* shape) {
    const auto* placed = dynamic_cast<const ObjectCollisionShape*>(shape);
    return placed && placed->category == kCategoryLedge;
}

// Hides the quarters whose four corners one shape covers.
void CoverCell(GroundCell& cell, const SectorEntry& entry, const GroundPatchTables& patch) {
    for (uint32_t s = 0; s < entry.count; ++s) {
        if (!cell.tiles[0] && !cell.tiles[1] && !cell.tiles[2] && !cell.tiles[3]) break;
        const CollisionShape* shape = entry.items[s];
        if (!shape || IsLedge(shape)) continue;
        // Each shape is judged alone, so two shapes that each cover half of a quarter leave it
        // shown. If one covers points 0, 1, 3 and 4 but not 8, quarter 0 goes and quarter 3 stays.
        bool covered[9];
        for (int k = 0; k < 9; ++k)
            covered[k] = shape->HeightAt(cell.x + patch.points[k][0], cell.z + patch.points[k][1]) > kGroundCoverHeight;
        for (int q = 0; q < 4; ++q)
            if (covered[kQuarterCorners[q][0]] && covered[kQuarterCorners[q][1]] && covered[kQuarterCorners[q][2]] &&
                covered[kQuarterCorners[q][3]])
                cell.tiles[q] = 0;
    }
    cell.ComputeMaskBits();
}

}  // namespace

// Bit k stands for a shown tile k: tiles {5, 0, 9, 0} give 1 + 4 = 5.
void GroundCell::ComputeMaskBits() {
    mask = 0;
    for (int k = 0; k < 4; ++k)
        if (tiles[k]) mask = uint8_t(mask | (1u << k));
}

void GroundCellList::Clear() {
    cells.clear();
    count = 0;
    // Reversed extremes let the first Add set all four bounds; an empty list has min above max.
    minColumn = minRow = INT32_MAX;
    maxColumn = maxRow = INT32_MIN;
}

void GroundCellList::Add(int32_t column, int32_t row, int32_t flag) {
    cells.push_back(Cell{column, row, flag});
    count = int32_t(cells.size());
    minColumn = std::min(minColumn, column), maxColumn = std::max(maxColumn, column);
    minRow = std::min(minRow, row), maxRow = std::max(maxRow, row);
}

// The maxima are exclusive: 10 to 14 makes 4 columns. A refused rectangle still empties the grid,
// and after success the caller must fill cellRows.
int32_t GroundGrid::SetUp(int32_t minColumn, int32_t minRow, int32_t maxColumn, int32_t maxRow) {
    FreeRows();
    if (maxColumn <= minColumn || maxRow <= minRow) return 0;
    firstColumn = minColumn, firstRow = minRow, endColumn = maxColumn, endRow = maxRow;
    columns = maxColumn - minColumn;
    rows = maxRow - minRow;
    set_ = true;
    return 1;
}

// Takes map cell numbers, whereas Cell takes indices from the grid's own corner: with firstColumn
// 10, column 12 is index 2.
bool GroundGrid::Contains(int32_t column, int32_t row) const {
    return set_ && column >= firstColumn && column < endColumn && row >= firstRow && row < endRow;
}

const GroundCell* GroundGrid::Cell(int32_t column, int32_t row) const {
    if (column < 0 || row < 0 || row >= int32_t(cellRows.size()) || column >= int32_t(cellRows[size_t(row)].size()))
        return nullptr;
    return &cellRows[size_t(row)][size_t(column)];
}

GroundCell* GroundGrid::Cell(int32_t column, int32_t row) {
    return const_cast<GroundCell*>(static_cast<const GroundGrid*>(this)->Cell(column, row));
}

void GroundGrid::SetDrawMode(int32_t mode) {
    // Three handles exist: any other mode would index past them.
    if (mode >= 0 && mode <= 2) drawMode = mode;
}

void GroundGrid::FreeRows() {
    cellRows = {};
    set_ = false;
    firstColumn = firstRow = endColumn = endRow = columns = rows = 0;
    cellList.Clear();
    preparedCells_ = 0;
}

std::string GroundMaskName(const char* groundName) {
    if (!groundName || !*groundName) return "mask.msk";
    std::string name = groundName;
    const size_t slash = name.find_last_of("\\/");
    const size_t dot = name.find_last_of('.');
    // A dot before the last slash belongs to a folder: "maps.v2/field" becomes
    // "maps.v2/field.msk", while "field.dat" becomes "field.msk".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.resize(dot);
    return name + ".msk";
}

const GroundPatchTables& InitPatchTables() {
    static GroundPatchTables tables = [] {
        GroundPatchTables t{};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                t.points[3 * j + i][0] = kGroundQuarterSize * float(i);
                t.points[3 * j + i][1] = kGroundQuarterSize * float(j);
            }
        for (int tile = 0; tile < 64; ++tile) {
            const float c = float(tile % 8), r = float(tile / 8);
            // The 1/512 inset keeps coordinates off the border shared with the neighbouring tile.
            // Tile 9 (column 1, row 1) spans about 0.127 to 0.248 both ways.
            const float u0 = c / 8.0f + 1.0f / 512.0f, u1 = (c + 1.0f) / 8.0f - 1.0f / 512.0f;
            const float w0 = r / 8.0f + 1.0f / 512.0f, w1 = (r + 1.0f) / 8.0f - 1.0f / 512.0f;
            const float corners[4][2] = {{u0, w1}, {u0, w0}, {u1, w0}, {u1, w1}};
            for (int k = 0; k < 4; ++k) {
                t.uv[tile][k][0] = corners[k][0];
                t.uv[tile][k][1] = corners[k][1];
            }
        }
        return t;
    }();
    return tables;
}

int LoadGroundGrid(GroundGrid* grid, const char* groundName, const int32_t rect[4], int ignoreMask,
                   HostD3DDevice* device) {
    if (!grid || !rect) return 0;
    grid->FreeRows();
    if (rect[2] <= rect[0] || rect[3] <= rect[1]) return 0;
    // Measured in 64 bits, so extreme bounds cannot overflow here or in the 32-bit subtraction
    // SetUp does next.
    if (int64_t(rect[2]) - rect[0] > kGroundMaxCells || int64_t(rect[3]) - rect[1] > kGroundMaxCells) return 0;
    grid->SetUp(rect[0], rect[1], rect[2], rect[3]);
    grid->cellRows.assign(size_t(grid->rows), std::vector<GroundCell>(size_t(grid->columns)));
    grid->linearFilter = 0;
    if (device) {
        D3dDeviceDesc hardware, software;
        if (device->GetCaps(&hardware, &software) == kD3dOk)
            grid->linearFilter = FiltersLinearly(hardware) || FiltersLinearly(software);
    }
    InitPatchTables();
    Tilemap tiles;
    const bool haveTiles = tiles.Load(groundName, 2) != 0;
    tiles.FillZeros();
    grid->maskName = GroundMaskName(groundName);
    Tilemap mask;
    // With ignoreMask set this stays false even if the file loads, so ComputeMask will not return
    // early.
    grid->maskApplied = mask.Load(grid->maskName.c_str(), 2) && !ignoreMask;
    for (int32_t r = 0; r < grid->rows; ++r)
        for (int32_t c = 0; c < grid->columns; ++c) {
            GroundCell& cell = grid->cellRows[size_t(r)][size_t(c)];
            // World position uses the map cell number, while the tile maps below are read with
            // indices from 0.
            cell.x = float(c + grid->firstColumn) * kGroundCellSize + kGroundOrigin;
            cell.z = float(r + grid->firstRow) * kGroundCellSize + kGroundOrigin;
            if (haveTiles) {
                tiles.GetTile(c, r, cell.tiles);
            } else {
                // Gives 1 to 64, never 0, which would hide the quarter.
                for (uint8_t& t : cell.tiles) t = uint8_t((GameRand() & 63) + 1);
            }
            cell.ComputeMaskBits();
            if (grid->maskApplied) {
                uint8_t shown[4];
                mask.GetTile(c, r, shown);
                for (int k = 0; k < 4; ++k)
                    if (!shown[k]) cell.tiles[k] = 0;
                cell.ComputeMaskBits();
            }
        }
    return 1;
}

// Forcing it can only hide more: CoverCell never restores a tile, so quarters a loaded mask
// cleared stay hidden.
int GroundGrid::ComputeMask(const SectorMap& table, int force) {
    if (maskApplied && !force) return 1;
    const GroundPatchTables& patch = InitPatchTables();
    for (int32_t r = 0; r < rows && r < int32_t(cellRows.size()); ++r)
        for (int32_t c = 0; c < columns && c < int32_t(cellRows[size_t(r)].size()); ++c) {
            // Row in the high 16 bits, column in the low 16: row 2, column 3 gives 0x20003.
            // Masking stops a negative column from overwriting the row.
            const int32_t key = int32_t((uint32_t(r + firstRow) << 16) | (uint32_t(c + firstColumn) & 0xFFFFu));
            if (const SectorEntry* entry = table.Find(key)) CoverCell(cellRows[size_t(r)][size_t(c)], *entry, patch);
        }
    Tilemap map;
    map.Create(2 * columns, 2 * rows, 2);
    for (int32_t r = 0; r < rows && r < int32_t(cellRows.size()); ++r)
        for (int32_t c = 0; c < columns && c < int32_t(cellRows[size_t(r)].size()); ++c) {
            const GroundCell& cell = cellRows[size_t(r)][size_t(c)];
            // Only shown (1) or hidden (0) is stored, which is all LoadGroundGrid tests when it
            // reads the mask back.
            const uint8_t bytes[4] = {uint8_t(cell.tiles[0] != 0), uint8_t(cell.tiles[1] != 0),
                                      uint8_t(cell.tiles[2] != 0), uint8_t(cell.tiles[3] != 0)};
            map.SetTile(c, r, bytes);
        }
    map.Save(maskName.c_str());  // a failed save is not reported: the next load computes it again
    return 1;
}

}  // namespace velmora
