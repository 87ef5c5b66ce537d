// The front end's cursor shape: 0 the arrow, 1 the pointing hand over
// something that acts, 3 the career pages' own. Screens select a shape
// each frame; the shell's cursor set shows it.
#pragma once

namespace velmora {

// Least version until the shell's cursor set exists: the shape is kept
// for the shell (and tests) to read.
void SelectFrontEndCursor(int shape);
int FrontEndCursorShape();

}  // namespace velmora
