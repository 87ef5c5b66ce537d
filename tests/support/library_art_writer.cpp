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

// A unit's picture: the unit, a dome with its gun in the kind's colour, on
// a hex of the fortress's deck, against a sky of the kind's colour fading
// to the horizon, in a bevelled frame.
std::vector<uint16_t> UnitPicture(uint16_t colour) {
    const DisplayRect& r = kLibraryPictureRect;
    const int w = W(r), h = H(r);
    std::vector<uint16_t> p(size_t(w) * size_t(h));
    auto at = [&](int x, int y) -> uint16_t& { return p[size_t(y * w + x)]; };
    const uint16_t sky = CaptionDarker(colour), haze = colour;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) at(x, y) = y < h / 3 ? sky : haze;
    // The deck: a flattened hexagon, its top face lit and its rim in shade.
    const int cx = w / 2, deckTop = h - 48, deckHalf = 70;
    for (int y = deckTop; y < deckTop + 30 && y < h - 3; ++y) {
        const int dy = y - deckTop;
        const int half = dy < 10 ? deckHalf - 20 + dy * 2 : dy < 20 ? deckHalf : deckHalf - (dy - 20) * 2;
        for (int x = cx - half; x <= cx + half; ++x)
            if (x >= 0 && x < w) at(x, y) = dy < 20 ? uint16_t(0x6B6D) : uint16_t(0x39E7);
    }
    // The unit: a base block, a dome over it and the gun reaching up right.
    const uint16_t body = CaptionLighter(colour), shade = CaptionDarker(CaptionDarker(colour));
    for (int y = deckTop - 6; y < deckTop + 8; ++y)
        for (int x = cx - 30; x <= cx + 30; ++x) at(x, y) = x > cx + 18 ? shade : body;
    const int domeY = deckTop - 6;
    for (int y = domeY - 34; y <= domeY; ++y)
        for (int x = cx - 32; x <= cx + 32; ++x) {
            const double dx = (x - cx) / 32.0, dy = (y - domeY) / 34.0;
            if (dx * dx + dy * dy <= 1.0) at(x, y) = dx > 0.55 ? shade : body;
        }
    for (int k = 0; k < 46; ++k)
        for (int t = -3; t <= 3; ++t) {
            const int x = cx + 20 + k, y = domeY - 22 - k / 2 + t;
            if (x < w - 3 && y >= 3) at(x, y) = t > 1 ? shade : uint16_t(0x4208);
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (x < 3 || y < 3) at(x, y) = CaptionLighter(colour);
            if (x >= w - 3 || y >= h - 3) at(x, y) = CaptionDarker(colour);
        }
    return p;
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

std::vector<uint8_t> LibraryUnitArtBlock(int block, const std::vector<LibraryPictureArt>& pictures) {
    std::vector<PlacedArt> placed;
    int labels = block == 1 ? kFirstBlockPictures : kFirstBlockPictures + 1;
    const size_t size = size_t(W(kLibraryPictureRect)) * size_t(H(kLibraryPictureRect));
    for (const LibraryPictureArt& p : pictures) {
        const bool mine = block == 1 ? p.label < kFirstBlockPictures : p.label >= kFirstBlockPictures;
        if (!mine || p.label < 0 || p.pixels.size() != size) continue;
        placed.push_back({p.label, kLibraryPictureRect, 16, PixelBytes16(p.pixels)});
        labels = std::max(labels, p.label + 1);
    }
    return PlacedArtBlock(placed, labels);
}

std::vector<uint8_t> LibraryUnitArtBlock(int block, const std::vector<int>& pictures) {
    std::vector<LibraryPictureArt> drawn;
    for (int n : pictures) drawn.push_back({n, UnitPicture(LibraryPictureColour(n))});
    return LibraryUnitArtBlock(block, drawn);
}

}  // namespace velmora::test
