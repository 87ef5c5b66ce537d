/*
 * Routes the player's messages and tracks the keyboard focus from the activation messages passing
 * through DispatchMessage. CallSavedProcedure goes straight to the window's own procedure, so the
 * player can hand a message on without getting it back.
 */
#include "platform/video/host_video_window.h"

namespace velmora {

bool HostVideoWindow::Subclass(VideoWindowProcedure procedure) {
    if (!procedure_) return false;
    player_ = std::move(procedure);
    return true;
}

int64_t HostVideoWindow::CallSavedProcedure(const HostMessage& message) {
    if (!procedure_) return 0;
    return procedure_(message.window, message.message, message.wParam, message.lParam);
}

void HostVideoWindow::SetClientSize(int32_t width, int32_t height) {
    system_.SetClientSize(window_, width, height);
}

void HostVideoWindow::DispatchMessage(const HostMessage& message) {
    if (message.window == window_) {
        if (message.message == kMsgActivateApp) focus_ = message.wParam != 0;
        // Only the low 16 bits carry the activation state: a wParam of 0x10000 masks to 0 and
        // clears the focus.
        if (message.message == kMsgActivate) focus_ = (message.wParam & 0xFFFF) != 0;
    }
    if (player_) {
        player_(message);
    } else {
        CallSavedProcedure(message);
    }
}

}  // namespace velmora
