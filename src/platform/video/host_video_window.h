// The video player's window on the host window system: the main window's
// queue, its cursor, and a stand-in for taking over its procedure (messages
// the player dispatches go to the player's procedure while it holds the
// window, else to the window's own).
#pragma once

#include "host/system/host_window.h"
#include "platform/video/video_window.h"

namespace velmora {

class HostVideoWindow : public VideoWindow {
public:
    // procedure: the window's own procedure (the one the player hands
    // messages on to); null means the window has none to take over.
    HostVideoWindow(HostWindowSystem& system, WindowHandle window, WindowProcedure procedure)
        : system_(system), window_(window), procedure_(procedure) {}

    WindowHandle Handle() const override { return window_; }
    void ShowCursor(bool visible) override { system_.SetSystemCursorVisible(visible); }
    bool Subclass(VideoWindowProcedure procedure) override;
    void Unsubclass() override { player_ = nullptr; }
    int64_t CallSavedProcedure(const HostMessage& message) override;
    void SetClientSize(int32_t width, int32_t height) override;
    bool PeekMessage(HostMessage& message) override { return system_.PeekMessage(&message); }
    void PostMessage(const HostMessage& message) override { system_.PostMessage(message); }
    void DispatchMessage(const HostMessage& message) override;
    // The window keeps the focus until an activation message says otherwise.
    bool HasKeyboardFocus() override { return focus_; }
    void ValidatePaint() override {}

private:
    HostWindowSystem& system_;
    WindowHandle window_;
    WindowProcedure procedure_;
    VideoWindowProcedure player_;
    bool focus_ = true;
};

}  // namespace velmora
