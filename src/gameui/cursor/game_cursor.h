// The in-game mouse pointer: 19 shapes chosen by number. Shapes 0-7 have a
// cursor bitmap of the program's own; while the exclusive mouse exists it
// draws and animates such a shape on its own. Every other case is drawn by
// the game at the end of each frame from the cursor frames of the second
// sprite table, one sprite per frame along the shape's sequence.
#pragma once

#include <cstdint>

namespace velmora {

struct CursorImage;

struct CursorRecord {
    int32_t enabled;
    const char* bitmapName;
    uint32_t colourKey;  // transparent colour of the bitmap (pure green)
    int32_t hotX;
    int32_t hotY;
    int32_t frameCount;  // frames of the bitmap
    int32_t frameTime;   // milliseconds per frame
    CursorImage* image;  // made on first use, kept until the game ends
};

inline constexpr int kCursorRecordCount = 8;
inline constexpr int kGameCursorShapes = 19;
// Ends each shape's sequence in CursorFrames.
inline constexpr uint8_t kCursorSequenceEnd = 'X';

// The record shapes' cursors (global: their images live as long as a game).
extern CursorRecord CursorRecords[kCursorRecordCount];
// The sprites of each shape in turn, every sequence ended by 'X'.
extern const uint8_t CursorFrames[];
extern const int kCursorFramesLength;

struct SoftwareCursorState {
    uint8_t sequenceStart[kGameCursorShapes];
    int32_t shape;
    int32_t recordDrawn;    // 1 while the exclusive mouse draws the shape
    int32_t framePosition;  // index in CursorFrames
    int32_t countdown;
    int32_t countdownReload;
};
// The game's one pointer.
extern SoftwareCursorState GameCursor;

// Game start: the sequence starts and shape 0 at its first sprite.
void InitSoftwareCursor();
// Selects shape n (0..18; others change nothing). The same shape again
// changes nothing unless the toolkit's cursor selection asked for it to be
// applied again (ShellCursorFlag, read and cleared here).
void SetGameCursor(int32_t n);
// Last of a frame's drawing: the software cursor on the back buffer at
// the mouse position, its area reported for repair.
void DrawSoftwareCursor();
// Game end: frees the record cursors' images.
void ReleaseHardwareCursors();

}  // namespace velmora
