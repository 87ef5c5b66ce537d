/*
 * Keeps a numbered set of cursor images, draws the selected one on a surface and later puts back
 * the pixels it covered. An image is loaded into a slot and selected; Draw then saves the
 * background in the image, under the current draw slot, and Erase restores it from there. Erase
 * has to come before the same image is drawn again on that draw slot, or the new save would
 * already contain the cursor. While GetFastMouse returns an object, loading, drawing and erasing
 * do nothing, and Select and Hide go to that object instead.
 */
#include "platform/input/cursor_set.h"

#include <algorithm>

#include "host/display/surface.h"
#include "host/input/host_mouse.h"
#include "platform/base/link_registry.h"
#include "platform/input/fast_mouse.h"

namespace velmora {

// Set by every Select, whatever its result; ShellCursorFlag is set only when the fast mouse takes
// the selection. Nothing here clears either.
bool CursorSelectedFlag = false;
bool ShellCursorFlag = false;

namespace {
// Registered by the GUI toolkit and the presenter; global because every
// cursor set of the run uses the same loader, page and cursors.
CursorSetHooks g_cursorSetHooks;
// Select hands one of these images to the fast mouse; the images of the set itself are not used on
// that path.
FastMouseCursorImages g_fastMouseCursors;

const LinkTableRegistration kCursorSetLinkTable("CursorSetHooks", [] {
    const CursorSetHooks initial;
    return LinkSlotList{VELMORA_LINK_SLOT(g_cursorSetHooks, initial, artLoader),
                        VELMORA_LINK_SLOT(g_cursorSetHooks, initial, currentDrawSlot),
                        VELMORA_LINK_SLOT(g_cursorSetHooks, initial, softwareBlitting)};
});

// Added to an animated image's frameAccumulator after each Draw; every loaded slot starts with
// this step.
constexpr uint32_t kOneFrameStep = 256;
}  // namespace

// Replaces all the hooks at once, so one left empty here is lost even if it was set before. Each
// may be empty: without a loader LoadCursor returns 255, without a draw slot hook slot 0 is used,
// and without softwareBlitting erasing goes ahead.
void SetCursorSetHooks(CursorSetHooks hooks) { g_cursorSetHooks = std::move(hooks); }
void SetFastMouseCursorImages(const FastMouseCursorImages& images) { g_fastMouseCursors = images; }

// A negative count becomes 0, which makes every slot number out of range. The arrays take their
// size from count_, so it has to be initialized before them.
CursorSet::CursorSet(int16_t count)
    : count_(std::max<int16_t>(count, 0)),
      hotX_(size_t(count_), 0),
      hotY_(size_t(count_), 0),
      step_(size_t(count_), 0),
      images_(size_t(count_)) {
    // The set draws the cursor; the system's pointer stays hidden.
    HostShowSystemPointer(false);
}

CursorSet::~CursorSet() {
    // Reverse order of construction.
    for (auto it = images_.rbegin(); it != images_.rend(); ++it) it->reset();
}

// Null both for a number out of range and for a slot with no image.
const CursorSetImage* CursorSet::Slot(int16_t slot) const {
    return slot >= 0 && slot < count_ ? images_[size_t(slot)].get() : nullptr;
}

// The mask keeps the result at 0 or 1, the two entries of saved and drawnOnSlot_; a hook that
// answers 3 gives 1.
int CursorSet::DrawSlot() const {
    return g_cursorSetHooks.currentDrawSlot ? (g_cursorSetHooks.currentDrawSlot() & 1) : 0;
}

// Returns 0 on success and 255 on failure, but also 0 with a fast mouse, where nothing is loaded.
// If the loader fails, the slot keeps its old image, since only LoadCursorImage releases it.
int CursorSet::LoadCursor(int imageNumber, const void* artBlock, int16_t slot, int32_t frameCount,
                          uint16_t hotX, uint16_t hotY) {
    if (GetFastMouse()) return 0;
    if (!g_cursorSetHooks.artLoader) return 255;
    CursorBitmap bitmap;
    uint32_t colourKey = 0;
    if (!g_cursorSetHooks.artLoader(imageNumber, artBlock, frameCount, &bitmap, &colourKey)) return 255;
    return LoadCursorImage(slot, std::move(bitmap), colourKey, frameCount, hotX, hotY);
}

int CursorSet::LoadCursorImage(int16_t slot, CursorBitmap bitmap, uint32_t colourKey, int32_t frameCount,
                               uint16_t hotX, uint16_t hotY) {
    if (GetFastMouse()) return 0;
    if (slot < 0 || slot >= count_) return 255;
    const size_t index = size_t(slot);
    // An image already in the slot is released (and no longer drawn or erased).
    if (CursorSetImage* old = images_[index].get()) {
        // current_, lastDrawn_ and drawnOnSlot_ are plain pointers into images_, so each one that
        // refers to the old image must be cleared before the reset below, or it would dangle.
        if (current_ == old) {
            current_ = nullptr;
            currentId_ = -1;
            currentHotX_ = currentHotY_ = nullptr;
        }
        if (lastDrawn_ == old) lastDrawn_ = nullptr;
        for (CursorSetImage*& drawn : drawnOnSlot_)
            if (drawn == old) drawn = nullptr;
        images_[index].reset();
    }
    // The old image is already gone at this point, so a bitmap refused here or below leaves the
    // slot empty.
    if (!bitmap.Valid()) return 255;
    auto image = std::make_unique<CursorSetImage>();
    image->frameCount = std::max(frameCount, 1);
    // Whole rows only: 100 rows in 3 frames give 33 each and one row over. More frames than rows
    // give 0, which is refused.
    image->frameHeight = bitmap.height / image->frameCount;
    if (image->frameHeight <= 0) return 255;
    image->bitmap = std::move(bitmap);
    image->colourKey = colourKey;
    images_[index] = std::move(image);
    hotX_[index] = hotX;
    hotY_[index] = hotY;
    step_[index] = kOneFrameStep;
    return 0;
}

// The fast mouse shows its shell image for any id other than 1, 2 or 3. Otherwise the id is the
// slot number, except that 3 means slot 0.
int CursorSet::Select(int id) {
    CursorSelectedFlag = true;
    if (FastMouse* mouse = GetFastMouse()) {
        CursorImage* image = g_fastMouseCursors.shell;
        if (id == 1) image = g_fastMouseCursors.finger;
        if (id == 2) image = g_fastMouseCursors.cancel;
        if (id == 3) image = g_fastMouseCursors.wait;
        mouse->SetCursor(image);
        ShellCursorFlag = true;
        return 0;
    }
    int slot = id;
    if (id == 3) slot = 0;
    // A number out of range deselects the cursor and still counts as success, whereas an empty
    // slot returns -1 and leaves the previous selection in place.
    if (slot < 0 || slot >= count_) {
        currentId_ = -1;
        current_ = nullptr;
        currentHotX_ = currentHotY_ = nullptr;
        return 0;
    }
    CursorSetImage* image = images_[size_t(slot)].get();
    if (!image) return -1;
    currentId_ = int16_t(slot);
    current_ = image;
    currentSlot_ = int16_t(slot);
    // These point at the slot's own entries in hotX_ and hotY_, so the arrays must not be resized
    // while a cursor is selected.
    currentHotX_ = &hotX_[size_t(slot)];
    currentHotY_ = &hotY_[size_t(slot)];
    return 0;
}

void CursorSet::Hide() {
    if (FastMouse* mouse = GetFastMouse()) {
        mouse->SetHidden(true);
        return;
    }
    // Only the selection goes; what is already drawn stays on the surface until Erase, which works
    // from lastDrawn_ and drawnOnSlot_.
    currentId_ = -1;
    current_ = nullptr;
    currentHotX_ = currentHotY_ = nullptr;
}

void CursorSet::Draw(const SurfaceView& surface, int32_t x, int32_t y) {
    if (GetFastMouse()) return;
    // The inner max keeps the upper bound from falling below 0 on an empty surface, as std::clamp
    // needs ordered bounds.
    x = std::clamp(x, 0, std::max(surface.width - 1, 0));
    y = std::clamp(y, 0, std::max(surface.height - 1, 0));
    if (current_) {
        CursorSetImage& image = *current_;
        // Frames are stacked vertically, so frame 2 of a 32-row cursor starts at row 64.
        const int32_t frameTop = image.CurrentFrame() * image.frameHeight;
        PixelRect source{0, frameTop, image.bitmap.width, frameTop + image.frameHeight};
        // The hot spot, not the corner, lands on the position: x 2 with a hot spot of 5 gives left
        // -3, so the first 3 columns are skipped and drawing starts at column 0.
        int32_t left = x - int32_t(*currentHotX_);
        int32_t top = y - int32_t(*currentHotY_);
        // Cut on the left and top when the position is negative, on the
        // right and bottom at the screen size.
        if (left < 0) {
            source.left -= left;
            left = 0;
        }
        if (top < 0) {
            source.top -= top;
            top = 0;
        }
        source.right = std::min(source.right, source.left + (surface.width - left));
        source.bottom = std::min(source.bottom, source.top + (surface.height - top));
        SavedPixels& save = image.saved[DrawSlot()];
        const PixelRect area{left, top, left + source.Width(), top + source.Height()};
        if (!RectEmpty(source)) {
            // The save must come first, while the area still shows the background.
            SaveBackground(surface, area, &save);
            DrawKeyed(surface, left, top, image.bitmap, source, image.colourKey);
            drawnOnSlot_[DrawSlot()] = &image;
        } else {
            // Nothing was drawn, so an older save of this draw slot must not be restored later.
            save.saved = false;
        }
        if (image.frameCount > 1) image.frameAccumulator += step_[size_t(currentSlot_)];
    }
    // Becomes null when no cursor is selected, so an 8-bit Erase then finds nothing to restore.
    lastDrawn_ = current_;
}

void CursorSet::Erase(const SurfaceView& surface) {
    if (GetFastMouse()) return;
    if (g_cursorSetHooks.softwareBlitting && g_cursorSetHooks.softwareBlitting()) return;
    // One page in 8-bit colour: the last drawing is on this page. In 16-bit
    // the drawing on this page is the last one made on its draw slot: with
    // two pages the one before the last, with one page (a window) the last,
    // whichever image it was.
    const int slot = DrawSlot();
    CursorSetImage* image = ViewBytesPerPixel(surface.format) == 1 ? lastDrawn_ : drawnOnSlot_[slot];
    if (!image) return;
    SavedPixels& save = image->saved[slot];
    if (!save.saved) return;
    RestoreBackground(surface, save);
    // Each save is restored once; a second Erase without a new Draw changes nothing.
    save.saved = false;
    if (drawnOnSlot_[slot] == image) drawnOnSlot_[slot] = nullptr;
}

void CursorSet::EraseShownPageCopy(const SurfaceView& surface) {
    if (GetFastMouse()) return;
    if (g_cursorSetHooks.softwareBlitting && g_cursorSetHooks.softwareBlitting()) return;
    // With two pages the page on show is the other draw slot; with one
    // page nothing was drawn on it.
    const int shown = DrawSlot() ^ 1;
    const CursorSetImage* image = drawnOnSlot_[shown];
    if (!image || !image->saved[shown].saved) return;
    // The save stays marked, unlike in Erase, so the regular Erase on that draw slot can still use
    // it.
    RestoreBackground(surface, image->saved[shown]);
}

// Drops the saves of both draw slots without writing any pixels back, so a later Erase cannot put
// old background onto a surface whose content has changed.
void CursorSet::ForgetDrawings() {
    for (const std::unique_ptr<CursorSetImage>& image : images_)
        if (image) image->saved[0].saved = image->saved[1].saved = false;
    drawnOnSlot_[0] = drawnOnSlot_[1] = nullptr;
    lastDrawn_ = nullptr;
}

// Locks the surface just for the view version's work. The checks run left to right, so a null
// surface or a fast mouse returns before any lock is taken, and a failed lock skips the drawing.
void CursorSet::Draw(Surface* surface, int32_t x, int32_t y) {
    SurfaceView view;
    if (!surface || GetFastMouse() || Failed(surface->LockView(&view, DDLOCK_WAIT))) return;
    Draw(view, x, y);
    surface->Unlock();
}

void CursorSet::Erase(Surface* surface) {
    SurfaceView view;
    if (!surface || GetFastMouse() || Failed(surface->LockView(&view, DDLOCK_WAIT))) return;
    Erase(view);
    surface->Unlock();
}

void CursorSet::EraseShownPageCopy(Surface* surface) {
    SurfaceView view;
    if (!surface || GetFastMouse() || Failed(surface->LockView(&view, DDLOCK_WAIT))) return;
    EraseShownPageCopy(view);
    surface->Unlock();
}

// Without a set it returns 0, the same as a successful Select.
int SelectCursor(CursorSet* set, int id) { return set ? set->Select(id) : 0; }

}  // namespace velmora
