#include "app/window_procedure.h"

#include "app/app_ports.h"
#include "app/display_setup.h"
#include "app/report_error.h"
#include "app/shutdown.h"
#include "host/system/host_window.h"
#include "platform/input/fast_mouse.h"
#include "platform/input/game_keys.h"

namespace velmora {
namespace {

bool IsKeyMessage(uint32_t message) {
    return message == kMsgKeyDown || message == kMsgChar || message == kMsgSysKeyDown;
}

// Double clicks are not routed: the mouse handler sees only the first click
// of a pair.
bool IsMouseMessage(uint32_t message) {
    switch (message) {
        case kMsgMouseMove:
        case kMsgLButtonDown:
        case kMsgLButtonUp:
        case kMsgRButtonDown:
        case kMsgRButtonUp:
        case kMsgMButtonDown:
        case kMsgMButtonUp:
            return true;
        default:
            return false;
    }
}

// What the system does with a message the game leaves alone.
int64_t DefaultProcedure(WindowHandle, uint32_t, uint64_t, int64_t) { return 0; }

}  // namespace

int64_t MainWndProc(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam) {
    int stop = 0;
    int64_t result = 0;
    if (!Ports().displayWindowHook(&stop, &result, window, message, wParam, lParam)) {
        ReportError("%s", Ports().displayLastErrorText());
        ShutdownApp();
        return 0;
    }
    if (FastMouse* mouse = GetFastMouse()) mouse->OnWindowMessage(message, wParam, lParam);
    if (stop) return result;
    if (App.wheelMessage != 0 && message == App.wheelMessage) {
        // Only whole single steps count; anything else is noise.
        int32_t delta = int32_t(uint32_t(wParam));
        if (delta == 120) --WheelCount;
        else if (delta == -120) ++WheelCount;
        return DefaultProcedure(window, message, wParam, lParam);
    }
    if (App.autoPlayMessage != 0 && message == App.autoPlayMessage) return 1;
    switch (message) {
        case kMsgPaint:
            if (App.paintHandler) return App.paintHandler(window);
            PresentFrame(1);
            return 1;
        case kMsgDestroy:
            App.mainWindow = 0;
            ShutdownApp();
            return DefaultProcedure(window, message, wParam, lParam);
        case kMsgClose:
            return 0;
        default:
            break;
    }
    if (IsKeyMessage(message)) {
        if (!App.keyHandler) return DefaultProcedure(window, message, wParam, lParam);
        App.keyHandler(message, wParam, lParam);
        return 0;
    }
    if (IsMouseMessage(message)) {
        // The game's pointer follows the window in every phase (the shell's
        // handler does not keep it), so that the first frame of a game or
        // of the builder draws its cursor where the pointer is, not in the
        // screen's corner.
        if (!IsScriptedInputOn()) {
            GameMousePos.x.store(int32_t(uint16_t(lParam & 0xFFFF)));
            GameMousePos.y.store(int32_t(uint16_t((lParam >> 16) & 0xFFFF)));
        }
        if (!App.mouseHandler) return DefaultProcedure(window, message, wParam, lParam);
        App.mouseHandler(message, wParam, lParam);
        return 0;
    }
    return DefaultProcedure(window, message, wParam, lParam);
}

int SetKeyMessageHandler(MessageHandler handler) {
    App.keyHandler = handler;
    return 1;
}

int SetMouseMessageHandler(MessageHandler handler) {
    App.mouseHandler = handler;
    return 1;
}

int SetPaintHandler(PaintHandler handler) {
    App.paintHandler = handler;
    return 1;
}

void ResizeMainWindow(const DisplayRequest& request) {
    if (!App.mainWindow) return;
    CurrentWindowSystem().SetClientSize(App.mainWindow, request.width, request.height);
}

}  // namespace velmora
