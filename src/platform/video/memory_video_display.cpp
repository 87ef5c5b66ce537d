/*
 * Carries out the display steps on byte vectors and records them in public counters and flags. The
 * order of calls matters as on a device: SetDisplayMode sizes the pages that CreatePrimary makes,
 * and locking, filling and copying fail while the work vector is empty. Losses are simulated
 * through loseBackBuffer and workLost, which drive the player's restore paths.
 */
#include "platform/video/memory_video_display.h"

#include <algorithm>

namespace velmora {

bool MemoryVideoDisplay::SetDisplayMode(int32_t w, int32_t h, int32_t bitsPerPixel) {
    if (failSetMode || w <= 0 || h <= 0) return false;
    width = w;
    height = h;
    bits = bitsPerPixel;
    modeSet = true;
    return true;
}

void MemoryVideoDisplay::GetSystemPalette(VideoPaletteEntry entries[256]) {
    // A recognisable system palette: grey ramp.
    for (int i = 0; i < 256; ++i) entries[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
}

bool MemoryVideoDisplay::CreatePalette(const VideoPaletteEntry entries[256]) {
    std::copy(entries, entries + 256, palette);
    paletteCreated = true;
    return true;
}

bool MemoryVideoDisplay::CreatePrimary() {
    if (!modeSet) return false;
    // The fill is not 0, so pixels nobody has drawn differ from pages the player cleared to black.
    // Widening to size_t first keeps the product from overflowing int.
    front.assign(size_t(width) * height, 0xEE);
    back.assign(size_t(width) * height, 0xEE);
    primaryCreated = true;
    return true;
}

bool MemoryVideoDisplay::AttachPalette() {
    // Failed attempts are counted too.
    ++paletteAttaches;
    return paletteCreated && primaryCreated;
}

bool MemoryVideoDisplay::SetPaletteEntries(const VideoPaletteEntry entries[256]) {
    if (!paletteCreated) return false;
    std::copy(entries, entries + 256, palette);
    ++paletteUpdates;
    return true;
}

bool MemoryVideoDisplay::CreateWorkSurface(int32_t w, int32_t h) {
    workWidth = w;
    workHeight = h;
    work.assign(size_t(w) * h, 0xDD);
    return true;
}

VideoSurfaceResult MemoryVideoDisplay::FetchBackBuffer() {
    if (!primaryCreated) return VideoSurfaceResult::kFailed;
    if (loseBackBuffer > 0) {
        // Each call uses up one loss: with loseBackBuffer at 2, two calls answer lost and the
        // third succeeds. RestorePrimary does not touch the count.
        --loseBackBuffer;
        return VideoSurfaceResult::kLost;
    }
    return VideoSurfaceResult::kOk;
}

bool MemoryVideoDisplay::RestorePrimary() { return primaryCreated; }

VideoSurfaceResult MemoryVideoDisplay::LockWork(VideoSurfaceView& view) {
    if (work.empty()) return VideoSurfaceResult::kFailed;
    if (workLost) return VideoSurfaceResult::kLost;
    // The rows are packed, so the pitch equals the width. The pointer holds until the work vector
    // is resized or cleared.
    view = {work.data(), workWidth, workWidth, workHeight};
    locked = true;
    return VideoSurfaceResult::kOk;
}

bool MemoryVideoDisplay::RestoreWork() {
    if (work.empty()) return false;
    workLost = false;
    return true;
}

bool MemoryVideoDisplay::FillWork(uint8_t colour) {
    if (work.empty()) return false;
    std::fill(work.begin(), work.end(), colour);
    return true;
}

VideoSurfaceResult MemoryVideoDisplay::CopyWorkToBack(const VideoRect& source, int32_t x, int32_t y) {
    if (work.empty() || back.empty()) return VideoSurfaceResult::kFailed;
    if (workLost) return VideoSurfaceResult::kLost;
    // Recorded before clipping, so the list shows what was asked for; refused copies are not in
    // it.
    copies.push_back(source);
    for (int32_t row = 0; row < source.height; ++row) {
        const int32_t sy = source.y + row, dy = y + row;
        if (sy < 0 || sy >= workHeight || dy < 0 || dy >= height) continue;
        for (int32_t col = 0; col < source.width; ++col) {
            const int32_t sx = source.x + col, dx = x + col;
            // Clipped pixel by pixel on both surfaces: with x at -2, columns 0 and 1 are skipped
            // and column 2 lands at 0.
            if (sx < 0 || sx >= workWidth || dx < 0 || dx >= width) continue;
            back[size_t(dy) * width + dx] = work[size_t(sy) * workWidth + sx];
        }
    }
    return VideoSurfaceResult::kOk;
}

bool MemoryVideoDisplay::Flip() {
    if (!primaryCreated) return false;
    // After the swap the back page holds what was shown before, as in a two-page flip chain, and
    // onFlip finds the new picture in front.
    std::swap(front, back);
    ++flips;
    if (onFlip) onFlip(*this);
    return true;
}

// The mode, the palette's colours and workLost are kept; only the surfaces and the created flags
// go.
void MemoryVideoDisplay::ReleaseSurfaces() {
    ++released;
    work.clear();
    front.clear();
    back.clear();
    primaryCreated = false;
    paletteCreated = false;
}

}  // namespace velmora
