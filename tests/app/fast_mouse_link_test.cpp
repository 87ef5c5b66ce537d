/*
 * Runs the program's fast mouse against a headless 16-bit display and checks it by the pixels it
 * leaves, the global pointer position and the window's message queue. A test makes its surfaces,
 * packs them into a target and hands that to CreateProgramFastMouse, which makes the one global
 * mouse or, if there is one already, moves it to the new surfaces. Pages are first filled with one
 * known colour, so a pixel of another colour was put there by the mouse. The mouse must be
 * destroyed before the surfaces it draws on are released.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/fast_mouse_link.h"
#include "app/window_procedure.h"
#include "gameui/cursor/game_cursor.h"
#include "host/display/display_device.h"
#include "host/display/surface.h"
#include "host/input/host_mouse.h"
#include "host/system/host_window.h"
#include "platform/base/clock.h"
#include "platform/input/cursor_set.h"
#include "platform/input/fast_mouse.h"
#include "platform/input/game_keys.h"
#include "platform/input/mouse.h"
#include "render/display/surface_utilities.h"

namespace velmora {
namespace {

// The two fills must differ from each other, so that a pixel tells its page, and from the cursors'
// colours, since a cursor pixel of the same value would be counted as background.
constexpr uint16_t kBackground = 0x1111;
constexpr uint16_t kBackPicture = 0x2222;

// Each comparison adds 0 or 1. Tests find the cursor's size the other way round: a 640 x 480 page
// with n background pixels has 307200 - n pixels drawn over. The surface is unlocked before the
// return because later blits and flips need it so.
int CountOf(Surface* surface, uint16_t value) {
    SurfaceView view;
    EXPECT_EQ(surface->LockView(&view, DDLOCK_WAIT), DD_OK);
    int n = 0;
    for (int32_t y = 0; y < view.height; ++y)
        for (int32_t x = 0; x < view.width; ++x) n += view.Row16(y)[x] == value;
    surface->Unlock();
    return n;
}

uint16_t PixelAt(Surface* surface, int32_t x, int32_t y) {
    SurfaceView view;
    EXPECT_EQ(surface->LockView(&view, DDLOCK_WAIT), DD_OK);
    const uint16_t value = view.Row16(y)[x];
    surface->Unlock();
    return value;
}

// With no source and no rectangles the colour covers the whole surface. The ASSERT ends only this
// helper: a failed fill fails the test, but the caller carries on.
void Fill(Surface* surface, uint16_t value) {
    BltFx fx;
    fx.fillColor = value;
    ASSERT_EQ(surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
}

// A headless 16-bit display as the framework makes it: a full-screen flip
// chain, or a window's primary with an off-screen back buffer.
class FastMouseLinkTest : public ::testing::Test {
protected:
    // GameMousePos is a global that outlives a test. It is zeroed so that a centred position read
    // later can only come from creating the mouse.
    void SetUp() override {
        SetClock(&clock_);
        GameMousePos.x = 0;
        GameMousePos.y = 0;
        window_ = windows_.CreateMainWindow("Velmora", 640, 480, true, nullptr);
        ASSERT_EQ(DisplayDevice::Create(nullptr, device_.Out()), DD_OK);
    }
    // The mouse goes first because it draws on the surfaces released after it. A test may have
    // destroyed it already, so the destroy call has to accept that there is none. The clock is
    // taken out before the member it points to dies with the fixture.
    void TearDown() override {
        DestroyProgramFastMouse();
        back_.Reset();
        front_.Reset();
        device_.Reset();
        SetClock(nullptr);
    }

    // The order is DirectDraw's: exclusive full-screen mode comes before setting the display mode
    // and making a flipping primary. The back buffer is fetched from the chain, not created on its
    // own. The different fills show by colour which page is in front after a flip.
    void MakeFlipChain(int32_t width, int32_t height) {
        ASSERT_EQ(device_->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
        ASSERT_EQ(device_->SetDisplayMode(width, height, 16), DD_OK);
        SurfaceDesc desc;
        desc.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        desc.backBufferCount = 1;
        ASSERT_EQ(device_->CreateSurface(desc, front_.Out()), DD_OK);
        ASSERT_EQ(front_->GetAttachedSurface(DDSCAPS_BACKBUFFER, back_.Out()), DD_OK);
        Fill(front_.Get(), kBackground);
        Fill(back_.Get(), kBackPicture);
    }

    // Holds bare pointers to what the members hold at this moment, so it must be built anew after
    // front_ or back_ changes. back is null in tests that make a single page. Without a service
    // thread, a test that feeds input calls ServiceOnce itself, which fixes the order of events.
    FastMouseTarget Target() {
        FastMouseTarget t;
        t.display = front_.Get();
        t.back = back_.Get();
        t.device = device_.Get();
        t.windows = &windows_;
        t.window = window_;
        t.startThread = false;
        return t;
    }

    ManualClock clock_{5000};
    HeadlessWindowSystem windows_;
    WindowHandle window_ = 0;
    RefPtr<DisplayDevice> device_;
    RefPtr<Surface> front_;
    RefPtr<Surface> back_;
};

// The second argument 1 asks for the full cursor set, where 0 loads the wait cursor alone. The
// pointer starts at half the display's size: 640 / 2 = 320 and 480 / 2 = 240.
TEST_F(FastMouseLinkTest, CreationCentresTheMouseLoadsTheProgramCursorsAndDestructionReleasesAll) {
    MakeFlipChain(640, 480);
    ASSERT_TRUE(CreateProgramFastMouse(Target(), 1));
    FastMouse* mouse = GetFastMouse();
    ASSERT_NE(mouse, nullptr);
    EXPECT_TRUE(HostMouseDeviceIsAcquired());
    EXPECT_EQ(GameMousePos.x.load(), 320);
    EXPECT_EQ(GameMousePos.y.load(), 240);
    const FastMouseCursorImages cursors = ProgramFastMouseCursors();
    ASSERT_NE(cursors.shell, nullptr);
    ASSERT_NE(cursors.finger, nullptr);
    ASSERT_NE(cursors.cancel, nullptr);
    ASSERT_NE(cursors.wait, nullptr);
    EXPECT_EQ(cursors.wait->frameCount, 9);
    EXPECT_EQ(cursors.wait->frameTimeMs, 250u);
    EXPECT_EQ(cursors.finger->hotX, 0);
    EXPECT_EQ(cursors.shell->hotX, cursors.shell->bitmap.width / 2) << "the default hot spot is the middle";
    EXPECT_EQ(cursors.shell->bitmap.bytesPerPixel, 2) << "cursors come in the display's pixel size";
    // The transparent colour is the display's pixel for pure green.
    RefPtr<Surface> probe = RefPtr<Surface>::Adopt(CreateOffscreenSurface(device_.Get(), 1, 1, false));
    EXPECT_EQ(cursors.wait->colourKey, MatchSurfaceColor(probe.Get(), kCursorColourKey));

    DestroyProgramFastMouse();
    EXPECT_EQ(GetFastMouse(), nullptr);
    EXPECT_FALSE(HostMouseDeviceIsAcquired());
    EXPECT_EQ(ProgramFastMouseCursors().wait, nullptr);
    EXPECT_EQ(CountOf(front_.Get(), kBackground), 640 * 480) << "no cursor left on the screen";
}

TEST_F(FastMouseLinkTest, TheWaitCursorShowsAndFlipsWithTheFrame) {
    MakeFlipChain(640, 480);
    ASSERT_TRUE(CreateProgramFastMouse(Target(), 0));
    const FastMouseCursorImages cursors = ProgramFastMouseCursors();
    EXPECT_EQ(cursors.shell, nullptr) << "without the full set only the wait cursor";
    ASSERT_NE(cursors.wait, nullptr);
    ShowProgramWaitCursor();
    EXPECT_EQ(GetFastMouse()->CurrentCursor(), cursors.wait);
    const int covered = 640 * 480 - CountOf(front_.Get(), kBackground);
    EXPECT_GT(covered, 0) << "the cursor is drawn on the display page";
    // Centred on the display: the drawn pixels surround the middle.
    {
        SurfaceView view;
        ASSERT_EQ(front_->LockView(&view, DDLOCK_WAIT), DD_OK);
        // The box starts inside out, so the first drawn pixel sets all four edges. right and
        // bottom are one past the last drawn pixel: right > 320 therefore means that column 320 or
        // a later one was drawn.
        int32_t left = 640, top = 480, right = 0, bottom = 0;
        for (int32_t y = 0; y < view.height; ++y)
            for (int32_t x = 0; x < view.width; ++x)
                if (view.Row16(y)[x] != kBackground) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                    right = std::max(right, x + 1);
                    bottom = std::max(bottom, y + 1);
                }
        front_->Unlock();
        EXPECT_LE(left, 320);
        EXPECT_GT(right, 320);
        EXPECT_LE(top, 240);
        EXPECT_GT(bottom, 240);
    }

    // front_ stays the page on show, so after the flip it has the back page's fill with the cursor
    // on top, and back_ has the old front page. The equal pixel count shows that the cursor was
    // drawn whole on the new page.
    ASSERT_EQ(FlipProgramFastMouse(true), 0);
    EXPECT_EQ(640 * 480 - CountOf(front_.Get(), kBackPicture), covered) << "the cursor moved onto the new page";
    EXPECT_EQ(CountOf(back_.Get(), kBackground), 640 * 480) << "the old page came back clean";
}

// A service pass follows each fed change, so the press and the release are seen as two events and
// posted in that order. The pointer has not moved since creation, so the message carries the
// display's centre.
TEST_F(FastMouseLinkTest, ButtonMessagesArePostedToTheMainWindowsQueue) {
    MakeFlipChain(640, 480);
    ASSERT_TRUE(CreateProgramFastMouse(Target(), 1));
    HostMouseDeviceFeedButton(0, true);
    GetFastMouse()->ServiceOnce(0);
    HostMouseDeviceFeedButton(0, false);
    GetFastMouse()->ServiceOnce(0);
    HostMessage m;
    ASSERT_TRUE(windows_.PeekMessage(&m));
    EXPECT_EQ(m.window, window_);
    EXPECT_EQ(m.message, kMsgLButtonDown);
    EXPECT_EQ(m.wParam & kMouseKeyLeft, kMouseKeyLeft);
    EXPECT_EQ(PointX(m.lParam), 320);
    EXPECT_EQ(PointY(m.lParam), 240);
    ASSERT_TRUE(windows_.PeekMessage(&m));
    EXPECT_EQ(m.message, kMsgLButtonUp);
    EXPECT_FALSE(windows_.PeekMessage(&m));
}

// The device is checked as acquired first, so that its release can be put down to the message.
// Only lParam differs between the two calls.
TEST_F(FastMouseLinkTest, TheWindowProcedureHandsTheSyncAcquireMessageToTheMouse) {
    MakeFlipChain(640, 480);
    ASSERT_TRUE(CreateProgramFastMouse(Target(), 1));
    ASSERT_TRUE(HostMouseDeviceIsAcquired());
    // After a menu loop the mouse posts itself this message: 0 gives the
    // device up (the window is not active), 1 takes it again.
    MainWndProc(window_, kFastMouseSyncAcquire, 0, 0);
    EXPECT_FALSE(HostMouseDeviceIsAcquired());
    MainWndProc(window_, kFastMouseSyncAcquire, 0, 1);
    EXPECT_TRUE(HostMouseDeviceIsAcquired());
}

// Display pages of any size, as off-screen surfaces (no flip chain).
RefPtr<Surface> Page(DisplayDevice* device, int32_t width, int32_t height, uint16_t fill) {
    RefPtr<Surface> page = RefPtr<Surface>::Adopt(CreateOffscreenSurface(device, width, height, false));
    if (page.Get()) Fill(page.Get(), fill);
    return page;
}

// back_ stays null here, so the target has a single page. The centre follows that page's size: 320
// / 2 = 160 and 240 / 2 = 120.
TEST_F(FastMouseLinkTest, ANarrowDisplayFallsBackToThePlainCursorNames) {
    ASSERT_EQ(device_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    front_ = Page(device_.Get(), 320, 240, kBackground);
    ASSERT_NE(front_.Get(), nullptr);
    ASSERT_TRUE(CreateProgramFastMouse(Target(), 1));
    EXPECT_EQ(GameMousePos.x.load(), 160);
    EXPECT_EQ(GameMousePos.y.load(), 120);
    // No small ("...LOW") bitmaps exist: each cursor is found by its plain name.
    const FastMouseCursorImages cursors = ProgramFastMouseCursors();
    EXPECT_NE(cursors.shell, nullptr);
    EXPECT_NE(cursors.finger, nullptr);
    EXPECT_NE(cursors.cancel, nullptr);
    EXPECT_NE(cursors.wait, nullptr);
    // One page: no page flipping until the presenter asks for it.
    EXPECT_FALSE(GetFastMouse()->PageMode());
    SetProgramFastMousePageMode();
    EXPECT_TRUE(GetFastMouse()->PageMode());
}

// Creation is called three times with no destruction between: with the wait cursor alone, with the
// full set, and with another front page. The mouse object must stay the same through all of them.
TEST_F(FastMouseLinkTest, AnExistingMouseReloadsItsCursorsAndFollowsNewSurfaces) {
    ASSERT_EQ(device_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    front_ = Page(device_.Get(), 640, 480, kBackground);
    ASSERT_TRUE(CreateProgramFastMouse(Target(), 0));
    FastMouse* mouse = GetFastMouse();
    ASSERT_EQ(ProgramFastMouseCursors().shell, nullptr);
    ASSERT_TRUE(CreateProgramFastMouse(Target(), 1));
    EXPECT_EQ(GetFastMouse(), mouse) << "the same mouse object";
    EXPECT_NE(ProgramFastMouseCursors().shell, nullptr) << "the cursors were loaded again, the full set now";

    // The display was made again: the mouse draws on the new page only.
    RefPtr<Surface> oldPage = front_;
    // This drops the fixture's reference to the old surface; oldPage keeps it alive so that its
    // pixels can still be counted below.
    front_ = Page(device_.Get(), 640, 480, kBackground);
    ASSERT_TRUE(CreateProgramFastMouse(Target(), 1));
    EXPECT_EQ(GetFastMouse(), mouse);
    ShowProgramWaitCursor();
    EXPECT_LT(CountOf(front_.Get(), kBackground), 640 * 480);
    EXPECT_EQ(CountOf(oldPage.Get(), kBackground), 640 * 480);
}

// The game's display at 1024 x 768 made again at the front end's 640 x 480
// (END GAME): both are stretched over the same screen, so the pointer stays
// on the same place of it, and the next moves go on from there; the old
// display's numbers, kept, put it at the new display's edge.
TEST_F(FastMouseLinkTest, ADisplayMadeAgainAtAnotherSizeKeepsThePointerWhereItIsOnTheScreen) {
    ASSERT_EQ(device_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    front_ = Page(device_.Get(), 1024, 768, kBackground);
    ASSERT_TRUE(CreateProgramFastMouse(Target(), 1));
    FastMouse* mouse = GetFastMouse();
    // The position is scaled with the display: 800 * 640 / 1024 = 500 and 600 * 480 / 768 = 375.
    // Both divide evenly, so the way back gives exactly 800 and 600 again.
    mouse->MoveTo(800, 600);
    EXPECT_EQ(GameMousePos.x.load(), 800);
    front_ = Page(device_.Get(), 640, 480, kBackground);
    ASSERT_TRUE(CreateProgramFastMouse(Target(), 1));
    EXPECT_EQ(GetFastMouse(), mouse);
    EXPECT_EQ(GameMousePos.x.load(), 500);
    EXPECT_EQ(GameMousePos.y.load(), 375);
    EXPECT_EQ(GetMouseX(), 500) << "the front end's pages read the same place";
    EXPECT_EQ(GetMouseY(), 375);
    // And back to the game's size.
    front_ = Page(device_.Get(), 1024, 768, kBackground);
    ASSERT_TRUE(CreateProgramFastMouse(Target(), 1));
    EXPECT_EQ(GameMousePos.x.load(), 800);
    EXPECT_EQ(GameMousePos.y.load(), 600);
}

// This primary has no back buffer attached and cannot flip, so the picture reaches it by copying.
// Its size is read from the surface, because a window's primary stands for the whole screen and
// need not be 640 x 480.
TEST_F(FastMouseLinkTest, InAWindowTheChangedRectanglesAreCopiedToTheClientAreaWithTheCursorKept) {
    ASSERT_EQ(device_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    SurfaceDesc desc;
    desc.flags = DDSD_CAPS;
    desc.caps = DDSCAPS_PRIMARYSURFACE;
    ASSERT_EQ(device_->CreateSurface(desc, front_.Out()), DD_OK);
    back_ = RefPtr<Surface>::Adopt(CreateOffscreenSurface(device_.Get(), 640, 480, false));
    ASSERT_NE(back_.Get(), nullptr);
    Fill(front_.Get(), kBackground);
    Fill(back_.Get(), kBackPicture);
    FastMouseTarget target = Target();
    ASSERT_TRUE(CreateProgramFastMouse(target, 1));
    ShowProgramWaitCursor();
    const int cursorPixels = front_->Width() * front_->Height() - CountOf(front_.Get(), kBackground);
    ASSERT_GT(cursorPixels, 0);

    // One changed rectangle, far from the cursor, with the client area at (100, 50).
    ASSERT_EQ(PresentThroughProgramFastMouse(back_.Get(), {PresentRect{0, 0, 10, 20}}, 100, 50), 0);
    // The rectangle's right and bottom are exclusive: moved by (100, 50) it covers x 100 to 109
    // and y 50 to 69. So (109, 69) is its last pixel, and (110, 69) and (99, 50) lie just outside.
    EXPECT_EQ(PixelAt(front_.Get(), 100, 50), kBackPicture);
    EXPECT_EQ(PixelAt(front_.Get(), 109, 69), kBackPicture);
    EXPECT_EQ(PixelAt(front_.Get(), 110, 69), kBackground);
    EXPECT_EQ(PixelAt(front_.Get(), 99, 50), kBackground);
    EXPECT_EQ(PixelAt(front_.Get(), 0, 0), kBackground);
    EXPECT_EQ(CountOf(front_.Get(), kBackPicture), 10 * 20);
    // The primary now holds background, the 200 copied pixels and the cursor. Taking away the
    // first two must leave the count measured before the copy.
    EXPECT_EQ(front_->Width() * front_->Height() - CountOf(front_.Get(), kBackground) - 10 * 20, cursorPixels)
        << "the cursor is whole after the copy";
}

// The game's pointer shapes that the mouse draws (their records name the
// transparent colour as a COLORREF, pure green) keep that colour out of the
// picture on a 16-bit display, on the page shown and on the page flipped in.
TEST_F(FastMouseLinkTest, TheGamesPointerShapesAreDrawnWithoutTheirTransparentColour) {
    MakeFlipChain(1024, 768);
    ASSERT_TRUE(CreateProgramFastMouse(Target(), 1));
    RefPtr<Surface> probe = RefPtr<Surface>::Adopt(CreateOffscreenSurface(device_.Get(), 1, 1, false));
    const uint16_t green = uint16_t(MatchSurfaceColor(probe.Get(), kCursorColourKey));
    // Green has the middle 6 of the 16 bits, bits 5 to 10, which all set give 0x07E0.
    ASSERT_EQ(green, 0x07E0) << "pure green on the 5-6-5 display";
    InitSoftwareCursor();
    for (int shape : {1, 2, 3, 4, 5, 6, 7, 0}) {  // shape 0 is the current one at the start
        SetGameCursor(shape);
        const CursorImage* image = CursorRecords[shape].image;
        ASSERT_NE(image, nullptr) << CursorRecords[shape].bitmapName;
        EXPECT_EQ(image->colourKey, green) << CursorRecords[shape].bitmapName;
        // An image without a single keyed pixel would pass the page checks whatever the drawing
        // did, so the image is first shown to have some.
        int keyed = 0;
        for (int32_t y = 0; y < image->bitmap.height; ++y)
            for (int32_t x = 0; x < image->bitmap.width; ++x) keyed += image->bitmap.PixelAt(x, y) == green;
        EXPECT_GT(keyed, 0) << CursorRecords[shape].bitmapName << " has transparent pixels";
        const int drawn = 1024 * 768 - CountOf(front_.Get(), kBackground);
        EXPECT_GT(drawn, 0) << CursorRecords[shape].bitmapName;
        EXPECT_EQ(CountOf(front_.Get(), green), 0) << CursorRecords[shape].bitmapName << " drawn with its key";
        ASSERT_EQ(FlipProgramFastMouse(true), 0);
        EXPECT_EQ(CountOf(front_.Get(), green), 0) << CursorRecords[shape].bitmapName << " after a flip";
        EXPECT_EQ(CountOf(back_.Get(), green), 0);
        // The second flip brings the page filled with kBackground to the front again, so the next
        // shape's drawn pixels are counted against the right fill.
        ASSERT_EQ(FlipProgramFastMouse(true), 0);
    }
    ReleaseHardwareCursors();
}

// The program's arrows are drawn with their tip where the pointer acts:
// the front end's (the mouse holds it at the middle of its frame) and the
// game's arrow-shaped pointers (held where the game's cursor table says).
// The tip is the arrow's outline, and nothing of the arrow lies above or
// left of it.
TEST_F(FastMouseLinkTest, EachArrowIsDrawnWithItsTipWhereThePointerActs) {
    MakeFlipChain(640, 480);
    ASSERT_TRUE(CreateProgramFastMouse(Target(), 1));
    FastMouse* mouse = GetFastMouse();
    InitSoftwareCursor();
    RefPtr<Surface> probe = RefPtr<Surface>::Adopt(CreateOffscreenSurface(device_.Get(), 1, 1, false));
    const uint16_t outline = uint16_t(MatchSurfaceColor(probe.Get(), 0x000000));
    struct Case {
        const char* what;
        void (*select)();
    };
    const Case cases[] = {
        {"the front end's arrow", [] { GetFastMouse()->SetCursor(ProgramFastMouseCursors().shell); }},
        {"the game's shape 0 (the same bitmap)",
         [] {
             ShellCursorFlag = true;  // shape 0 is the current one: apply it again
             SetGameCursor(0);
         }},
        {"the game's arrow", [] { SetGameCursor(1); }},
        {"the game's refused arrow", [] { SetGameCursor(2); }},
    };
    constexpr int32_t kX = 300, kY = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cursor comes off before the move, so each case starts from pure background and only
        // its own arrow is measured.
        mouse->SetCursor(nullptr);
        ASSERT_EQ(CountOf(front_.Get(), kBackground), 640 * 480) << "the last cursor was taken off";
        mouse->MoveTo(kX, kY);
        c.select();
        ASSERT_NE(mouse->CurrentCursor(), nullptr);
        SurfaceView view;
        ASSERT_EQ(front_->LockView(&view, DDLOCK_WAIT), DD_OK);
        int32_t left = 640, top = 480, drawn = 0;
        for (int32_t y = 0; y < view.height; ++y)
            for (int32_t x = 0; x < view.width; ++x)
                if (view.Row16(y)[x] != kBackground) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                    ++drawn;
                }
        // Read before Unlock, as the view's memory belongs to the lock. A background pixel here
        // would mean that the arrow's bounding box touches the pointer but its point does not.
        const uint16_t tip = view.Row16(kY)[kX];
        front_->Unlock();
        EXPECT_GT(drawn, 20) << "an arrow is drawn";
        EXPECT_EQ(left, kX) << "nothing left of the tip";
        EXPECT_EQ(top, kY) << "nothing above the tip";
        EXPECT_EQ(tip, outline) << "the tip's outline is where the pointer acts";
    }
    mouse->SetCursor(nullptr);
    ReleaseHardwareCursors();
}

}  // namespace
}  // namespace velmora
