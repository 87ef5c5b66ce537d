// The program's exclusive mouse on the display framework's surfaces: its
// creation with the program's own cursor bitmaps, the posting of its button
// messages into the main window's queue, the presenter's flip and window
// copy through it, the wait cursor, page mode, and its destruction.
//
// The routines taking explicit surfaces are what the port table's entries
// call with the framework's current ones; tests call them with their own.
#pragma once

#include <cstdint>
#include <vector>

#include "app/app_ports.h"
#include "platform/input/cursor_set.h"

namespace velmora {

class DisplayDevice;
class HostWindowSystem;
class Surface;

struct FastMouseTarget {
    Surface* display = nullptr;  // the page shown now
    Surface* back = nullptr;     // the back buffer of the flip chain (may be null)
    DisplayDevice* device = nullptr;
    HostWindowSystem* windows = nullptr;  // where button messages are posted
    WindowHandle window = 0;
    bool startThread = true;  // tests drive the mouse without its thread
};

// The colour the program's cursor bitmaps leave transparent (pure green).
inline constexpr uint32_t kCursorColourKey = 0xFF00;

// Creates the program's exclusive mouse on the target, centres and draws it
// and loads its cursors (only "WAIT" unless fullSet); when it exists
// already, its cursors are released and loaded again (and it moves to the
// target's surfaces when they changed). False when the mouse device cannot
// be taken: the program then runs without the exclusive mouse.
bool CreateProgramFastMouse(const FastMouseTarget& target, int fullSet);
// Hides the cursor, releases the four cursors and deletes the mouse.
void DestroyProgramFastMouse();
// The full-screen flip through the mouse (the cursor moves to the new page);
// 0 on success, the flip's error otherwise.
int32_t FlipProgramFastMouse(bool wait);
// Copies the rectangles of back to the display page, each destination moved
// by the offset, with the cursor kept whole; 0 on success.
int32_t PresentThroughProgramFastMouse(Surface* back, const std::vector<PresentRect>& rects, int offsetX,
                                       int offsetY);
void ShowProgramWaitCursor();
void SetProgramFastMousePageMode();
// The cursors of the current mouse (all null without one).
FastMouseCursorImages ProgramFastMouseCursors();

// Puts the routines above, on the framework's surfaces, into the table.
void ConnectFastMousePorts(AppPorts& ports);

}  // namespace velmora
