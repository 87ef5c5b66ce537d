#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/input/host_mouse.h"
#include "input_test_util.h"
#include "memory_screen.h"

namespace velmora::testing {
namespace {

constexpr uint16_t kBackground = 0x1111;
constexpr uint16_t kCursorColour = 0x7000;

struct Posted {
    uint32_t message, wParam, lParam;
};

class FastMouseTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        screen_.FillDisplay(kBackground);
        screen_.FillBack(kBackground);
        mouse_ = std::make_unique<FastMouse>();
        mouse_->SetPoster([this](uint32_t m, uint32_t w, uint32_t l) { posted_.push_back({m, w, l}); });
        mouse_->SetBitmapLoader([this](const std::string& name, CursorBitmap* out) {
            loaderCalls_.push_back(name);
            if (name == "ARROW") {
                *out = MakeCursorBitmap(4, 4, 1, kCursorColour, kKey);
                return true;
            }
            if (name == "WAIT") {
                *out = MakeCursorBitmap(4, 4, 9, kCursorColour, kKey);
                return true;
            }
            return false;
        });
        ASSERT_EQ(mouse_->Init(&screen_, /*startThread=*/false), 1);
        SetFastMouse(mouse_.get());
    }
    void TearDown() override {
        SetFastMouse(nullptr);
        mouse_.reset();
        EXPECT_FALSE(HostMouseDeviceExists());
        InputTest::TearDown();
    }
    void Button(int button, bool down) {
        HostMouseDeviceFeedButton(button, down);
        mouse_->ServiceOnce(0);
    }
    std::vector<uint32_t> PostedMessages() const {
        std::vector<uint32_t> messages;
        for (const Posted& p : posted_) messages.push_back(p.message);
        return messages;
    }

    MemoryScreen screen_{32, 24, /*backPage=*/true};
    std::unique_ptr<FastMouse> mouse_;
    std::vector<Posted> posted_;
    std::vector<std::string> loaderCalls_;
};

struct DoubleClickCase {
    uint32_t gapMs;
    std::vector<uint32_t> posted;
    std::vector<uint8_t> queued;
};

class FastMouseDoubleClickTest : public FastMouseTest, public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(FastMouseDoubleClickTest, SecondPressWithinTheTimeIsADoubleClick) {
    Button(0, true);
    Button(0, false);
    clock_.Advance(GetParam().gapMs);
    Button(0, true);
    EXPECT_EQ(PostedMessages(), GetParam().posted);
    std::vector<uint8_t> queued;
    MouseEvent event;
    while (PopMouseEvent(&event, 0x77)) queued.push_back(event.code);
    EXPECT_EQ(queued, GetParam().queued);
}

INSTANTIATE_TEST_SUITE_P(
    FastMouse, FastMouseDoubleClickTest,
    ::testing::Values(DoubleClickCase{599, {0x201, 0x202, 0x201, 0x203}, {0x11, 0x12, 0x11, 0x14}},
                      DoubleClickCase{600, {0x201, 0x202, 0x201}, {0x11, 0x12, 0x11}}),
    [](const ::testing::TestParamInfo<DoubleClickCase>& info) { return "Gap" + std::to_string(info.param.gapMs); });

TEST_F(FastMouseTest, AThirdQuickPressStartsANewPair) {
    Button(1, true);
    Button(1, false);
    clock_.Advance(100);
    Button(1, true);  // double click
    Button(1, false);
    clock_.Advance(100);
    Button(1, true);  // the deadline was used up: a plain press
    EXPECT_EQ(PostedMessages(), (std::vector<uint32_t>{0x204, 0x205, 0x204, 0x206, 0x205, 0x204}));
}

// A tap whose press and release both reach the device before the mouse
// thread reads it (a touchpad tap, a click sent in one go) is a click of
// the frame, as a slow one is; the thread reads the device once for both.
struct QuickTapCase {
    const char* name;
    std::vector<bool> changes;  // fed to the device between two reads
    std::vector<uint32_t> posted;
    int click, release;
};

class FastMouseQuickTapTest : public FastMouseTest, public ::testing::WithParamInterface<QuickTapCase> {};

TEST_P(FastMouseQuickTapTest, EveryChangeBetweenTwoReadsIsSentInOrder) {
    const QuickTapCase& c = GetParam();
    if (c.changes.front() == false) {
        Button(0, true);  // held before the read's changes
        posted_.clear();
        Frame();
        clock_.Advance(1000);  // past the double-click time
    }
    for (bool down : c.changes) HostMouseDeviceFeedButton(0, down);
    mouse_->ServiceOnce(0);
    EXPECT_EQ(PostedMessages(), c.posted);
    Frame();
    EXPECT_EQ(GetLeftClick(nullptr, nullptr, nullptr), c.click);
    EXPECT_EQ(GetLeftRelease(nullptr, nullptr, nullptr), c.release);
    uint8_t states[256] = {};
    mouse_->GetButtons(states);
    EXPECT_EQ(states[1], c.changes.back() ? 128 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    FastMouse, FastMouseQuickTapTest,
    ::testing::Values(QuickTapCase{"Tap", {true, false}, {0x201, 0x202}, 1, 1},
                      QuickTapCase{"TapThenPress", {true, false, true}, {0x201, 0x202, 0x201, 0x203}, 1, 1},
                      QuickTapCase{"ReleaseThenTap", {false, true, false}, {0x202, 0x201, 0x202}, 1, 1},
                      QuickTapCase{"ReleaseAndPressAgain", {false, true}, {0x202, 0x201}, 1, 1}),
    [](const ::testing::TestParamInfo<QuickTapCase>& info) { return std::string(info.param.name); });

TEST_F(FastMouseTest, PostedMessagesCarryButtonsAndPosition) {
    HostMouseDeviceFeedMotion(7, 5, 0);
    mouse_->ServiceOnce(0);
    Button(0, true);
    ASSERT_EQ(posted_.size(), 1u);
    EXPECT_EQ(posted_[0].wParam & 1u, 1u);  // MK_LBUTTON
    EXPECT_EQ(posted_[0].lParam, (5u << 16) | 7u);
    EXPECT_EQ(IsLeftButtonDown(), 0x10);  // the global state saw the message
    uint8_t states[256] = {};
    mouse_->GetButtons(states);
    EXPECT_EQ(states[1], 128);
    EXPECT_EQ(states[2], 0);
}

TEST_F(FastMouseTest, AButtonStateResetForgetsTheHeldLeftButton) {
    Button(0, true);
    mouse_->ResetButtonState();
    uint8_t states[256] = {};
    mouse_->GetButtons(states);
    EXPECT_EQ(states[1], 0);
    // The release that follows is no change of the stored byte: no message.
    posted_.clear();
    Button(0, false);
    EXPECT_TRUE(PostedMessages().empty());
    // A new press, past the double-click time, is one again.
    clock_.Advance(1000);
    Button(0, true);
    EXPECT_EQ(PostedMessages(), (std::vector<uint32_t>{0x201}));
}

TEST_F(FastMouseTest, MotionMovesThePositionClampedAndPublishes) {
    mouse_->SetExchangeTargets(&GameMousePos.x, &GameMousePos.y);
    HostMouseDeviceFeedMotion(10, 3, 0);
    mouse_->ServiceOnce(0);
    EXPECT_EQ(mouse_->ScreenX(), 10);
    EXPECT_EQ(GameMousePos.x.load(), 10);
    EXPECT_EQ(GameMousePos.y.load(), 3);
    EXPECT_EQ(GetMouseX(), 10);  // WM_MOUSEMOVE reached the global state
    HostMouseDeviceFeedMotion(-50, 500, 0);
    mouse_->ServiceOnce(0);
    EXPECT_EQ(mouse_->ScreenX(), 0);
    EXPECT_EQ(mouse_->ScreenY(), 24);  // clamped to the screen's bottom
}

// A flush of the program's mouse input (a screen that opens, a box that
// closes) takes the buttons, the queue and the current records, not the
// pointer: with the exclusive mouse the input knows at once where the
// pointer rests, without a move (the button under it shows its hover, a
// click taken in the same moment is where the pointer is).
TEST_F(FastMouseTest, AFlushLeavesThePointersPlaceKnown) {
    mouse_->SetExchangeTargets(&GameMousePos.x, &GameMousePos.y);
    HostMouseDeviceFeedMotion(20, 11, 0);
    mouse_->ServiceOnce(0);
    Button(0, true);  // held through the flush
    ASSERT_EQ(GetMouseX(), 20);
    ASSERT_EQ(IsLeftButtonDown(), 0x10);
    FlushMouseInput();
    EXPECT_EQ(GetMouseX(), 20);
    EXPECT_EQ(GetMouseY(), 11);
    EXPECT_EQ(GameMousePos.x.load(), 20);
    EXPECT_EQ(IsLeftButtonDown(), 0) << "the buttons are flushed";
    MouseEvent event;
    EXPECT_EQ(PopMouseEvent(&event, 0x77), 0) << "the queue is flushed";
    // The next motion goes on from there.
    HostMouseDeviceFeedMotion(1, 2, 0);
    mouse_->ServiceOnce(0);
    EXPECT_EQ(GetMouseX(), 21);
    EXPECT_EQ(GetMouseY(), 13);
}

// The device given up (another window in front, a display made again) and
// the pointer moved meanwhile through the window's messages: taken again,
// the drawn pointer goes on from where those left it, not from where it
// stood when the device went.
TEST_F(FastMouseTest, TakenAgainThePointerGoesOnFromWhereItWasMovedWithoutTheDevice) {
    HostMouseDeviceFeedMotion(10, 3, 0);
    mouse_->ServiceOnce(0);
    ASSERT_EQ(mouse_->ScreenX(), 10);
    mouse_->OnWindowMessage(0x0006, 0, 0);  // deactivated
    ASSERT_FALSE(HostMouseDeviceIsAcquired());
    HostMouseMovedWithoutDevice();
    ProcessMouseMessage(kWmMouseMove, 25, 17);  // what the window's message gives
    mouse_->OnWindowMessage(0x0006, 1, 0);      // active again
    HostMouseDeviceFeedMotion(2, 1, 0);
    mouse_->ServiceOnce(0);
    EXPECT_EQ(mouse_->ScreenX(), 27);
    EXPECT_EQ(mouse_->ScreenY(), 18);
    // Once: the next motion goes on from the drawn pointer.
    HostMouseDeviceFeedMotion(1, 1, 0);
    mouse_->ServiceOnce(0);
    EXPECT_EQ(mouse_->ScreenX(), 28);
    EXPECT_EQ(mouse_->ScreenY(), 19);
}

// The thread redraws after device motion at most every 100 ms; in between
// it only moves the position, and a pass that times out draws at once.
TEST_F(FastMouseTest, MotionRedrawsAreThrottledTo100Ms) {
    CursorImage* image = mouse_->LoadCursor("ARROW", kKey, 1, 1000, 0, 0);
    ASSERT_NE(image, nullptr);
    mouse_->SetCursor(image);
    ASSERT_EQ(screen_.Display(1, 0), kCursorColour);
    HostMouseDeviceFeedMotion(4, 0, 0);
    mouse_->ServiceOnce(0);  // the first motion is drawn, and starts the 100 ms
    EXPECT_EQ(screen_.Display(5, 0), kCursorColour);
    EXPECT_EQ(screen_.Display(1, 0), kBackground);
    clock_.Advance(99);
    HostMouseDeviceFeedMotion(4, 0, 0);
    mouse_->ServiceOnce(0);
    EXPECT_EQ(mouse_->ScreenX(), 8);
    EXPECT_EQ(screen_.Display(5, 0), kCursorColour);  // still where it was drawn
    EXPECT_EQ(screen_.Display(9, 0), kBackground);
    clock_.Advance(1);
    HostMouseDeviceFeedMotion(4, 0, 0);
    mouse_->ServiceOnce(0);
    EXPECT_EQ(screen_.Display(13, 0), kCursorColour);
    EXPECT_EQ(screen_.Display(5, 0), kBackground);
    HostMouseDeviceFeedMotion(4, 0, 0);
    mouse_->ServiceOnce(0);  // throttled again
    EXPECT_EQ(screen_.Display(13, 0), kCursorColour);
    mouse_->ServiceOnce(0);  // no event: the time-out pass draws the position
    EXPECT_EQ(screen_.Display(17, 0), kCursorColour);
    EXPECT_EQ(screen_.CountDisplay(kCursorColour), 15);
    mouse_->FreeCursor(image);
}

TEST_F(FastMouseTest, ScriptedInputStopsMotionButNotButtons) {
    ScriptedInput.enabled = 1;
    HostMouseDeviceFeedMotion(10, 10, 0);
    mouse_->ServiceOnce(0);
    EXPECT_EQ(mouse_->ScreenX(), 0);
    Button(2, true);
    EXPECT_EQ(PostedMessages(), (std::vector<uint32_t>{0x207}));
}

TEST_F(FastMouseTest, NegativeHotSpotMeansTheCentre) {
    CursorImage* image = mouse_->LoadCursor("ARROW", kKey, 1, 1000, -1, -1);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->hotX, 2);
    EXPECT_EQ(image->hotY, 2);
    mouse_->FreeCursor(image);
}

TEST_F(FastMouseTest, NameSuffixIsTriedFirstThenTheNameAlone) {
    mouse_->SetNameSuffix("LOW");
    CursorImage* image = mouse_->LoadCursor("ARROW", kKey, 1, 1000, 0, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(loaderCalls_, (std::vector<std::string>{"ARROWLOW", "ARROW"}));
    EXPECT_EQ(mouse_->LoadCursor("NONE", kKey, 1, 1000, 0, 0), nullptr);
    mouse_->FreeCursor(image);
}

struct TimeoutCase {
    int32_t frames;
    uint32_t frameTime;
    uint32_t timeout;
};

class FastMouseTimeoutTest : public FastMouseTest, public ::testing::WithParamInterface<TimeoutCase> {};

TEST_P(FastMouseTimeoutTest, ThreadWakesForTheAnimation) {
    CursorImage* image = mouse_->LoadCursor("WAIT", kKey, GetParam().frames, GetParam().frameTime, 0, 0);
    ASSERT_NE(image, nullptr);
    mouse_->SetCursor(image);
    EXPECT_EQ(mouse_->WaitTimeout(), GetParam().timeout);
    mouse_->SetCursor(nullptr);
    EXPECT_EQ(mouse_->WaitTimeout(), kHostWaitInfinite);
    mouse_->FreeCursor(image);
}

INSTANTIATE_TEST_SUITE_P(FastMouse, FastMouseTimeoutTest,
                         ::testing::Values(TimeoutCase{1, 1000, kHostWaitInfinite}, TimeoutCase{9, 250, 125},
                                           TimeoutCase{9, 50, 33}, TimeoutCase{9, 67, 33},
                                           TimeoutCase{9, 68, 34}));

TEST_F(FastMouseTest, CursorIsDrawnAndItsBackgroundRestoredOnMove) {
    CursorImage* image = mouse_->LoadCursor("ARROW", kKey, 1, 1000, 0, 0);
    ASSERT_NE(image, nullptr);
    mouse_->MoveTo(5, 5);
    mouse_->SetCursor(image);
    EXPECT_EQ(screen_.CountDisplay(kCursorColour), 15);  // 4x4 less the keyed pixel
    EXPECT_EQ(screen_.Display(6, 5), kCursorColour);
    EXPECT_EQ(screen_.Display(5, 5), kBackground);  // keyed
    mouse_->MoveTo(20, 10);
    EXPECT_EQ(screen_.Display(6, 5), kBackground);
    EXPECT_EQ(screen_.Display(21, 10), kCursorColour);
    EXPECT_EQ(screen_.CountDisplay(kCursorColour), 15);
    // At the bottom-right corner only the top-left of the cursor shows.
    mouse_->MoveTo(31, 23);
    EXPECT_EQ(screen_.CountDisplay(kCursorColour), 0);  // its one visible pixel is the keyed one
    mouse_->MoveTo(30, 22);
    EXPECT_EQ(screen_.CountDisplay(kCursorColour), 3);
    mouse_->SetHidden(true);
    EXPECT_EQ(screen_.CountDisplay(kCursorColour), 0);
    EXPECT_EQ(screen_.CountDisplay(kBackground), 32 * 24);
    mouse_->FreeCursor(image);
    EXPECT_EQ(screen_.locks, 0);
}

TEST_F(FastMouseTest, FlipShowsTheCursorOnTheNewPageAndCleansTheOld) {
    CursorImage* image = mouse_->LoadCursor("ARROW", kKey, 1, 1000, 0, 0);
    ASSERT_NE(image, nullptr);
    mouse_->MoveTo(8, 8);
    mouse_->SetCursor(image);
    ASSERT_EQ(screen_.CountDisplay(kCursorColour), 15);
    // The game draws its next frame on the back page, then flips.
    screen_.FillBack(0x2222);
    ASSERT_EQ(mouse_->Flip(0), 0);
    EXPECT_EQ(screen_.CountDisplay(kCursorColour), 15);
    EXPECT_EQ(screen_.CountDisplay(0x2222), 32 * 24 - 15);
    // The page that came back carries no cursor.
    EXPECT_EQ(screen_.CountBack(kCursorColour), 0);
    EXPECT_EQ(screen_.CountBack(kBackground), 32 * 24);
    // Moving restores the new display page's own background.
    mouse_->MoveTo(0, 0);
    EXPECT_EQ(screen_.Display(9, 8), 0x2222);
    mouse_->FreeCursor(image);
}

// A back page in system memory is copied to the display by the flip and
// keeps its content: the cursor drawn on it for the flip is taken off again,
// and the display's cursor keeps the new frame as its background.
TEST(FastMouseSystemMemoryTest, FlipCopiesTheCursorAndCleansTheBackPage) {
    ManualClock clock(1000);
    SetClock(&clock);
    MemoryScreen screen(32, 24, /*backPage=*/true, /*backInSystemMemory=*/true);
    screen.FillDisplay(kBackground);
    screen.FillBack(kBackground);
    {
        FastMouse mouse;
        mouse.SetBitmapLoader([](const std::string&, CursorBitmap* out) {
            *out = MakeCursorBitmap(4, 4, 1, kCursorColour, kKey);
            return true;
        });
        ASSERT_EQ(mouse.Init(&screen, /*startThread=*/false), 1);
        CursorImage* image = mouse.LoadCursor("ARROW", kKey, 1, 1000, 0, 0);
        ASSERT_NE(image, nullptr);
        mouse.MoveTo(8, 8);
        mouse.SetCursor(image);
        for (uint16_t frame : {uint16_t(0x2222), uint16_t(0x3333)}) {
            screen.FillBack(frame);
            ASSERT_EQ(mouse.Flip(0), 0);
            EXPECT_EQ(screen.CountDisplay(kCursorColour), 15) << frame;
            EXPECT_EQ(screen.CountDisplay(frame), 32 * 24 - 15) << frame;
            EXPECT_EQ(screen.CountBack(frame), 32 * 24) << frame;  // no cursor left behind
        }
        mouse.MoveTo(20, 4);
        EXPECT_EQ(screen.Display(9, 8), 0x3333);  // the new frame under the old place
        EXPECT_EQ(screen.CountDisplay(kCursorColour), 15);
        EXPECT_EQ(screen.CountDisplay(0x3333), 32 * 24 - 15);
        mouse.FreeCursor(image);
        EXPECT_EQ(screen.CountDisplay(0x3333), 32 * 24);
        EXPECT_EQ(screen.locks, 0);
    }
    SetClock(nullptr);
}

TEST_F(FastMouseTest, FailedFlipIsRetriedThenReported) {
    screen_.failFlips = 3;
    EXPECT_EQ(mouse_->Flip(0), 0);
    EXPECT_EQ(screen_.flips, 1);
    screen_.failFlips = 100;
    EXPECT_NE(mouse_->Flip(0), 0);
}

TEST_F(FastMouseTest, WindowLoopsUnacquireAndResyncReacquires) {
    EXPECT_EQ(mouse_->AcquireCount(), 1);
    mouse_->OnWindowMessage(0x0211, 0, 0);  // entering a menu loop
    EXPECT_FALSE(HostMouseDeviceIsAcquired());
    mouse_->OnWindowMessage(0x0212, 0, 0);  // leaving it posts the resync request
    ASSERT_EQ(posted_.size(), 1u);
    EXPECT_EQ(posted_[0].message, kFastMouseSyncAcquire);
    EXPECT_EQ(posted_[0].lParam, 1u);
    mouse_->OnWindowMessage(kFastMouseSyncAcquire, 0, 1);
    EXPECT_TRUE(HostMouseDeviceIsAcquired());
}

// Giving the device up takes effect at once, however many activations
// acquired it before: a deactivated window or a menu loop never keeps the
// mouse captured.
TEST_F(FastMouseTest, UnacquireTakesEffectWhateverTheCount) {
    constexpr uint32_t kWmActivate = 0x0006;
    ASSERT_EQ(mouse_->AcquireCount(), 1);  // Init
    mouse_->OnWindowMessage(kWmActivate, 1, 0);
    EXPECT_EQ(mouse_->AcquireCount(), 2);
    mouse_->OnWindowMessage(kWmActivate, 0, 0);  // deactivated
    EXPECT_FALSE(HostMouseDeviceIsAcquired());
    EXPECT_EQ(mouse_->AcquireCount(), 1);
    mouse_->OnWindowMessage(kWmActivate, 2, 0);  // click-activated
    EXPECT_TRUE(HostMouseDeviceIsAcquired());
    mouse_->OnWindowMessage(0x0231, 0, 0);  // entering a size-move loop
    EXPECT_FALSE(HostMouseDeviceIsAcquired());
    // A further release never takes the count below zero.
    mouse_->OnWindowMessage(kWmActivate, 0, 0);
    mouse_->OnWindowMessage(kWmActivate, 0, 0);
    EXPECT_EQ(mouse_->AcquireCount(), 0);
    mouse_->OnWindowMessage(0x0112, 0, 0);  // a system command re-takes it at count 0
    EXPECT_TRUE(HostMouseDeviceIsAcquired());
    EXPECT_EQ(mouse_->AcquireCount(), 1);
}

// The window presenter copies rectangles of its frame onto the display: the
// cursor is taken off first, so the copied picture is what lies under it
// afterwards, and is drawn again on top.
TEST(FastMousePresentTest, CopiedRectanglesGoUnderTheCursor) {
    ManualClock clock(1000);
    SetClock(&clock);
    MemoryScreen screen(16, 12, /*backPage=*/false);
    screen.FillDisplay(kBackground);
    {
        FastMouse mouse;
        mouse.SetBitmapLoader([](const std::string&, CursorBitmap* out) {
            *out = MakeCursorBitmap(4, 4, 1, kCursorColour, kKey);
            return true;
        });
        ASSERT_EQ(mouse.Init(&screen, /*startThread=*/false), 1);
        CursorImage* image = mouse.LoadCursor("ARROW", kKey, 1, 1000, 0, 0);
        ASSERT_NE(image, nullptr);
        mouse.MoveTo(2, 2);
        mouse.SetCursor(image);
        ASSERT_EQ(screen.CountDisplay(kCursorColour), 15);

        // A 16x12 frame whose pixel (x, y) is 0x100 * y + x.
        std::vector<uint16_t> frame(16 * 12);
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 16; ++x) frame[size_t(y * 16 + x)] = uint16_t(0x100 * y + x);
        }
        SurfaceView source;
        source.pixels = reinterpret_cast<uint8_t*>(frame.data());
        source.pitch = 16 * 2;
        source.width = 16;
        source.height = 12;
        source.format = PixelFormat{0x40, 16, 0xF800, 0x07E0, 0x001F, 0};
        // The whole top-left 8x8, and two pairs that start left of the
        // display or of the frame: only their parts inside both are copied,
        // each pixel to where its rectangle puts it.
        const PixelRect destinations[] = {{0, 0, 8, 8}, {-2, 9, 4, 11}, {5, 9, 11, 11}};
        const PixelRect sources[] = {{0, 0, 8, 8}, {8, 9, 14, 11}, {-3, 9, 3, 11}};
        EXPECT_EQ(mouse.PresentRects(destinations, source, sources, 3), 0);
        EXPECT_EQ(screen.Display(7, 9), kBackground);  // frame x -3..-1 does not exist
        EXPECT_EQ(screen.Display(8, 9), 0x0900);
        EXPECT_EQ(screen.Display(10, 10), 0x0A02);
        EXPECT_EQ(screen.Display(11, 10), kBackground);
        EXPECT_EQ(screen.Display(3, 2), kCursorColour);  // drawn again on top
        EXPECT_EQ(screen.Display(2, 2), 0x0202);         // keyed: the new picture shows
        EXPECT_EQ(screen.Display(7, 7), 0x0707);
        EXPECT_EQ(screen.Display(8, 8), kBackground);  // outside every rectangle
        EXPECT_EQ(screen.Display(0, 9), 0x090A);       // source x 10 lands on x 0
        EXPECT_EQ(screen.Display(3, 10), 0x0A0D);
        EXPECT_EQ(screen.Display(4, 10), kBackground);
        // Moving away uncovers the new picture, not the one before.
        mouse.MoveTo(12, 2);
        EXPECT_EQ(screen.Display(3, 2), 0x0203);
        EXPECT_EQ(screen.Display(5, 5), 0x0505);
        mouse.FreeCursor(image);
        EXPECT_EQ(screen.locks, 0);
    }
    SetClock(nullptr);
}

TEST(FastMouseThreadTest, ThreadDeliversDeviceButtonsAndStops) {
    MouseReader reader;
    MemoryScreen screen(16, 16, false);
    FastMouse mouse;
    ASSERT_EQ(mouse.Init(&screen, /*startThread=*/true), 1);
    HostMouseDeviceFeedButton(0, true);
    for (int i = 0; i < 2000 && !IsLeftButtonDown(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(IsLeftButtonDown(), 0x10);
    mouse.Release();
    EXPECT_FALSE(HostMouseDeviceExists());
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

TEST_F(FastMouseTest, FrameCountBelowOneIsOneFrame) {
    // A count of 0 would divide the bitmap height by zero.
    CursorImage* image = mouse_->LoadCursor("WAIT", kKey, 0, 250, 0, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->frameCount, 1);
    EXPECT_EQ(image->frameHeight, 36);
    mouse_->FreeCursor(image);
}

TEST_F(FastMouseTest, AnimatedCursorAdvancesOnTimeOut) {
    CursorImage* image = mouse_->LoadCursor("WAIT", kKey, 9, 250, 0, 0);
    ASSERT_NE(image, nullptr);
    mouse_->SetCursor(image);
    EXPECT_EQ(screen_.Display(1, 0), kCursorColour);
    clock_.Advance(250);
    mouse_->ServiceOnce(0);  // no device event: a time-out redraws
    EXPECT_EQ(image->currentFrame, 1);
    EXPECT_EQ(screen_.Display(1, 0), kCursorColour + 1);
    clock_.Advance(8 * 250);
    mouse_->ServiceOnce(0);
    EXPECT_EQ(image->currentFrame, 0);  // wrapped
    EXPECT_EQ(screen_.Display(1, 0), kCursorColour);
    mouse_->FreeCursor(image);
}

TEST_F(FastMouseTest, NewScreenDropsTheSavedBackground) {
    CursorImage* image = mouse_->LoadCursor("ARROW", kKey, 1, 1000, 0, 0);
    ASSERT_NE(image, nullptr);
    mouse_->MoveTo(30, 20);
    mouse_->SetCursor(image);
    EXPECT_TRUE(mouse_->BackgroundSaved());
    MemoryScreen small(8, 8, false);
    small.FillDisplay(kBackground);
    mouse_->SetScreen(&small);
    EXPECT_FALSE(mouse_->BackgroundSaved());
    // The new screen shows over the same place: the pointer keeps its place
    // on it, (30, 20) of 32 x 24 being (7, 6) of 8 x 8, inside it.
    EXPECT_EQ(mouse_->ScreenX(), 7);
    EXPECT_EQ(mouse_->ScreenY(), 6);
    mouse_->MoveTo(2, 2);
    EXPECT_EQ(small.CountDisplay(kCursorColour), 15);
    mouse_->FreeCursor(image);
    mouse_->SetScreen(&screen_);
}

}  // namespace
}  // namespace velmora::testing
