// Fortress grids written as text, both ways.
//
// Each line is one row y, from `top` down; odd rows are indented by one
// space so that the picture shows their half-hex shift towards +x (leading
// spaces are not cells). Cells are tokens separated by spaces, from
// x = `left`:
//   .  empty cell
//   o  normal hex
//   #  fortified hex
//   x  crater (a normal hex at 0 hit points with the crater bit)
//   u  normal hex carrying a one-hex unit, or a cell of a seven-hex unit
//   U  normal hex carrying the centre of a seven-hex unit (its six
//      neighbours are written 'u')
// Rows or cells left out are empty.
#pragma once

#include <string>
#include <vector>

#include "fort/fort.h"
#include "support/fort/fort_design_files.h"

namespace velmora::test {

using AsciiRows = std::vector<std::string>;

// A solid block of 5 x 5 plain hexes.
inline const AsciiRows kSolidBlock = {"o o o o o", "o o o o o", "o o o o o", "o o o o o", "o o o o o"};

// Writes the picture into the fortress's grid: hexes with their full hit
// points, mass 10 plus the hex masses, the hex-cost sums, the neighbour
// masks, and the units (rows kTestUnitSmall and kTestUnitLarge of the small
// unit table). The grid is cleared first; units already on the fortress are
// freed. False on a character outside the legend or a cell outside 0..31.
bool BuildFortFromAscii(Fort* fort, const AsciiRows& rows, int left, int top);
// The cell kinds of the picture as a design (units and craters left out).
bool FortDesignFromAscii(FortDesign* design, const AsciiRows& rows, int left, int top);
// The window of the fortress's grid as a picture in the same legend.
AsciiRows FortToAscii(const Fort& fort, int left, int top, int width, int height);
// The rows joined with newlines (for failure messages).
std::string JoinRows(const AsciiRows& rows);
// The hit points of the fortress's present hexes, summed.
int32_t HexPointsLeft(const Fort& fort);

}  // namespace velmora::test
