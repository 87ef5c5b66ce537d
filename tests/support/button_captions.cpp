#include "support/button_captions.h"

#include "support/pixel_caption.h"

namespace velmora::test {

namespace {

// The words follow the controls' tooltips, shortened to fit.
constexpr ButtonCaption kBuilder[] = {
    {6, {"MAIN", "MENU"}},  {7, {"TEST", "DRIVE"}}, {8, {"LOAD", ""}},   {9, {"SAVE", ""}},
    {10, {"DELETE", ""}},   {11, {"UP", ""}},       {12, {"DOWN", ""}},  {13, {"UP", ""}},
    {16, {"DOWN", ""}},     {14, {"MORE", ""}},     {15, {"LESS", ""}},  {17, {"MORE", ""}},
    {18, {"LESS", ""}},     {19, {"MORE", ""}},     {20, {"LESS", ""}},  {32, {"CLASS", "UP"}},
    {33, {"CLASS", "DOWN"}},
};

// Over the tech and command buttons, and over the crystal, rock and ore
// columns (below the tech and command levels, above the share buttons);
// in the top strip, under each of the six bars (which fill upwards):
// points, tech level, command, crystal, rock and ore shares.
constexpr PanelHeading kBuilderHeadings[] = {
    {550, 68, "TECH"},  {610, 68, "COMMAND"}, {541, 240, "CRYSTAL"}, {578, 240, "ROCK"}, {610, 240, "ORE"},
    {370, 48, "PTS"},   {399, 48, "TECH"},    {428, 48, "CMD"},      {457, 48, "CRY"},   {486, 48, "ROCK"},
    {515, 48, "ORE"},
};

// The tabs carry the categories' shown names on two lines, word for word.
constexpr ButtonCaption kLibrary[] = {
    {2, {"NEW", "UNITS"}},      {3, {"ALL", "UNITS"}},    {4, {"ATTACK", "UNITS"}}, {5, {"DEFENSE", "UNITS"}},
    {6, {"ENERGY", "UNITS"}},   {7, {"MOVEMENT", "UNITS"}}, {8, {"VUVEZIDUZI", "UNITS"}},  {9, {"RETURN", ""}},
};

}  // namespace

std::span<const ButtonCaption> BuilderButtonCaptions() { return kBuilder; }
std::span<const PanelHeading> BuilderPanelHeadings() { return kBuilderHeadings; }
std::span<const ButtonCaption> LibraryButtonCaptions() { return kLibrary; }

const ButtonCaption* CaptionOf(std::span<const ButtonCaption> table, uint32_t control) {
    for (const ButtonCaption& c : table)
        if (c.control == control) return &c;
    return nullptr;
}

void DrawButtonCaption(std::vector<uint16_t>& picture, int width, int height, const ButtonCaption& caption,
                       uint16_t ink, uint16_t shadow) {
    const bool two = caption.lines[1] && caption.lines[1][0];
    const int block = two ? 2 * kCaptionLineHeight * kCaptionScale + kCaptionLineGap : kCaptionLineHeight * kCaptionScale;
    int y = (height - block) / 2;
    for (int l = 0; l < (two ? 2 : 1); ++l) {
        const std::string text = caption.lines[l];
        DrawPixelText(picture, width, (width - PixelTextWidth(text, kCaptionScale)) / 2, y, text, kCaptionScale, ink,
                      shadow);
        y += kCaptionLineHeight * kCaptionScale + kCaptionLineGap;
    }
}

uint16_t CaptionLighter(uint16_t c) {
    const int r = (c >> 10) & 31, g = (c >> 5) & 31, b = c & 31;
    return uint16_t(((r + 31) / 2) << 10 | ((g + 31) / 2) << 5 | ((b + 31) / 2));
}

uint16_t CaptionDarker(uint16_t c) { return uint16_t((c >> 1) & 0x3DEF); }

std::vector<uint16_t> CaptionedButton(int w, int h, uint16_t face, const ButtonCaption* caption) {
    constexpr uint16_t kLight = 0x7FFF, kDark = 0x0421;
    std::vector<uint16_t> p(size_t(w) * size_t(h), face);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (x < kCaptionBevel || y < kCaptionBevel) p[size_t(y * w + x)] = CaptionLighter(face);
            if (x >= w - kCaptionBevel || y >= h - kCaptionBevel) p[size_t(y * w + x)] = CaptionDarker(face);
        }
    const bool lightFace = ((face >> 10) & 31) + ((face >> 5) & 31) + (face & 31) > 48;
    if (caption)
        DrawButtonCaption(p, w, h, *caption, lightFace ? kDark : kLight, lightFace ? CaptionLighter(face) : kDark);
    return p;
}

}  // namespace velmora::test
