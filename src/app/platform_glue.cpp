#include "app/platform_glue.h"

#include "game/app_state.h"
#include "host/system/host_window.h"
#include "host/system/system_services.h"

namespace velmora {

namespace {
// Whether this process holds the guard, and the blocker's state: global as
// the routines are called from start-up and shutdown alike.
bool g_guardHeld = false;
bool g_blockerInstalled = false;
bool g_ctrlHeld = false;
}  // namespace

int AcquireSingleInstance() {
    g_guardHeld = CurrentSystemServices().AcquireInstanceGuard(kInstanceGuardName);
    return g_guardHeld ? 1 : 0;
}

void ReleaseSingleInstance() {
    if (!g_guardHeld) return;
    CurrentSystemServices().ReleaseInstanceGuard();
    g_guardHeld = false;
}

int IsDesktop16Colours() { return CurrentSystemServices().DesktopColourBits() == 4 ? 1 : 0; }

int InstallSystemKeyBlocker() {
    HostWindowSystem& windows = CurrentWindowSystem();
    // The screen saver counts as running, so it never starts over the game.
    windows.SetScreenSaverBlocked(true);
    // In full screen the window keeps the keyboard, so that the desktop's
    // own combinations come to the game, whose filter then swallows them.
    if (App.fullScreen && App.mainWindow) windows.SetKeyboardGrab(App.mainWindow, true);
    windows.SetKeyFilter(SystemKeyBlockerProc);
    g_blockerInstalled = true;
    return 1;
}

int RemoveSystemKeyBlocker() {
    HostWindowSystem& windows = CurrentWindowSystem();
    windows.SetScreenSaverBlocked(false);
    if (g_blockerInstalled) {
        if (App.mainWindow) windows.SetKeyboardGrab(App.mainWindow, false);
        if (windows.KeyFilter() == SystemKeyBlockerProc) windows.SetKeyFilter(nullptr);
    }
    g_blockerInstalled = false;
    return 1;
}

int SystemKeyBlockerProc(int code, uint32_t virtualKey, uint32_t keyData) {
    if (code < 0) return 0;
    if (virtualKey == 17) g_ctrlHeld = (keyData & 0x80000000u) == 0;
    if (virtualKey == 9 || virtualKey == 27) {
        bool alt = (keyData & 0x20000000u) != 0;
        if (alt || (virtualKey == 27 && g_ctrlHeld)) return 1;
    }
    return 0;
}

int CreateBlackWindow(uintptr_t) { return 1; }

int BlackWindowToFront(WindowHandle mainWindow, int fullScreen) {
    if (fullScreen) CurrentWindowSystem().CoverScreen(mainWindow, true);
    return 1;
}

int BlackWindowToBack(WindowHandle mainWindow) {
    CurrentWindowSystem().CoverScreen(mainWindow, false);
    return 1;
}

int DestroyBlackWindow() {
    if (App.mainWindow) CurrentWindowSystem().CoverScreen(App.mainWindow, false);
    return 1;
}

}  // namespace velmora
