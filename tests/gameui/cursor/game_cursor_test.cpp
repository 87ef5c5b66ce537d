/*
 * Checks how the game cursor picks a shape and steps through its sprites, both with and without a
 * mouse object to draw it. SetGameCursor chooses the shape and its place in the global GameCursor,
 * DrawSoftwareCursor moves that place on, and CursorFrames turns it into a sprite number. Without
 * a mouse object all shapes run in software; with one, a record shape is loaded through the bitmap
 * loader and handed over, and the software sequence stands still. This state is global, so both
 * fixtures install or clear the mouse and select the layout before they initialise the cursor.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameui/cursor/game_cursor.h"
#include "gameui/gui_layout.h"
#include "host/display/bitmap_resources.h"
#include "platform/base/clock.h"
#include "platform/input/cursor_set.h"
#include "platform/input/fast_mouse.h"
#include "platform/input/memory_screen.h"

namespace velmora {
namespace {

// The sprite the next drawn frame shows (the cursor is drawn without a
// back buffer here: only the sequence is followed).
int NextSprite() {
    // The draw steps first and the sprite is read afterwards, so the first value after a shape
    // change is the second sprite of its sequence.
    DrawSoftwareCursor();
    return CursorFrames[GameCursor.framePosition];
}

class SoftwareCursor : public ::testing::Test {
protected:
    void SetUp() override {
        SetFastMouse(nullptr);
        SelectGuiLayout(640);
        InitSoftwareCursor();
    }
    // Keeps a flag left set by a failed test from forcing a re-apply in a later one.
    void TearDown() override { ShellCursorFlag = false; }
};

TEST_F(SoftwareCursor, SequenceStartsFollowTheFrameString) {
    // The gaps give the sequence lengths: shape 4 owns sprites 4 to 7, shape 6 owns 9 to 11, and
    // the others have one sprite.
    const int firstSprites[kGameCursorShapes] = {0, 1, 2, 3, 4, 8, 9, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
    for (int n = 0; n < kGameCursorShapes; ++n)
        EXPECT_EQ(CursorFrames[GameCursor.sequenceStart[n]], firstSprites[n]) << "shape " << n;
    EXPECT_EQ(GameCursor.shape, 0);
    EXPECT_EQ(GameCursor.countdown, 1);
}

TEST_F(SoftwareCursor, RecordShapesWithoutTheMouseObjectCycleTheirSprites) {
    SetGameCursor(4);
    EXPECT_EQ(GameCursor.recordDrawn, 0);
    std::vector<int> shown;
    for (int i = 0; i < 6; ++i) shown.push_back(NextSprite());
    EXPECT_EQ(shown, (std::vector<int>{5, 6, 7, 4, 5, 6}));  // 4, 5, 6, 7, 4, ... one a frame
    SetGameCursor(6);
    shown.clear();
    for (int i = 0; i < 4; ++i) shown.push_back(NextSprite());
    EXPECT_EQ(shown, (std::vector<int>{10, 11, 9, 10}));  // after 11 comes 9
    SetGameCursor(12);
    EXPECT_EQ(NextSprite(), 17);  // one sprite alone (shape n >= 7 shows n + 5)
    EXPECT_EQ(NextSprite(), 17);
}

TEST_F(SoftwareCursor, EveryRecordShapeIsDrawnInSoftwareWithoutTheMouseObject) {
    const int first[8] = {0, 1, 2, 3, 4, 8, 9, 12};
    // Counts down because the cursor starts at shape 0: setting 0 first would be no change, while
    // this order makes each call a real one.
    for (int n = 7; n >= 0; --n) {
        SetGameCursor(n);
        EXPECT_EQ(GameCursor.shape, n);
        EXPECT_EQ(GameCursor.recordDrawn, 0);
        EXPECT_EQ(CursorFrames[GameCursor.framePosition], first[n]);
    }
}

TEST_F(SoftwareCursor, TheSameShapeAgainChangesNothingUnlessForced) {
    SetGameCursor(4);
    // Moves off the start of the sequence, so an unwanted restart would show as a changed
    // position.
    NextSprite();
    const int position = GameCursor.framePosition;
    SetGameCursor(4);
    EXPECT_EQ(GameCursor.framePosition, position);
    ShellCursorFlag = true;  // the toolkit's cursor selection asks for a re-apply
    SetGameCursor(4);
    EXPECT_EQ(GameCursor.framePosition, GameCursor.sequenceStart[4]);
    EXPECT_FALSE(ShellCursorFlag);  // read and cleared
}

TEST_F(SoftwareCursor, NumbersPastTheShapesKeepTheShape) {
    SetGameCursor(6);
    const SoftwareCursorState before = GameCursor;
    // 19 is the first number past the last shape, 18; -1 tests the other end.
    for (int n : {19, 200, -1}) {
        SetGameCursor(n);
        EXPECT_EQ(GameCursor.shape, 6) << n;
        EXPECT_EQ(GameCursor.framePosition, before.framePosition) << n;
    }
}

// The program's cursor bitmaps as the exclusive mouse takes them.
bool LoadResource(const std::string& name, CursorBitmap* out, std::vector<std::string>* calls) {
    // Noted before the lookup, so the list counts attempts to load, failed ones included.
    calls->push_back(name);
    auto bitmap = FindBitmapResource(name);
    if (!bitmap) return false;
    out->width = bitmap->width;
    out->height = bitmap->height;
    out->bytesPerPixel = 4;
    out->pixels.resize(bitmap->pixels.size() * 4);
    // Splits each pixel into four bytes, lowest first: 0x00112233 is stored as 33, 22, 11, 00.
    for (size_t i = 0; i < bitmap->pixels.size(); ++i)
        for (int b = 0; b < 4; ++b) out->pixels[i * 4 + size_t(b)] = uint8_t(bitmap->pixels[i] >> (8 * b));
    return true;
}

class MouseObjectCursor : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock_);
        mouse_ = std::make_unique<FastMouse>();
        mouse_->SetBitmapLoader([this](const std::string& name, CursorBitmap* out) { return LoadResource(name, out, &calls_); });
        // Without the thread, nothing but the test's own calls drives the mouse object.
        ASSERT_EQ(mouse_->Init(&screen_, /*startThread=*/false), 1);
        SetFastMouse(mouse_.get());
        SelectGuiLayout(640);
        InitSoftwareCursor();
    }
    void TearDown() override {
        // The order matters: the cursor images are released while the mouse object is still
        // installed, and the global pointer is cleared before the object is destroyed.
        ReleaseHardwareCursors();
        SetFastMouse(nullptr);
        mouse_.reset();
        SetClock(nullptr);
    }
    // The clock and the screen are declared before the mouse that uses them, so they are destroyed
    // after it.
    ManualClock clock_;
    testing::MemoryScreen screen_{64, 48, /*backPage=*/true};
    std::unique_ptr<FastMouse> mouse_;
    std::vector<std::string> calls_;
};

TEST_F(MouseObjectCursor, ARecordCursorIsLoadedOnceAGameAndDrawnByTheMouseObject) {
    SetGameCursor(4);
    EXPECT_EQ(GameCursor.recordDrawn, 1);
    ASSERT_NE(CursorRecords[4].image, nullptr);
    EXPECT_EQ(mouse_->CurrentCursor(), CursorRecords[4].image);
    EXPECT_EQ(CursorRecords[4].image->frameCount, 4);
    EXPECT_EQ(CursorRecords[4].image->frameHeight, 32);  // four stacked 32 x 32 frames
    EXPECT_EQ(CursorRecords[4].image->hotX, 16);
    SetGameCursor(9);  // software shape: the mouse object stops drawing
    EXPECT_EQ(GameCursor.recordDrawn, 0);
    EXPECT_EQ(mouse_->CurrentCursor(), nullptr);
    SetGameCursor(4);
    SetGameCursor(6);
    EXPECT_EQ(CursorRecords[6].image->frameHeight, 32);  // three stacked frames
    SetGameCursor(4);
    // Shape 4 was chosen three times and shape 6 once, yet each bitmap was asked for once: the
    // records keep their images until they are released.
    EXPECT_EQ(calls_, (std::vector<std::string>{"ATTACKFORT", "ATTACKGROUND"}));
    const int before = GameCursor.framePosition;
    DrawSoftwareCursor();  // drawn by the mouse object: nothing moves here
    EXPECT_EQ(GameCursor.framePosition, before);
    ReleaseHardwareCursors();
    EXPECT_EQ(CursorRecords[4].image, nullptr);
    EXPECT_EQ(CursorRecords[6].image, nullptr);
    EXPECT_EQ(mouse_->CurrentCursor(), nullptr);
}

}  // namespace
}  // namespace velmora
