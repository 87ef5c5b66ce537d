/*
 * Shows the in-game pointer in one of two ways, chosen in SetGameCursor: the mouse object draws
 * shapes that have an enabled record, and DrawSoftwareCursor draws the others from CursorFrames.
 * GameCursor.recordDrawn holds the choice, so that only one of them draws. InitSoftwareCursor must
 * run first, because the other calls rely on its sequence starts.
 */
#include "gameui/cursor/game_cursor.h"

#include "gameui/art/sprite_blitters.h"
#include "gameui/draw2d/clip_rect.h"
#include "gameui/gui_layout.h"
#include "platform/input/cursor_set.h"
#include "platform/input/fast_mouse.h"
#include "platform/input/game_keys.h"

namespace velmora {

namespace {
constexpr uint32_t kPureGreen = 65280;
// The marker shares the table with sprite numbers, so no sprite in a sequence may have its value.
constexpr uint8_t X = kCursorSequenceEnd;
}  // namespace

CursorRecord CursorRecords[kCursorRecordCount] = {
    {1, "SHELLCURSOR", kPureGreen, 7, 7, 1, 150, nullptr},
    {1, "ARROW", kPureGreen, 1, 1, 1, 150, nullptr},
    {1, "ARROWREDNOT", kPureGreen, 5, 2, 1, 150, nullptr},
    {1, "REDNOT", kPureGreen, 8, 8, 1, 150, nullptr},
    {1, "ATTACKFORT", kPureGreen, 16, 16, 4, 150, nullptr},
    {1, "NOATTACKFORT", kPureGreen, 16, 16, 1, 150, nullptr},
    {1, "ATTACKGROUND", kPureGreen, 16, 16, 3, 150, nullptr},
    {1, "NOATTACKGROUND", kPureGreen, 16, 16, 1, 150, nullptr},
};

const uint8_t CursorFrames[] = {0,  X, 1,  X, 2,  X, 3,  X, 4,  5,  6,  7,  X,  8,  X,  9,  10, 11, X,
                                12, X, 13, X, 14, X, 15, X, 16, X, 17, X, 18, X, 19, X, 20, X,  21, X, 22, X, 23, X};
const int kCursorFramesLength = int(sizeof CursorFrames);

SoftwareCursorState GameCursor{};

// Each sequence starts just after the previous end marker: shape 4 at position 8, and shape 5 at
// 13 after four sprites and a marker. The shape limit keeps the last marker from writing a start
// past the array.
void InitSoftwareCursor() {
    GameCursor.sequenceStart[0] = 0;
    int shape = 1;
    for (int i = 0; i < kCursorFramesLength && shape < kGameCursorShapes; ++i)
        if (CursorFrames[i] == X) GameCursor.sequenceStart[shape++] = uint8_t(i + 1);
    GameCursor.shape = 0;
    GameCursor.recordDrawn = 0;
    GameCursor.framePosition = 0;
    GameCursor.countdown = 1;
    GameCursor.countdownReload = 1;
    ShellCursorFlag = false;
}

void SetGameCursor(int32_t n) {
    // A number past the last shape would read past the sequence starts.
    if (n < 0 || n >= kGameCursorShapes) return;
    if (n == GameCursor.shape && !ShellCursorFlag) return;
    GameCursor.shape = n;
    FastMouse* mouse = GetFastMouse();
    // Without a mouse object even shapes 0 to 7 fall back to the software cursor.
    GameCursor.recordDrawn = mouse && n < kCursorRecordCount && CursorRecords[n].enabled ? 1 : 0;
    if (!GameCursor.recordDrawn) {
        // Takes the mouse object's cursor away, or it would show beside the software one.
        if (mouse) mouse->SetCursor(nullptr);
        ShellCursorFlag = false;
        GameCursor.framePosition = GameCursor.sequenceStart[n];
        return;
    }
    CursorRecord& record = CursorRecords[n];
    // Loaded on first use and kept in the record, so choosing the shape again reuses the image.
    if (!record.image)
        record.image = mouse->LoadCursor(record.bitmapName, record.colourKey, record.frameCount,
                                         uint32_t(record.frameTime), record.hotX, record.hotY);
    mouse->SetCursor(record.image);
    ShellCursorFlag = false;
}

void DrawSoftwareCursor() {
    if (GameCursor.recordDrawn) return;
    // A reload of 1 advances the sequence on every call. Shape 4 runs through positions 8 to 11,
    // then meets the marker at 12 and returns to 8.
    if (--GameCursor.countdown < 1) {
        ++GameCursor.framePosition;
        GameCursor.countdown = GameCursor.countdownReload;
        if (GameCursor.framePosition >= kCursorFramesLength || CursorFrames[GameCursor.framePosition] == X)
            GameCursor.framePosition = GameCursor.sequenceStart[GameCursor.shape];
    }
    const GuiSprite* table = CurrentGuiSprites.second;
    const int sprite = CursorFrames[GameCursor.framePosition];
    // Sprite numbers come from a fixed table, so they are checked against the sprite count before
    // indexing.
    if (!table || sprite >= kSecondSpriteCount) return;
    // The game's own pointer: the shell's mouse record is cleared by every
    // flush and would leave the shape in the screen's corner.
    BlitSpriteToBackBuffer(GameMousePos.x.load(), GameMousePos.y.load(), table[sprite], FullScreenClip, 1, 2);
}

void ReleaseHardwareCursors() {
    FastMouse* mouse = GetFastMouse();
    for (CursorRecord& record : CursorRecords) {
        if (record.image && mouse) mouse->FreeCursor(record.image);
        // Without the mouse object its images went with it: none is kept
        // into the next game either way.
        record.image = nullptr;
    }
}

}  // namespace velmora
