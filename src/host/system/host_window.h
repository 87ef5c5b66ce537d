// The main window and its message queue, as the application frame sees them.
//
// The program has one main window. Its procedure is called synchronously for
// the messages the system sends (the destroy message while the window is
// being destroyed, the size message while it is resized); every other event
// is queued and taken by the main loop with PeekMessage, which never blocks.
//
// Two implementations exist: the SDL one, used when there is a display, and
// a headless one that creates nothing and only hands back posted messages
// (tests and runs without a display). Tests may install their own.
#pragma once

#include "host/base/host_environment.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/system/window_messages.h"

namespace velmora {

using WindowProcedure = int64_t (*)(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam);

// A keyboard filter in front of everything else that sees keys, as a
// keyboard hook of the main thread is: code 0, the virtual key and the key
// information word of key messages. A result of 1 swallows the key: neither
// the keyboard hooks (the game's key tables) nor the window's key messages
// see it.
using KeyFilterProc = int (*)(int code, uint32_t virtualKey, uint32_t keyData);

class HostWindowSystem {
public:
    virtual ~HostWindowSystem() = default;

    // Whether windows really appear on a screen.
    virtual bool HasDisplay() const = 0;

    // Creates the main window with the given client size, hidden until Show:
    // a pop-up window (no frame, no title bar) at the screen's top left
    // corner, in full screen as in a window. Returns 0 on failure.
    virtual WindowHandle CreateMainWindow(const char* title, int clientWidth, int clientHeight,
                                          bool fullScreen, WindowProcedure procedure) = 0;
    virtual void SetTitle(WindowHandle window, const char* title) = 0;
    virtual void Show(WindowHandle window) = 0;
    // Gives the window the client size and places it at (0, 0).
    virtual bool SetClientSize(WindowHandle window, int clientWidth, int clientHeight) = 0;
    // Calls the procedure with the destroy message, then removes the window.
    virtual void DestroyWindow(WindowHandle window) = 0;
    virtual bool WindowExists(WindowHandle window) const = 0;
    virtual void ClientOrigin(WindowHandle window, int* x, int* y) const = 0;
    virtual void ClientSize(WindowHandle window, int* width, int* height) const = 0;

    // Takes the next pending message; false when none is pending.
    virtual bool PeekMessage(HostMessage* message) = 0;
    // May be called from any thread (the mouse thread posts its button
    // messages); the main thread takes them with PeekMessage.
    virtual void PostMessage(const HostMessage& message);
    void PostQuitMessage(int exitCode);

    // Numbers a named message; the same name gives the same number.
    uint32_t RegisterWindowMessage(const char* name);
    // 0 when the name was never registered.
    uint32_t RegisteredMessage(const char* name) const;

    // The system cursor over the main window.
    virtual void SetSystemCursorVisible(bool visible) = 0;
    // Keeps the keyboard (system keys included) with the window.
    virtual void SetKeyboardGrab(WindowHandle window, bool grab) = 0;
    // Confines the mouse to the window.
    virtual void SetMouseGrab(WindowHandle window, bool grab) = 0;
    // Keeps the screen saver from starting while the game runs.
    virtual void SetScreenSaverBlocked(bool blocked) = 0;
    // Keeps the window above every other one (or lets others over it, as a
    // message box must while the game fills the screen).
    virtual void SetTopmost(WindowHandle window, bool topmost);
    // The black backing window of a display made again in full screen: the
    // window keeps covering the whole screen until the cover goes.
    virtual void CoverScreen(WindowHandle window, bool cover);

    // Puts a key filter in front of the pump's key events (null: none).
    // Main thread only.
    void SetKeyFilter(KeyFilterProc filter) { keyFilter_ = filter; }
    KeyFilterProc KeyFilter() const { return keyFilter_; }

protected:
    // Takes the next posted message; key messages the filter swallows are
    // dropped on the way.
    bool TakePosted(HostMessage* message);
    // Whether the filter swallows a key (false without a filter).
    bool KeySwallowed(uint32_t virtualKey, uint32_t keyData) const;

private:
    KeyFilterProc keyFilter_ = nullptr;
    std::mutex postedMutex_;
    std::deque<HostMessage> posted_;
    std::vector<std::string> registered_;
};

// Creates nothing; windows exist only as numbers and every message comes
// from PostMessage.
class HeadlessWindowSystem : public HostWindowSystem {
public:
    bool HasDisplay() const override { return false; }
    WindowHandle CreateMainWindow(const char* title, int clientWidth, int clientHeight, bool fullScreen,
                                  WindowProcedure procedure) override;
    void SetTitle(WindowHandle window, const char* title) override;
    void Show(WindowHandle window) override;
    bool SetClientSize(WindowHandle window, int clientWidth, int clientHeight) override;
    void DestroyWindow(WindowHandle window) override;
    bool WindowExists(WindowHandle window) const override;
    void ClientOrigin(WindowHandle window, int* x, int* y) const override;
    void ClientSize(WindowHandle window, int* width, int* height) const override;
    // The posted messages, then the quit message for a pending terminate
    // request (terminate_signal.h).
    bool PeekMessage(HostMessage* message) override;
    void SetSystemCursorVisible(bool visible) override { cursorVisible_ = visible; }
    void SetKeyboardGrab(WindowHandle, bool grab) override { keyboardGrab_ = grab; }
    void SetMouseGrab(WindowHandle, bool grab) override { mouseGrab_ = grab; }
    void SetScreenSaverBlocked(bool blocked) override { screenSaverBlocked_ = blocked; }
    void SetTopmost(WindowHandle window, bool topmost) override;

    // What a test may look at.
    int windowsCreated() const { return windowsCreated_; }
    const std::string& title() const { return title_; }
    bool shown() const { return shown_; }
    int clientWidth() const { return width_; }
    int clientHeight() const { return height_; }
    bool cursorVisible() const { return cursorVisible_; }
    bool keyboardGrab() const { return keyboardGrab_; }
    bool mouseGrab() const { return mouseGrab_; }
    bool screenSaverBlocked() const { return screenSaverBlocked_; }
    // Whether the main window is kept above the others; windows made for
    // full screen start so.
    bool topmost() const { return topmost_; }

private:
    WindowHandle window_ = 0;
    WindowHandle nextHandle_ = 1;
    WindowProcedure procedure_ = nullptr;
    int windowsCreated_ = 0;
    std::string title_;
    bool shown_ = false;
    int width_ = 0;
    int height_ = 0;
    bool cursorVisible_ = true;
    bool keyboardGrab_ = false;
    bool mouseGrab_ = false;
    bool screenSaverBlocked_ = false;
    bool topmost_ = false;
};


// The SDL window system when there is a display, else the headless one.
std::unique_ptr<HostWindowSystem> CreateDefaultWindowSystem();

// The window system the program uses. The program installs its own at
// start-up; tests install theirs. A null argument restores a headless one.
void SetWindowSystem(HostWindowSystem* system);
HostWindowSystem& CurrentWindowSystem();

}  // namespace velmora
