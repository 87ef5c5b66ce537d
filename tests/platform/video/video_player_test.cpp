/*
 * Drives the player against an in-memory display, a fake window and a scripted decoder, and checks
 * what reaches the front page. Tests fill the frame list and the video size, attach, and then call
 * PlayMovie, which returns only when the movie is over. Anything that has to happen or be seen
 * during playback therefore runs in hooks: the window's peek hook injects messages and focus
 * changes, and the display's flip hook records pictures. Time comes from a manual clock, so holds
 * are checked without real waiting.
 */
#include <gtest/gtest.h>

#include "platform/base/clock.h"
#include "platform/video/memory_video_display.h"
#include "platform/video/video_player.h"
#include "video_fakes.h"

namespace velmora {
namespace {

using testing::FakeFrame;
using testing::FakeVideo;
using testing::FakeVideoLog;
using testing::FakeWindow;

// Installs a manual clock for as long as the object lives. It starts at 1000, so tests compare
// differences rather than absolute times.
class ClockScope {
public:
    ClockScope() { SetClock(&clock); }
    ~ClockScope() { SetClock(nullptr); }
    ManualClock clock{1000};
};

// A frame of w x h whose pixels all have value v (plus the column number).
FakeFrame Frame(int w, int h, uint8_t v, bool palette = false) {
    FakeFrame f;
    f.pixels.resize(size_t(w) * h);
    for (int i = 0; i < w * h; ++i) f.pixels[size_t(i)] = uint8_t(v + i % w);
    if (palette) {
        f.palette.resize(768);
        // Entry n takes bytes 3n to 3n + 2 as red, green and blue. Values wrap at 256, so the
        // expected values in the tests are cast to uint8_t as well.
        for (int i = 0; i < 768; ++i) f.palette[size_t(i)] = uint8_t(v + i);
    }
    return f;
}

class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The opener reads the frames and the size when a movie is opened, so a test may set them
        // after SetUp. An empty frame list stands for a file that cannot be opened.
        player.SetVideoOpener([this](const char* path) -> std::unique_ptr<HostVideo> {
            opened.push_back(path);
            if (frames.empty()) return nullptr;
            return std::make_unique<FakeVideo>(videoWidth, videoHeight, frames, &log);
        });
    }

    // The picture the front page shows inside the video's rectangle.
    std::vector<uint8_t> Shown() const {
        std::vector<uint8_t> out;
        for (int y = 0; y < videoHeight; ++y)
            for (int x = 0; x < videoWidth; ++x)
                out.push_back(display.front[size_t(y + player.offsetY()) * display.width + x + player.offsetX()]);
        return out;
    }

    // Declared first and so destroyed last: the player, display and window go while the clock is
    // still installed.
    ClockScope clock;
    FakeWindow window;
    MemoryVideoDisplay display;
    VideoPlayer player;
    FakeVideoLog log;
    std::vector<FakeFrame> frames;
    std::vector<std::string> opened;
    int videoWidth = 4, videoHeight = 3;
};

TEST_F(VideoPlayerTest, AttachTakesOverWindowAndDisplayAndDetachGivesThemBack) {
    EXPECT_TRUE(player.detached());
    ASSERT_EQ(player.Attach(&window, &display, 10, 7), 1);
    EXPECT_FALSE(window.cursorVisible);
    EXPECT_TRUE(window.subclassed());
    // The player can be found from the window handle for as long as it is attached.
    EXPECT_EQ(VideoPlayerForWindow(window.Handle()), &player);
    EXPECT_TRUE(IsVideoPlayerAttached());
    EXPECT_EQ(display.bits, 8);
    EXPECT_EQ(window.clientWidth, 10);
    EXPECT_EQ(window.clientHeight, 7);
    // System colours 0-9 and 246-255 are kept; the rest may be replaced.
    EXPECT_EQ(display.palette[9].flags, 0);
    EXPECT_EQ(display.palette[10].flags, kPaletteNoCollapse);
    EXPECT_EQ(display.palette[245].flags, kPaletteNoCollapse);
    EXPECT_EQ(display.palette[246].flags, 0);
    // The screen starts black, on both pages.
    EXPECT_EQ(display.flips, 1);
    EXPECT_EQ(display.front, std::vector<uint8_t>(70, 0));
    EXPECT_EQ(display.back, std::vector<uint8_t>(70, 0));

    EXPECT_EQ(player.Detach(1), 1);
    EXPECT_TRUE(window.cursorVisible);
    EXPECT_FALSE(window.subclassed());
    EXPECT_EQ(display.modeRestores, 1);
    EXPECT_EQ(display.released, 1);
    EXPECT_FALSE(IsVideoPlayerAttached());
    EXPECT_EQ(player.Detach(1), 0);  // a second Detach does nothing
    EXPECT_EQ(display.modeRestores, 1);
}

TEST_F(VideoPlayerTest, FailedModeSwitchIsStillUndoneByDetach) {
    // The cursor is already hidden when the mode switch fails, and Attach does not roll that back.
    // A caller has to call Detach after a failed Attach too.
    display.failSetMode = true;
    EXPECT_EQ(player.Attach(&window, &display, 10, 7), 0);
    EXPECT_FALSE(window.cursorVisible);
    EXPECT_EQ(player.Detach(0), 1);
    EXPECT_TRUE(window.cursorVisible);
    EXPECT_FALSE(window.subclassed());
    EXPECT_FALSE(IsVideoPlayerAttached());
}

TEST_F(VideoPlayerTest, PlaysEveryFrameCentredWithTheMoviePalette) {
    frames = {Frame(4, 3, 20, true), Frame(4, 3, 40), Frame(4, 3, 60, true)};
    ASSERT_EQ(player.Attach(&window, &display, 10, 7), 1);
    std::vector<std::vector<uint8_t>> seen;
    // The hook runs once the pages have been swapped, so Shown() reads the picture that has just
    // become visible.
    display.onFlip = [&](const MemoryVideoDisplay&) { seen.push_back(Shown()); };
    ASSERT_EQ(player.PlayMovie("movie.fmv", 0), 1);
    EXPECT_EQ(opened, std::vector<std::string>{"movie.fmv"});
    // Centred on the 10x7 screen: (10 - 4) / 2 = 3 and (7 - 3) / 2 = 2.
    EXPECT_EQ(player.offsetX(), 3);
    EXPECT_EQ(player.offsetY(), 2);
    EXPECT_TRUE(player.finished());
    EXPECT_EQ(log.decoded, 3);
    EXPECT_TRUE(log.closed);
    // At least three, because blanking the screen after the movie may flip as well.
    ASSERT_GE(seen.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(seen[i], frames[i].pixels) << "frame " << i;
    // Colours 10-245 come from the last palette; the system colours stay.
    EXPECT_EQ(display.palette[10].red, uint8_t(60 + 30));
    // Byte 245 * 3 + 2 = 737 of the last palette: 60 + 737 = 797, which wraps to 29.
    EXPECT_EQ(display.palette[245].blue, uint8_t(60 + 245 * 3 + 2));
    EXPECT_EQ(display.palette[5].red, 5);
    EXPECT_EQ(display.palette[250].green, 250);
    // Only the first and third frames bring a palette; the second causes no update.
    EXPECT_EQ(display.paletteUpdates, 2);
    // Afterwards both pages are black where the video was, border included.
    EXPECT_EQ(display.front, std::vector<uint8_t>(70, 0));
    EXPECT_EQ(display.back, std::vector<uint8_t>(70, 0));
}

TEST_F(VideoPlayerTest, ChangedRectanglesOfTwoFramesAreCopied) {
    FakeFrame a = Frame(4, 3, 20, true), b = Frame(4, 3, 20), c = Frame(4, 3, 20);
    b.pixels[0] = 99;
    b.rects = {{0, 0, 1, 1}};
    // Frame c builds on frame b, so it keeps the 99 although its own list names only the new
    // pixel. Index 11 is row 2, column 3 (2 * 4 + 3).
    c.pixels[0] = 99;
    c.pixels[11] = 77;
    c.rects = {{3, 2, 1, 1}};
    frames = {a, b, c};
    ASSERT_EQ(player.Attach(&window, &display, 4, 3), 1);
    std::vector<std::vector<uint8_t>> seen;
    display.onFlip = [&](const MemoryVideoDisplay&) { seen.push_back(display.front); };
    // Drops whatever Attach recorded, so that copies[0] belongs to frame a.
    display.copies.clear();
    ASSERT_EQ(player.PlayMovie("m", 0), 1);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[1], b.pixels);
    // The back page of frame c held frame a: both changes must be copied.
    EXPECT_EQ(seen[2], c.pixels);
    // Frame a copies the whole frame, and so does frame b (its pixel merged
    // with frame a's whole frame at no waste). Frame c copies the merge of
    // {3,2,1,1} and {0,0,1,1}: two 1x1 rectangles in a 4x3 box (12 / 10 = 1)
    // stay separate, and are copied last to first.
    ASSERT_GE(display.copies.size(), 4u);
    EXPECT_EQ(display.copies[0].width, 4);
    EXPECT_EQ(display.copies[1].width, 4);
    EXPECT_EQ(display.copies[2].x, 0);
    EXPECT_EQ(display.copies[2].width, 1);
    EXPECT_EQ(display.copies[3].x, 3);
    EXPECT_EQ(display.copies[3].width, 1);
}

TEST_F(VideoPlayerTest, TooManyRectanglesCopyTheWholeFrame) {
    FakeFrame a = Frame(20, 20, 1, true), b = Frame(20, 20, 2);
    // 300 different cells in rows 0-14. Rows 15-19 also differ from frame a but are not listed, so
    // the picture is right only if the whole frame is copied.
    for (int i = 0; i < 300; ++i) b.rects.push_back({i % 20, (i / 20) % 20, 1, 1});
    frames = {a, b};
    videoWidth = videoHeight = 20;
    ASSERT_EQ(player.Attach(&window, &display, 20, 20), 1);
    display.copies.clear();
    std::vector<std::vector<uint8_t>> seen;
    display.onFlip = [&](const MemoryVideoDisplay&) { seen.push_back(display.front); };
    ASSERT_EQ(player.PlayMovie("m", 0), 1);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[1], b.pixels);
    // Frame b: the whole frame (merged with frame a's whole frame).
    ASSERT_GE(display.copies.size(), 2u);
    EXPECT_EQ(display.copies[1].width, 20);
    EXPECT_EQ(display.copies[1].height, 20);
}

TEST_F(VideoPlayerTest, MergeLongerThanTheListCopiesTheWholeFrame) {
    // Frames b and c each change 200 scattered pixels that do not merge:
    // the merge of both lists needs more than 256 rectangles, so frame c
    // copies the whole frame, and the screen shows frame c exactly.
    videoWidth = videoHeight = 40;
    FakeFrame a = Frame(40, 40, 1, true);
    FakeFrame b = a, c;
    // Frame b starts as a copy of frame a and must not announce a palette of its own.
    b.palette.clear();
    for (int i = 0; i < 200; ++i) {
        // Even columns and even rows, two apart, so no two changed pixels touch: 20 in each of
        // rows 0, 2, ... 18.
        const int x = (i * 2) % 40, y = 2 * (i / 20);
        b.pixels[size_t(y) * 40 + x] = 250;
        b.rects.push_back({x, y, 1, 1});
    }
    // Taken after frame b has been changed, so frame c contains b's pixels as well as its own.
    c.pixels = b.pixels;
    for (int i = 0; i < 200; ++i) {
        // Odd columns and odd rows, so none of these coincide with frame b's pixels. Each list
        // alone has 200 entries and fits in 256; together they make 400.
        const int x = (i * 2) % 40 + 1, y = 2 * (i / 20) + 1;
        c.pixels[size_t(y) * 40 + x] = 251;
        c.rects.push_back({x, y, 1, 1});
    }
    frames = {a, b, c};
    ASSERT_EQ(player.Attach(&window, &display, 40, 40), 1);
    std::vector<std::vector<uint8_t>> seen;
    std::vector<size_t> copiesAtFlip;
    display.copies.clear();
    display.onFlip = [&](const MemoryVideoDisplay&) {
        seen.push_back(display.front);
        // Running total at each flip: the difference between two neighbours is the number of
        // copies made for the later frame.
        copiesAtFlip.push_back(display.copies.size());
    };
    ASSERT_EQ(player.PlayMovie("m", 0), 1);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[1], b.pixels);
    EXPECT_EQ(seen[2], c.pixels);
    // Frame c made exactly one copy: the whole frame.
    ASSERT_EQ(copiesAtFlip[2] - copiesAtFlip[1], 1u);
    // The total at flip 1 is also the index of the first copy made after it, which is frame c's.
    const VideoRect& r = display.copies[copiesAtFlip[1]];
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.width, 40);
    EXPECT_EQ(r.height, 40);
}

// One typed character and whether it should end the movie.
struct AbortCase {
    uint64_t key;
    bool aborts;
};

TEST_F(VideoPlayerTest, SpaceEscapeOrEnterAbortAndSkipTheHold) {
    for (AbortCase c : {AbortCase{' ', true}, AbortCase{27, true}, AbortCase{13, true}, AbortCase{'a', false}}) {
        frames.assign(10, Frame(4, 3, 5, true));
        log = {};
        FakeWindow w;
        MemoryVideoDisplay d;
        VideoPlayer p;  // detaches before the window and display go
        p.SetVideoOpener([this](const char*) -> std::unique_ptr<HostVideo> {
            return std::make_unique<FakeVideo>(4, 3, frames, &log);
        });
        ASSERT_EQ(p.Attach(&w, &d, 4, 3), 1);
        w.onPeek = [&](FakeWindow& self) {
            // Types the key once, after the third decode. The queue is empty again after the peek,
            // but by then the key has reached savedCalls, which keeps the hook from typing it
            // again.
            if (log.decoded == 3 && self.queue.empty() && self.savedCalls.empty()) self.Type(c.key);
        };
        // The clock runs on from case to case, so the wait is measured from here.
        const uint32_t before = NowMs();
        ASSERT_EQ(p.PlayMovie("m", 1), 1);
        const uint32_t waited = NowMs() - before;
        EXPECT_EQ(p.aborted(), c.aborts) << c.key;
        // An abort takes effect before the next decode, so the count stays at 3; with 'a' all ten
        // frames are played.
        EXPECT_EQ(log.decoded, c.aborts ? 3 : 10) << c.key;
        // The typed key still reaches the window's own procedure.
        ASSERT_EQ(w.savedCalls.size(), 1u);
        EXPECT_EQ(w.savedCalls[0].message, kMsgChar);
        if (c.aborts) {
            EXPECT_LT(waited, 1000u) << c.key;
        } else {
            EXPECT_GE(waited, 1000u);
        }
    }
}

TEST_F(VideoPlayerTest, NoFramesWithoutKeyboardFocusThenResume) {
    frames = {Frame(4, 3, 1, true), Frame(4, 3, 2), Frame(4, 3, 3)};
    ASSERT_EQ(player.Attach(&window, &display, 4, 3), 1);
    window.focus = false;
    // Starts at -1 so that a 0 afterwards proves the hook ran and found nothing decoded.
    int decodedWhileAway = -1;
    window.onPeek = [&](FakeWindow& self) {
        // The count already includes the current call, so this happens exactly once, on the 50th
        // peek. Playback then goes on from the first frame.
        if (self.peeks == 50) {
            decodedWhileAway = log.decoded;
            self.focus = true;
        }
    };
    ASSERT_EQ(player.PlayMovie("m", 0), 1);
    EXPECT_EQ(decodedWhileAway, 0);
    EXPECT_EQ(log.decoded, 3);
    EXPECT_TRUE(player.finished());
}

TEST_F(VideoPlayerTest, QuitRequestEndsTheVideoAndIsKeptForTheMainLoop) {
    frames.assign(5, Frame(4, 3, 1, true));
    ASSERT_EQ(player.Attach(&window, &display, 4, 3), 1);
    window.onPeek = [&](FakeWindow& self) {
        // Once the player has posted the quit back, posted is no longer empty and the hook does
        // not send a second one.
        if (log.decoded == 2 && self.queue.empty() && self.posted.empty()) self.queue.push_back({self.Handle(), kMsgQuit, 0, 0});
    };
    const uint32_t before = NowMs();
    // Being told to quit still counts as a played movie: the result is 1, not 0.
    ASSERT_EQ(player.PlayMovie("m", 1), 1);
    EXPECT_LT(NowMs() - before, 1000u);  // no hold when the program is quitting
    EXPECT_EQ(log.decoded, 2);
    ASSERT_EQ(window.posted.size(), 1u);
    EXPECT_EQ(window.posted[0].message, kMsgQuit);
}

TEST_F(VideoPlayerTest, RepaintShowsTheLastFrameWithoutDecoding) {
    frames = {Frame(4, 3, 10, true), Frame(4, 3, 30)};
    ASSERT_EQ(player.Attach(&window, &display, 4, 3), 1);
    int decodedAtPaint = -1;
    std::vector<uint8_t> frontAfterPaint;
    window.onPeek = [&](FakeWindow& self) {
        // Runs once, between the first and second decode; decodedAtPaint doubles as the flag that
        // it has happened.
        if (log.decoded == 1 && decodedAtPaint < 0 && self.queue.empty()) {
            decodedAtPaint = log.decoded;
            // Spoil the front page; the repaint must bring the frame back.
            std::fill(display.front.begin(), display.front.end(), 0x55);
            self.queue.push_back({self.Handle(), kMsgPaint, 0, 0});
            self.queue.push_back({self.Handle(), kMsgEraseBackground, 0, 0});
        }
    };
    display.onFlip = [&](const MemoryVideoDisplay&) {
        // Takes the first flip after the paint was validated. Its top row must read 10 to 13, from
        // frame 0; without the repaint the next flip would show frame 1, which starts at 30.
        if (window.paints == 1 && frontAfterPaint.empty()) frontAfterPaint = display.front;
    };
    ASSERT_EQ(player.PlayMovie("m", 0), 1);
    EXPECT_EQ(window.paints, 1);
    EXPECT_EQ(decodedAtPaint, 1);
    EXPECT_EQ(frontAfterPaint, frames[0].pixels);
    // Erase-background is answered by the player itself.
    for (const HostMessage& m : window.savedCalls) EXPECT_NE(m.message, kMsgEraseBackground);
}

TEST_F(VideoPlayerTest, PaletteMessagesReattachThePalette) {
    ASSERT_EQ(player.Attach(&window, &display, 4, 3), 1);
    const int before = display.paletteAttaches;
    EXPECT_EQ(player.WindowProcedure({window.Handle(), kMsgQueryNewPalette, 0, 0}), 0);
    EXPECT_EQ(player.WindowProcedure({window.Handle(), kMsgPaletteChanged, 99, 0}), 0);
    EXPECT_EQ(player.WindowProcedure({window.Handle(), kMsgPaletteChanged, window.Handle(), 0}), 0);
    // Two attaches from three messages. The query and the change made by window 99 count, while a
    // change reported for the player's own window is ignored, as answering it would react to the
    // player's own palette.
    EXPECT_EQ(display.paletteAttaches, before + 2);
    EXPECT_TRUE(window.savedCalls.empty());
    // A message the player has no use for is passed on to the saved procedure.
    player.WindowProcedure({window.Handle(), 0x0200, 0, 0});
    EXPECT_EQ(window.savedCalls.size(), 1u);
    // Another window's messages are not the player's business.
    player.WindowProcedure({99, kMsgChar, ' ', 0});
    // The space for window 99 is neither forwarded nor taken as an abort.
    EXPECT_EQ(window.savedCalls.size(), 1u);
    EXPECT_FALSE(player.aborted());
}

TEST_F(VideoPlayerTest, LostSurfacesAreRestored) {
    frames = {Frame(4, 3, 10, true), Frame(4, 3, 30)};
    ASSERT_EQ(player.Attach(&window, &display, 4, 3), 1);
    const int attaches = display.paletteAttaches;
    const int updates = display.paletteUpdates;
    // The back buffer is lost twice and the work surface once, all set up before playback, so
    // recovery has to happen inside PlayMovie.
    display.loseBackBuffer = 2;
    display.workLost = true;
    std::vector<std::vector<uint8_t>> seen;
    display.onFlip = [&](const MemoryVideoDisplay&) { seen.push_back(display.front); };
    ASSERT_EQ(player.PlayMovie("m", 0), 1);
    // Each of the two back buffer losses leads to one new palette attach.
    EXPECT_EQ(display.paletteAttaches, attaches + 2);
    // One update when the movie's palette first arrives, plus one after each loss: 1 + 2 = 3.
    EXPECT_GE(display.paletteUpdates, updates + 3);  // movie palette re-applied twice
    ASSERT_GE(seen.size(), 2u);
    // Losing the surfaces must not cost a frame: both pictures still arrive complete and in order.
    EXPECT_EQ(seen[0], frames[0].pixels);
    EXPECT_EQ(seen[1], frames[1].pixels);
}

TEST_F(VideoPlayerTest, VideoThatCannotBeOpenedLeavesTheScreen) {
    ASSERT_EQ(player.Attach(&window, &display, 4, 3), 1);
    const int flips = display.flips;
    // The frame list is empty here, so the opener returns null. PlayMovie reports 0 and does not
    // flip, even though a hold was asked for.
    EXPECT_EQ(player.PlayMovie("missing.fmv", 1), 0);
    EXPECT_EQ(display.flips, flips);
    VideoPlayer idle;
    EXPECT_EQ(idle.PlayMovie("x", 0), 0);  // never attached
}

}  // namespace
}  // namespace velmora
