#include "support/gui_sheet_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gameui/gui_layout.h"
#include "gameui/gui_layout_data.h"
#include "gameui/text/bitmap_font.h"
#include "host/base/pixel_font.h"
#include "image/lbm_file.h"

namespace velmora::test {

namespace {

// The interface block.
constexpr uint8_t kInk = 224, kPanelDark = 225, kPanelMid = 226, kPanelLight = 227, kHighlight = 228,
                  kWhite = 229, kRed = 230, kDarkRed = 231, kGreen = 232, kDarkGreen = 233, kBlue = 234,
                  kDarkBlue = 235, kYellow = 236, kDarkYellow = 237, kOrange = 238, kCyan = 239, kBlack = 252,
                  kPurple = 253, kGrey = 255;

constexpr uint8_t kBlockColours[32][3] = {
    {16, 16, 16},   {40, 44, 56},    {72, 78, 96},    {112, 120, 140}, {176, 184, 200}, {255, 255, 255},
    {210, 40, 40},  {110, 20, 20},   {50, 190, 70},   {20, 90, 35},    {60, 110, 230},  {25, 45, 120},
    {245, 225, 60}, {120, 110, 25},  {245, 150, 40},  {70, 210, 225},  {40, 60, 90},    {56, 72, 100},
    {72, 84, 110},  {88, 96, 120},   {104, 108, 130}, {120, 120, 140}, {136, 132, 150}, {152, 144, 160},
    {168, 156, 170}, {184, 168, 180}, {200, 180, 190}, {216, 192, 200}, {0, 0, 0},     {128, 0, 128},
    {200, 200, 60}, {90, 90, 90},
};

// The palette entries the message lines are drawn in: the four players'
// from 16, the interface's by colour kind from 32 (kinds 4..15 are used).
constexpr int kPlayerTextFirst = 16, kInterfaceTextFirst = 32, kGameWordsKind = 6;

// Glyphs of the codes 32..127 on a 3 x 5 grid: five rows of three bits
// (left bit 4), as octal digits.
constexpr const char* kGlyphs[96] = {
    "00000", "22202", "55000", "57575", "36236", "51245", "25253", "22000", "12221", "42224", "05250", "02720",
    "00024", "00700", "00002", "11244", "75557", "26227", "71747", "71317", "55711", "74717", "74757", "71122",
    "75757", "75717", "02020", "02024", "12421", "07070", "42124", "71302", "25743", "25755", "65656", "34443",
    "65556", "74647", "74644", "34553", "55755", "72227", "11152", "55655", "44447", "57755", "65555", "25552",
    "65644", "25563", "65655", "34216", "72222", "55557", "55552", "55775", "55255", "55222", "71247", "32223",
    "44211", "62226", "25000", "00007", "42000", "03553", "46556", "03443", "13553", "02563", "12722", "03536",
    "46555", "20222", "10152", "45655", "62227", "07755", "06555", "02552", "06564", "03531", "03444", "03616",
    "27221", "05553", "05552", "05577", "05225", "05536", "07127", "32623", "22222", "62326", "03600", "77777",
};

bool GlyphBit(int code, int column, int row) {
    const int bits = kGlyphs[code - 32][row] - '0';
    return (bits >> (2 - column)) & 1;
}

// The used columns of a glyph (a space: two blank columns).
void GlyphColumns(int code, int& first, int& width) {
    int lo = 3, hi = -1;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 5; ++r)
            if (GlyphBit(code, c, r)) lo = std::min(lo, c), hi = std::max(hi, c);
    if (hi < 0) {
        first = 0;
        width = 2;
        return;
    }
    first = lo;
    width = hi - lo + 1;
}

// A glyph as a font row of the sheet carries it: rows of '#' (ink) and
// '.', all as wide as the glyph, as many as the font is high.
using GlyphRows = std::vector<std::string>;

// The small glyphs, each pixel scale x scale: the used columns of the 3 x 5
// grid (a space two blank columns).
GlyphRows SmallGlyph(int code, int scale) {
    int first = 0, used = 0;
    GlyphColumns(code, first, used);
    GlyphRows rows(size_t(5 * scale), std::string(size_t(used * scale), '.'));
    for (int gy = 0; gy < 5 * scale; ++gy)
        for (int gx = 0; gx < used * scale; ++gx)
            if (GlyphBit(code, first + gx / scale, gy / scale)) rows[size_t(gy)][size_t(gx)] = '#';
    return rows;
}
GlyphRows SmallGlyph1(int code) { return SmallGlyph(code, 1); }
GlyphRows SmallGlyph2(int code) { return SmallGlyph(code, 2); }

// The lines' font is eight rows high, as many as a font row of the sheet
// leaves below its marker row (the next marker row lies ten below): the
// glyphs' seven and, as in the small fonts, a blank row under them. The
// lines of a box stand one font height apart and the box's frame runs
// along that last row, as the ring's lines stand a line height apart with
// a rim round their strokes: nothing of a glyph may reach it.
constexpr int kLineFontRows = 8;

// The small letters whose tails the program's font hangs two rows under
// the base line, drawn with their tails in the seven rows: bowl and branch
// on the small letters' middle rows, the tail turning on the base line.
struct ShortTail {
    char code;
    const char* rows[kPixelGlyphBaseRows];
};
constexpr ShortTail kShortTails[] = {
    {'g', {".....", ".....", ".####", "#...#", ".####", "....#", ".###."}},
    {'j', {"...#", "....", "..##", "...#", "...#", "#..#", ".##."}},
    {'p', {".....", ".....", "####.", "#...#", "####.", "#....", "#...."}},
    {'q', {".....", ".....", ".####", "#...#", ".####", "....#", "....#"}},
    {'y', {".....", ".....", "#...#", "#...#", ".####", "....#", ".###."}},
};

// The lines over the view and the chat: the program's own pixel font,
// capitals and figures seven rows high with strokes one pixel wide and
// their counters open (the small letters with the short tails above); a
// space three columns, code 127 (no character of any text) a block.
GlyphRows LineGlyph(int code) {
    GlyphRows rows;
    for (const ShortTail& t : kShortTails)
        if (t.code == code) rows.assign(std::begin(t.rows), std::end(t.rows));
    if (rows.empty()) {
        if (code == ' ') return GlyphRows(kPixelGlyphBaseRows, "...");
        const PixelFontGlyph* g = FindPixelGlyph(uint8_t(code));
        if (!g) return GlyphRows(kPixelGlyphBaseRows, "#####");
        for (int r = 0; r < g->RowCount(); ++r) rows.emplace_back(g->rows[r]);
    }
    return rows;
}

// Font 0: the small glyphs; font 1 (the lines over the view and the chat
// box): the pixel font; font 2: the small glyphs twice the size.
struct FontStyle {
    int height;
    int cell;  // the glyphs' spacing along the row, wider than the widest
    GlyphRows (*glyph)(int code);
};
constexpr FontStyle kFontStyles[3] = {{5, 5, SmallGlyph1}, {kLineFontRows, 7, LineGlyph}, {10, 8, SmallGlyph2}};

void DrawFonts(GuiArtImage& sheet) {
    for (int f = 0; f < kGuiFontCount; ++f) {
        const FontStyle& style = kFontStyles[f];
        for (int range = 0; range < 3; ++range) {
            const int y = kFontMarkerRows[f][range];
            for (int row = 0; row < style.height; ++row) sheet.At(0, y + 2 + row) = kWhite;
            for (int k = 0; k < 32; ++k) {
                const GlyphRows rows = style.glyph(32 + 32 * range + k);
                const int x = 2 + k * style.cell;
                for (size_t i = 0; i < rows[0].size(); ++i) sheet.At(x + int(i), y) = kHighlight;
                for (size_t gy = 0; gy < rows.size() && int(gy) < style.height; ++gy)
                    for (size_t gx = 0; gx < rows[gy].size(); ++gx)
                        if (rows[gy][gx] == '#') sheet.At(x + int(gx), y + 2 + int(gy)) = kWhite;
            }
        }
    }
}

void DrawSwatches(GuiArtImage& sheet, int32_t x0, int32_t y0) {
    for (int i = 0; i < 14; ++i) sheet.At(x0 + i, y0) = kGuiArtColours[i];
    for (int i = 0; i < 16; ++i) sheet.At(x0 + i, y0 + 1) = kGuiArtColours[14 + i];
    for (int i = 0; i < 8; ++i) sheet.At(x0 + i, y0 + 2) = kGuiArtColours[30 + i];
    // Ramp k's four sets of six: the first and third down column 2k, the
    // second and fourth down column 2k + 1.
    for (int k = 0; k < 12; ++k)
        for (int i = 0; i < 6; ++i) {
            sheet.At(x0 + 2 * k, y0 + 6 + i) = kGuiArtRamps[k][i];
            sheet.At(x0 + 2 * k + 1, y0 + 6 + i) = kGuiArtRamps[k][6 + i];
            sheet.At(x0 + 2 * k, y0 + 12 + i) = kGuiArtRamps[k][12 + i];
            sheet.At(x0 + 2 * k + 1, y0 + 12 + i) = kGuiArtRamps[k][18 + i];
        }
}

// A picture in its own coordinates: (u, v) in [0, 1) over the rectangle.
using Picture = uint8_t (*)(int index, float u, float v);

void Paint(GuiArtImage& sheet, const GuiSprite& s, int index, Picture picture) {
    for (int32_t y = 0; y < s.height; ++y)
        for (int32_t x = 0; x < s.width; ++x) {
            const float u = (float(x) + 0.5f) / float(s.width), v = (float(y) + 0.5f) / float(s.height);
            sheet.At(s.sheetX + x, s.sheetY + y) = picture(index, u, v);
        }
}

// The tree's row pictures (main records 0..7) are drawn through a remap
// table, so their pixels are the table's entries, not palette colours:
// the two icons and the two expander boxes read entries 1..3 (rim, body,
// light), the four connector stubs entries 1..4 (a bar to the row with its
// shadow, the corner joint lit).
uint8_t RemapPicture(int index, float u, float v) {
    if (index < 4) {
        const float d = std::fabs(u - 0.5f) + std::fabs(v - 0.5f);
        if (d > 0.5f) return 0;
        if (d > 0.38f) return 1;
        if (index >= 2 && std::fabs(v - 0.5f) < 0.08f && std::fabs(u - 0.5f) < 0.3f) return 3;  // the minus
        if (index == 2 && std::fabs(u - 0.5f) < 0.08f && std::fabs(v - 0.5f) < 0.3f) return 3;  // the plus
        return (u < 0.45f && v < 0.45f) ? 3 : 2;
    }
    if (v > 0.4f && v < 0.6f) return u < 0.3f ? 4 : 2;
    if (v >= 0.6f && v < 0.75f && u > 0.2f) return 1;
    return 0;
}

// The marks of the tree's objects in the 3D view (tree records 0..54): a
// repair cross, and corner brackets, white L shapes whose corner is the
// hot spot's.
uint8_t RepairMark(int, float u, float v) {
    const bool bar = (std::fabs(u - 0.5f) < 0.15f || std::fabs(v - 0.5f) < 0.15f) && u > 0.1f && u < 0.9f &&
                     v > 0.1f && v < 0.9f;
    return bar ? kOrange : 0;
}
uint8_t CornerBracket(int index, float u, float v) {
    const int corner = (index - 3) % 4;
    const float x = corner & 1 ? 1.0f - u : u, y = corner & 2 ? 1.0f - v : v;
    const float thick = index >= 31 ? 0.2f : 0.26f;
    return (x < thick || y < thick) ? kWhite : 0;
}

uint8_t RadarFace(int, float u, float v) {
    const float d = std::hypot(u - 0.5f, v - 0.5f);
    if (d > 0.5f) return 0;
    if (d > 0.46f) return kHighlight;
    const bool grid = std::fmod(u * 8.0f, 1.0f) < 0.08f || std::fmod(v * 8.0f, 1.0f) < 0.08f;
    return grid ? kPanelLight : kPanelMid;
}

// Radar markers (main records 96..117), 8 x 8, the odd record of each pair
// the highlighted one (a white rim): fortresses as hexes (96, 97 friendly,
// blue; 98, 99 enemy, red), jump gates as orange rings (100, 101),
// structures as grey blocks (102, 103), objects as dots (104, 105
// friendly, green; 106, 107 enemy, orange; 108 an object a seeing
// fortress shows, yellow) and the nav point as a flag (116 not visited,
// yellow; 117 visited, green).
uint8_t RadarMarker(int index, float u, float v) {
    const int px = int(u * 8.0f), py = int(v * 8.0f);
    const float dx = u - 0.5f, dy = v - 0.5f, r = std::hypot(dx, dy);
    const bool lit = index % 2 == 1 && index < 108;
    if (index <= 99) {
        // A hexagon with flat top and bottom.
        const float inside = std::fabs(dy) <= 0.4f && std::fabs(dx) + 0.5f * std::fabs(dy) <= 0.45f ? 1.0f : 0.0f;
        if (inside == 0.0f) return 0;
        const bool rim = std::fabs(dy) > 0.28f || std::fabs(dx) + 0.5f * std::fabs(dy) > 0.32f;
        if (rim) return lit ? kWhite : (index <= 97 ? kCyan : kOrange);
        return index <= 97 ? kBlue : kRed;
    }
    if (index <= 101) {
        if (r > 0.5f || r < 0.22f) return 0;
        return r > 0.4f && lit ? kWhite : kOrange;
    }
    if (index <= 103) {
        if (px < 1 || px > 6 || py < 2 || py > 6) return 0;
        if (px == 1 || px == 6 || py == 2 || py == 6) return lit ? kWhite : kPanelLight;
        return kGrey;
    }
    if (index <= 108) {
        if (r > 0.38f) return 0;
        if (r > 0.26f) return lit ? kWhite : kInk;
        return index == 108 ? kYellow : index <= 105 ? kGreen : kOrange;
    }
    if (index >= 116) {
        // A flag on a pole.
        if (px == 1 && py >= 0) return kWhite;
        if (px >= 2 && px <= 6 && py >= 0 && py <= 3 && px - 2 <= 4 - std::abs(py * 2 - 3))
            return index == 117 ? kGreen : kYellow;
        return 0;
    }
    return r > 0.25f ? 0 : kGrey;
}

// World markers (tree records 60..77): the nav marker rings (60 visited,
// 61 not) and the slot letters A..H (62.. visited, 70.. not), each letter
// in a box of the marker's colour: green when visited, yellow when not.
uint8_t WorldMarker(int index, float u, float v) {
    if (index < 62) {
        const float d = std::hypot(u - 0.5f, v - 0.5f);
        return d > 0.5f || d < 0.3f ? 0 : (index == 60 ? kGreen : kYellow);
    }
    const uint8_t colour = index < 70 ? kGreen : kYellow;
    const int px = int(u * 8.0f), py = int(v * 8.0f);
    if (px == 0 || py == 0 || px == 7 || py == 7) return colour;
    const int letter = 'A' + (index - 62) % 8, gx = px - 2, gy = py - 1;
    if (gx >= 0 && gx < 3 && gy >= 0 && gy < 5 && GlyphBit(letter, gx, gy)) return kWhite;
    return kInk;
}

// A scroll arrow (main records 8..11): up, up pressed, down, down
// pressed; a pressed arrow on a lit face.
uint8_t ScrollArrow(int index, float u, float v) {
    const bool down = index >= 10, pressed = index % 2 == 1;
    if (u < 0.08f || v < 0.08f) return pressed ? kInk : kHighlight;
    if (u > 0.92f || v > 0.92f) return pressed ? kHighlight : kInk;
    const float along = down ? v : 1.0f - v;
    if (along > 0.25f && along < 0.75f && std::fabs(u - 0.5f) < (along - 0.25f) * 0.7f) return kWhite;
    return pressed ? kPanelLight : kPanelMid;
}

// The radar's opening (main records 231..237, one a redraw): the face
// behind an iris of eight dark blades that opens from the centre, a green
// ring on its edge and the sweep line turning a step each frame, so that
// the last frame is the whole face.
uint8_t RadarOpening(int index, float u, float v) {
    const uint8_t face = RadarFace(index, u, v);
    if (face == 0) return 0;
    const float px = u - 0.5f, py = v - 0.5f, d = std::hypot(px, py);
    if (d > 0.46f) return face;  // the rim
    const int frame = index - 231;
    const float open = 0.46f * float(frame + 1) / 7.0f;
    if (std::fabs(d - open) < 0.025f) return kGreen;
    if (d > open) {
        // A blade's edge: eight spokes, bent with the radius like an iris.
        const float turn = std::atan2(py, px) + d * 2.5f;
        return std::fabs(std::sin(turn * 4.0f)) < 0.12f ? kInk : kPanelDark;
    }
    const float a = float(frame) * 3.1415927f / 3.5f;
    const float along = px * std::sin(a) - py * std::cos(a), across = std::fabs(px * std::cos(a) + py * std::sin(a));
    return along > 0.0f && across < 0.03f ? kGreen : face;
}

// A small mark of the second table (records 24..45): a ringed dot whose
// colour follows the record.
uint8_t SmallMark(int index, float u, float v) {
    const float d = std::hypot(u - 0.5f, v - 0.5f);
    if (d > 0.5f) return 0;
    if (d > 0.38f) return kInk;
    const uint8_t colours[6] = {kYellow, kCyan, kGreen, kOrange, kRed, kWhite};
    return colours[index % 6];
}

uint8_t Panel(int, float u, float v) {
    if (u < 0.02f || v < 0.02f) return kHighlight;
    if (u > 0.98f || v > 0.98f) return kInk;
    return std::fmod(v * 20.0f, 1.0f) < 0.1f ? kPanelMid : kPanelDark;
}

// A panel of the frame drawn pixel by pixel: a raised two-pixel bevel, a
// groove engraved four pixels inside it, rivets in the corners inside the
// groove on panels big enough for them, and a dark face with a faint
// brushed grain.
void PaintPanel(GuiArtImage& sheet, const GuiSprite& s) {
    const int32_t w = s.width, h = s.height;
    const bool groove = w >= 16 && h >= 16, rivets = w >= 40 && h >= 40;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const int32_t fromRight = w - 1 - x, fromBottom = h - 1 - y;
            uint8_t p = (y % 3 == 0 && (x / 7 + y) % 5 == 0) ? kPanelMid : kPanelDark;
            if (groove) {
                const bool onGroove = (x == 4 || y == 4 || fromRight == 4 || fromBottom == 4) && x >= 4 && y >= 4 &&
                                      fromRight >= 4 && fromBottom >= 4;
                const bool lit = (x == 5 || y == 5) && x >= 5 && y >= 5 && fromRight >= 5 && fromBottom >= 5;
                if (onGroove) p = kInk;
                else if (lit) p = kPanelMid;
            }
            if (rivets)
                for (int32_t cx : {8, w - 10})
                    for (int32_t cy : {8, h - 10}) {
                        if ((x == cx || x == cx + 1) && (y == cy || y == cy + 1)) p = x == cx && y == cy ? kHighlight : kPanelLight;
                        if ((x == cx + 2 && y >= cy && y <= cy + 2) || (y == cy + 2 && x >= cx && x <= cx + 2)) p = kInk;
                    }
            if (x == 0 || y == 0) p = kHighlight;
            else if (fromRight == 0 || fromBottom == 0) p = kInk;
            else if (x == 1 || y == 1) p = kPanelLight;
            else if (fromRight == 1 || fromBottom == 1) p = kBlack;
            sheet.At(s.sheetX + x, s.sheetY + y) = p;
        }
}

// The close-up's frames (main record 18, and the builder screen's 223)
// are panels with a window: the pixels over the close-up window (screen
// x, y, width, height) stay transparent (colour 0), so that the frame laid
// over the close-up covers only the model's edges.
void KeyCloseUpWindow(GuiArtImage& sheet, const GuiSprite& s, int32_t x0, int32_t y0, int32_t width, int32_t height) {
    const int32_t left = x0 - (s.x - s.hotX), top = y0 - (s.y - s.hotY);
    for (int32_t y = std::max(top, 0); y < std::min(top + height, int32_t(s.height)); ++y)
        for (int32_t x = std::max(left, 0); x < std::min(left + width, int32_t(s.width)); ++x)
            sheet.At(s.sheetX + x, s.sheetY + y) = 0;
}

// The information panel (main records 224, its rows 13, and the builder
// screen's 15): a bevelled frame around a face of the panels' lighter
// shade, the shade the rows are filled with while the close-up shows a
// type, so that clearing rows leaves the panel as it was drawn.
uint8_t InfoPanel(int, float u, float v) {
    if (u < 0.006f || v < 0.03f) return kHighlight;
    if (u > 0.994f || v > 0.97f) return kInk;
    if (u < 0.012f || v < 0.055f) return kPanelLight;
    if (u > 0.988f || v > 0.945f) return kPanelDark;
    return kPanelMid;
}

uint8_t Tape(int, float u, float v) {
    if (v < 0.1f || v > 0.9f) return kPanelLight;
    return (std::fmod(u * 24.0f, 1.0f) < 0.12f && v > 0.5f) ? kYellow : kPanelDark;
}

// The heading tape (main records 238, 239): its width is the whole turn,
// and the heading shown at its middle column is 0. A tick every 5 degrees,
// taller every 15, a long tick every 45, and the heading in degrees beside
// every quarter turn's tick (0 in the middle, 90 a quarter to its right).
void PaintTape(GuiArtImage& sheet, const GuiSprite& s) {
    const int32_t w = s.width, h = s.height;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) sheet.At(s.sheetX + x, s.sheetY + y) = y == 0 ? kPanelLight : y == h - 1 ? kInk : kPanelDark;
    for (int degrees = 0; degrees < 360; degrees += 5) {
        const int32_t x = int32_t((degrees * w) / 360);
        const int32_t top = degrees % 45 == 0 ? 1 : degrees % 15 == 0 ? h / 2 : h - 3;
        for (int32_t y = top; y < h - 1; ++y) sheet.At(s.sheetX + x, s.sheetY + y) = degrees % 15 == 0 ? kYellow : kPanelLight;
    }
    if (h < 8) return;
    for (int quarter = 0; quarter < 4; ++quarter) {
        const int32_t x = w / 2 + quarter * w / 4;
        const std::string label = std::to_string(quarter * 90);
        int32_t at = (x % w) + 2;
        for (char c : label) {
            int first = 0, used = 0;
            GlyphColumns(c, first, used);
            for (int gy = 0; gy < 5; ++gy)
                for (int gx = 0; gx < used; ++gx)
                    if (GlyphBit(c, first + gx, gy) && at + gx < w) sheet.At(s.sheetX + at + gx, s.sheetY + 2 + gy) = kWhite;
            at += used + 1;
        }
    }
}

// Heading markers: a triangle pointing down, by kind.
uint8_t Marker(int index, float u, float v) {
    if (std::fabs(u - 0.5f) > 0.5f * (1.0f - v)) return 0;
    const uint8_t colours[4] = {kGreen, kWhite, kYellow, kDarkYellow};
    return colours[(index - 80) & 3];
}

// A wind arrow of direction step 0-31 (sprites 186-217): a line from the
// centre toward the step's direction with a head.
uint8_t WindArrow(int index, float u, float v) {
    const float a = float(index - 186) * 3.1415927f / 16.0f;
    const float dx = std::sin(a), dy = -std::cos(a);
    const float px = u - 0.5f, py = v - 0.5f;
    const float along = px * dx + py * dy, across = std::fabs(px * dy - py * dx);
    if (along > -0.42f && along < 0.42f && across < 0.07f) return along > 0.2f ? kOrange : kCyan;
    if (along > 0.15f && along < 0.45f && across < (0.45f - along) * 0.8f) return kOrange;
    return kPanelDark;
}

// The tree's controls. A jewel (sprites 19-45): a gem in its setting's
// colour; on (+9) lit, current (+18) ringed in white.
uint8_t Jewel(int index, float u, float v) {
    const int value = (index - 19) % 9, state = (index - 19) / 9;
    const float d = std::fabs(u - 0.5f) + std::fabs(v - 0.5f);
    if (d > 0.5f) return 0;
    if (d > 0.4f) return state == 2 ? kWhite : kInk;
    const uint8_t dark[9] = {kGrey, kDarkYellow, kDarkRed, kDarkBlue, kDarkGreen, kPanelMid, kPurple, kPanelDark,
                             kDarkGreen};
    const uint8_t lit[9] = {kWhite, kYellow, kRed, kCyan, kGreen, kBlue, kOrange, kPanelLight, kHighlight};
    const uint8_t body = state == 0 ? dark[value] : lit[value];
    return (u < 0.45f && v < 0.45f && d < 0.25f) ? kHighlight : body;
}

// The state of a command or information button picture: 0 plain, 1
// current, 2 on, 3 on and current (in that order after each base sprite).
int ButtonState(int index) {
    struct Base {
        int first, count;
    };
    constexpr Base kBases[] = {{56, 2}, {60, 3}, {64, 3}, {68, 2}, {70, 2}, {74, 4}, {78, 2}, {118, 4}, {122, 2},
                               {124, 4}, {128, 2}, {130, 4}, {134, 4}, {138, 4}, {142, 4}, {146, 4}, {150, 4},
                               {154, 4}, {158, 4}, {162, 4}, {166, 4}, {170, 4}, {174, 2}, {176, 2}};
    for (const Base& b : kBases)
        if (index >= b.first && index < b.first + b.count) return index - b.first;
    return 0;
}

// The icon a command button carries, by its first picture: an 8 x 8 mark
// a row a string ('#' the mark, '+' its lit edge), or null for the buttons
// that carry words (the filter, the goals page, the nav point and the
// information buttons) and a plain face for them.
const char* const* ButtonIcon(int base) {
    static const char* const kZoomIn[8] = {"..###...", ".#...#..", "#..#..#.", "#.###.#.",
                                           "#..#..#.", ".#...#..", "..#####.", "......##"};
    static const char* const kZoomOut[8] = {"..###...", ".#...#..", "#.....#.", "#.###.#.",
                                            "#.....#.", ".#...#..", "..#####.", "......##"};
    static const char* const kUp[8] = {"...##...", "..####..", ".######.", "########",
                                       "...##...", "...##...", "...##...", "...##..."};
    static const char* const kDown[8] = {"...##...", "...##...", "...##...", "...##...",
                                         "########", ".######.", "..####..", "...##..."};
    static const char* const kLeft[8] = {"...#....", "..##....", ".###....", "########",
                                         "########", ".###....", "..##....", "...#...."};
    static const char* const kRight[8] = {"....#...", "....##..", "....###.", "########",
                                          "########", "....###.", "....##..", "....#..."};
    static const char* const kLock[8] = {"..####..", ".#....#.", ".#....#.", "########",
                                         "###++###", "###++###", "####.###", "########"};
    static const char* const kFullScreen[8] = {"###..###", "#......#", "#......#", "........",
                                               "........", "#......#", "#......#", "###..###"};
    static const char* const kHex[8] = {"..####..", ".#....#.", "#......#", "#..++..#",
                                        "#..++..#", "#......#", ".#....#.", "..####.."};
    static const char* const kCrosshair[8] = {"...#....", ".#####..", ".#.#.#..", "#######.",
                                              ".#.#.#..", ".#####..", "...#....", "........"};
    static const char* const kCamera[8] = {"........", ".##.....", "#######.", "#..+..##",
                                           "#.+++.##", "#..+..##", "#######.", "........"};
    static const char* const kFortLevel[8] = {"#.#.#.#.", "#######.", ".#####..", ".#+#+#..",
                                              ".#####..", ".#####..", "#######.", "........"};
    static const char* const kGroundLevel[8] = {"...#....", "...#....", ".#####..", "..###...",
                                                "...#....", "........", "########", "+.+.+.+."};
    static const char* const kFiringArc[8] = {"#.......", "##......", "#.#.....", "#..#....",
                                              "#...##..", "#.....##", "#+......", "########"};
    static const char* const kMaintain[8] = {"...##...", "..#++#..", ".#.++.#.", "########",
                                             "########", ".#.++.#.", "..#++#..", "...##..."};
    static const char* const kRepair[8] = {"......##", ".....#+#", "....###.", "...###..",
                                           "..###...", ".###....", "###.....", "##......"};
    static const char* const kEye[8] = {"........", "..####..", ".#.++.#.", "#.++++.#",
                                        "#.++++.#", ".#.++.#.", "..####..", "........"};
    static const char* const kBack[8] = {"..#.....", ".##.....", "#######.", ".##....#",
                                         "..#....#", "......#.", "..####..", "........"};
    static const char* const kMap[8] = {"########", "#..#...#", "#..#.+.#", "########",
                                        "#...#..#", "#.+.#..#", "#...#..#", "########"};
    switch (base) {
        case 130: return kZoomIn;
        case 134: return kZoomOut;
        case 154: return kUp;
        case 158: return kDown;
        case 162: return kLeft;
        case 166: return kRight;
        case 170: return kLock;
        case 78: return kFullScreen;
        case 118: return kHex;
        case 122: return kBack;
        case 138: return kCrosshair;
        case 142: return kCamera;
        case 146: return kFortLevel;
        case 150: return kGroundLevel;
        case 74: return kFiringArc;
        case 124: return kMaintain;
        case 128: return kRepair;
        case 174: return kEye;
        case 176: return kMap;
        default: return nullptr;
    }
}

// The word a button's picture carries where it is large enough: the test
// drive's way back to the builder (pictures 122, 123), drawn by the
// program with no words of its own.
const char* ButtonWord(int base) { return base == 122 ? "RETURN" : nullptr; }

// The width of a word in the sheet's own glyphs, a column between letters.
int WordWidth(const char* word) {
    int width = -1;
    for (const char* c = word; *c; ++c) {
        int first = 0, used = 0;
        GlyphColumns(*c, first, used);
        width += used + 1;
    }
    return width;
}

// A bevelled button: lit along its top and left, shaded along its bottom
// and right, its face blue when on, its rim white when current, and the
// icon of what it does in the middle (or its word, where the word fits
// inside the bevel).
void PaintButton(GuiArtImage& sheet, const GuiSprite& s, int index) {
    const int state = ButtonState(index);
    const bool current = state & 1, on = state & 2;
    const char* const* icon = ButtonIcon(index - state);
    const char* word = ButtonWord(index - state);
    if (word && (WordWidth(word) > s.width - 4 || s.height < 9)) word = nullptr;
    if (word) icon = nullptr;
    const bool half = s.height < 12;  // the 320 layout's buttons: the icon at half size
    const int iconSize = half ? 4 : 8;
    const int ix = (s.width - iconSize) / 2, iy = (s.height - iconSize) / 2;
    for (int32_t y = 0; y < s.height; ++y)
        for (int32_t x = 0; x < s.width; ++x) {
            // The buttons with words keep a dark face, so that the words
            // (the swatches' blue, or dark yellow when off) read on it.
            uint8_t p = icon ? (on ? kBlue : kPanelMid) : (on ? kDarkGreen : kPanelDark);
            if (x == 0 || y == 0) p = current ? kWhite : kHighlight;
            else if (x == s.width - 1 || y == s.height - 1) p = kInk;
            else if (x == 1 || y == 1) p = on ? kCyan : kPanelLight;
            else if (x == s.width - 2 || y == s.height - 2) p = on ? kDarkBlue : kPanelDark;
            else if (icon && x >= ix && x < ix + iconSize && y >= iy && y < iy + iconSize) {
                const int gx = half ? (x - ix) * 2 : x - ix, gy = half ? (y - iy) * 2 : y - iy;
                const char c = icon[gy][gx];
                if (c == '#') p = on ? kYellow : kWhite;
                if (c == '+') p = on ? kOrange : kYellow;
            }
            sheet.At(s.sheetX + x, s.sheetY + y) = p;
        }
    if (!word) return;
    int at = (s.width - WordWidth(word)) / 2;
    const int top = (s.height - 5) / 2;
    for (const char* c = word; *c; ++c) {
        int first = 0, used = 0;
        GlyphColumns(*c, first, used);
        for (int gy = 0; gy < 5; ++gy)
            for (int gx = 0; gx < used; ++gx)
                if (GlyphBit(*c, first + gx, gy)) sheet.At(s.sheetX + at + gx, s.sheetY + top + gy) = current ? kWhite : kYellow;
        at += used + 1;
    }
}

// The builder screen's two marks (main records 16, 17): a diamond each,
// yellow and cyan, rimmed in ink.
uint8_t BuilderMark(int index, float u, float v) {
    const float d = std::fabs(u - 0.5f) + std::fabs(v - 0.5f);
    if (d > 0.5f) return 0;
    if (d > 0.34f) return kInk;
    return index == 16 ? kYellow : kCyan;
}

// The cannot-afford mark over the close-up (main records 72, 73): a red
// ring struck through.
uint8_t CannotAfford(int, float u, float v) {
    const float dx = u - 0.5f, dy = v - 0.5f, r = std::hypot(dx, dy);
    if (r > 0.5f) return 0;
    if (r > 0.34f || std::fabs(dx + dy) < 0.12f) return kRed;
    return 0;
}

bool IsControlPicture(int index) {
    return (index >= 19 && index <= 45) || index == 56 || index == 57 || (index >= 60 && index <= 71) ||
           (index >= 74 && index <= 79) || (index >= 118 && index <= 177);
}

// The view surround's backdrop (main record 225, tiled round a smaller 3D
// view): a tread plate, short strokes leaning one way and the other in
// alternate cells of eight pixels.
uint8_t Backdrop(int, float u, float v) {
    const int x = int(u * 16.0f), y = int(v * 16.0f), cx = x % 8, cy = y % 8;
    const bool rising = (x / 8 + y / 8) % 2 == 0;
    const int along = rising ? cx + cy : cx + 7 - cy;
    if (along == 7 && cx >= 2 && cx <= 5) return kPanelMid;
    if (along == 8 && cx >= 2 && cx <= 5) return kInk;
    return kPanelDark;
}

// Panel sprites whose picture is the part of a frame sprite they cover.
bool SharesFramePicture(int index) {
    switch (index) {
        case 13: case 55: case 183: case 184: case 185: case 243: case 244: case 245: case 246: case 247:
        case 227:  // the wide screens' message panel: the information panel's left part
            return true;
        default:
            return false;
    }
}

// The world editor's pictures (second table 46..87). Markers 46..53: a
// diamond in the editor colour of its index. Icons from 54: the mode bar's
// buttons (two a mode: lit for the current mode, dark otherwise) marked
// with the mode's number as a row of four bits; the layer panel's letters
// N (78, 79), P (80, 81) and R (82, 83), the current layer's light on blue;
// shown (84, an open ring) and hidden (85, a struck ring); editable (86, a
// yellow stroke) and locked (87, a grey bar).
uint8_t EditorLetter(char letter, int px, int py) {
    // 5 x 7 glyphs, a row a string.
    static const char* const kN[7] = {"X...X", "XX..X", "X.X.X", "X.X.X", "X..XX", "X...X", "X...X"};
    static const char* const kP[7] = {"XXXX.", "X...X", "X...X", "XXXX.", "X....", "X....", "X...."};
    static const char* const kR[7] = {"XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"};
    const char* const* glyph = letter == 'N' ? kN : letter == 'P' ? kP : kR;
    const int gx = px - 5, gy = py - 4;
    if (gx < 0 || gx >= 5 || gy < 0 || gy >= 7) return 0;
    return glyph[gy][gx] == 'X';
}

uint8_t EditorPicture(int index, float u, float v) {
    if (index < 54) {
        constexpr uint8_t kMarkerColours[8] = {kWhite, kRed, kGreen, kYellow, kBlue, kCyan, kOrange, kPurple};
        const float d = std::fabs(u - 0.5f) + std::fabs(v - 0.5f);
        if (d > 0.5f) return 0;
        return d > 0.36f ? kInk : kMarkerColours[index - 46];
    }
    const int px = int(u * 16.0f), py = int(v * 16.0f);
    const bool rim = px == 0 || py == 0 || px == 15 || py == 15;
    if (index < 78) {
        const int mode = (index - 54) / 2;
        const bool current = (index - 54) % 2 == 0;
        if (rim) return current ? kWhite : kInk;
        // The mode's number, bit 3 on the left, as four squares.
        const int bit = (px - 2) / 3;
        if (py >= 6 && py <= 9 && px >= 2 && px < 14 && (px - 2) % 3 < 2 && bit < 4 && (mode >> (3 - bit)) & 1)
            return current ? kInk : kYellow;
        return current ? kYellow : kPanelMid;
    }
    if (index < 84) {
        const char letters[3] = {'N', 'P', 'R'};
        const bool current = (index - 78) % 2 == 0;
        if (rim) return kInk;
        if (EditorLetter(letters[(index - 78) / 2], px, py)) return current ? kWhite : kGrey;
        return current ? kBlue : kPanelDark;
    }
    if (rim) return kInk;
    const float dx = u - 0.5f, dy = v - 0.5f, r = std::sqrt(dx * dx + dy * dy);
    switch (index) {
        case 84: return r > 0.22f && r < 0.36f ? kGreen : kPanelDark;
        case 85:
            if (std::fabs(dx - dy) < 0.07f && r < 0.4f) return kRed;
            return r > 0.22f && r < 0.36f ? kGrey : kPanelDark;
        case 86: return std::fabs(dx + dy) < 0.09f && r < 0.38f ? kYellow : kPanelDark;
        default: return std::fabs(dy) < 0.12f && std::fabs(dx) < 0.3f ? kGrey : kPanelDark;
    }
}

// Cursor frames in 32 x 32 pixel space (column 31 always clear, so that
// the shifted copy keeps the whole picture).
uint8_t Arrow(float x, float y, uint8_t body) {
    const int px = int(x), py = int(y);
    if (py < 16 && px <= py * 10 / 16) return (px == 0 || px == py * 10 / 16 || py == 15) ? kInk : body;
    if (py >= 12 && py < 22) {
        const int l = (py - 12) / 2 + 4;
        if (px >= l && px < l + 4) return (px == l || px == l + 3 || py == 21) ? kInk : body;
    }
    return 0;
}

uint8_t NotSign(float x, float y, float cx, float cy, float r) {
    const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
    if (d >= r) return 0;
    if (d >= r - 2.5f) return kRed;
    if (std::fabs((x + 0.5f - cx) + (y + 0.5f - cy)) < 1.5f) return kRed;
    return 0;
}

uint8_t Crosshair(float x, float y, uint8_t colour, int frame, bool refused) {
    if (refused) {
        if (uint8_t n = NotSign(x, y, 16, 16, 8)) return n;
        colour = kGrey;
    }
    const float d = std::hypot(x + 0.5f - 16, y + 0.5f - 16);
    if (d >= 9 && d < 11) return colour;
    const int px = int(x), py = int(y), reach = 2 + 2 * frame;
    const bool vertical = (px == 15 || px == 16) && ((py >= reach && py < 12) || (py >= 20 && py < 30 - 2 * frame));
    const bool horizontal = (py == 15 || py == 16) && ((px >= reach && px < 12) || (px >= 20 && px < 30 - 2 * frame));
    return vertical || horizontal ? colour : 0;
}

uint8_t CursorFrame(int n, float u, float v) {
    const float x = u * 32.0f, y = v * 32.0f;
    if (x >= 31.0f) return 0;
    switch (n) {
        case 0: return Arrow(x, y, kYellow);
        case 1: return Arrow(x, y, kWhite);
        case 2: {
            if (uint8_t s = NotSign(x, y, 22, 22, 9)) return s;
            return Arrow(x, y, kWhite);
        }
        case 3: return NotSign(x, y, 16, 16, 13);
        case 4: case 5: case 6: case 7: return Crosshair(x, y, kRed, n - 4, false);
        case 8: return Crosshair(x, y, kRed, 0, true);
        case 9: case 10: case 11: return Crosshair(x, y, kYellow, n - 9, false);
        case 12: return Crosshair(x, y, kYellow, 0, true);
        default: {
            // Shapes 8-18: a cross in a colour of its own.
            const int px = int(x), py = int(y);
            const bool cross = (px >= 14 && px <= 17 && py >= 4 && py <= 27) || (py >= 14 && py <= 17 && px >= 4 && px <= 27);
            if (!cross) return 0;
            const bool edge = px == 14 || px == 17 || py == 14 || py == 17;
            return edge ? kInk : uint8_t(kRed + (n - 13) % 10);
        }
    }
}

// Copies every cursor cell one pixel to the right within its cell.
// A gauge grid from its first frame: 4 colour columns (green, yellow, red,
// grey) of 13 levels; each frame an ink box whose inside is lit in
// proportion to its level, boxes of a column sharing a border row.
void PaintGaugeGrid(GuiArtImage& sheet, const GuiSprite& s) {
    const uint8_t lit[4] = {kGreen, kYellow, kRed, kPanelLight};
    for (int colour = 0; colour < 4; ++colour)
        for (int level = 0; level <= 12; ++level) {
            const int32_t left = s.sheetX + colour * s.width, top = s.sheetY + level * (s.height - 1);
            const int32_t inner = s.width - 2;
            const int32_t filled = (inner * level + 6) / 12;
            for (int32_t y = 0; y < s.height; ++y)
                for (int32_t x = 0; x < s.width; ++x) {
                    const bool border = x == 0 || y == 0 || x == s.width - 1 || y == s.height - 1;
                    sheet.At(left + x, top + y) = border ? kInk : (x - 1 < filled ? lit[colour] : kPanelDark);
                }
        }
}

GuiArtImage Shifted(const GuiArtImage& blit, const GuiSprite* second) {
    GuiArtImage out = blit;
    for (int n = 0; n < kSecondSpriteCount; ++n) {
        const GuiSprite& s = second[n];
        if (s.sheetId != kGuiSheetBlit) continue;
        for (int32_t y = 0; y < s.height; ++y) {
            for (int32_t x = s.width - 1; x >= 1; --x) out.At(s.sheetX + x, s.sheetY + y) = blit.At(s.sheetX + x - 1, s.sheetY + y);
            out.At(s.sheetX, s.sheetY + y) = 0;
        }
    }
    return out;
}

GuiArtImage& SheetFor(GuiArtSheets& sheets, uint8_t id) {
    switch (id) {
        case kGuiSheetPanels: return sheets.panels;
        case kGuiSheetBlit: return sheets.blit;
        case kGuiSheetBuild: return sheets.build;
        default: return sheets.main;
    }
}

}  // namespace

// Entry 8 fills the text boxes and the information panel's rows while the
// close-up shows a type: the panels' lighter shade, an inset in their face.
// The panels write their titles in 9, labels and values in 13 and warnings
// in 15, over it and over their face: light colours that read on both.
const uint8_t kGuiArtColours[38] = {
    kInk, kWhite, kDarkRed, kRed, kDarkGreen, kGreen, kDarkBlue, kBlue, kPanelMid, kYellow, kOrange, kCyan,
    kPanelDark, kHighlight,
    kPanelLight, kOrange, kRed, kGreen, kBlue, kYellow, kOrange, kCyan, 240, 242, 244, 246, 248, 250, kPurple, 254,
    kGrey, kBlack, kPanelDark, kDarkYellow, kPanelMid, kPanelLight, kYellow, kHighlight,
};

// The tree's rows take six colours of a ramp (by the item's side): the
// rim, the inner shadow, the face, the lit edge, the words, and the words
// of a row whose action is at hand (a type the player can afford, a
// command ready). A row at rest is dark with light words; a row pointed
// at or chosen (the second six) is light with dark words; the third and
// fourth six (a second look) alike. The sides differ in the face's shade,
// each dark or light enough that both inks stand at 4.5:1 or more against
// it as the display shows them. The edges are none of the fonts' inks
// (white, and the grey near shade 245), so that the words are all the ink
// a row shows.
namespace {
constexpr uint8_t kRampShade = 240;  // the ramp block 240..251, darkest first
constexpr std::array<uint8_t, 6> RestingRow(int face) {  // face 0..2
    return {kInk, kPanelDark, uint8_t(kRampShade + face), uint8_t(kRampShade + face + 2), uint8_t(kRampShade + 11),
            kWhite};
}
constexpr std::array<uint8_t, 6> LitRow(int face) {  // face 9..10
    return {uint8_t(kRampShade + face - 6), uint8_t(kRampShade + face - 3), uint8_t(kRampShade + face),
            uint8_t(kRampShade + 11), kRampShade, kInk};
}
constexpr GuiArtRampTable Ramps() {
    GuiArtRampTable ramps{};
    for (int k = 0; k < 12; ++k) {
        const std::array<uint8_t, 6> sets[4] = {RestingRow(k % 3), LitRow(10 - k % 2), RestingRow((k + 1) % 3),
                                                LitRow(10 - (k + 1) % 2)};
        for (int s = 0; s < 4; ++s)
            for (int i = 0; i < 6; ++i) ramps[size_t(k)][size_t(s * 6 + i)] = sets[s][size_t(i)];
    }
    return ramps;
}
}  // namespace

const GuiArtRampTable kGuiArtRamps = Ramps();

std::vector<uint8_t> GuiArtPalette() {
    std::vector<uint8_t> p(768, 0);
    p[0] = 255, p[1] = 0, p[2] = 255;
    for (int i = 1; i < kGuiColourBlockFirst; ++i) {
        p[size_t(i) * 3] = uint8_t(i);
        p[size_t(i) * 3 + 1] = uint8_t(255 - i);
        p[size_t(i) * 3 + 2] = uint8_t(64 + i / 2);
    }
    for (int i = 0; i < 32; ++i)
        for (int c = 0; c < 3; ++c) p[size_t(kGuiColourBlockFirst + i) * 3 + size_t(c)] = kBlockColours[i][c];
    // The message lines' colours: a player's lines (entries 16..19) in his
    // side's colour as the radar and his deck show it, lightened; the
    // interface's lines by their kind (entries 36..47, kinds 4..15): the
    // game's words (kind 6, what mission scripts print) warm yellow, the
    // others white. All light: the lines over the view have a dark shadow
    // under them.
    const uint8_t sides[4][3] = {{150, 190, 255}, {255, 120, 160}, {150, 230, 120}, {255, 205, 100}};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c) p[size_t(kPlayerTextFirst + i) * 3 + size_t(c)] = sides[i][c];
    for (int kind = 4; kind < 16; ++kind) {
        const bool words = kind == kGameWordsKind;
        const uint8_t colour[3] = {255, uint8_t(words ? 236 : 255), uint8_t(words ? 120 : 255)};
        for (int c = 0; c < 3; ++c) p[size_t(kInterfaceTextFirst + kind) * 3 + size_t(c)] = colour[c];
    }
    return p;
}

GuiArtSheets DrawGuiArtSheets(bool narrow) {
    GuiArtSheets sheets;
    const int32_t scale = narrow ? 2 : 1;
    // The fonts' rows end at 395; the radar's opening frames take a row of
    // their own below them on the wide sheet (seven faces across).
    sheets.main = GuiArtImage(800 / scale, narrow ? 400 : kRadarOpeningSheetTop + 112);
    if (!narrow) {
        sheets.panels = GuiArtImage(640, 474);
        sheets.build = GuiArtImage(128, 418);  // the builder screen's frame
    }
    sheets.blit = GuiArtImage(256 / scale, kBlitSheetHeight / scale);

    const int widths[3] = {640, 800, 1024};
    for (int wi = 0; wi < (narrow ? 1 : 3); ++wi) {
        const int width = narrow ? 320 : widths[wi];
        const GuiSpriteTables t = GuiSpriteTablesForWidth(width);
        auto paintTable = [&](const GuiSprite* table, int count, bool cursors) {
            for (int i = 0; i < count; ++i) {
                const GuiSprite& s = table[i];
                if (narrow && (s.sheetId == kGuiSheetPanels || s.sheetId == kGuiSheetBuild)) continue;
                GuiArtImage& sheet = SheetFor(sheets, s.sheetId);
                // Pieces of the panels' frames and bars unless named below.
                Picture picture = Panel;
                if (cursors) picture = SmallMark;
                if (cursors && i < 24) picture = CursorFrame;
                if (cursors && i >= kEditorMarkerFirst && i <= kEditorSpriteLast) picture = EditorPicture;
                if (!cursors && table == t.main) {
                    if (SharesFramePicture(i)) continue;
                    if (i < 8) picture = RemapPicture;
                    if (i >= 8 && i <= 11) picture = ScrollArrow;
                    // Buttons and icons of the command rows.
                    if ((i >= 46 && i <= 54) || i == 58 || i == 59 || i == 63 || i == 67 || (i >= 84 && i <= 95))
                        picture = nullptr;
                    if (i >= kRadarOpeningFirst && i < kRadarOpeningFirst + kRadarOpeningFrames) picture = RadarOpening;
                    if (i == 238 || i == 239) picture = Tape;
                    if (i >= 80 && i <= 83) picture = Marker;
                    if (i >= 186 && i <= 217) picture = WindArrow;
                    if (i == 225) picture = Backdrop;
                    if (i == 15 || i == 224) picture = InfoPanel;
                    if (i == 230) picture = RadarFace;
                    if (i == 221 || i == 222) picture = Panel;
                    if (i == 242) picture = Panel;  // the tape's panel
                    if (IsControlPicture(i)) picture = i <= 45 ? Jewel : nullptr;
                    if (i >= 96 && i <= 117) picture = RadarMarker;
                    if (i == 16 || i == 17) picture = BuilderMark;
                    if (i == 72 || i == 73) picture = CannotAfford;
                    if (i == kBuilderScreenSprite) picture = Panel;
                }
                if (!cursors && table == t.tree && i >= 60 && i <= 77) picture = WorldMarker;
                if (!cursors && table == t.tree && i < 3) picture = RepairMark;
                if (!cursors && table == t.tree && i >= 3 && i <= 54) picture = CornerBracket;
                if (!cursors && table == t.tree && i >= 55 && i <= 59) {
                    PaintGaugeGrid(sheet, s);
                    continue;
                }
                if (picture == Panel) {
                    PaintPanel(sheet, s);
                    const GuiLayout& layout = *GuiLayoutForWidth(width);
                    if (!cursors && table == t.main && i == kCloseUpFrameSprite)
                        KeyCloseUpWindow(sheet, s, layout.width - layout.closeUpRightOffset, layout.closeUpY,
                                         layout.closeUpWidth, layout.closeUpHeight);
                    if (!cursors && table == t.main && i == kBuilderScreenSprite)
                        KeyCloseUpWindow(sheet, s, kBuilderCloseUpWindow[0], kBuilderCloseUpWindow[1],
                                         kBuilderCloseUpWindow[2], kBuilderCloseUpWindow[3]);
                }
                else if (picture == Tape)
                    PaintTape(sheet, s);
                else if (picture)
                    Paint(sheet, s, i, picture);
                else
                    PaintButton(sheet, s, i);
            }
        };
        paintTable(t.main, kMainSpriteCount, false);
        paintTable(t.second, kSecondSpriteCount, true);
        paintTable(t.tree, kTreeSpriteCount, false);
        if (!narrow && wi == 0) sheets.blitAlt = GuiArtImage();  // made below from the finished blit sheet
    }
    const GuiLayout* layout = GuiLayoutForWidth(narrow ? 320 : 640);
    DrawSwatches(sheets.main, layout->colourOriginX, layout->colourOriginY);
    DrawFonts(sheets.main);
    sheets.blitAlt = Shifted(sheets.blit, GuiSpriteTablesForWidth(narrow ? 320 : 640).second);
    return sheets;
}

std::vector<uint8_t> BuildGuiArtFile(const GuiArtImage& image, const std::vector<uint8_t>& palette) {
    return BuildLbmFile(image.pixels.data(), palette.data(), image.width, image.height);
}

bool WriteGuiArtImage(const std::string& path, const GuiArtImage& image, const std::vector<uint8_t>& palette) {
    const std::vector<uint8_t> bytes = BuildGuiArtFile(image, palette);
    if (bytes.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

bool WriteGuiArtSheets(const std::string& folder, bool narrow) {
    const GuiArtSheets s = DrawGuiArtSheets(narrow);
    const std::vector<uint8_t> palette = GuiArtPalette();
    const std::string dir = folder + "/orvinart/";
    if (narrow)
        return WriteGuiArtImage(dir + "guilow.lbm", s.main, palette) && WriteGuiArtImage(dir + "blitlow.lbm", s.blit, palette) &&
               WriteGuiArtImage(dir + "blitlow2.lbm", s.blitAlt, palette);
    return WriteGuiArtImage(dir + "gui.lbm", s.main, palette) && WriteGuiArtImage(dir + "gui2.lbm", s.panels, palette) &&
           WriteGuiArtImage(dir + "blit.lbm", s.blit, palette) && WriteGuiArtImage(dir + "blit2.lbm", s.blitAlt, palette) &&
           WriteGuiArtImage(dir + "build.lbm", s.build, palette);
}

}  // namespace velmora::test
