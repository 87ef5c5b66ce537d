// What the video player needs of the main window: its cursor, its message
// queue, the keyboard focus, and a way to take over the window's message
// procedure while videos play. The integrator connects the host window
// system; tests use a fake.
#pragma once

#include <cstdint>
#include <functional>

#include "host/system/window_messages.h"

namespace velmora {

using VideoWindowProcedure = std::function<int64_t(const HostMessage&)>;

class VideoWindow {
public:
    virtual ~VideoWindow() = default;

    virtual WindowHandle Handle() const = 0;
    // Hides the cursor (and clears the cursor shape) or shows it again.
    virtual void ShowCursor(bool visible) = 0;
    // Routes the window's messages to procedure until Unsubclass. False when
    // the window has no procedure to take over.
    virtual bool Subclass(VideoWindowProcedure procedure) = 0;
    // Puts the window's own procedure back.
    virtual void Unsubclass() = 0;
    // Calls the window's own procedure (the one Subclass replaced).
    virtual int64_t CallSavedProcedure(const HostMessage& message) = 0;
    // Gives the window the client size without moving it.
    virtual void SetClientSize(int32_t width, int32_t height) = 0;
    // Takes the next queued message; false when none is queued.
    virtual bool PeekMessage(HostMessage& message) = 0;
    // Puts a message back into the queue (a quit request the player met).
    virtual void PostMessage(const HostMessage& message) = 0;
    // Translates and dispatches: the message reaches the window's current
    // procedure (the player's while subclassed).
    virtual void DispatchMessage(const HostMessage& message) = 0;
    virtual bool HasKeyboardFocus() = 0;
    // Validates the window's dirty region (paint begin and end).
    virtual void ValidatePaint() = 0;
};

}  // namespace velmora
