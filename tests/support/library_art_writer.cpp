#include "support/library_art_writer.h"

#include <algorithm>

#include "support/art_block_writer.h"
#include "support/button_captions.h"

namespace velmora::test {

namespace {

constexpr int kMaskLabel = 45;
constexpr int kLabelCount = 50;
constexpr int kSelectedTabLabels[7] = {4, 6, 8, 10, 14, 16, 18};
constexpr int kPointedTabLabels[7] = {20, 30, 32, 34, 36, 38, 40};
constexpr int kFirstBlockPictures = 57;

int W(const DisplayRect& r) { return r.right - r.left; }
int H(const DisplayRect& r) { return r.bottom - r.top; }

std::vector<uint8_t> Plain16(const DisplayRect& r, uint16_t colour) {
    return PixelBytes16(std::vector<uint16_t>(size_t(W(r)) * size_t(H(r)), colour));
}

// An arrow: a triangle pointing up in a 16 x 16 square, the rest the key
// (pure green).
std::vector<uint8_t> Arrow(uint16_t colour) {
    std::vector<uint16_t> p(16 * 16, 0x03E0);
    for (int y = 2; y < 14; ++y)
        for (int x = 8 - y / 2; x < 8 + y / 2; ++x) p[size_t(y * 16 + x)] = colour;
    return PixelBytes16(p);
}

// A control's button: a bevelled face of the colour with the control's words.
std::vector<uint16_t> Button(const DisplayRect& r, uint16_t face, uint32_t control) {
    return CaptionedButton(W(r), H(r), face, CaptionOf(LibraryButtonCaptions(), control));
}

void Paste(std::vector<uint16_t>& screen, int screenWidth, const DisplayRect& r, const std::vector<uint16_t>& part) {
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x)
            screen[size_t(y * screenWidth + x)] = part[size_t((y - r.top) * W(r) + (x - r.left))];
}

}  // namespace

std::vector<uint8_t> LibraryArtBlock() {
    const DisplayRect screen{0, 0, 640, 480};
    std::vector<uint8_t> mask(640 * 480, 0);
    auto fill = [&](const DisplayRect& r, uint8_t id) {
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x) mask[size_t(y * 640 + x)] = id;
    };
    for (int i = 0; i < 7; ++i) fill(LibraryTabRect(i), uint8_t(2 + i));
    fill(kLibraryListRect, 1);
    fill(kLibraryReturnRect, 9);

    std::vector<PlacedArt> placed;
    // The backdrop carries every tab and the return button at rest; the
    // selected and pointed-at images are the same buttons in their colours.
    std::vector<uint16_t> backdrop(640 * 480, kLibraryBackdrop);
    for (int i = 0; i < 7; ++i)
        Paste(backdrop, 640, LibraryTabRect(i), Button(LibraryTabRect(i), kLibraryTabAtRest, uint32_t(2 + i)));
    Paste(backdrop, 640, kLibraryReturnRect, Button(kLibraryReturnRect, kLibraryTabAtRest, 9));
    placed.push_back({0, screen, 16, PixelBytes16(backdrop)});
    const DisplayRect frames[2] = {{20, 60, 410, 66}, {420, 60, 630, 66}};
    const int decorations[2] = {2, 28};
    // The rules over the picture and the statistics: a bevelled bar.
    for (int i = 0; i < 2; ++i) {
        std::vector<uint16_t> bar(size_t(W(frames[i])) * size_t(H(frames[i])), 0x4210);
        for (int x = 0; x < W(frames[i]); ++x) {
            bar[size_t(x)] = bar[size_t(W(frames[i]) + x)] = CaptionLighter(0x4210);
            bar[size_t((H(frames[i]) - 1) * W(frames[i]) + x)] = CaptionDarker(0x4210);
        }
        placed.push_back({decorations[i], frames[i], 16, PixelBytes16(bar)});
    }
    // Drawn only when the library is opened from the main menu: the
    // backdrop over the "New Units" tab, which only a career has.
    placed.push_back({42, LibraryTabRect(0), 16, Plain16(LibraryTabRect(0), kLibraryBackdrop)});
    for (int i = 0; i < 7; ++i) {
        placed.push_back({kSelectedTabLabels[i], LibraryTabRect(i), 16,
                          PixelBytes16(Button(LibraryTabRect(i), kLibraryTabSelected, uint32_t(2 + i)))});
        placed.push_back({kPointedTabLabels[i], LibraryTabRect(i), 16,
                          PixelBytes16(Button(LibraryTabRect(i), kLibraryTabPointed, uint32_t(2 + i)))});
    }
    placed.push_back({44, kLibraryReturnRect, 16, PixelBytes16(Button(kLibraryReturnRect, kLibraryTabPointed, 9))});
    placed.push_back({12, kLibraryReturnRect, 16, PixelBytes16(Button(kLibraryReturnRect, kLibraryTabPointed, 9))});
    placed.push_back({kMaskLabel, screen, 8, mask});
    const DisplayRect arrow{0, 0, 16, 16};
    placed.push_back({47, arrow, 16, Arrow(kLibraryArrow)});
    placed.push_back({49, arrow, 16, Arrow(kLibraryArrowPointed)});
    return PlacedArtBlock(placed, kLabelCount);
}

std::vector<uint8_t> LibraryUnitArtBlock(int block, const std::vector<int>& pictures) {
    std::vector<PlacedArt> placed;
    int labels = block == 1 ? kFirstBlockPictures : kFirstBlockPictures + 1;
    for (int n : pictures) {
        const bool mine = block == 1 ? n < kFirstBlockPictures : n >= kFirstBlockPictures;
        if (!mine) continue;
        // The picture's colour inside a bevelled frame.
        const DisplayRect& r = kLibraryPictureRect;
        std::vector<uint16_t> p(size_t(W(r)) * size_t(H(r)), LibraryPictureColour(n));
        for (int y = 0; y < H(r); ++y)
            for (int x = 0; x < W(r); ++x) {
                if (x < 3 || y < 3) p[size_t(y * W(r) + x)] = CaptionLighter(LibraryPictureColour(n));
                if (x >= W(r) - 3 || y >= H(r) - 3) p[size_t(y * W(r) + x)] = CaptionDarker(LibraryPictureColour(n));
            }
        placed.push_back({n, r, 16, PixelBytes16(p)});
        labels = std::max(labels, n + 1);
    }
    return PlacedArtBlock(placed, labels);
}

}  // namespace velmora::test
