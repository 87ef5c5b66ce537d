// An integer line walk over grid cells (Bresenham's line): yields the start
// cell first, then one cell per step along the major axis, the end cell last.
// The height grids walk their segments with it and the ground code walks
// its cells with it, so it stands on its own.
#pragma once

#include <cstdint>

namespace velmora {

class GridLineWalk {
public:
    void Begin(int32_t column0, int32_t row0, int32_t column1, int32_t row1);
    // The current cell, then advances; 0 once the end cell has been given.
    int Next(int32_t* column, int32_t* row);

private:
    int32_t column_ = 0, row_ = 0;
    int32_t endColumn_ = 0, endRow_ = 0;
    int32_t stepColumn_ = 1, stepRow_ = 1;
    int32_t doubleColumns_ = 0, doubleRows_ = 0;
    int32_t error_ = 0;
    int32_t left_ = -1;  // cells still to give; -1 when the walk is over
    bool columnMajor_ = true;
};

}  // namespace velmora
