// Entering the world editor from a running single-player game, and leaving
// it with the world handed back to the game.
#pragma once

namespace velmora {

// Turns the editor on: the editor flag, the camera target height (the
// fortress flight height), the screen size, the renderer's level-of-detail
// switch off, furniture and cursor shown, drag latches cleared, the camera
// start values 20000, 30, 30, the full-view layout requested and the
// first-frame flag set. The window's key filter is told about the key
// queue, which the editor's dialogs enable.
void EnterWorldEditor();

// Hands the world back: the flag off, level of detail on, the camera start
// values of before, the collision sector maps built afresh from the placed
// objects, the fog mode of before, the layout requests, the wind field
// rebuilt.
void LeaveWorldEditor();

}  // namespace velmora
