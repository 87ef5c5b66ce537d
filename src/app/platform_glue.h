// The small platform routines start-up owns: the single-instance guard, the
// desktop colour test, the system-key blocker and the black backing window.
#pragma once

#include <cstdint>

#include "host/system/window_messages.h"

namespace velmora {

// The name of the single-instance guard.
inline constexpr const char* kInstanceGuardName = "VelmoraRunning";

// 0 when another copy runs.
int AcquireSingleInstance();
void ReleaseSingleInstance();

// 1 when the desktop has 16 colours (4 bits per pixel).
int IsDesktop16Colours();

// Keeps system key combinations from the desktop and from the game: the
// screen saver is blocked, the keyboard is grabbed by the main window in
// full screen, and SystemKeyBlockerProc filters every key of the window
// system's pump. 1 when the filter was installed.
int InstallSystemKeyBlocker();
// Lets the screen saver run again and removes the grab and the filter.
int RemoveSystemKeyBlocker();
// The blocker's filter for one key event: 1 swallows Alt+Tab, Alt+Esc and
// Ctrl+Esc (Ctrl as last seen by the filter); 0 passes the event on.
// keyData as in key messages.
int SystemKeyBlockerProc(int code, uint32_t virtualKey, uint32_t keyData);

// The black window that hides the desktop behind a changing display: in
// full screen the main window keeps covering the whole screen from the
// front call to the back call, so that the pointer is neither held inside
// a window shrunk between the two modes nor put back by the window system
// where it was before the change.
int CreateBlackWindow(uintptr_t instance);
int BlackWindowToFront(WindowHandle mainWindow, int fullScreen);
int BlackWindowToBack(WindowHandle mainWindow);
int DestroyBlackWindow();

}  // namespace velmora
