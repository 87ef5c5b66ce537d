#include "support/builder_art_writer.h"

#include "support/art_block_writer.h"

namespace velmora::test {

namespace {

constexpr uint16_t kPanelGrey = (6 << 10) | (6 << 5) | 8;
constexpr uint16_t kButtonBlue = (4 << 10) | (8 << 5) | 20;
constexpr uint16_t kHighlight = (28 << 10) | (28 << 5) | 8;
constexpr uint16_t kClassStates[3] = {(4 << 10) | (16 << 5) | 4, (8 << 10) | (26 << 5) | 8, (28 << 10) | (8 << 5) | 4};

int W(const DisplayRect& r) { return r.right - r.left; }
int H(const DisplayRect& r) { return r.bottom - r.top; }

std::vector<uint8_t> Plain16(const DisplayRect& r, uint16_t colour) {
    return PixelBytes16(std::vector<uint16_t>(size_t(W(r)) * size_t(H(r)), colour));
}

// A panel piece with a button-coloured rectangle for every control on it.
std::vector<uint8_t> Panel(const DisplayRect& piece) {
    std::vector<uint16_t> p(size_t(W(piece)) * size_t(H(piece)), kPanelGrey);
    for (const BuilderControlPlace& c : BuilderControlPlaces()) {
        if (c.id == 21) continue;
        for (int32_t y = c.rect.top; y < c.rect.bottom; ++y)
            for (int32_t x = c.rect.left; x < c.rect.right; ++x)
                if (x >= piece.left && x < piece.right && y >= piece.top && y < piece.bottom)
                    p[size_t((y - piece.top) * W(piece) + (x - piece.left))] = kButtonBlue;
    }
    return PixelBytes16(p);
}

std::vector<uint8_t> Mask(const DisplayRect& area, uint8_t ground) {
    std::vector<uint8_t> m(size_t(W(area)) * size_t(H(area)), ground);
    for (const BuilderControlPlace& c : BuilderControlPlaces()) {
        if (c.id == 21) continue;
        for (int32_t y = c.rect.top; y < c.rect.bottom; ++y)
            for (int32_t x = c.rect.left; x < c.rect.right; ++x)
                if (x >= area.left && x < area.right && y >= area.top && y < area.bottom)
                    m[size_t((y - area.top) * W(area) + (x - area.left))] = uint8_t(c.id);
    }
    return m;
}

}  // namespace

const std::vector<BuilderControlPlace>& BuilderControlPlaces() {
    static const std::vector<BuilderControlPlace> places = {
        {6, {10, 10, 70, 52}},      {7, {80, 10, 140, 52}},     {8, {150, 10, 210, 52}},
        {9, {220, 10, 280, 52}},    {10, {290, 10, 350, 52}},   {11, {530, 80, 570, 110}},
        {12, {530, 120, 570, 150}}, {13, {590, 80, 630, 110}},  {16, {590, 120, 630, 150}},
        {14, {525, 300, 555, 330}}, {15, {525, 340, 555, 370}}, {17, {560, 300, 590, 330}},
        {18, {560, 340, 590, 370}}, {19, {595, 300, 625, 330}}, {20, {595, 340, 625, 370}},
        {32, {200, 430, 260, 470}}, {33, {280, 430, 340, 470}}, {21, kBuilderRightMask},
    };
    return places;
}

std::vector<uint8_t> BuilderArtBlock1() {
    std::vector<PlacedArt> placed;
    for (const BuilderControlPlace& c : BuilderControlPlaces()) {
        if (c.id >= 6 && c.id <= 20) placed.push_back({1 + 2 * int(c.id - 6), c.rect, 16, Plain16(c.rect, kHighlight)});
        for (int s = 0; s < 3; ++s) {
            if (c.id == 32) placed.push_back({31 + 2 * s, c.rect, 16, Plain16(c.rect, kClassStates[s])});
            if (c.id == 33) placed.push_back({37 + 2 * s, c.rect, 16, Plain16(c.rect, kClassStates[s])});
        }
    }
    const DisplayRect top{0, 0, 640, 62};
    placed.push_back({43, top, 16, Panel(top)});
    placed.push_back({46, kBuilderLeftMask, 8, Mask(kBuilderLeftMask, 0)});
    placed.push_back({47, kBuilderRightMask, 8, Mask(kBuilderRightMask, 21)});
    return PlacedArtBlock(placed, 48);
}

std::vector<uint8_t> BuilderArtBlock2() {
    std::vector<PlacedArt> placed;
    for (int bar = 0; bar < 6; ++bar)
        for (int frame = 0; frame < 10; ++frame) {
            const DisplayRect r{10, 80 + bar * 55, 118, 120 + bar * 55};
            const uint16_t shade = uint16_t(((4 + 2 * frame) << 10) | ((10 + bar * 3) << 5) | 6);
            placed.push_back({bar * 10 + frame, r, 16, Plain16(r, shade)});
        }
    for (int frame = 0; frame < 10; ++frame) {
        const DisplayRect r{540, 8, 636, 40};
        placed.push_back({60 + frame, r, 16, Plain16(r, uint16_t((20 << 10) | ((frame * 3) << 5) | 20))});
    }
    const DisplayRect right{520, 62, 640, 420}, left{0, 62, 128, 420}, bottom{0, 420, 640, 480};
    placed.push_back({70, right, 16, Panel(right)});
    placed.push_back({71, left, 16, Panel(left)});
    placed.push_back({72, bottom, 16, Panel(bottom)});
    return PlacedArtBlock(placed, 73);
}

}  // namespace velmora::test
