#include "support/builder_art_writer.h"

#include "support/art_block_writer.h"
#include "support/button_captions.h"
#include "support/pixel_caption.h"

namespace velmora::test {

namespace {

constexpr uint16_t kPanelGrey = (6 << 10) | (6 << 5) | 8;
constexpr uint16_t kPanelRim = (11 << 10) | (11 << 5) | 14;
constexpr uint16_t kButtonBlue = (4 << 10) | (8 << 5) | 20;
constexpr uint16_t kHighlight = (28 << 10) | (28 << 5) | 8;
// The class buttons at rest, lit and pressed. A caption is white on a dark
// face and dark on a light one (CaptionedButton): the lit face is light
// enough for the dark caption, the pressed red dark enough for the white,
// both at 4.5:1 or more.
constexpr uint16_t kClassStates[3] = {(4 << 10) | (16 << 5) | 4, (10 << 10) | (30 << 5) | 10, (22 << 10) | (5 << 5) | 4};
constexpr uint16_t kDark = 0x0421;
constexpr uint16_t kHeadingInk = (24 << 10) | (24 << 5) | 26;

int W(const DisplayRect& r) { return r.right - r.left; }
int H(const DisplayRect& r) { return r.bottom - r.top; }

std::vector<uint8_t> Plain16(const DisplayRect& r, uint16_t colour) {
    return PixelBytes16(std::vector<uint16_t>(size_t(W(r)) * size_t(H(r)), colour));
}

std::vector<uint16_t> Button(const DisplayRect& r, uint16_t face, uint32_t control) {
    return CaptionedButton(W(r), H(r), face, CaptionOf(BuilderButtonCaptions(), control));
}

std::vector<uint8_t> Button16(const DisplayRect& r, uint16_t face, uint32_t control) {
    return PixelBytes16(Button(r, face, control));
}

// A bar of the panel's gauges: the colour, lit along its top, with a
// darker tick every tenth of its length.
std::vector<uint8_t> Gauge(const DisplayRect& r, uint16_t colour) {
    const int w = W(r), h = H(r);
    std::vector<uint16_t> p(size_t(w) * size_t(h), colour);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (y < 3) p[size_t(y * w + x)] = CaptionLighter(colour);
            else if (y >= h - 3 || (x % (w / 10) == 0 && y > h / 2)) p[size_t(y * w + x)] = CaptionDarker(colour);
        }
    return PixelBytes16(p);
}

// A panel piece: the panel's grey inside a lighter rim, every control on
// it as its button at rest, and the headings that fall on it.
std::vector<uint8_t> Panel(const DisplayRect& piece) {
    const int w = W(piece), h = H(piece);
    std::vector<uint16_t> p(size_t(w) * size_t(h), kPanelGrey);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < 1 || y < 1 || x >= w - 1 || y >= h - 1) p[size_t(y * w + x)] = kPanelRim;
    for (const BuilderControlPlace& c : BuilderControlPlaces()) {
        if (c.id == 21 || c.id == 32 || c.id == 33) continue;
        const std::vector<uint16_t> b = Button(c.rect, kButtonBlue, c.id);
        for (int32_t y = c.rect.top; y < c.rect.bottom; ++y)
            for (int32_t x = c.rect.left; x < c.rect.right; ++x)
                if (x >= piece.left && x < piece.right && y >= piece.top && y < piece.bottom)
                    p[size_t((y - piece.top) * w + (x - piece.left))] =
                        b[size_t((y - c.rect.top) * W(c.rect) + (x - c.rect.left))];
    }
    for (const PanelHeading& t : BuilderPanelHeadings())
        DrawPixelText(p, w, t.centreX - PixelTextWidth(t.text, kCaptionScale) / 2 - piece.left, t.top - piece.top,
                      t.text, kCaptionScale, kHeadingInk, kDark);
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
        // The share buttons above and below the columns where the panel
        // writes the shares and the starting amounts.
        {14, {525, 250, 555, 280}}, {15, {525, 392, 555, 416}}, {17, {560, 250, 590, 280}},
        {18, {560, 392, 590, 416}}, {19, {595, 250, 625, 280}}, {20, {595, 392, 625, 416}},
        // The class buttons at the bottom panel's sides, clear of the class
        // and fortress names in its middle.
        {32, {440, 430, 500, 470}}, {33, {140, 430, 200, 470}}, {21, kBuilderRightMask},
    };
    return places;
}

void BuilderControlCentre(uint32_t id, int32_t* x, int32_t* y) {
    for (const BuilderControlPlace& c : BuilderControlPlaces())
        if (c.id == id) *x = (c.rect.left + c.rect.right) / 2, *y = (c.rect.top + c.rect.bottom) / 2;
}

std::vector<uint8_t> BuilderArtBlock1() {
    std::vector<PlacedArt> placed;
    for (const BuilderControlPlace& c : BuilderControlPlaces()) {
        if (c.id >= 6 && c.id <= 20) placed.push_back({1 + 2 * int(c.id - 6), c.rect, 16, Button16(c.rect, kHighlight, c.id)});
        for (int s = 0; s < 3; ++s) {
            if (c.id == 32) placed.push_back({31 + 2 * s, c.rect, 16, Button16(c.rect, kClassStates[s], c.id)});
            if (c.id == 33) placed.push_back({37 + 2 * s, c.rect, 16, Button16(c.rect, kClassStates[s], c.id)});
        }
    }
    const DisplayRect top{0, 0, 640, 62};
    placed.push_back({43, top, 16, Panel(top)});
    placed.push_back({46, kBuilderLeftMask, 8, Mask(kBuilderLeftMask, 0)});
    placed.push_back({47, kBuilderRightMask, 8, Mask(kBuilderRightMask, 21)});
    return PlacedArtBlock(placed, 48);
}

DisplayRect BuilderBarRect(int bar) {
    const int32_t left = kBuilderBarStrip.left + 7 + bar * kBuilderBarPitch;
    return {left, 4, left + 14, 4 + kBuilderBarHeight};
}

std::vector<uint8_t> BuilderArtBlock2() {
    std::vector<PlacedArt> placed;
    for (int bar = 0; bar < 6; ++bar)
        for (int frame = 0; frame < 10; ++frame) {
            const DisplayRect r = BuilderBarRect(bar);
            const uint16_t shade = uint16_t(((4 + 2 * frame) << 10) | ((10 + bar * 3) << 5) | 6);
            placed.push_back({bar * 10 + frame, r, 16, Gauge(r, shade)});
        }
    // The point counter's frames turn from plum to moss; the panel writes
    // the points over them in white, so every frame stays dark (6:1 or
    // more).
    for (int frame = 0; frame < 10; ++frame) {
        const DisplayRect r{540, 8, 636, 40};
        placed.push_back({60 + frame, r, 16, Plain16(r, uint16_t((10 << 10) | ((3 + frame) << 5) | 12))});
    }
    // The left column below the top strip is the building list's: no piece
    // lies there. Piece 71 is the bars' strip in the top panel.
    const DisplayRect right{520, 62, 640, 420}, bottom{kBuilderTreeColumnWidth, kBuilderBottomPanelTop, 640, 480};
    placed.push_back({70, right, 16, Panel(right)});
    placed.push_back({71, kBuilderBarStrip, 16, Panel(kBuilderBarStrip)});
    placed.push_back({72, bottom, 16, Panel(bottom)});
    return PlacedArtBlock(placed, 73);
}

}  // namespace velmora::test
