/*
 * Plays multi-frame images on flip pages and puts back what lay beneath them. Load fills the frame
 * list and optional save surfaces, and Free empties both so that Load can run again. Advance and
 * SetFrame pick the current frame, which the drawing calls then use. Draw records the background
 * in a slot and Erase copies it back, so a slot has to stay paired with one target.
 */
#include "gui/art/gui_image.h"

#include <algorithm>
#include <cstdlib>

#include "gui/surface/gui_display.h"
#include "gui/surface/quick_surface.h"

namespace velmora {
namespace {

constexpr int kNoSlot = 255;

}  // namespace

GuiImage::~GuiImage() { Free(); }

int GuiImage::Load(int32_t firstLabel, ArtBlock* block, int32_t frameCount, int32_t labelStep, int32_t slotCount,
                   uint32_t flags) {
    return Load(firstLabel, block, frameCount, labelStep, slotCount, flags, ScreenScaleX(), ScreenScaleY());
}

int GuiImage::Load(int32_t firstLabel, ArtBlock* block, int32_t frameCount, int32_t labelStep, int32_t slotCount,
                   uint32_t flags, float scaleX, float scaleY) {
    // Frames already held make a second Load fail, so Free has to come first.
    if (!frames_.empty() || frameCount < 1) return -1;
    int32_t widest = 0, tallest = 0;
    for (int32_t i = 0; i < frameCount; ++i) {
        auto* holder = new SurfaceHolder();
        holder->CreateFromImage(firstLabel + i * labelStep, block, flags, scaleX, scaleY);
        widest = std::max(widest, holder->width);
        tallest = std::max(tallest, holder->height);
        frames_.push_back(holder);
    }
    frameCount_ = frameCount;
    slotCount_ = int8_t(slotCount == 1 || slotCount == 2 ? slotCount : 0);
    // One save surface serves whichever frame is current, so it takes the largest width and the
    // largest height, even from different frames.
    for (int s = 0; s < slotCount_ && widest > 0 && tallest > 0; ++s) slots_[s].save = QuickSurfCreate(widest, tallest);
    current_ = frames_[0];
    position_ = 0;
    frameSteps_ = 0;
    return 0;
}

void GuiImage::Free() {
    for (SurfaceHolder* holder : frames_) delete holder;
    frames_.clear();
    for (GuiImageSlot& slot : slots_) {
        if (slot.save) slot.save->Release();
        slot = GuiImageSlot{};
    }
    current_ = nullptr;
    slotCount_ = 0;
    frameSteps_ = position_ = frameCount_ = 0;
}

void GuiImage::SaveBackground(Surface* target, GuiImageSlot& slot) {
    // Only the part of the frame that lies on the target can be saved.
    const DisplayRect& placed = current_->dst;
    // A frame 40 wide placed at left -10 gives 0 to 30 here, so 30 columns are saved at the save
    // surface's own origin.
    const DisplayRect on{std::max(placed.left, 0), std::max(placed.top, 0), std::min(placed.right, target->Width()),
                         std::min(placed.bottom, target->Height())};
    // Cleared before the early return, so that Erase cannot put back a background from an earlier
    // position.
    slot.saved = 0;
    if (!slot.save || on.right <= on.left || on.bottom <= on.top) return;
    slot.src = on;
    slot.dst = DisplayRect{0, 0, on.right - on.left, on.bottom - on.top};
    GuiCopyPlain(target, slot.src, slot.save, slot.dst);
    slot.saved = 1;
}

int GuiImage::Draw(Surface* target, int32_t slot) {
    if (slot < 0 || slot > 1 || (slot == 1 && slotCount_ == 1)) return kNoSlot;
    if (!current_ || !target) return kNoSlot;
    if (slot < slotCount_) SaveBackground(target, slots_[slot]);
    current_->Draw(target);
    return 0;
}

int GuiImage::Erase(Surface* target, int32_t slot) {
    if (slot < 0 || slot >= slotCount_) return kNoSlot;
    const GuiImageSlot& s = slots_[slot];
    if (s.saved && target) GuiCopyPlain(s.save, s.dst, target, s.src);
    return 0;
}

int GuiImage::Redraw(Surface* target, int32_t slot) {
    // The old background goes back before Draw saves again; otherwise the save would pick up the
    // previous frame's pixels.
    if (slot >= 0 && slot < slotCount_) Erase(target, slot);
    return Draw(target, slot);
}

void GuiImage::DrawAt(Surface* target) {
    if (current_) current_->Draw(target);
}

const DisplayRect* GuiImage::DrawSlotRect(Surface* target, int32_t slot) {
    // After a frame change the counter is 0 and both slots draw; at 1 only slot 1 still does, at 2
    // neither. Each flip page thus gets the new frame.
    if (frameSteps_ >= slot + 1) return nullptr;
    if (Draw(target, slot) != 0) return nullptr;
    if (slot < slotCount_ && slots_[slot].saved) return &slots_[slot].src;
    return &current_->dst;
}

int GuiImage::Advance(int32_t step) {
    if (frameCount_ <= 0) return 0;
    const int32_t total = frameCount_ * 256;
    // With the step no larger than one full cycle, a single add or subtract below brings the
    // position back into range.
    if (std::abs(step) > total) step %= total;
    const int32_t before = position_ >> 8;
    // With 4 frames the total is 1024: position 960 plus step 128 gives 1088, which wraps to 64,
    // so frame 3 becomes frame 0.
    position_ += step;
    if (position_ >= total) position_ -= total;
    if (position_ < 0) position_ += total;
    const int32_t frame = position_ >> 8;
    if (frame != before)
        frameSteps_ = 0;
    else
        ++frameSteps_;
    current_ = frames_[size_t(frame)];
    const int32_t next = position_ + step;
    return next >= total || next < 0 ? 1 : 0;
}

SurfaceHolder* GuiImage::SetFrame(int32_t i) {
    if (frameCount_ <= 0) return nullptr;
    // The second modulo handles negatives: with 4 frames, -1 gives -1, then 3.
    const int32_t frame = ((i % frameCount_) + frameCount_) % frameCount_;
    position_ = frame * 256;
    current_ = frames_[size_t(frame)];
    return current_;
}

}  // namespace velmora
