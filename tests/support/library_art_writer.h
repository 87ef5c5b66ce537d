// The unit library's art blocks for tests and the front-end data set:
// "Library.blk" with the backdrop (label 0) showing the tabs and the return
// button at rest, the decorations 2 and 28, the cover of the "New Units"
// tab (42, drawn from the main menu only), the tabs (selected 4, 6, 8, 10,
// 14, 16, 18 and pointed at 20, 30, 32, 34, 36, 38, 40, in control order;
// each with its words), the return button's pointed-at images (44 for the
// main menu, 12 for the career), the control mask 45 (the list
// and its arrows 1, the tabs 2..8, the return button 9), the arrow 47 and
// its pointed-at image 49; and "UnitArt1.blk"/"UnitArt2.blk" with a picture
// at the label of each picture number asked for. Plain 16-bit shapes placed
// on the 640 x 480 layout.
#pragma once

#include <cstdint>
#include <vector>

#include "host/display/surface.h"

namespace velmora::test {

// The tab of control 2 + i (New, All, Attack, Defense, Energy, Movement,
// VuveziDuzi), wide enough for the longest category name's first word
// ("VUVEZIDUZI") in the set's pixel font with clear room inside the bevel.
inline DisplayRect LibraryTabRect(int i) { return DisplayRect{10 + 65 * i, 250, 74 + 65 * i, 285}; }
inline constexpr DisplayRect kLibraryListRect{435, 293, 629, 406};
inline constexpr DisplayRect kLibraryReturnRect{20, 440, 130, 472};
// Where the unit pictures stand.
inline constexpr DisplayRect kLibraryPictureRect{110, 95, 320, 240};

// 5-5-5 colours of the art.
inline constexpr uint16_t kLibraryBackdrop = (3 << 10) | (5 << 5) | 3;
inline constexpr uint16_t kLibraryTabAtRest = (6 << 10) | (9 << 5) | 14;
// The selected and pointed-at tabs in golds deep enough for the tabs' white
// words to stand at 4.5:1 or more on them.
inline constexpr uint16_t kLibraryTabSelected = (14 << 10) | (10 << 5) | 1;
inline constexpr uint16_t kLibraryTabPointed = (14 << 10) | (13 << 5) | 3;
inline constexpr uint16_t kLibraryArrow = (8 << 10) | (20 << 5) | 28;
inline constexpr uint16_t kLibraryArrowPointed = (28 << 10) | (8 << 5) | 28;

std::vector<uint8_t> LibraryArtBlock();
// A unit's picture: its label (picture number) and its 16-bit pixels, the
// size of kLibraryPictureRect, row by row.
struct LibraryPictureArt {
    int label;
    std::vector<uint16_t> pixels;
};
// block 1: labels 0..56, block 2: 57 and above; each picture of that
// block's range placed at its label.
std::vector<uint8_t> LibraryUnitArtBlock(int block, const std::vector<LibraryPictureArt>& pictures);
// The same with a plain picture for each number asked for (a dome with its
// gun), its colour made from the number.
std::vector<uint8_t> LibraryUnitArtBlock(int block, const std::vector<int>& pictures);
// The colour of picture n in those blocks.
inline uint16_t LibraryPictureColour(int n) { return uint16_t(((n % 31) + 1) << 10 | ((n * 7) % 32) << 5 | 16); }

}  // namespace velmora::test
