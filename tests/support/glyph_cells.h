// Characters as a text routine drew them, read back from the pixels, and
// what a reader needs of a font's characters:
// - every printable character draws a picture of its own, no two alike;
// - no letter or figure is a solid block;
// - the letters and figures with counters (the holes of A, B, 0, 8...) show
//   them, closed all round, as many as the letter has.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace velmora::test {

// A character's cell as drawn: its advance wide, its line high, rows of
// '#' (ink) and '.'.
using GlyphCell = std::vector<std::string>;

bool IsLetterOrFigure(char c);
// The blank areas of a cell closed all round by ink (four-way neighbours;
// the cell's edge is open).
int ClosedCounters(const GlyphCell& cell);
// The ink fills the whole rectangle round it.
bool SolidBlock(const GlyphCell& cell);
// The cell's rows joined by '|', for messages.
std::string CellPicture(const GlyphCell& cell);
// The first and last columns with ink (-1 when the cell has none).
int FirstInkColumn(const GlyphCell& cell);
int LastInkColumn(const GlyphCell& cell);

// What keeps the cells of a font (each printable character's, drawn alone)
// from being read apart, one line per fault, each naming its character:
// drawing nothing, drawing as another character, a letter or figure drawn
// as a solid block, counters filled in.
std::vector<std::string> LegibilityFaults(const std::map<char, GlyphCell>& cells);

}  // namespace velmora::test
