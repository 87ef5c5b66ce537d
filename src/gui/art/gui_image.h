// GuiImage: a button, backdrop, cursor or animation of the 2D screens: a
// set of frames from art-block labels first, first + step, ..., each in its
// own SurfaceHolder, with a current frame, an 8.8 fixed-point animation
// position and up to two background-save slots (one per flip page), so
// that a moving image can be put down and taken away again without a trail.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/art/surface_holder.h"

namespace velmora {

class ArtBlock;

struct GuiImageSlot {
    Surface* save = nullptr;
    DisplayRect src;  // where on the target the background was taken
    DisplayRect dst;  // where in the save surface it lies
    uint8_t saved = 0;
};

class GuiImage {
public:
    GuiImage() = default;
    ~GuiImage();
    GuiImage(const GuiImage&) = delete;
    GuiImage& operator=(const GuiImage&) = delete;

    // -1 when frames are loaded already or frameCount is below 1; else 0.
    // slotCount 1 or 2 makes that many save surfaces of the largest frame.
    int Load(int32_t firstLabel, ArtBlock* block, int32_t frameCount, int32_t labelStep, int32_t slotCount,
             uint32_t flags);
    int Load(int32_t firstLabel, ArtBlock* block, int32_t frameCount, int32_t labelStep, int32_t slotCount,
             uint32_t flags, float scaleX, float scaleY);
    // Releases the frames and the save surfaces.
    void Free();

    // Saves the background under the current frame in the slot (when the
    // image has slots), then draws the frame colour-keyed. 255 for a slot
    // the image cannot use, else 0.
    int Draw(Surface* target, int32_t slot);
    // Puts the slot's saved background back first, then draws.
    int Redraw(Surface* target, int32_t slot);
    // Puts the slot's saved background back. 255 for a slot the image does
    // not have.
    int Erase(Surface* target, int32_t slot);
    // The current frame at its place, colour-keyed, nothing saved.
    void DrawAt(Surface* target);
    // Draws the slot and gives its rectangle when the frame changed with
    // the last step (a step counter below slot + 1); else null: nothing
    // needs copying.
    const DisplayRect* DrawSlotRect(Surface* target, int32_t slot);
    // Moves the position by step 256ths of a frame, wrapping both ways. 1
    // when the next step of the same size would wrap; nothing happens
    // without frames.
    int Advance(int32_t step);
    // Frame i modulo the frame count (never negative); null without frames.
    SurfaceHolder* SetFrame(int32_t i);

    int32_t FrameCount() const { return frameCount_; }
    int32_t FrameIndex() const { return position_ >> 8; }
    int32_t Position() const { return position_; }
    int32_t FrameSteps() const { return frameSteps_; }
    int8_t SlotCount() const { return slotCount_; }
    SurfaceHolder* CurrentFrame() const { return current_; }
    SurfaceHolder* Frame(int32_t i) const { return frames_[size_t(i)]; }
    const GuiImageSlot& Slot(int32_t i) const { return slots_[i]; }

private:
    void SaveBackground(Surface* target, GuiImageSlot& slot);

    std::vector<SurfaceHolder*> frames_;
    SurfaceHolder* current_ = nullptr;
    GuiImageSlot slots_[2];
    int8_t slotCount_ = 0;
    int32_t frameSteps_ = 0;
    int32_t position_ = 0;
    int32_t frameCount_ = 0;
};

}  // namespace velmora
