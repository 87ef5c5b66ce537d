#include "support/library_art_writer.h"

#include "support/art_block_writer.h"

namespace velmora::test {

namespace {
constexpr int kMaskLabel = 45;
}  // namespace

std::vector<uint8_t> LibraryArtBlock() {
    std::vector<uint8_t> mask(640 * 480, 0);
    auto fill = [&](const DisplayRect& r, uint8_t id) {
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x) mask[size_t(y * 640 + x)] = id;
    };
    for (int i = 0; i < 7; ++i) fill(LibraryTabRect(i), uint8_t(2 + i));
    fill(kLibraryListRect, 1);
    fill(kLibraryReturnRect, 9);
    ArtBlockWriter w;
    for (int label = 0; label < kMaskLabel; ++label) w.AddHeaderOnly("pad");
    w.AddSharedImage("mask", kMaskLabel + 1, 640, 480, 8, 4, 0, 0);
    w.AddImage("art", 640, 480, 8, 4, mask);
    return w.Bytes();
}

}  // namespace velmora::test
