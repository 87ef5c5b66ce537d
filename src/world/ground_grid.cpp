#include "world/ground_grid.h"

#include "render/instance/draw_model_instance.h"
#include "world/world_loading.h"

namespace velmora {

void GroundCellList::Add(int32_t column, int32_t row, int32_t flag) {
    if (count >= kCapacity) return;
    cells[count++] = Cell{column, row, flag};
}

int32_t GroundGrid::SetUp(int32_t minColumn, int32_t minRow, int32_t maxColumn, int32_t maxRow) {
    FreeRows();
    if (maxColumn <= minColumn || maxRow <= minRow) return 0;
    minColumn_ = minColumn, minRow_ = minRow, maxColumn_ = maxColumn, maxRow_ = maxRow;
    rows_ = true;
    return 1;
}

void GroundGrid::FreeRows() {
    rows_ = false;
    minColumn_ = minRow_ = maxColumn_ = maxRow_ = 0;
    cellList.Clear();
    preparedCells_ = 0;
}

bool GroundGrid::Contains(int32_t column, int32_t row) const {
    return rows_ && column >= minColumn_ && column < maxColumn_ && row >= minRow_ && row < maxRow_;
}

void GroundGrid::DrawCells(const GroundCellList& list, const Matrix4&, const Matrix4&, int32_t, float) {
    preparedCells_ = drawMode == 2 ? 0 : list.count;
}

void GroundGrid::Draw(HostD3DDevice*, HostViewport*) {
    if (drawMode == 2 || preparedCells_ == 0 || !GroundInstancePointer) return;
    ++drawCount_;
    DrawModelInstance(GroundInstancePointer, 1, 1);
}

void GroundGrid::ResetPatchCache() { ++patchCacheResets_; }

}  // namespace velmora
