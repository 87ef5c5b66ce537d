// The debug display of height grids: every n-th sample of a grid as a
// white wire mesh (a line to the right and a line down from each taken
// sample), n growing with the grid so that about 1,800 samples at most are
// shown.
#pragma once

#include <cstdint>

#include "host/d3d/d3d_types.h"

namespace velmora {

class HeightGrid;
class HostD3DDevice;
class HostViewport;

// 1 below 1801 samples, 2 below 3601, 4 below 7201, 8 below 14401, else 16.
int32_t HeightGridDisplayStep(int64_t sampleCount);

// Builds the grid's display buffer on first use (with the white material
// shared by all grids), sets the grid's matrix to `matrix` and executes the
// buffer with clipping. 0 when the device refuses a step.
int DrawHeightGrid(HeightGrid& grid, HostD3DDevice* device, HostViewport* viewport, const D3dMatrix& matrix);

// Releases the display buffer and matrix (the grid's destructor calls it).
void ReleaseHeightGridDisplay(HeightGrid& grid);

}  // namespace velmora
