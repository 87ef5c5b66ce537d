#include "support/file_art_fixture.h"

#include "support/art_block_writer.h"

namespace velmora::test {
namespace {

constexpr uint16_t kKey555 = 0x03E0;

std::vector<uint16_t> Plain(int w, int h, uint16_t colour) { return std::vector<uint16_t>(size_t(w) * size_t(h), colour); }

std::vector<uint16_t> Box(int w, int h) {
    std::vector<uint16_t> p = Plain(w, h, kFileArtBoxFill);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (x < 3 || y < 3 || x >= w - 3 || y >= h - 3) p[size_t(y * w + x)] = kFileArtBoxEdge;
            if (x < 3 && y < 3) p[size_t(y * w + x)] = kKey555;
        }
    return p;
}

uint16_t Dimmer(uint16_t c) { return uint16_t((c >> 1) & 0x3DEF); }

int W(const DisplayRect& r) { return r.right - r.left; }
int H(const DisplayRect& r) { return r.bottom - r.top; }

}  // namespace

std::vector<uint8_t> FileArtBlock(const FileArtPlaces& places) {
    struct Owner {
        DisplayRect place;
        std::vector<uint16_t> pixels;
    };
    const Owner owners[] = {
        {places.box, Box(W(places.box), H(places.box))},
        {places.button, Plain(W(places.button), H(places.button), kFileArtButton)},
        {places.yes, Plain(W(places.yes), H(places.yes), kFileArtYes)},
        {places.yes, Plain(W(places.yes), H(places.yes), Dimmer(kFileArtYes))},
        {places.no, Plain(W(places.no), H(places.no), kFileArtNo)},
        {places.no, Plain(W(places.no), H(places.no), Dimmer(kFileArtNo))},
    };
    constexpr int kFirstOwner = 38;
    // label -> owner
    int ownerOf[kFirstOwner];
    for (int& o : ownerOf) o = -1;
    ownerOf[0] = 0, ownerOf[27] = 0, ownerOf[29] = 1, ownerOf[37] = 2, ownerOf[35] = 3, ownerOf[33] = 4,
    ownerOf[31] = 5;
    ArtBlockWriter w;
    for (int label = 0; label < kFirstOwner; ++label) {
        const int o = ownerOf[label];
        if (o < 0) {
            w.AddHeaderOnly("pad");
            continue;
        }
        const Owner& owner = owners[o];
        w.AddSharedImage("placed", uint32_t(kFirstOwner + o), W(owner.place), H(owner.place), 16, 4,
                         uint16_t(owner.place.left), uint16_t(owner.place.top));
    }
    for (const Owner& owner : owners)
        w.AddImage("art", W(owner.place), H(owner.place), 16, 4, PixelBytes16(owner.pixels));
    return w.Bytes();
}

}  // namespace velmora::test
