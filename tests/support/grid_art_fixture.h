// The grid art block for tests ("GridHi16.blk"): 16-bit images at the
// labels the grid device loads, each of one colour so that a picture of
// the panel is plain rectangles: the frame bars (1 across, 3 down), the
// frame parts (7, 9, 11, 13), the doors (19 side, 21 top and bottom), the
// list pieces (5 corner, 15 and 17 edges, 23 arrow) and the spares (25,
// 27, 29, 31). Every other label is a header-only pad.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora::test {

struct GridArtPiece {
    int label;
    int width;
    int height;
    uint16_t colour;  // 5-5-5
};

// The pieces as written (sizes and colours the pictures are worked out
// from).
const std::vector<GridArtPiece>& GridArtPieces();
const GridArtPiece& GridArtPieceAt(int label);
std::vector<uint8_t> GridArtBlock();

}  // namespace velmora::test
