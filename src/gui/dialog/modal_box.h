// The open modal box and the routines that open, run and close it. Opening
// a box deletes an open one without calling its callback; the box lives
// until its Update reports it finished. A box that a callback opens stays
// open: the finished box is deleted only after its Update has returned.
#pragma once

#include <cstdint>

#include "gui/dialog/modal_panel.h"

namespace velmora {

// Null when no box is open.
extern ModalPanel* CurrentModalBox;

void ShowMessageBox(const char* text, int fontId, ModalBoxCallback callback);
void ShowYesNoBox(const char* text, int fontId, ModalBoxCallback callback);
// The message box of a write the player asked for that failed (a saved
// game, a design, the settings): "<name> cannot be written."
void ShowCannotBeWritten(const char* name, int fontId);
// Once a frame while a box is open: runs the box at the mouse position,
// sets the cursor, and draws the box onto the back surface or, when it has
// finished, deletes it and flushes the pending clicks.
void UpdateModalBox();
void DeleteModalBox();

}  // namespace velmora
