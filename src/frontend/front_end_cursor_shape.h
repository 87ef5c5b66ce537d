// The front end's cursor shape: 0 the arrow, 1 the pointing hand over
// something that acts, 3 busy (the exclusive mouse's wait ring; a window
// shows the arrow). Screens select a shape each frame; the shell's cursor
// set shows it.
#pragma once

namespace velmora {

// Selects the shape on the shell's cursor set (when it exists; with the
// program's own fast mouse the set hands the matching image to it) and
// keeps it for readers.
void SelectFrontEndCursor(int shape);
// The shape selected last.
int FrontEndCursorShape();

}  // namespace velmora
