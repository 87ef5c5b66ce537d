// A two-page 16-bit screen in memory for the cursor tests.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/input/fast_mouse_screen.h"

namespace velmora::testing {

// Keeps each page as a vector of width x height 16-bit pixels in row order, so cursor code can
// draw through LockPage and a test can then read single pixels or count a colour. Both vectors
// exist and start as zeros whatever backPage says; the flag decides whether LockPage hands out the
// back one.
class MemoryScreen final : public FastMouseScreen {
public:
    MemoryScreen(int32_t width, int32_t height, bool backPage, bool backInSystemMemory = false)
        : width_(width), height_(height), backPage_(backPage), systemMemory_(backInSystemMemory),
          display_(size_t(width * height), 0), back_(size_t(width * height), 0) {}

    bool LockPage(FastMousePage page, SurfaceView* view) override {
        // A refused lock leaves the view and the lock count alone, so it needs no UnlockPage.
        if (page == FastMousePage::kBack && !backPage_) return false;
        std::vector<uint16_t>& pixels = page == FastMousePage::kDisplay ? display_ : back_;
        // The view points straight into the vector. After a swapping flip the same pointer
        // addresses the other page.
        view->pixels = reinterpret_cast<uint8_t*>(pixels.data());
        // The pitch counts bytes: a row of 10 pixels has a pitch of 20.
        view->pitch = width_ * 2;
        view->width = width_;
        view->height = height_;
        view->format = PixelFormat{0x40, 16, 0xF800, 0x07E0, 0x001F, 0};
        ++locks;
        return true;
    }
    void UnlockPage(FastMousePage) override { --locks; }
    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    bool HasBackPage() const override { return backPage_; }
    bool BackPageInSystemMemory() const override { return systemMemory_; }
    int32_t FlipPages(uint32_t) override {
        if (failFlips > 0) {
            --failFlips;
            return -1;
        }
        // A back page in system memory is copied and keeps its contents; otherwise the two pages
        // trade theirs.
        if (systemMemory_) {
            display_ = back_;
        } else {
            std::swap(display_, back_);
        }
        ++flips;
        return 0;
    }

    uint16_t Display(int32_t x, int32_t y) const { return display_[size_t(y * width_ + x)]; }
    uint16_t Back(int32_t x, int32_t y) const { return back_[size_t(y * width_ + x)]; }
    void FillDisplay(uint16_t v) { display_.assign(display_.size(), v); }
    void FillBack(uint16_t v) { back_.assign(back_.size(), v); }
    int CountDisplay(uint16_t v) const {
        int n = 0;
        for (uint16_t p : display_) n += p == v;
        return n;
    }
    int CountBack(uint16_t v) const {
        int n = 0;
        for (uint16_t p : back_) n += p == v;
        return n;
    }

    // Locks still open: 0 once each successful LockPage has had its UnlockPage.
    int locks = 0;
    int flips = 0;
    // How many coming flips fail. A failed flip returns -1, moves no pixels and is not counted in
    // flips.
    int failFlips = 0;

private:
    int32_t width_, height_;
    bool backPage_, systemMemory_;
    std::vector<uint16_t> display_, back_;
};

// The colour the cursor tests' bitmaps key out.
inline constexpr uint16_t kKey = 0xFF00;

// A 16-bit cursor bitmap: frames of width x frameHeight, every pixel of
// frame f set to colour + f except the keyed top-left pixel of each frame.
inline CursorBitmap MakeCursorBitmap(int32_t width, int32_t frameHeight, int32_t frames, uint16_t colour,
                                     uint16_t key) {
    CursorBitmap bitmap;
    bitmap.width = width;
    bitmap.height = frameHeight * frames;
    bitmap.bytesPerPixel = 2;
    bitmap.pixels.resize(size_t(width * bitmap.height) * 2);
    for (int32_t y = 0; y < bitmap.height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // With frameHeight 2 and colour 0x1234, row 2 opens frame 1: its first pixel is the
            // key, the rest of the frame 0x1235.
            const uint16_t v = (x == 0 && y % frameHeight == 0) ? key : uint16_t(colour + y / frameHeight);
            // Low byte first, whatever the host's byte order.
            bitmap.pixels[size_t(y * width + x) * 2] = uint8_t(v);
            bitmap.pixels[size_t(y * width + x) * 2 + 1] = uint8_t(v >> 8);
        }
    }
    return bitmap;
}

}  // namespace velmora::testing
