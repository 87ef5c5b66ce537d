/*
 * Holds the parts of the window systems that need no display: a mutex-guarded queue of posted
 * messages, a table that numbers named messages, and a headless window that is just a handle with
 * remembered settings. Messages enter at the back through PostMessage and leave at the front
 * through TakePosted, which drops the keys the filter swallows. The headless PeekMessage asks that
 * queue first and the terminate request second. CurrentWindowSystem returns the installed system,
 * or one shared headless system while none is installed.
 */
#include "host/system/host_window.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "host/system/terminate_signal.h"
#include "platform/base/link_registry.h"

namespace velmora {

void HostWindowSystem::PostMessage(const HostMessage& message) {
    std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.push_back(message);
}

// Systems without stacking order have nothing to do.
void HostWindowSystem::SetTopmost(WindowHandle, bool) {}

void HostWindowSystem::CoverScreen(WindowHandle, bool) {}

void HostWindowSystem::PostQuitMessage(int exitCode) {
    HostMessage quit;
    quit.message = kMsgQuit;
    // The step through uint32_t keeps a negative code to 32 bits: -1 becomes 0xFFFFFFFF, not 64
    // set bits.
    quit.wParam = uint64_t(uint32_t(exitCode));
    PostMessage(quit);
}

namespace {
bool IsKeyMessage(uint32_t message) {
    return message == kMsgKeyDown || message == kMsgKeyUp || message == kMsgSysKeyDown || message == kMsgSysKeyUp;
}
}  // namespace

// One call may remove several messages, since it loops past swallowed keys; false means the queue
// ran empty. Dropped keys are written to *message too, so its content means nothing after false.
bool HostWindowSystem::TakePosted(HostMessage* message) {
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(postedMutex_);
            if (posted_.empty()) return false;
            *message = posted_.front();
            posted_.pop_front();
        }
        // The filter runs outside the lock: it may post in turn.
        if (!IsKeyMessage(message->message) ||
            !KeySwallowed(uint32_t(message->wParam), uint32_t(uint64_t(message->lParam))))
            return true;
    }
}

bool HostWindowSystem::KeySwallowed(uint32_t virtualKey, uint32_t keyData) const {
    // Just the answer 1 swallows; 2 or -1 lets the key through.
    return keyFilter_ && keyFilter_(0, virtualKey, keyData) == 1;
}

uint32_t HostWindowSystem::RegisterWindowMessage(const char* name) {
    // Names compare without regard to letter case, as registered names did.
    for (size_t i = 0; i < registered_.size(); ++i) {
        if (strcasecmp(registered_[i].c_str(), name) == 0) return kMsgFirstRegistered + uint32_t(i);
    }
    registered_.emplace_back(name);
    // The number is the name's index plus kMsgFirstRegistered, so the third new name gets
    // kMsgFirstRegistered + 2. Removing or reordering entries would change numbers already handed
    // out.
    return kMsgFirstRegistered + uint32_t(registered_.size() - 1);
}

uint32_t HostWindowSystem::RegisteredMessage(const char* name) const {
    for (size_t i = 0; i < registered_.size(); ++i) {
        if (strcasecmp(registered_[i].c_str(), name) == 0) return kMsgFirstRegistered + uint32_t(i);
    }
    return 0;
}

WindowHandle HeadlessWindowSystem::CreateMainWindow(const char* title, int clientWidth, int clientHeight,
                                                    bool, WindowProcedure procedure) {
    // Handles are not reused, so a destroyed window's handle fails the comparisons with window_ in
    // the other methods.
    window_ = nextHandle_++;
    procedure_ = procedure;
    title_ = title ? title : "";
    width_ = clientWidth;
    height_ = clientHeight;
    shown_ = false;
    topmost_ = false;
    ++windowsCreated_;
    return window_;
}

void HeadlessWindowSystem::SetTitle(WindowHandle window, const char* title) {
    if (window != 0 && window == window_) title_ = title ? title : "";
}

void HeadlessWindowSystem::Show(WindowHandle window) {
    if (window != 0 && window == window_) shown_ = true;
}

bool HeadlessWindowSystem::SetClientSize(WindowHandle window, int clientWidth, int clientHeight) {
    if (window == 0 || window != window_) return false;
    width_ = clientWidth;
    height_ = clientHeight;
    return true;
}

void HeadlessWindowSystem::DestroyWindow(WindowHandle window) {
    if (window == 0 || window != window_) return;
    WindowProcedure procedure = procedure_;
    // The procedure sees the destroy message while the window still exists.
    if (procedure) procedure(window, kMsgDestroy, 0, 0);
    // From here a repeated call with this handle returns early, so the procedure gets no second
    // destroy message.
    window_ = 0;
    procedure_ = nullptr;
    shown_ = false;
}

void HeadlessWindowSystem::SetTopmost(WindowHandle window, bool topmost) {
    if (window != 0 && window == window_) topmost_ = topmost;
}

bool HeadlessWindowSystem::PeekMessage(HostMessage* message) {
    if (TakePosted(message)) return true;
    // Reached only once no posted message is left, so a terminate request waits behind the queue.
    if (!TakeHostTerminateRequest()) return false;
    *message = HostMessage{window_, kMsgQuit, 0, 0};
    return true;
}

bool HeadlessWindowSystem::WindowExists(WindowHandle window) const { return window != 0 && window == window_; }

void HeadlessWindowSystem::ClientOrigin(WindowHandle, int* x, int* y) const {
    *x = 0;
    *y = 0;
}

void HeadlessWindowSystem::ClientSize(WindowHandle window, int* width, int* height) const {
    bool exists = WindowExists(window);
    *width = exists ? width_ : 0;
    *height = exists ? height_ : 0;
}

namespace {
// The program has one window system for its whole run; a global because the
// window procedure, the message boxes and the shutdown path all reach it
// without a context to pass it through.
HostWindowSystem* g_windowSystem = nullptr;

const LinkTableRegistration kWindowSystemLinkTable("HostWindowSystem", [] {
    return LinkSlotList{{"system", SameLink(g_windowSystem, static_cast<HostWindowSystem*>(nullptr))}};
});

HostWindowSystem& FallbackWindowSystem() {
    // Built on first use and kept, so messages posted to it survive between calls.
    static HeadlessWindowSystem fallback;
    return fallback;
}
}  // namespace

// Stores the pointer without owning it: the system must outlive its installation. Messages queued
// in the previous system are not carried over.
void SetWindowSystem(HostWindowSystem* system) { g_windowSystem = system; }

HostWindowSystem& CurrentWindowSystem() { return g_windowSystem ? *g_windowSystem : FallbackWindowSystem(); }

}  // namespace velmora
