// The main window's procedure and the handlers it routes messages to.
#pragma once

#include <cstdint>

#include "game/app_state.h"
#include "app/display_link.h"

namespace velmora {

int64_t MainWndProc(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam);

// Install the routines that receive key and character messages, mouse
// messages, and paint messages (null: none). Each returns 1.
int SetKeyMessageHandler(MessageHandler handler);
int SetMouseMessageHandler(MessageHandler handler);
int SetPaintHandler(PaintHandler handler);

// Gives the main window the pop-up style and the outer size for the
// request's client size, at (0, 0).
void ResizeMainWindow(const DisplayRequest& request);

}  // namespace velmora
