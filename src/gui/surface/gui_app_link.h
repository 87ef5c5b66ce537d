// What the 2D layer reads of the application above it: the phase byte (the
// front end runs in phase 5; fonts, sounds and boxes behave differently in a
// game) and the cursor set screens switch between the arrow and the
// pointing finger. The application links them at start-up; until then the
// layer acts as in a game with no cursor.
#pragma once

#include <cstdint>

namespace velmora {

class CursorSet;
class Surface;

inline constexpr uint8_t kGuiPhaseFrontEndRunning = 5;

// appPhase: the application's phase byte; cursors: where the application
// keeps its current cursor set (either may be null).
void LinkGuiToApp(const uint8_t* appPhase, CursorSet* const* cursors);
uint8_t GuiAppPhase();
// True while the front end runs (the shell's fonts, sounds and bank).
bool GuiInFrontEnd();
// Selects a cursor of the linked set (1 the pointing finger, 0 the arrow).
void GuiSelectCursor(int id);
// Both pages were cleared whole: the linked set has drawn nothing on them
// to take off again.
void GuiCursorPagesCleared();
// The page on show was copied onto copy: the pointer the linked set drew
// on that page is taken off the copy again.
void GuiCursorShownPageCopied(Surface* copy);

}  // namespace velmora
