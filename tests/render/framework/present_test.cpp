// Presenting frames: the clear-rectangle lists, the merge, the flip in full
// screen (with lost surfaces), the copy in a window, the window hook and
// the pause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework_fixture.h"
#include "gui/gui_objects.h"
#include "render/display/error_text.h"
#include "render/framework/d3d_app_call_gate.h"
#include "scene/render_scene.h"

namespace velmora {
namespace {

// Returns the merged list as a vector, so a case compares count, order and coordinates in one
// step.
std::vector<D3DAppRect> Merge(const std::vector<D3DAppRect>& list1, const std::vector<D3DAppRect>& list2) {
    D3DAppRect out[D3DAPP_MAXCLEARRECTS];
    int count = -1;
    D3DAppMergeRects(&count, out, int(list1.size()), list1.data(), int(list2.size()), list2.data());
    return std::vector<D3DAppRect>(out, out + count);
}

// The name becomes the suffix of the generated test, so it must be unique and a valid identifier.
struct MergeCase {
    const char* name;
    std::vector<D3DAppRect> list1, list2, expected;
};

class MergeRects : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeRects, FollowsTheTable) {
    const MergeCase& c = GetParam();
    EXPECT_EQ(Merge(c.list1, c.list2), c.expected);
}

// Coordinates are left, top, right, bottom. Sharing an edge or a corner counts as touching: right
// 10 against left 10 merges, 10 against 11 does not. In the chain case the spans 0-10, 30-40,
// 20-30 and 9-21 end as one 0-40, though 0-10 and 30-40 never meet directly. Zero-width rectangles
// are dropped from list 1 but kept from list 2, while inverted ones are dropped from both.
const MergeCase kMergeCases[] = {
    {"TouchingEdgesMerge", {{0, 0, 10, 10}}, {{10, 0, 20, 10}}, {{0, 0, 20, 10}}},
    {"TouchingCornersMerge", {{0, 0, 10, 10}}, {{10, 10, 20, 20}}, {{0, 0, 20, 20}}},
    {"SeparateStaySeparate", {{0, 0, 10, 10}}, {{11, 0, 20, 10}}, {{0, 0, 10, 10}, {11, 0, 20, 10}}},
    {"OverlapWithinOneList", {}, {{0, 0, 10, 10}, {5, 5, 15, 15}}, {{0, 0, 15, 15}}},
    {"ChainMergesThroughARestartedScan",
     {{0, 0, 10, 10}, {30, 0, 40, 10}},
     {{20, 0, 30, 10}, {9, 0, 21, 10}},
     {{0, 0, 40, 10}}},
    {"EmptyList1RectangleIgnored", {{0, 0, 0, 0}, {0, 5, 0, 9}}, {{50, 50, 60, 60}}, {{50, 50, 60, 60}}},
    {"SameRectanglesInList2TakePart",
     {},
     {{0, 0, 0, 0}, {0, 5, 0, 9}, {50, 50, 60, 60}},
     {{0, 0, 0, 0}, {0, 5, 0, 9}, {50, 50, 60, 60}}},
    {"EmptyList2RectanglesMergeWhereTheyTouch", {}, {{0, 0, 0, 5}, {0, 5, 0, 9}}, {{0, 0, 0, 9}}},
    {"List2ZeroRectangleMergesWithItsNeighbour", {}, {{0, 0, 0, 0}, {0, 0, 5, 5}}, {{0, 0, 5, 5}}},
    {"InvertedRectanglesDropped", {{10, 10, 5, 20}}, {{3, 9, 8, 2}, {1, 1, 2, 2}}, {{1, 1, 2, 2}}},
    {"LastFrameAndThisFrameBoth", {{0, 0, 10, 10}}, {{100, 100, 110, 110}}, {{0, 0, 10, 10}, {100, 100, 110, 110}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, MergeRects, ::testing::ValuesIn(kMergeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MergeRectsLimits, ThirtyOneSeparateRectanglesBecomeTheirBoundingBox) {
    std::vector<D3DAppRect> list1, list2;
    // Boxes 10 wide every 20 units, the last from 580 to 590. The gaps of 10 keep them from
    // merging, so the count stays at 30.
    for (int i = 0; i < 30; ++i) list1.push_back({i * 20, 5, i * 20 + 10, 15});
    // The thirty-first box touches none of the others and would overflow the output. The result
    // falls back to one box from the smallest left and top (0, 5) to the largest right and bottom
    // (705, 50).
    list2.push_back({700, 40, 705, 50});
    EXPECT_EQ(Merge(list1, list2), (std::vector<D3DAppRect>{{0, 5, 705, 50}}));
    // Thirty stay as they are.
    list2.clear();
    EXPECT_EQ(Merge(list1, list2).size(), 30u);
}

TEST(MergeRectsLimits, OverlongCountsAreCutToTheListSize) {
    // Identical rectangles merge into one, so the result shows only that the counts were handled,
    // not which entries were read.
    std::vector<D3DAppRect> list(40, D3DAppRect{1, 1, 2, 2});
    D3DAppRect out[D3DAPP_MAXCLEARRECTS];
    int count = 0;
    // A count of 40 is above the list limit and -3 is below zero. The negative one must act as an
    // empty list, not as a huge size.
    D3DAppMergeRects(&count, out, 40, list.data(), -3, list.data());
    EXPECT_EQ(count, 1);
    EXPECT_EQ(out[0], (D3DAppRect{1, 1, 2, 2}));
}

// ---- Clear rectangles ------------------------------------------------------

using ClearRects = FrameworkTest;

TEST_F(ClearRects, ThirtyAcceptedTheThirtyFirstRefusedLeavingBothLists) {
    ASSERT_EQ(Create(0, 640, 480, 16, false), 1) << LastError();
    std::vector<D3DAppRect> rects;
    // One-pixel boxes along the diagonal, one more than the limit.
    for (int i = 0; i < 31; ++i) rects.push_back({i, i, i + 1, i + 1});
    ASSERT_EQ(D3DAppSetClearRects(30, rects.data(), 0), 1);
    EXPECT_EQ(ThisFrameClearRects.count, 30);
    // Neighbours meet at a corner and would merge in D3DAppMergeRects. Entry 29 is still present,
    // so setting the list stores it as given and leaves merging for later.
    EXPECT_EQ(ThisFrameClearRects.rects[29], (D3DAppRect{29, 29, 30, 30}));
    EXPECT_EQ(LastFrameClearRects.count, 1) << "without the flag only this frame's list changes";
    // Both lists are globals, so copies are taken to compare against after the refused calls.
    const ClearRectList thisBefore = ThisFrameClearRects;
    const ClearRectList lastBefore = LastFrameClearRects;
    EXPECT_EQ(D3DAppSetClearRects(31, rects.data(), 0), 0);
    EXPECT_EQ(LastError(), "The number of clear rectangles exceeded D3DAPP_MAXCLEARRECTS.\r\n");
    EXPECT_EQ(ThisFrameClearRects.count, thisBefore.count);
    EXPECT_EQ(ThisFrameClearRects.rects[29], thisBefore.rects[29]);
    EXPECT_EQ(LastFrameClearRects.count, lastBefore.count);
    EXPECT_EQ(LastFrameClearRects.rects[0], lastBefore.rects[0]);
    EXPECT_EQ(D3DAppSetClearRects(31, rects.data(), 1), 0) << "the count is checked with the flag too";
    // A negative count is refused as well, and the thirty rectangles from the accepted call stay
    // in place.
    EXPECT_EQ(D3DAppSetClearRects(-1, rects.data(), 0), 0);
    EXPECT_EQ(ThisFrameClearRects.count, 30);
}

TEST_F(ClearRects, WholeSurfaceFlagWritesBothLists) {
    ASSERT_EQ(Create(0, 640, 480, 16, false), 1) << LastError();
    const D3DAppRect r{1, 2, 3, 4};
    // Narrows this frame's list first, so that the flagged call below has something to replace.
    ASSERT_EQ(D3DAppSetClearRects(1, &r, 0), 1);
    // With the flag set the passed rectangle is ignored: both lists get one rectangle the size of
    // the back buffer.
    ASSERT_EQ(D3DAppSetClearRects(1, &r, 1), 1);
    for (const ClearRectList* list : {&ThisFrameClearRects, &LastFrameClearRects}) {
        EXPECT_EQ(list->count, 1);
        EXPECT_EQ(list->rects[0], (D3DAppRect{0, 0, 640, 480}));
    }
}

// ---- Full screen ----------------------------------------------------------------

using FullScreenPresent = FrameworkTest;

TEST_F(FullScreenPresent, FlipShowsEachFrameAndSwapsTheLists) {
    ASSERT_EQ(Create(0, 640, 480, 16, true), 1) << LastError();
    const D3DAppRect small{5, 5, 9, 9};
    // Only this frame's list becomes small; last frame's still holds the whole screen from the
    // creation. The two differ, which makes the swap after the flip visible.
    ASSERT_EQ(D3DAppSetClearRects(1, &small, 0), 1);
    Fill(info_->backBuffer, {0, 0, 640, 480}, 0xF800);
    ASSERT_EQ(D3DAppShowBackBuffer(0), 1) << LastError();
    EXPECT_EQ(PixelAt(info_->frontBuffer, 320, 240), 0xF800u);
    // The toggle and the global page index move together: 1 after the first flip, 0 after the
    // second.
    EXPECT_EQ(info_->pageToggle, 1);
    EXPECT_EQ(FlipPageIndex, 1);
    EXPECT_EQ(LastFrameClearRects.rects[0], small) << "the lists trade places";
    // This is the creation's whole-screen rectangle, handed over from last frame's list. A caller
    // that wants other rectangles has to set them again after each show.
    EXPECT_EQ(ThisFrameClearRects.rects[0], (D3DAppRect{0, 0, 640, 480}));
    // A second colour tells the two pages apart: after the next flip the front must hold this one
    // and the back the first.
    Fill(info_->backBuffer, {0, 0, 640, 480}, 0x07E0);
    ASSERT_EQ(D3DAppShowBackBuffer(0), 1);
    EXPECT_EQ(PixelAt(info_->frontBuffer, 0, 0), 0x07E0u);
    EXPECT_EQ(PixelAt(info_->backBuffer, 0, 0), 0xF800u) << "the back buffer now holds the frame before";
    EXPECT_EQ(info_->pageToggle, 0);
    EXPECT_EQ(FlipPageIndex, 0);
}

// Passed to the hook as its context, so it must outlive every framework call made while the hook
// is set.
struct FlipScript {
    std::vector<HRESULT> results;  // what the flips give, in turn
    int flips = 0;
    int restores = 0;
};

// Stands in front of the display calls. A failure code takes the place of the flip, while DD_OK
// lets the real flip go ahead, which is why the front buffer still receives the picture once the
// script allows it.
HRESULT ScriptedFlips(D3DAppCall call, void* context) {
    auto& s = *static_cast<FlipScript*>(context);
    if (call == D3DAppCall::kRestore) {
        ++s.restores;
        return DD_OK;
    }
    if (call != D3DAppCall::kFlip) return DD_OK;
    // The count before this flip is the index of its result. Flips past the end of the list
    // succeed, so a script needs to name only the leading failures.
    const size_t i = size_t(s.flips++);
    return i < s.results.size() ? s.results[i] : DD_OK;
}

TEST_F(FullScreenPresent, LostSurfacesAreRestoredAndTheFlipTriedAgain) {
    ASSERT_EQ(Create(0, 640, 480, 16, true), 1) << LastError();
    Fill(info_->backBuffer, {0, 0, 640, 480}, 0x001F);
    FlipScript script;
    // Three failures, then success on the fourth flip. Each of the two lost results restores three
    // surfaces at once, 2 x 3 = 6, without waiting. The still-drawing result restores nothing and
    // waits 1 ms.
    script.results = {DDERR_SURFACELOST, DDERR_WASSTILLDRAWING, DDERR_SURFACELOST};
    SetD3DAppCallHook(ScriptedFlips, &script);
    // The clock is the fixture's manual one, so the difference is the time the retries waited,
    // whatever the speed of the machine.
    const uint32_t before = clock_.NowMs();
    ASSERT_EQ(D3DAppShowBackBuffer(0), 1) << LastError();
    EXPECT_EQ(script.flips, 4);
    EXPECT_EQ(script.restores, 6) << "front, back and interface surface after each lost flip";
    EXPECT_EQ(clock_.NowMs() - before, 1u) << "one short wait after the other failure";
    EXPECT_EQ(PixelAt(info_->frontBuffer, 1, 1), 0x001Fu);
    EXPECT_EQ(info_->pageToggle, 1);
}

TEST_F(FullScreenPresent, SixteenFailedFlipsGiveUpAndChangeNothing) {
    ASSERT_EQ(Create(0, 640, 480, 16, true), 1) << LastError();
    FlipScript script;
    // Twenty results outlast the sixteen attempts, so the scripted flips cannot turn to success
    // before the framework gives up.
    script.results.assign(20, DDERR_SURFACELOST);
    SetD3DAppCallHook(ScriptedFlips, &script);
    const D3DAppRect small{5, 5, 9, 9};
    ASSERT_EQ(D3DAppSetClearRects(1, &small, 0), 1);
    EXPECT_EQ(D3DAppShowBackBuffer(0), 0);
    EXPECT_EQ(script.flips, 16);
    // The text is the failed step, a newline, the text of the last error code, then a carriage
    // return and newline.
    EXPECT_EQ(LastError(), std::string("Flipping complex display surface failed.\n") +
                               D3DAppErrorToString(DDERR_SURFACELOST) + "\r\n");
    // After a failed show the toggle, the page index and the order of the lists must still
    // describe the picture on screen. Swapping the lists here would pair this frame's rectangles
    // with a frame that was never shown.
    EXPECT_EQ(info_->pageToggle, 0);
    EXPECT_EQ(FlipPageIndex, 0);
    EXPECT_EQ(ThisFrameClearRects.rects[0], small);
}

// ---- Window ------------------------------------------------------------------------

using WindowPresent = FrameworkTest;

TEST_F(WindowPresent, CopiesThisAndLastFramesRectanglesToTheWindowsPlace) {
    // The origin is in place before Create. A later move reaches the framework through kMsgMove,
    // as the next test does.
    windows_.originX = 100;
    windows_.originY = 50;
    ASSERT_EQ(Create(0, 640, 480, 16, false), 1) << LastError();
    Surface* front = info_->frontBuffer;
    // The front buffer covers more than the client area. A known background shows which of its
    // pixels a copy reached.
    Fill(front, {0, 0, front->Width(), front->Height()}, 0x0001);
    Fill(info_->backBuffer, {0, 0, 640, 480}, 0x1111);
    ASSERT_EQ(D3DAppShowBackBuffer(1), 1) << LastError();
    EXPECT_EQ(PixelAt(front, 100, 50), 0x1111u);
    // The last client pixel: 100 + 640 - 1 = 739 and 50 + 480 - 1 = 529. Column 740 is the first
    // one outside.
    EXPECT_EQ(PixelAt(front, 739, 529), 0x1111u);
    EXPECT_EQ(PixelAt(front, 99, 50), 0x0001u) << "outside the client area";
    EXPECT_EQ(PixelAt(front, 740, 529), 0x0001u);

    const D3DAppRect first{10, 10, 20, 20};
    ASSERT_EQ(D3DAppSetClearRects(1, &first, 0), 1);
    Fill(info_->backBuffer, {0, 0, 640, 480}, 0x2222);
    // Last frame's list is still the whole area (from the creation).
    ASSERT_EQ(D3DAppShowBackBuffer(0), 1);
    // Client position 500, 350, far outside the small rectangle. It changes only because last
    // frame's list is copied too.
    EXPECT_EQ(PixelAt(front, 600, 400), 0x2222u);

    // After the previous show last frame's list holds the 10-20 box. The 30-40 box does not touch
    // it, so the merge keeps two separate copies.
    const D3DAppRect second{30, 30, 40, 40};
    ASSERT_EQ(D3DAppSetClearRects(1, &second, 0), 1);
    Fill(info_->backBuffer, {0, 0, 640, 480}, 0x3333);
    ASSERT_EQ(D3DAppShowBackBuffer(0), 1);
    // Screen position less the origin gives the client position: 115, 65 is 15, 15 in the first
    // box, 135, 85 is 35, 35 in the second, and 125, 75 is 25, 25 between them. 140 is client
    // column 40, the exclusive right edge.
    EXPECT_EQ(PixelAt(front, 115, 65), 0x3333u) << "last frame's rectangle";
    EXPECT_EQ(PixelAt(front, 135, 85), 0x3333u) << "this frame's rectangle";
    EXPECT_EQ(PixelAt(front, 125, 75), 0x2222u) << "between them nothing is copied";
    EXPECT_EQ(PixelAt(front, 140, 85), 0x2222u) << "right edge exclusive";
    EXPECT_EQ(LastFrameClearRects.rects[0], second);
    // A copy in a window swaps the lists but turns no page, so the toggle stays 0.
    EXPECT_EQ(info_->pageToggle, 0);
}

TEST_F(WindowPresent, MovedWindowIsFollowedAndRectanglesOutsideTheBufferAreCut) {
    ASSERT_EQ(Create(0, 640, 480, 16, false), 1) << LastError();
    windows_.originX = 200;
    windows_.originY = 10;
    // Starts at a value the hook does not give, so the check for 0 proves that it was written.
    int stop = -1;
    int64_t result = 0;
    D3DAppWindowProc(&stop, &result, window_, kMsgMove, 0, 0);
    EXPECT_EQ(stop, 0);
    EXPECT_EQ(info_->clientX, 200);
    // Reaches past the 640 x 480 buffer. Cut to it, the part from 630, 470 to 640, 480 remains.
    const D3DAppRect beyond{630, 470, 700, 500};
    ASSERT_EQ(D3DAppSetClearRects(1, &beyond, 0), 1);
    ASSERT_EQ(D3DAppSetClearRects(1, &beyond, 0), 1);
    Fill(info_->backBuffer, {0, 0, 640, 480}, 0x4444);
    // Puts the same rectangle in last frame's list. With the creation's whole-area rectangle still
    // there, the copy would cover everything and say nothing about the cut.
    D3DAppCopyRects(&LastFrameClearRects.count, LastFrameClearRects.rects, 1, &beyond);
    ASSERT_EQ(D3DAppShowBackBuffer(0), 1) << LastError();
    // Client 635, 475 lies in the part that remains. Client column 640 is the first past the
    // buffer, and the front there still has its starting value of 0.
    EXPECT_EQ(PixelAt(info_->frontBuffer, 200 + 635, 10 + 475), 0x4444u);
    EXPECT_EQ(PixelAt(info_->frontBuffer, 200 + 640, 10 + 475), 0u) << "nothing past the client area";
}

TEST_F(WindowPresent, LostSurfaceSkipsThatRectangleOtherFailuresAreReported) {
    ASSERT_EQ(Create(0, 640, 480, 16, false), 1) << LastError();
    // The hook is a plain function pointer, so its lambda cannot capture locals. Statics carry the
    // state instead, and they are set anew here because they keep their values if the test is run
    // again.
    static HRESULT blt;
    static int restores;
    restores = 0;
    blt = DDERR_SURFACELOST;
    SetD3DAppCallHook(
        [](D3DAppCall call, void*) -> HRESULT {
            if (call == D3DAppCall::kRestore) ++restores;
            return call == D3DAppCall::kBlt ? blt : DD_OK;
        },
        nullptr);
    // Both lists are still the whole area from the creation, which merges to one rectangle: one
    // lost copy, then one restore of three surfaces. The lost copy is not repeated, yet the call
    // reports success.
    EXPECT_EQ(D3DAppShowBackBuffer(1), 1);
    EXPECT_EQ(restores, 3);
    // The installed hook reads the static on each call, so the new code takes effect without
    // setting the hook again.
    blt = DDERR_INVALIDRECT;
    EXPECT_EQ(D3DAppShowBackBuffer(1), 0);
    EXPECT_EQ(LastError(),
              std::string("Blt of back buffer to front buffer failed.\n") + D3DAppErrorToString(DDERR_INVALIDRECT) + "\r\n");
}

// ---- Frames in every mode, drawn by the device ------------------------------------

struct ModeCase {
    // bits is the depth asked for. It decides the mode only in full screen; a window takes the
    // depth of the desktop, 16 here.
    const char* name;
    int32_t bits;
    bool fullScreen;
};

// FrameworkTest already derives from the plain test class, so the parameter comes in through the
// interface class and not through TestWithParam.
class PresentsFrames : public FrameworkTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(PresentsFrames, DeviceDrawsAndTheFrontShowsIt) {
    const ModeCase& c = GetParam();
    ASSERT_EQ(Create(0, 640, 480, c.bits, c.fullScreen), 1) << LastError();
    EXPECT_EQ(info_->driver.hardware, 0);
    EXPECT_EQ(info_->mode.bitsPerPixel, c.fullScreen ? c.bits : 16);
    // In full screen three frames go round the two pages and start again, so the third is drawn
    // over a page already used.
    for (int frame = 0; frame < 3; ++frame) {
        Fill(info_->backBuffer, {0, 0, 640, 480}, 0);
        const D3dRect whole{0, 0, 640, 480};
        // Clears depth only; the colour was set by the fill above. Both happen every frame,
        // because after a flip the back buffer holds an older picture.
        ASSERT_TRUE(Succeeded(info_->viewport->Clear(1, &whole, D3DCLEAR_ZBUFFER)));
        ASSERT_TRUE(Succeeded(info_->device2->BeginScene()));
        // A white triangle over the left half of the screen.
        D3dTLVertex v[3];
        // These vertices are already in screen coordinates, so no matrix affects them. The corners
        // are 0, 0 and 320, 0 and 0, 480. Point 20, 20 is inside, since 20/320 + 20/480 is about
        // 0.1 and below 1, while 600, 400 lies right of the whole triangle.
        v[0] = {0.0f, 0.0f, 0.5f, 1.0f, 0xFFFFFFFF, 0, 0, 0};
        v[1] = {320.0f, 0.0f, 0.5f, 1.0f, 0xFFFFFFFF, 0, 0, 0};
        v[2] = {0.0f, 480.0f, 0.5f, 1.0f, 0xFFFFFFFF, 0, 0, 0};
        ASSERT_TRUE(Succeeded(info_->device2->DrawPrimitive(D3DPT_TRIANGLELIST, D3DVT_TLVERTEX, v, 3, D3DDP_WAIT)));
        ASSERT_TRUE(Succeeded(info_->device2->EndScene()));
        // With the whole-surface flag the list is not read, so a null pointer is allowed. Both
        // lists then cover everything and the window copy takes the entire frame.
        ASSERT_EQ(D3DAppSetClearRects(1, nullptr, 1), 1);
        ASSERT_EQ(D3DAppShowBackBuffer(0), 1) << LastError();
        Surface* front = info_->frontBuffer;
        // In a window the front buffer is the whole screen, so the client origin is added to each
        // position read.
        const int32_t ox = info_->clientX, oy = info_->clientY;
        // Only a value other than 0 is asked for, because the raw value of white differs between 8
        // and 16 bits.
        EXPECT_NE(PixelAt(front, ox + 20, oy + 20), 0u) << "frame " << frame << ": inside the triangle";
        EXPECT_EQ(PixelAt(front, ox + 600, oy + 400), 0u) << "frame " << frame << ": outside it";
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, PresentsFrames,
                         ::testing::Values(ModeCase{"FullScreen16", 16, true}, ModeCase{"Window16", 16, false},
                                           ModeCase{"FullScreen8", 8, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Window hook and pause ---------------------------------------------------------

using WindowHook = FrameworkTest;

TEST_F(WindowHook, FullScreenHoldsSizeAndPlaceAndHidesTheCursor) {
    ASSERT_EQ(Create(0, 800, 600, 16, true), 1) << LastError();
    // Both start away from the values expected first, so the checks show that the hook wrote them.
    int stop = 0;
    int64_t result = -1;
    D3DAppMinMaxInfo mmi;
    // The message carries a pointer to the structure as an integer, and the hook fills it in
    // place. stop = 1 means the message is fully handled and result is its answer.
    D3DAppWindowProc(&stop, &result, window_, kMsgGetMinMaxInfo, 0, reinterpret_cast<int64_t>(&mmi));
    EXPECT_EQ(stop, 1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(mmi.maxSizeX, 800);
    EXPECT_EQ(mmi.maxTrackSizeY, 600);
    // The rectangle is 800 x 600 but moved to 300, 300. The hook writes the window's current
    // rectangle over it, which is the 640 x 480 made in SetUp and not the size of the display
    // mode.
    WindowRect moving{300, 300, 1100, 900};
    D3DAppWindowProc(&stop, &result, window_, kMsgMoving, 0, reinterpret_cast<int64_t>(&moving));
    EXPECT_EQ(stop, 1);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(moving, (WindowRect{0, 0, 640, 480})) << "the window's own rectangle";
    // Shown first, so that hiding it can be seen.
    windows_.SetSystemCursorVisible(true);
    D3DAppWindowProc(&stop, &result, window_, kMsgSetCursor, 0, 0);
    EXPECT_EQ(stop, 1);
    EXPECT_FALSE(windows_.cursorVisible());
    // Activation is noted in appActive but not swallowed: stop goes back to 0 and the window still
    // handles the message.
    D3DAppWindowProc(&stop, &result, window_, kMsgActivateApp, 1, 0);
    EXPECT_EQ(stop, 0);
    EXPECT_EQ(info_->appActive, 1);
    D3DAppWindowProc(&stop, &result, window_, kMsgEraseBackground, 0, 0);
    EXPECT_EQ(stop, 1);
    EXPECT_EQ(result, 1);
    // While paused the hook gives up the messages it held a moment ago, so a system dialog can be
    // painted and the cursor used over it.
    ASSERT_EQ(D3DAppPause(1), 1);
    D3DAppWindowProc(&stop, &result, window_, kMsgEraseBackground, 0, 0);
    EXPECT_EQ(stop, 0) << "while paused the background may be erased";
    windows_.SetSystemCursorVisible(true);
    D3DAppWindowProc(&stop, &result, window_, kMsgSetCursor, 0, 0);
    EXPECT_EQ(stop, 0);
    EXPECT_TRUE(windows_.cursorVisible()) << "while paused the cursor is left alone";
    ASSERT_EQ(D3DAppPause(0), 1);
}

TEST_F(WindowHook, InAWindowSizeAndPlaceMessagesPassUnchanged) {
    ASSERT_EQ(Create(0, 640, 480, 16, false), 1) << LastError();
    int stop = -1;
    int64_t result = 5;
    D3DAppMinMaxInfo mmi;
    // A marker value: still 9 afterwards means the hook did not touch the structure.
    mmi.maxSizeX = 9;
    D3DAppWindowProc(&stop, &result, window_, kMsgGetMinMaxInfo, 0, reinterpret_cast<int64_t>(&mmi));
    EXPECT_EQ(stop, 0);
    EXPECT_EQ(mmi.maxSizeX, 9);
    WindowRect moving{300, 300, 940, 780};
    D3DAppWindowProc(&stop, &result, window_, kMsgMoving, 0, reinterpret_cast<int64_t>(&moving));
    EXPECT_EQ(stop, 0);
    EXPECT_EQ(moving, (WindowRect{300, 300, 940, 780}));
    D3DAppWindowProc(&stop, &result, window_, kMsgSetCursor, 0, 0);
    EXPECT_EQ(stop, 0);
}

using Pause = FrameworkTest;

TEST_F(Pause, InAWindowOnlyTheFlagChangesAndResumeResetsTheLists) {
    ASSERT_EQ(Create(0, 640, 480, 16, false), 1) << LastError();
    // Static for the captureless hook below, and reset because it survives a repeated run.
    static int gdiFlips;
    gdiFlips = 0;
    SetD3DAppCallHook(
        [](D3DAppCall call, void*) -> HRESULT {
            // Counts palette calls as well as flips to the GDI surface, so 0 means that neither
            // was tried.
            if (call == D3DAppCall::kFlipToGDISurface || call == D3DAppCall::kPaletteEntries) ++gdiFlips;
            return DD_OK;
        },
        nullptr);
    const D3DAppRect r{1, 1, 2, 2};
    // Makes this frame's list small, so the reset to the whole area on resume can be told from no
    // change at all.
    D3DAppSetClearRects(1, &r, 0);
    EXPECT_EQ(D3DAppPause(1), 1);
    EXPECT_EQ(info_->paused, 1);
    EXPECT_EQ(gdiFlips, 0);
    EXPECT_EQ(D3DAppPause(0), 1);
    EXPECT_EQ(info_->paused, 0);
    EXPECT_EQ(gdiFlips, 0);
    // The picture may have been covered during the pause, so the first frame after it has to be
    // copied in full.
    EXPECT_EQ(ThisFrameClearRects.rects[0], (D3DAppRect{0, 0, 640, 480}));
}

TEST_F(Pause, EightBitFullScreenHandsTheSystemColoursBackAndResumeRestoresThePalette) {
    ASSERT_EQ(Create(0, 640, 480, 8, true), 1) << LastError();
    PaletteEntry system[Palette::kEntries];
    // Reference copies of the system's colours and of the game's palette before the pause; the
    // later reads are compared with both.
    GetSystemPaletteEntries(system);
    PaletteEntry game[Palette::kEntries];
    PaletteObject->GetEntries(0, 0, Palette::kEntries, game);
    // If the two agreed at entry 3, the checks on that entry below would pass without any palette
    // change.
    ASSERT_NE(game[3], system[3]);
    static int gdiFlips;
    gdiFlips = 0;
    SetD3DAppCallHook(
        [](D3DAppCall call, void*) -> HRESULT {
            if (call == D3DAppCall::kFlipToGDISurface) ++gdiFlips;
            return DD_OK;
        },
        nullptr);
    ASSERT_EQ(D3DAppPause(1), 1) << LastError();
    // One flip to the GDI surface, which puts the page that system windows draw on in view.
    EXPECT_EQ(gdiFlips, 1);
    PaletteEntry paused[Palette::kEntries];
    PaletteObject->GetEntries(0, 0, Palette::kEntries, paused);
    EXPECT_EQ(paused[3], system[3]) << "entries 0..9 are the system's";
    EXPECT_EQ(paused[250], system[250]) << "entries 246..255 are the system's";
    EXPECT_EQ(paused[100], game[100]) << "the game's colours in between stay";
    // A second pause (a box over a box) must not take the system colours
    // for the game's own.
    ASSERT_EQ(D3DAppPause(1), 1) << "a second pause is not counted";
    // One resume ends both pauses. Had the second pause saved the palette again, entries 3 and 250
    // would come back as the system's colours.
    ASSERT_EQ(D3DAppPause(0), 1);
    PaletteEntry resumed[Palette::kEntries];
    PaletteObject->GetEntries(0, 0, Palette::kEntries, resumed);
    EXPECT_EQ(resumed[3], game[3]);
    EXPECT_EQ(resumed[250], game[250]);
    EXPECT_EQ(info_->paused, 0);
}

}  // namespace
}  // namespace velmora
