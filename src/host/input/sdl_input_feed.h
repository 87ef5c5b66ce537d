// Entry point of the window's event pump into the input devices. The pump
// calls HostInputHandleSdlEvent for every SDL event it takes; key events go
// to the keyboard hooks, mouse events to the mouse hooks or, while it is
// acquired, to the exclusive mouse device, joystick removals to the
// joystick. Other events are ignored. Main thread only.
//
// Host-internal: includes SDL.
#pragma once

#include <SDL_events.h>

#include "host/input/host_keyboard.h"

namespace velmora {

void HostInputHandleSdlEvent(const SDL_Event& event);

// The key event an SDL key event stands for; false for keys the game has no
// code for (they reach nobody).
bool HostKeyEventFromSdl(const SDL_KeyboardEvent& key, HostKeyEvent* out);

}  // namespace velmora
