// The framework's part in the main window's messages, and pausing the
// display around message boxes.
#include <algorithm>

#include "host/system/host_window.h"
#include "render/framework/d3d_app_internal.h"

namespace velmora {

// Updates the framework's state from one window message. The return value is 1 on every path; the
// answer is in *stop. When *stop is 1 the message is consumed and *result holds its reply. When it
// is 0, *result has not been written.
int D3DAppWindowProc(int* stop, int64_t* result, WindowHandle window, uint32_t message, uint64_t wParam,
                     int64_t lParam) {
    D3DAppFramework& fw = D3DAppState();
    D3DAppInfo& info = fw.info;
    *stop = 0;
    if (!fw.active) return 1;
    HostWindowSystem& windows = CurrentWindowSystem();
    switch (message) {
        case kMsgMove: {
            int x = 0, y = 0;
            windows.ClientOrigin(window, &x, &y);
            info.clientX = x;
            info.clientY = y;
            break;
        }
        case kMsgActivate:
            // Attaches the palette to the front buffer again on activation; this only matters on a
            // palettized display that has both a palette and a front buffer.
            if (PaletteAttached && DisplayPalettized && info.frontBuffer) {
                D3DAppRun(D3DAppCall::kSetPalette, [&] { return info.frontBuffer->SetPalette(PaletteObject); });
            }
            windows.SetSystemCursorVisible(false);
            break;
        case kMsgEraseBackground:
            // While running, the erase is claimed as done so the background is not painted over
            // the picture. While paused it passes through to normal handling.
            if (!info.paused) {
                *stop = 1;
                *result = 1;
            }
            break;
        case kMsgActivateApp:
            info.appActive = int32_t(wParam);
            break;
        case kMsgSetCursor:
            // inSetCursor stops recursion: if changing the cursor's visibility brings another such
            // message before the call returns, the nested one falls through with *stop at 0.
            if (info.fullScreen && !info.paused && !fw.inSetCursor) {
                fw.inSetCursor = true;
                windows.SetSystemCursorVisible(false);
                fw.inSetCursor = false;
                *stop = 1;
                *result = 1;
            }
            break;
        case kMsgGetMinMaxInfo:
            if (info.fullScreen) {
                if (auto* mmi = reinterpret_cast<D3DAppMinMaxInfo*>(lParam)) {
                    // Both the maximized size and the drag limit become the mode's size, so a
                    // full-screen window can cover the whole display.
                    mmi->maxSizeX = mmi->maxTrackSizeX = info.mode.width;
                    mmi->maxSizeY = mmi->maxTrackSizeY = info.mode.height;
                }
                *stop = 1;
                *result = 0;
            }
            break;
        case kMsgMoving:
            if (info.fullScreen) {
                // The window stays where it is: the proposal becomes the
                // window's own rectangle.
                if (auto* rect = reinterpret_cast<WindowRect*>(lParam)) {
                    int x = 0, y = 0, w = 0, h = 0;
                    windows.ClientOrigin(window, &x, &y);
                    windows.ClientSize(window, &w, &h);
                    *rect = WindowRect{x, y, x + w, y + h};
                }
                *stop = 1;
                *result = 1;
            }
            break;
        default:
            break;
    }
    return 1;
}

int D3DAppPause(int flag) {
    D3DAppInfo& info = D3DAppState().info;
    // Read before the flag is overwritten; the pausing path below needs the old value. The flag is
    // a state, not a count: one resume ends any number of pauses.
    const bool wasPaused = info.paused != 0;
    info.paused = flag;
    if (!flag) {
        if (info.fullScreen && DisplayPalettized && PaletteObject) {
            // Loads back the game's colours that the pause saved in CurrentPalette.
            HRESULT hr = D3DAppRun(D3DAppCall::kPaletteEntries,
                                   [&] { return PaletteObject->SetEntries(0, 0, Palette::kEntries, CurrentPalette); });
            if (Failed(hr)) return D3DAppFail("Setting palette entries during unpause failed.\n", hr);
        }
        D3DAppResetClearRects();
        return 1;
    }
    // Already paused: the palette object holds the system's colours now,
    // and reading it again would lose the game's for the resume.
    if (!info.fullScreen || wasPaused) return 1;
    if (DisplayPalettized && PaletteObject) {
        // CurrentPalette is the only copy of the game's colours during the pause, so it must be
        // filled before the palette object is overwritten below.
        HRESULT hr = D3DAppRun(D3DAppCall::kPaletteEntries,
                               [&] { return PaletteObject->GetEntries(0, 0, Palette::kEntries, CurrentPalette); });
        if (Failed(hr)) return D3DAppFail("Getting palette entries before a pause failed.\n", hr);
        // Entries 0..9 and 246..255 go back to the system's colours.
        std::copy(CurrentPalette + 10, CurrentPalette + 246, SystemPalette + 10);
        // SystemPalette now holds the game's entries 10 to 245 between the system's own twenty, so
        // windows drawn by GDI get their usual colours.
        hr = D3DAppRun(D3DAppCall::kPaletteEntries,
                       [&] { return PaletteObject->SetEntries(0, 0, Palette::kEntries, SystemPalette); });
        if (Failed(hr)) return D3DAppFail("Returning palette entries to defaults failed.\n", hr);
    }
    if (info.primary && info.directDraw2) {
        // GDI draws only to its own surface. With page flipping another one may be showing, and a
        // message box would then stay invisible.
        HRESULT hr = D3DAppRun(D3DAppCall::kFlipToGDISurface, [&] { return info.directDraw2->FlipToGDISurface(); });
        if (Failed(hr)) return D3DAppFail("Flipping to GDI surface failed.\n", hr);
    }
    return 1;
}

}  // namespace velmora
