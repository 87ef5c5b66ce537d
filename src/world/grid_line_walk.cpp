/*
 * Steps through a line's cells in integer arithmetic. Begin must run first; Next is then called
 * until it returns 0.
 */
#include "world/grid_line_walk.h"

#include <cstdlib>

namespace velmora {

void GridLineWalk::Begin(int32_t column0, int32_t row0, int32_t column1, int32_t row1) {
    column_ = column0;
    row_ = row0;
    endColumn_ = column1;
    endRow_ = row1;
    // Differences in 64 bits: callers pass clamped cell numbers, but a wild
    // pair must not overflow the doubled steps.
    const int64_t dx = int64_t(column1) - column0;
    const int64_t dz = int64_t(row1) - row0;
    const int64_t ax = dx < 0 ? -dx : dx;
    const int64_t az = dz < 0 ? -dz : dz;
    stepColumn_ = dx >= 0 ? 1 : -1;
    stepRow_ = dz >= 0 ? 1 : -1;
    doubleColumns_ = int32_t(2 * ax);
    doubleRows_ = int32_t(2 * az);
    columnMajor_ = ax >= az;
    // The sign of the error decides when the minor axis steps too. From (0, 0) to (4, 2) it starts
    // at 0, and the cells are (0, 0), (1, 1), (2, 1), (3, 2), (4, 2).
    error_ = columnMajor_ ? int32_t(2 * az - ax) : int32_t(2 * ax - az);
    left_ = int32_t((columnMajor_ ? ax : az) + 1);
}

int GridLineWalk::Next(int32_t* column, int32_t* row) {
    if (left_ <= 0) return 0;
    *column = column_;
    *row = row_;
    // The last cell is returned without advancing past it.
    if (--left_ == 0) return 1;
    if (columnMajor_) {
        if (error_ >= 0) {
            row_ += stepRow_;
            error_ -= doubleColumns_;
        }
        column_ += stepColumn_;
        error_ += doubleRows_;
    } else {
        if (error_ >= 0) {
            column_ += stepColumn_;
            error_ -= doubleRows_;
        }
        row_ += stepRow_;
        error_ += doubleColumns_;
    }
    return 1;
}

}  // namespace velmora
