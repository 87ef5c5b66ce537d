// Entering the world editor from a running single-player game, and its
// rectangle selection of placed world objects.
#pragma once

#include <cstdint>

namespace velmora {

// Turns the editor on: the editor flag, the camera target height (the
// fortress flight height), the screen size, the renderer's level-of-detail
// switch off, furniture and cursor shown, drag latches cleared, the camera
// start values 20000, 30, 30, the full-view layout requested and the
// first-frame flag set.
void EnterWorldEditor();

// The objects of the shown, editable layers inside the rectangle from the
// drag start to the mouse (bounds included, in render-target pixels when
// the view renders to its own surface) gain bit 0 (select 1) or bit 1
// (select 0); every other such object loses bit 1. With select 1 and
// exactly one object inside, that object becomes the current object.
// Returns the number of objects inside.
int32_t SelectWorldObjectsInRect(int32_t select);

}  // namespace velmora
