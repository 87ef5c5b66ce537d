#include "support/library_art_writer.h"

#include <algorithm>

#include "support/art_block_writer.h"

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
    placed.push_back({0, screen, 16, Plain16(screen, kLibraryBackdrop)});
    const DisplayRect frames[3] = {{20, 60, 410, 66}, {420, 60, 630, 66}, {20, 420, 630, 426}};
    const int decorations[3] = {2, 28, 42};
    for (int i = 0; i < 3; ++i) placed.push_back({decorations[i], frames[i], 16, Plain16(frames[i], 0x4210)});
    for (int i = 0; i < 7; ++i) {
        placed.push_back({kSelectedTabLabels[i], LibraryTabRect(i), 16, Plain16(LibraryTabRect(i), kLibraryTabSelected)});
        placed.push_back({kPointedTabLabels[i], LibraryTabRect(i), 16, Plain16(LibraryTabRect(i), kLibraryTabPointed)});
    }
    placed.push_back({44, kLibraryReturnRect, 16, Plain16(kLibraryReturnRect, kLibraryTabPointed)});
    placed.push_back({12, kLibraryReturnRect, 16, Plain16(kLibraryReturnRect, kLibraryTabPointed)});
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
        placed.push_back({n, kLibraryPictureRect, 16, Plain16(kLibraryPictureRect, LibraryPictureColour(n))});
        labels = std::max(labels, n + 1);
    }
    return PlacedArtBlock(placed, labels);
}

}  // namespace velmora::test
