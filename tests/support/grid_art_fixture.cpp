/*
 * Builds an art block whose images sit at fixed labels. GridArtBlock walks the table from
 * GridArtPieces, adding pads until each piece's position equals its label, then a solid image of
 * its colour.
 */
#include "support/grid_art_fixture.h"

#include "support/art_block_writer.h"

namespace velmora::test {

const std::vector<GridArtPiece>& GridArtPieces() {
    // Labels must ascend, since GridArtBlock only moves forward.
    static const std::vector<GridArtPiece> pieces = {
        {1, 8, 4, (20 << 10) | (20 << 5) | 4},   {3, 4, 8, (4 << 10) | (20 << 5) | 20},
        {5, 4, 4, (30 << 10) | (30 << 5) | 30},  {7, 6, 6, (31 << 10) | (2 << 5) | 2},
        {9, 6, 6, (2 << 10) | (31 << 5) | 2},    {11, 6, 6, (2 << 10) | (2 << 5) | 31},
        {13, 6, 6, (31 << 10) | (31 << 5) | 2},  {15, 8, 2, (16 << 10) | (16 << 5) | 16},
        {17, 2, 8, (12 << 10) | (12 << 5) | 12}, {19, 8, 8, (24 << 10) | (8 << 5) | 16},
        {21, 8, 8, (8 << 10) | (16 << 5) | 24},  {23, 8, 5, (28 << 10) | (24 << 5) | 0},
        {25, 2, 2, (1 << 10) | (1 << 5) | 1},    {27, 2, 2, (1 << 10) | (1 << 5) | 1},
        {29, 2, 2, (1 << 10) | (1 << 5) | 1},    {31, 2, 2, (1 << 10) | (1 << 5) | 1},
    };
    return pieces;
}

const GridArtPiece& GridArtPieceAt(int label) {
    for (const GridArtPiece& p : GridArtPieces())
        if (p.label == label) return p;
    // An unknown label yields the first piece, label 1, rather than an error.
    return GridArtPieces().front();
}

std::vector<uint8_t> GridArtBlock() {
    ArtBlockWriter w;
    int next = 0;
    for (const GridArtPiece& p : GridArtPieces()) {
        // For label 3, next is 2 after the image at 1, so one pad is added first.
        while (next < p.label) {
            w.AddHeaderOnly("pad");
            ++next;
        }
        w.AddImage("grid", p.width, p.height, 16, 0,
                   PixelBytes16(std::vector<uint16_t>(size_t(p.width) * size_t(p.height), p.colour)));
        ++next;
    }
    return w.Bytes();
}

}  // namespace velmora::test
