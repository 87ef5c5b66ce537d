/*
 * Turns reads of the host mouse device into a pointer position, mouse messages and a software
 * cursor drawn on the display page. A pass of the mouse thread waits for the device's event,
 * updates the position, publishes it, sends the button changes and then redraws the cursor.
 * Drawing saves the pixels under the cursor, and they are put back before the next drawing, so a
 * change of page has to keep track of which page the saved pixels belong to. Positions are held in
 * internal units and shifted to screen pixels for output. The main thread's calls and the mouse
 * thread meet under one recursive lock, which lets locked methods call each other.
 */
#include "platform/input/fast_mouse.h"

#include <algorithm>
#include <cstring>

#include "host/input/host_keyboard.h"
#include "host/input/host_mouse.h"
#include "platform/base/clock.h"
#include "platform/input/game_keys.h"
#include "platform/input/mouse.h"

namespace velmora {

namespace {

// The program's exclusive mouse, created and destroyed by the presenter's
// set-up; global because the scripted cursor and the game keys reach it
// without an owner at hand.
std::atomic<FastMouse*> g_fastMouse{nullptr};

constexpr int kBlitTries = 16;
constexpr uint32_t kFlipRetryPauseMs = 20;
// Spaces out redraws that follow device reads. A pass whose wait timed out is not held back by it,
// so animation goes on in between.
constexpr uint32_t kRedrawThrottleMs = 100;
constexpr uint32_t kFlipWait = 0x00000001;  // DDFLIP_WAIT

// Window messages the object follows.
constexpr uint32_t kWmMove = 0x0003;
constexpr uint32_t kWmSize = 0x0005;
constexpr uint32_t kWmActivate = 0x0006;
constexpr uint32_t kWmSysCommand = 0x0112;
constexpr uint32_t kWmEnterMenuLoop = 0x0211;
constexpr uint32_t kWmExitMenuLoop = 0x0212;
constexpr uint32_t kWmEnterSizeMove = 0x0231;
constexpr uint32_t kWmExitSizeMove = 0x0232;

// The three tables share the index of deviceButtons_: 0 left, 1 right, 2 middle.
constexpr uint32_t kDownMessages[3] = {kWmLeftButtonDown, kWmRightButtonDown, kWmMiddleButtonDown};
constexpr uint32_t kUpMessages[3] = {kWmLeftButtonUp, kWmRightButtonUp, kWmMiddleButtonUp};
constexpr uint32_t kDoubleMessages[3] = {kWmLeftButtonDoubleClick, kWmRightButtonDoubleClick,
                                         kWmMiddleButtonDoubleClick};

// Takes the signed difference so that the test survives the wrap of the millisecond counter. With
// when = 0xFFFFFFF0 and now = 0x10 the difference is 32, so the time is reached, where a plain now
// >= when would say no. It holds while the two times are less than 2^31 ms apart.
bool TimeReached(uint32_t now, uint32_t when) { return int32_t(now - when) >= 0; }

// A locked page for the duration of a scope.
class PageLock {
public:
    // A null screen or a refused lock leaves Locked() false; the view is to be used only after
    // that test, and the destructor then unlocks nothing.
    PageLock(FastMouseScreen* screen, FastMousePage page) : screen_(screen), page_(page) {
        locked_ = screen_ && screen_->LockPage(page_, &view_);
    }
    ~PageLock() {
        if (locked_) screen_->UnlockPage(page_);
    }
    bool Locked() const { return locked_; }
    const SurfaceView& View() const { return view_; }

private:
    FastMouseScreen* screen_;
    FastMousePage page_;
    SurfaceView view_;
    bool locked_ = false;
};

}  // namespace

FastMouse* GetFastMouse() { return g_fastMouse.load(); }
// Only the pointer is stored; ownership stays with the caller.
void SetFastMouse(FastMouse* mouse) { g_fastMouse.store(mouse); }

FastMouse::FastMouse() : callback_(&ProcessMouseMessage) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    RecomputeLimits();
}

// Release joins the thread before the members go away. The global pointer is cleared only if it
// still names this object, so another mouse registered meanwhile stays in place.
FastMouse::~FastMouse() {
    Release();
    if (GetFastMouse() == this) SetFastMouse(nullptr);
}

// The lock is given up before StopThread, because the thread needs the same lock to finish its
// pass and a join made while holding it could wait forever.
int FastMouse::Init(FastMouseScreen* screen, bool startThread) {
    {
        std::lock_guard<std::recursive_mutex> lock(lock_);
        screen_ = screen;
        pageMode_ = screen && screen->HasBackPage();
        RecomputeLimits();
        save_[0].pixels.saved = false;
        save_[1].pixels.saved = false;
    }
    if (!screen) return 1;
    StopThread();
    if (!ownsDevice_) {
        if (!HostMouseDeviceCreate()) return 0;
        ownsDevice_ = true;
    }
    // The thread sleeps on event_, so the device is told of it before the first acquisition.
    HostMouseDeviceSetNotification(&event_);
    Acquire();
    // On this failure the device stays owned by the object, and Release gives it back.
    if (acquireCount_ == 0) return 0;
    // An earlier StopThread leaves quit_ set; unless it is cleared before the start, the new
    // thread would end at once.
    quit_ = false;
    threadFinished_ = false;
    if (startThread) {
        threadRunning_ = true;
        thread_ = std::thread(&FastMouse::ThreadMain, this);
    }
    return 1;
}

void FastMouse::SetScreen(FastMouseScreen* screen) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    // The old size has to be read before RecomputeLimits overwrites it.
    const int32_t oldWidth = clipWidth_, oldHeight = clipHeight_;
    screen_ = screen;
    pageMode_ = screen && screen->HasBackPage();
    // The saved pixels came from the old surfaces, so they are dropped and not put back on the new
    // ones.
    save_[0].pixels.saved = false;
    save_[1].pixels.saved = false;
    lastDrawnX_ = -1;
    // A display made again at another size shows over the same place: the
    // pointer stays where it is on it (a pointer left at the old display's
    // numbers would jump, on a smaller display, to its far side or its
    // edge, away from where the player put it).
    const int32_t newWidth = screen ? screen->Width() : 0, newHeight = screen ? screen->Height() : 0;
    // Scales the position in proportion: x = 400 on a display 800 wide becomes 400 * 1024 / 800 =
    // 512 on one 1024 wide. The product is taken in 64 bits so it cannot overflow. Without an old
    // or a new size there is no proportion, and the zero test also guards the division.
    if (oldWidth > 0 && oldHeight > 0 && newWidth > 0 && newHeight > 0) {
        posX_ = ToInternal(int32_t(int64_t(ToScreen(posX_)) * newWidth / oldWidth));
        posY_ = ToInternal(int32_t(int64_t(ToScreen(posY_)) * newHeight / oldHeight));
    }
    // Comes after the scaling, so the new limits clamp the new position and not the old one.
    RecomputeLimits();
    Publish();
}

void FastMouse::Release() {
    // The cursor is taken off first, while the screen can still be locked to put the background
    // back.
    SetCursor(nullptr);
    {
        std::lock_guard<std::recursive_mutex> lock(lock_);
        save_[0] = SaveRecord{};
        save_[1] = SaveRecord{};
    }
    // The thread reads the device in its passes, so it has to end before the device is released.
    StopThread();
    if (ownsDevice_) {
        while (acquireCount_ > 0) Unacquire();
        // Detaches event_, a member of this object, so the device does not keep a pointer that
        // outlives it.
        HostMouseDeviceSetNotification(nullptr);
        HostMouseDeviceRelease();
        ownsDevice_ = false;
    }
}

// Must be called neither from the mouse thread, which cannot join itself, nor with lock_ held.
// quit_ is set before the event so that the woken thread sees it right after its wait.
void FastMouse::StopThread() {
    if (!threadRunning_) return;
    quit_ = true;
    event_.Set();
    // The thread reads this object until it ends, so it is always waited
    // for: left to end on its own after a time-out, it read the object
    // after it was freed when the machine was too busy to run it in time.
    // It wakes on the event and its waits are bounded, so the join returns.
    thread_.join();
    threadRunning_ = false;
}

void FastMouse::ThreadMain() {
    while (!quit_) ServiceOnce(WaitTimeout());
    threadFinished_ = true;
}

// The lock covers only the read of the value. The wait itself runs without it, so the main thread
// is not blocked while the mouse is idle.
uint32_t FastMouse::WaitTimeout() {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return waitTimeout_;
}

void FastMouse::Acquire() {
    if (HostMouseDeviceAcquire()) ++acquireCount_;
}

void FastMouse::Unacquire() {
    // Giving the device up is immediate, as for the device it stands for:
    // the count only tells how many acquisitions were made, not how many
    // releases it takes (a deactivated window must not keep the mouse).
    if (ownsDevice_) HostMouseDeviceUnacquire();
    if (acquireCount_ > 0) --acquireCount_;
}

int FastMouse::AcquireCount() {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return acquireCount_;
}

// A positive scale makes internal units finer than pixels, a negative one coarser. At scale 2,
// internal 1026 gives pixel 256, and ToInternal(256) gives 1024: the fraction is lost on the way
// through the screen position.
int32_t FastMouse::ToScreen(int32_t internal) const {
    return scale_ >= 0 ? internal >> scale_ : internal << -scale_;
}

int32_t FastMouse::ToInternal(int32_t screen) const {
    return scale_ >= 0 ? screen << scale_ : screen >> -scale_;
}

void FastMouse::RecomputeLimits() {
    // The cursor roams the whole screen.
    clipOriginX_ = clipOriginY_ = 0;
    clipWidth_ = screen_ ? screen_->Width() : 0;
    clipHeight_ = screen_ ? screen_->Height() : 0;
    maxX_ = ToInternal(clipWidth_);
    maxY_ = ToInternal(clipHeight_);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. Without a screen both limits are 0 and the position goes to 0.
    posX_ = std::clamp(posX_, 0, std::max(maxX_, 0));
    posY_ = std::clamp(posY_, 0, std::max(maxY_, 0));
}

void FastMouse::SetPageMode(bool on) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    pageMode_ = on;
}

bool FastMouse::PageMode() {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return pageMode_;
}

int FastMouse::SetScale(int exponent) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    // The bound keeps the shift counts valid for 32-bit values: at 15 a width of 640 becomes
    // 20971520, which still fits. The limits are in internal units and so follow the scale.
    scale_ = std::clamp(exponent, -15, 15);
    RecomputeLimits();
    return 1;
}

void FastMouse::OnWindowMessage(uint32_t message, uint64_t wParam, int64_t lParam) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    switch (message) {
        // Arrives from the window procedure after the post made at the end of a menu or size-move
        // loop; that post carries lParam 1 and so acquires.
        case kFastMouseSyncAcquire:
            if (lParam != 0) Acquire(); else Unacquire();
            break;
        case kWmActivate: {
            // The low word of wParam is the activation state: 1 is active, 2 is active by a click,
            // 0 is inactive. The high word tells whether the window is minimized and is masked
            // off.
            const uint32_t state = uint32_t(wParam & 0xFFFF);
            if (state == 1 || state == 2) Acquire(); else Unacquire();
            break;
        }
        case kWmMove:
        case kWmSize:
            RecomputeLimits();
            break;
        case kWmSysCommand:
            // Acquires only when no acquisition is counted, so repeated system commands do not
            // raise the count.
            if (acquireCount_ == 0) Acquire();
            break;
        case kWmEnterMenuLoop:
        // The device is given up for the length of the loop; the exit cases below ask for it
        // again.
        case kWmEnterSizeMove:
            Unacquire();
            break;
        case kWmExitMenuLoop:
        case kWmExitSizeMove:
            // The program's one window is the active one as it leaves
            // such a loop.
            if (poster_) poster_(kFastMouseSyncAcquire, 0, 1u);
            break;
        default:
            break;
    }
}

void FastMouse::SetNameSuffix(const char* text) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    // Null clears the suffix; a longer text is cut to 31 characters.
    nameSuffix_ = text ? std::string(text).substr(0, 31) : std::string();
}

void FastMouse::SetBitmapLoader(CursorBitmapLoader loader) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    loader_ = std::move(loader);
}

void FastMouse::SetKeyMatcher(CursorKeyMatcher matcher) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    keyMatcher_ = std::move(matcher);
}

// Tries the name with the suffix first and then the plain name, so a suffixed variant is optional.
// The caller owns the result and hands it back through FreeCursor. Null comes back without a
// screen or loader, or when no usable bitmap is found.
CursorImage* FastMouse::LoadCursor(const std::string& name, uint32_t colourKey, int32_t frameCount,
                                   uint32_t frameTimeMs, int32_t hotX, int32_t hotY) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (!screen_ || !loader_) return nullptr;
    auto image = std::make_unique<CursorImage>();
    bool loaded = loader_(name + nameSuffix_, &image->bitmap);
    if (!loaded && !nameSuffix_.empty()) loaded = loader_(name, &image->bitmap);
    if (!loaded || !image->bitmap.Valid()) return nullptr;
    // A frame count below one would divide the bitmap by zero: one frame.
    image->frameCount = std::max(frameCount, 1);
    // Whole rows only: a bitmap 130 high with 4 frames gives frames of 32 rows, and the last 2
    // rows go unused. More frames than rows would give 0, which is refused.
    image->frameHeight = image->bitmap.height / image->frameCount;
    if (image->frameHeight <= 0) return nullptr;
    image->colourKey = keyMatcher_ ? keyMatcher_(colourKey) : colourKey;
    image->name = name.substr(0, 127);
    image->currentFrame = 0;
    image->frameTimeMs = frameTimeMs;
    image->nextFrameTime = NowMs() + frameTimeMs;
    image->frameRect = PixelRect{0, 0, image->bitmap.width, image->frameHeight};
    // A negative hot spot means the middle of a frame: 16 for a width of 32.
    image->hotX = hotX < 0 ? image->bitmap.width / 2 : hotX;
    image->hotY = hotY < 0 ? image->frameHeight / 2 : hotY;
    return image.release();
}

int FastMouse::FreeCursor(CursorImage* image) {
    if (!image) return 1;
    std::lock_guard<std::recursive_mutex> lock(lock_);
    // The current image is deselected before it is deleted; otherwise the next redraw would read
    // freed memory. SetCursor takes the lock again, which the recursive mutex permits.
    if (image == current_) SetCursor(nullptr);
    delete image;
    return 1;
}

CursorImage* FastMouse::CurrentCursor() {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return current_;
}

int FastMouse::SetCursor(CursorImage* image) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    // Selecting the current image again does not restart its animation; it only shows a hidden
    // cursor.
    if (image == current_) {
        if (hidden_ && image) SetHidden(false);
        return 1;
    }
    // The old cursor is erased while its saved background is still held. hidden_ then stays set if
    // the new image is null.
    if (current_ && !hidden_) {
        hidden_ = true;
        lastDrawnX_ = -1;
        RestoreSaved();
    }
    current_ = image;
    if (!image) {
        // With no cursor there is nothing to animate, so the thread sleeps until the event is set.
        waitTimeout_ = kHostWaitInfinite;
        event_.Set();  // the thread re-reads its time-out
        return 1;
    }
    image->currentFrame = 0;
    image->frameRect = PixelRect{0, 0, image->bitmap.width, image->frameHeight};
    image->nextFrameTime = NowMs() + image->frameTimeMs;
    if (image->frameCount <= 1) {
        waitTimeout_ = kHostWaitInfinite;
    } else {
        // The wait is not aligned to the frame deadlines, so the thread wakes about twice per
        // frame: 200 ms frames give a wait of 100 ms, and frames of 67 ms or less give 33 ms.
        waitTimeout_ = image->frameTimeMs <= 67 ? 33 : image->frameTimeMs / 2;
    }
    // The background buffers take the new cursor's size.
    RestoreSaved();
    save_[1].pixels.saved = false;
    hidden_ = false;
    lastDrawnX_ = -1;
    Redraw(true, false);
    // Wakes a thread that may sit in an endless wait, so that it takes up the new time-out.
    event_.Set();
    return 1;
}

void FastMouse::SetHidden(bool hidden) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (hidden == hidden_) return;
    // The flag changes before the drawing calls because DrawCursorOn tests it. The -1 below
    // matches no position on the screen, so the next comparison in Redraw or ServiceOnce cannot
    // take the cursor as already drawn.
    hidden_ = hidden;
    lastDrawnX_ = -1;
    if (hidden) {
        RestoreSaved();
    } else {
        Redraw(true, false);
    }
}

bool FastMouse::Hidden() {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return hidden_;
}

// If the button is still held at the next device read, ServiceOnce finds it up before and down
// now, and sends a new press.
void FastMouse::ResetButtonState() {
    deviceButtons_[0].store(0);
    seenDown_[0] = 1;
}

int FastMouse::GetButtons(uint8_t* states) {
    if (!states) return 1;
    // The indices are the Windows virtual-key codes of the left, right and middle buttons, and 128
    // is the down bit of a key-state table. The other entries are left as they were. The states
    // are atomic, so no lock is taken.
    states[1] = deviceButtons_[0].load() ? 128 : 0;
    states[2] = deviceButtons_[1].load() ? 128 : 0;
    states[4] = deviceButtons_[2].load() ? 128 : 0;
    return 1;
}

void FastMouse::SetExchangeTargets(std::atomic<int32_t>* x, std::atomic<int32_t>* y) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    // The pointers are kept, not owned: the targets have to live until they are replaced or set to
    // null here.
    exchangeX_ = x;
    exchangeY_ = y;
}

void FastMouse::SetPoster(FastMousePoster poster) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    poster_ = std::move(poster);
}

int32_t FastMouse::ScreenX() {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return ToScreen(posX_);
}

int32_t FastMouse::ScreenY() {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return ToScreen(posY_);
}

bool FastMouse::BackgroundSaved() {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    return save_[0].pixels.saved;
}

// Catches up on all frames due since the last call. With 4 frames of 100 ms, frame 3 showing, the
// next due at 1000 and now = 1250, three steps lead to frame 2 and the next deadline is 1300.
// Deadlines grow by the frame time and not from now, so late calls do not slow the animation. A
// frame time of 0 is turned away, as the loop would never end.
bool FastMouse::AdvanceAnimation(uint32_t now) {
    if (!current_ || current_->frameCount <= 1 || current_->frameTimeMs == 0) return false;
    bool changed = false;
    while (TimeReached(now, current_->nextFrameTime)) {
        current_->currentFrame = (current_->currentFrame + 1) % current_->frameCount;
        current_->nextFrameTime += current_->frameTimeMs;
        changed = true;
    }
    if (changed) {
        const int32_t top = current_->currentFrame * current_->frameHeight;
        current_->frameRect = PixelRect{0, top, current_->bitmap.width, top + current_->frameHeight};
    }
    return changed;
}

// Moves go to the callback and the exchange targets but are not posted to the window. Callers hold
// lock_ and have already clamped the position.
void FastMouse::Publish() {
    const int32_t x = ToScreen(posX_);
    const int32_t y = ToScreen(posY_);
    if (callback_) callback_(kWmMouseMove, x, y);
    if (exchangeX_) exchangeX_->exchange(x);
    if (exchangeY_) exchangeY_->exchange(y);
}

void FastMouse::SendButtonMessage(uint32_t message) {
    const int32_t x = ToScreen(posX_);
    const int32_t y = ToScreen(posY_);
    if (callback_) callback_(message, x, y);
    if (!poster_) return;
    uint32_t wParam = 0;
    if (HostAsyncKeyDown(17)) wParam |= 8;  // MK_CONTROL
    if (HostAsyncKeyDown(16)) wParam |= 4;  // MK_SHIFT
    // The bits are those of Windows mouse messages: 1 left, 2 right, 16 middle.
    if (deviceButtons_[0].load()) wParam |= 1;
    if (deviceButtons_[1].load()) wParam |= 2;
    if (deviceButtons_[2].load()) wParam |= 16;
    // Packs the position into one value: x = 300, y = 200 gives 0x00C8012C. The mask keeps a
    // negative x from overwriting y.
    poster_(message, wParam, (uint32_t(y) << 16) | (uint32_t(x) & 0xFFFF));
}

void FastMouse::SendButtonChange(int i, bool down, uint32_t now) {
    // Stored before the message so its button bits show the new state.
    deviceButtons_[i].store(down ? 0x80 : 0);
    std::lock_guard<std::recursive_mutex> lock(lock_);
    SendButtonMessage(down ? kDownMessages[i] : kUpMessages[i]);
    if (!down) return;
    seenDown_[i] = 1;
    // A press at 1000 arms the deadline 1600. A second at 1400 sends its down message and then the
    // double click, and disarms, so a third at 1500 counts as a first press again and arms 2100. A
    // press exactly at the deadline is too late.
    if (doubleClickArmed_[i] && !TimeReached(now, doubleClickDeadline_[i])) {
        SendButtonMessage(kDoubleMessages[i]);
        doubleClickArmed_[i] = false;
    } else {
        doubleClickDeadline_[i] = now + doubleClickTime_;
        doubleClickArmed_[i] = true;
    }
}

// Needs a current cursor. The hot spot lies on the pointer: position (100, 50) with hot spot (16,
// 16) puts the corner at (84, 34). Near the left or top edge the corner can be negative.
PixelRect FastMouse::CursorRect() const {
    const int32_t left = clipOriginX_ + ToScreen(posX_) - current_->hotX;
    const int32_t top = clipOriginY_ + ToScreen(posY_) - current_->hotY;
    return PixelRect{left, top, left + current_->frameRect.Width(), top + current_->frameRect.Height()};
}

void FastMouse::RestoreSaved() {
    SavedPixels& saved = save_[0].pixels;
    // pageBit_ turns over at each change of page, so an equal savedPage_ means the saved pixels
    // lie under the cursor on the page now shown. Otherwise they belong to the back page, which is
    // touched only in page mode. The record is dropped at the end even if nothing was put back, so
    // old pixels cannot land on a later picture.
    if (saved.saved && (savedPage_ == pageBit_ || pageMode_)) {
        PageLock page(screen_, savedPage_ == pageBit_ ? FastMousePage::kDisplay : FastMousePage::kBack);
        if (page.Locked()) RestoreBackground(page.View(), saved);
    }
    saved.saved = false;
}

void FastMouse::DrawCursorOn(FastMousePage which) {
    if (!current_ || hidden_) return;
    PageLock page(screen_, which);
    if (!page.Locked()) return;
    const PixelRect rect = CursorRect();
    // Saved before the cursor is drawn, or the cursor itself would become part of the background.
    // For the same reason callers put the previous background back first.
    SaveBackground(page.View(), rect, &save_[0].pixels);
    if (!save_[0].pixels.saved) return;  // wholly outside the screen
    if (which == FastMousePage::kDisplay) savedPage_ = pageBit_;
    DrawKeyed(page.View(), rect.left, rect.top, current_->bitmap, current_->frameRect, current_->colourKey);
}

void FastMouse::Redraw(bool force, bool waitForVerticalBlank) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    const bool frameChanged = AdvanceAnimation(NowMs());
    const int32_t x = ToScreen(posX_);
    const int32_t y = ToScreen(posY_);
    // Animation has been advanced by now, so a still pointer is redrawn when its frame changed and
    // otherwise only on force.
    if (!frameChanged && !force && x == lastDrawnX_ && y == lastDrawnY_) return;
    if (!screen_) return;
    // The wait comes before the erase, so the cursor is not missing from the display while
    // waiting.
    if (waitForVerticalBlank) screen_->WaitForVerticalBlank();
    RestoreSaved();
    DrawCursorOn(FastMousePage::kDisplay);
    lastDrawnX_ = x;
    lastDrawnY_ = y;
}

// A wait that times out, or a device read that fails, skips the input part and goes on to the
// animation and redraw below. quit_ is tested right after the wait because StopThread sets the
// event just to end it.
void FastMouse::ServiceOnce(uint32_t waitMs) {
    const bool signalled = event_.Wait(waitMs);
    if (quit_) return;
    HostMouseDeviceState state;
    bool placed = false;
    // Scripted input shuts out only the device's position; its button changes are still sent.
    if (signalled && HostMouseDeviceGetState(&state)) {
        // A failed read counts as no motion and unchanged buttons.
        if (!IsScriptedInputOn()) {
            std::lock_guard<std::recursive_mutex> lock(lock_);
            if (state.movedWithoutDevice && !state.absolute) {
                // The pointer went on without the device (a display being
                // made again, another window in front): its moves reached
                // the window's messages, which left the pointer where the
                // player put it; the motion goes on from there.
                posX_ = ToInternal(GetMouseX());
                posY_ = ToInternal(GetMouseY());
                placed = true;
            }
            if (state.absolute) {
                posX_ = ToInternal(state.x);
                posY_ = ToInternal(state.y);
            } else {
                // Relative motion is added in internal units, so at scale 2 a motion of 4 moves
                // the pointer by one pixel.
                posX_ += state.dx;
                posY_ += state.dy;
            }
            posX_ = std::clamp(posX_, 0, std::max(maxX_, 0));
            posY_ = std::clamp(posY_, 0, std::max(maxY_, 0));
            Publish();
        }
        const uint32_t now = NowMs();
        for (int i = 0; i < 3; ++i) {
            // The changes since the last read, in order: the held state
            // before and after, and the presses between. A press released
            // before this read (a quick tap) is a press and a release, not
            // no change at all.
            const bool nowDown = state.buttons[i] != 0;
            bool down = deviceButtons_[i].load() != 0;
            int presses = state.presses[i];
            // Alternates releases and presses until the counted presses are used up and the state
            // matches the device. Up before, one press, up now: a press, then a release. Held
            // before, one press, held now: a release, then a press. Up before, no press counted,
            // down now: one press. The position was updated above, so these messages carry the new
            // place.
            for (;;) {
                if (down) {
                    if (presses == 0 && nowDown) break;
                    down = false;
                } else {
                    if (presses == 0 && !nowDown) break;
                    if (presses > 0) --presses;
                    down = true;
                }
                SendButtonChange(i, down, now);
            }
            if (nowDown) seenDown_[i] = 1;
        }
        // Throttled: wait again; a pointer put in its place is drawn there
        // at once (the old place would show the pointer until a motion).
        if (!placed && !TimeReached(now, nextRedrawTime_)) return;
        // After a drawing at 1000 the next is due at 1100. A read at 1040 still moves the pointer
        // and sends its messages, but leaves the cursor on the display as it was.
        nextRedrawTime_ = now + kRedrawThrottleMs;
    }
    std::lock_guard<std::recursive_mutex> lock(lock_);
    const bool frameChanged = AdvanceAnimation(NowMs());
    const int32_t x = ToScreen(posX_);
    const int32_t y = ToScreen(posY_);
    if (frameChanged || forceRedraw_ || x != lastDrawnX_ || y != lastDrawnY_) {
        if (screen_) {
            screen_->WaitForVerticalBlank();
            RestoreSaved();
            DrawCursorOn(FastMousePage::kDisplay);
        }
        lastDrawnX_ = x;
        lastDrawnY_ = y;
    }
    forceRedraw_ = false;
}

int32_t FastMouse::Flip(uint32_t flags) {
    std::unique_lock<std::recursive_mutex> lock(lock_);
    if (!screen_) return 0;
    const bool systemMemoryBack = screen_->BackPageInSystemMemory();
    // The display page still shows the old cursor and becomes the back page after the flip. Its
    // background is put aside here because the save for the new page overwrites save_[0].
    if (pageMode_ && !systemMemoryBack && save_[0].pixels.saved) save_[1] = save_[0];
    if (screen_->HasBackPage() && current_ && !hidden_) {
        PageLock page(screen_, FastMousePage::kBack);
        if (page.Locked()) {
            const PixelRect rect = CursorRect();
            // The cursor goes onto the back page before the flip, so the new page appears with it
            // already drawn.
            SaveBackground(page.View(), rect, &save_[0].pixels);
            if (save_[0].pixels.saved) {
                DrawKeyed(page.View(), rect.left, rect.top, current_->bitmap, current_->frameRect,
                          current_->colourKey);
            }
        }
    }
    int32_t result = 0;
    for (int attempt = 0; attempt < kBlitTries; ++attempt) {
        result = screen_->FlipPages(flags | (pageMode_ ? kFlipWait : 0));
        if (result == 0) break;
        SleepMs(kFlipRetryPauseMs);
    }
    // A failed flip returns before pageBit_ turns over, since the same page is still on show.
    if (result != 0) return result;
    pageBit_ = !pageBit_;
    if (pageMode_ && systemMemoryBack) {
        // The back page kept the cursor the flip showed: clean it, and keep
        // the background for the display page that now shows the cursor.
        if (save_[0].pixels.saved) {
            PageLock page(screen_, FastMousePage::kBack);
            if (page.Locked()) RestoreBackground(page.View(), save_[0].pixels);
            // The same pixels also lie under the cursor on the display page, so the record is
            // marked as held again for the next erase.
            save_[0].pixels.saved = true;
        }
    } else if (pageMode_) {
        // The old display page came back as the back page with the old cursor.
        if (save_[1].pixels.saved) {
            PageLock page(screen_, FastMousePage::kBack);
            if (page.Locked()) RestoreBackground(page.View(), save_[1].pixels);
            save_[1].pixels.saved = false;
        }
    }
    // save_[0] was filled from the back page, which is now the one on show; without this
    // RestoreSaved would look for it on the wrong page.
    savedPage_ = pageBit_;
    lastDrawnX_ = ToScreen(posX_);
    lastDrawnY_ = ToScreen(posY_);
    return 0;
}

int32_t FastMouse::PresentRects(const PixelRect* destinations, const SurfaceView& source,
                                const PixelRect* sources, int count) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    // The old background is put back before the copy; done afterwards, it would paste a piece of
    // the old picture over the new one.
    RestoreSaved();
    if (screen_ && destinations && sources && count > 0) {
        PageLock page(screen_, FastMousePage::kDisplay);
        const int32_t bytes = ViewBytesPerPixel(source.format);
        // Rows are copied byte for byte without conversion, so a source with another pixel size is
        // not copied.
        if (page.Locked() && bytes == ViewBytesPerPixel(page.View().format) && source.pixels) {
            const SurfaceView& view = page.View();
            for (int i = 0; i < count; ++i) {
                // The pair of rectangles is cut together, so every pixel
                // that is copied lands where its rectangle puts it.
                int32_t sx = sources[i].left, sy = sources[i].top;
                int32_t dx = destinations[i].left, dy = destinations[i].top;
                int32_t width = std::min(sources[i].Width(), destinations[i].Width());
                int32_t height = std::min(sources[i].Height(), destinations[i].Height());
                // Example: sx = -5, dx = 10 and width 20 cut 5 columns, giving sx = 0, dx = 15 and
                // width 15. On a view 24 wide the right-hand cut then leaves 24 - 15 = 9. A
                // rectangle with nothing left is skipped.
                const int32_t cutLeft = std::max({0, -sx, -dx});
                const int32_t cutTop = std::max({0, -sy, -dy});
                sx += cutLeft;
                dx += cutLeft;
                width -= cutLeft;
                sy += cutTop;
                dy += cutTop;
                height -= cutTop;
                width = std::min({width, source.width - sx, view.width - dx});
                height = std::min({height, source.height - sy, view.height - dy});
                if (width <= 0 || height <= 0) continue;
                for (int32_t row = 0; row < height; ++row) {
                    std::memcpy(view.Row(dy + row) + ptrdiff_t(dx) * bytes,
                                source.Row(sy + row) + ptrdiff_t(sx) * bytes,
                                size_t(width) * size_t(bytes));
                }
            }
        }
    }
    // A present counts as a change of page too. No saved background is held here, as the first
    // RestoreSaved dropped it, and DrawCursorOn below records the new bit with its own save.
    pageBit_ = !pageBit_;
    if (screen_) {
        screen_->WaitForVerticalBlank();
        RestoreSaved();
        DrawCursorOn(FastMousePage::kDisplay);
        lastDrawnX_ = ToScreen(posX_);
        lastDrawnY_ = ToScreen(posY_);
    }
    return 0;
}

void FastMouse::MoveTo(int32_t x, int32_t y) {
    std::lock_guard<std::recursive_mutex> lock(lock_);
    // Places outside the screen are clamped, so x = -10 becomes 0. The move is published and drawn
    // at once, without the redraw pause of the mouse thread.
    posX_ = std::clamp(ToInternal(x), 0, std::max(maxX_, 0));
    posY_ = std::clamp(ToInternal(y), 0, std::max(maxY_, 0));
    Publish();
    if (!screen_) return;
    screen_->WaitForVerticalBlank();
    RestoreSaved();
    DrawCursorOn(FastMousePage::kDisplay);
    // Noting the drawn place keeps the mouse thread from drawing the same position again.
    lastDrawnX_ = ToScreen(posX_);
    lastDrawnY_ = ToScreen(posY_);
}

}  // namespace velmora
