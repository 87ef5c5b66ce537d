// CursorSet: the mouse cursor every screen selects by a small id (1 finger,
// 2 cancel, 3 wait, others the arrow). With the exclusive mouse the set
// hands one of its four cursor images to it and draws nothing; otherwise it
// draws the cursor itself once per frame at the mouse position and erases
// it again before the next drawing on the same page.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/input/cursor_pixels.h"

namespace velmora {

struct CursorImage;
class Surface;

// One loaded cursor of the set: its frames (stacked vertically), colour key,
// animation position and the background saved under it per page.
struct CursorSetImage {
    CursorBitmap bitmap;
    uint32_t colourKey = 0;
    int32_t frameCount = 1;
    int32_t frameHeight = 0;
    uint32_t frameAccumulator = 0;  // 8.8 fixed point frame position
    SavedPixels saved[2];           // per page draw slot

    int32_t CurrentFrame() const { return int32_t((frameAccumulator >> 8) % uint32_t(frameCount)); }
};

// Loads image imageNumber of an art block as a cursor bitmap in the
// interface colour depth (the GUI toolkit's image loader, registered by its
// owner); false when it cannot.
using CursorArtLoader = std::function<bool(int imageNumber, const void* artBlock, int frameCount,
                                           CursorBitmap* out, uint32_t* colourKey)>;

struct CursorSetHooks {
    CursorArtLoader artLoader;
    // The page draw slot (0 or 1) the interface draws into now.
    std::function<int()> currentDrawSlot;
    // Whether the interface blits in software (no erase needed then).
    std::function<bool()> softwareBlitting;
};
void SetCursorSetHooks(CursorSetHooks hooks);

// The four cursors the exclusive mouse was given ("FINGER", "CANCEL",
// "WAIT", "SHELLCURSOR"), set by whoever loads them.
struct FastMouseCursorImages {
    CursorImage* finger = nullptr;
    CursorImage* cancel = nullptr;
    CursorImage* wait = nullptr;
    CursorImage* shell = nullptr;
};
void SetFastMouseCursorImages(const FastMouseCursorImages& images);

// Set by every selection; read and cleared by the front-end screens.
extern bool CursorSelectedFlag;
// Set by a selection handed to the exclusive mouse; read and cleared by the
// game's cursor selection.
extern bool ShellCursorFlag;

class CursorSet {
public:
    explicit CursorSet(int16_t count);
    ~CursorSet();
    CursorSet(const CursorSet&) = delete;
    CursorSet& operator=(const CursorSet&) = delete;

    // From the art block through the registered loader. 0 on success (and
    // while the exclusive mouse exists, when nothing is loaded), 255 on
    // failure.
    int LoadCursor(int imageNumber, const void* artBlock, int16_t slot, int32_t frameCount, uint16_t hotX,
                   uint16_t hotY);
    // The same with the image given directly.
    int LoadCursorImage(int16_t slot, CursorBitmap bitmap, uint32_t colourKey, int32_t frameCount,
                        uint16_t hotX, uint16_t hotY);
    int Select(int id);
    // No cursor until the next Select: the exclusive mouse hides its own,
    // the set draws none (a screen that opens over what was drawn).
    void Hide();
    void Draw(const SurfaceView& surface, int32_t x, int32_t y);
    void Erase(const SurfaceView& surface);
    // The same on a host display surface, locked for the call (nothing when
    // it cannot be locked).
    void Draw(Surface* surface, int32_t x, int32_t y);
    void Erase(Surface* surface);
    // The page on show was copied onto surface (a screen that opens over
    // the picture shown): the cursor drawn on that page came with the copy
    // and is taken off it again, from what it covered there. The page on
    // show keeps its cursor until it is drawn into again.
    void EraseShownPageCopy(const SurfaceView& surface);
    void EraseShownPageCopy(Surface* surface);
    // The pages were drawn anew whole (cleared for a panel): what the set
    // saved under its drawings no longer lies there, and the next erase
    // puts nothing back.
    void ForgetDrawings();

    int16_t Count() const { return count_; }
    int16_t CurrentId() const { return currentId_; }
    const CursorSetImage* CurrentImage() const { return current_; }
    const CursorSetImage* Slot(int16_t slot) const;

private:
    int DrawSlot() const;

    int16_t count_;
    int16_t currentId_ = -1;
    std::vector<uint16_t> hotX_;
    std::vector<uint16_t> hotY_;
    const uint16_t* currentHotX_ = nullptr;
    const uint16_t* currentHotY_ = nullptr;
    std::vector<uint32_t> step_;  // frames per drawing in 8.8 fixed point
    std::vector<std::unique_ptr<CursorSetImage>> images_;
    CursorSetImage* current_ = nullptr;
    CursorSetImage* lastDrawn_ = nullptr;
    CursorSetImage* drawnOnSlot_[2] = {};  // per draw slot: the image last drawn there, not yet erased
    int16_t currentSlot_ = -1;
};

// Select on a set that may not exist (0 for none).
int SelectCursor(CursorSet* set, int id);

}  // namespace velmora
