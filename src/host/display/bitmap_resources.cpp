#include "host/display/bitmap_resources.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>

#include "host/display/bmp_reader.h"

namespace velmora {

namespace {

// Pure green is the cursors' transparent colour (their colour key 0x00FF00).
constexpr uint32_t kKey = 0x00FF00;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0xE01010;
constexpr uint32_t kGold = 0xF0C040;
constexpr uint32_t kGrey = 0x909090;
constexpr uint32_t kYellow = 0xF0F020;

struct Canvas {
    DecodedBitmap bmp;
    Canvas(int32_t w, int32_t h, uint32_t fill) {
        bmp.width = w;
        bmp.height = h;
        bmp.pixels.assign(size_t(w) * size_t(h), fill);
    }
    void Set(int32_t x, int32_t y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < bmp.width && y < bmp.height) bmp.pixels[size_t(y) * size_t(bmp.width) + size_t(x)] = c;
    }
    void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t c) {
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x) Set(x, y, c);
    }
    void Disc(float cx, float cy, float r0, float r1, uint32_t c, int32_t yOffset = 0) {
        for (int32_t y = 0; y < bmp.height; ++y)
            for (int32_t x = 0; x < bmp.width; ++x) {
                const float d = std::hypot(float(x) + 0.5f - cx, float(y - yOffset) + 0.5f - cy);
                if (d >= r0 && d < r1) Set(x, y, c);
            }
    }
};

// The pointer arrow: a right triangle with a short tail, outlined, its tip
// at (tipX, tipY), where the pointer acts (the cursor's hot spot).
void DrawArrow(Canvas& c, uint32_t body, int32_t tipX, int32_t tipY) {
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x <= y * 10 / 16; ++x)
            c.Set(tipX + x, tipY + y, (x == 0 || x == y * 10 / 16 || y == 15) ? kBlack : body);
    for (int32_t y = 12; y < 22; ++y)
        for (int32_t x = (y - 12) / 2 + 4; x < (y - 12) / 2 + 8; ++x)
            c.Set(tipX + x, tipY + y, (x == (y - 12) / 2 + 4 || x == (y - 12) / 2 + 7 || y == 21) ? kBlack : body);
}

// The front end's arrow: the pointer acts at the middle of its frame (and
// the game's table holds the same bitmap at (7, 7)), so the frame is 15
// pixels square and the arrow, eight rows of it, leans down and right from
// the tip at the middle. 'K' outline, 'B' body.
constexpr const char* kSmallArrow[] = {"K", "KK", "KBK", "KBBK", "KBBBK", "KBBKKK", "KBK", "KK"};
constexpr int32_t kSmallArrowFrame = 15;

DecodedBitmap SmallArrow(uint32_t body) {
    Canvas c(kSmallArrowFrame, kSmallArrowFrame, kKey);
    const int32_t tip = kSmallArrowFrame / 2;
    for (int32_t y = 0; y < int32_t(std::size(kSmallArrow)); ++y)
        for (int32_t x = 0; kSmallArrow[y][x]; ++x)
            c.Set(tip + x, tip + y, kSmallArrow[y][x] == 'K' ? kBlack : body);
    return c.bmp;
}

// A circle with a slash: "not allowed".
void DrawNot(Canvas& c, float cx, float cy, float r) {
    c.Disc(cx, cy, r - 2.5f, r, kRed);
    for (int32_t i = -int32_t(r) + 2; i < int32_t(r) - 2; ++i) {
        const float t = float(i) * 0.7071f;
        for (int32_t w = -1; w <= 1; ++w) c.Set(int32_t(cx + t) + w, int32_t(cy - t), kRed);
    }
}

// A ring with four arms; frame f of an animation draws it f * 32 rows down
// with the arms pulled in by 2 f pixels.
void DrawCrosshair(Canvas& c, uint32_t colour, int32_t frame = 0) {
    const int32_t top = frame * 32, pull = frame * 2;
    c.Disc(16, 16, 9, 11, colour, top);
    c.Fill(15, top + 2 + pull, 17, top + 12, colour);
    c.Fill(15, top + 20, 17, top + 30 - pull, colour);
    c.Fill(2 + pull, top + 15, 12, top + 17, colour);
    c.Fill(20, top + 15, 30 - pull, top + 17, colour);
}

// The game's arrow, its tip at its hot spot (1, 1).
DecodedBitmap Arrow(uint32_t body) {
    Canvas c(32, 32, kKey);
    DrawArrow(c, body, 1, 1);
    return c.bmp;
}

// The arrow with "not allowed", its tip at its hot spot (5, 2).
DecodedBitmap ArrowRedNot() {
    Canvas c(32, 32, kKey);
    DrawArrow(c, kWhite, 5, 2);
    DrawNot(c, 24, 22, 8);
    return c.bmp;
}

DecodedBitmap RedNot() {
    Canvas c(32, 32, kKey);
    DrawNot(c, 16, 16, 13);
    return c.bmp;
}

// The animated attack cursors: frames stacked vertically, 32 x 32 each.
DecodedBitmap AnimatedCrosshair(uint32_t colour, int32_t frames) {
    Canvas c(32, 32 * frames, kKey);
    for (int32_t f = 0; f < frames; ++f) DrawCrosshair(c, colour, f);
    return c.bmp;
}

DecodedBitmap Crosshair(uint32_t colour, bool refused) {
    Canvas c(32, 32, kKey);
    DrawCrosshair(c, refused ? kGrey : colour);
    if (refused) DrawNot(c, 16, 16, 8);
    return c.bmp;
}

DecodedBitmap Finger() {
    Canvas c(32, 32, kKey);
    c.Fill(0, 0, 5, 14, kBlack);     // the raised finger, its tip at the hot spot (0, 0)
    c.Fill(1, 1, 4, 14, kWhite);
    c.Fill(0, 12, 14, 24, kBlack);   // the hand
    c.Fill(1, 13, 13, 23, kWhite);
    return c.bmp;
}

DecodedBitmap Cancel() {
    Canvas c(32, 32, kKey);
    for (int32_t i = 4; i < 28; ++i)
        for (int32_t w = -2; w <= 2; ++w) {
            c.Set(i + w, i, kRed);
            c.Set(31 - i + w, i, kRed);
        }
    return c.bmp;
}

// Nine frames stacked vertically: a ring of eight dots with one bright dot
// going round (the ninth frame repeats the first position).
DecodedBitmap Wait() {
    Canvas c(32, 32 * 9, kKey);
    for (int32_t frame = 0; frame < 9; ++frame) {
        for (int32_t dot = 0; dot < 8; ++dot) {
            const float a = float(dot) * 0.785398f;
            const float cx = 16 + 10 * std::sin(a), cy = 16 - 10 * std::cos(a);
            c.Disc(cx, cy, 0, 3.5f, dot == frame % 8 ? kWhite : kGrey, frame * 32);
        }
    }
    return c.bmp;
}

// The loading screen's backdrop: a dusk sky over a field of hexagon outlines.
DecodedBitmap LoadingBackground() {
    Canvas c(640, 480, 0);
    for (int32_t y = 0; y < 480; ++y) {
        const uint8_t k = uint8_t(24 + y * 60 / 480);
        for (int32_t x = 0; x < 640; ++x) c.Set(x, y, MakeRgb(uint8_t(k / 3), uint8_t(k / 2), k));
    }
    const float size = 20.0f, w = size * 1.7320508f;
    for (int32_t y = 240; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) {
            const float row = float(y) / (size * 1.5f);
            const float shift = (int32_t(row) & 1) ? w * 0.5f : 0.0f;
            const float u = std::fmod(float(x) + shift, w) - w * 0.5f;
            const float v = std::fmod(float(y), size * 1.5f);
            if (std::fabs(u) < 0.8f || v < 0.9f) c.Set(x, y, MakeRgb(60, 90, 120));
        }
    c.Fill(0, 0, 640, 2, kGold);
    return c.bmp;
}


// The wizard's pictures (90 x 221, the left strip of its pages above the
// buttons' row): a night sky
// over hexagon rows, with one, two or three fortresses rising as the steps go.
DecodedBitmap WizardPicture(int32_t step) {
    Canvas c(90, 221, 0);
    for (int32_t y = 0; y < 221; ++y) {
        const uint8_t k = uint8_t(20 + y * 90 / 221);
        for (int32_t x = 0; x < 90; ++x) c.Set(x, y, MakeRgb(uint8_t(k / 4), uint8_t(k / 3), k));
    }
    for (int32_t y = 150; y < 221; ++y)
        for (int32_t x = 0; x < 90; ++x) {
            const int32_t row = (y - 150) / 12;
            const int32_t u = (x + ((row & 1) ? 7 : 0)) % 14;
            if (u == 0 || (y - 150) % 12 == 0) c.Set(x, y, MakeRgb(70, 100, 130));
        }
    for (int32_t i = 0; i < step; ++i) {
        const int32_t cx = 20 + i * 25, base = 140 - i * 30;
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = -10 + y / 3; x <= 10 - y / 3; ++x) c.Set(cx + x, base - y, y == 0 ? kGold : kGrey);
        c.Fill(cx - 2, base + 1, cx + 3, base + 8, MakeRgb(230, 140, 40));
    }
    c.Fill(88, 0, 90, 221, kGold);
    return c.bmp;
}

// The game list's icons, 25 x 25: an open gate (green), a barred gate
// (red), a player's helmet. Their masks are white where the icon is
// transparent and black where it is drawn.
enum class ListIcon { kOpen, kClosed, kPlayer };

DecodedBitmap GameListIcon(ListIcon which, bool mask) {
    Canvas c(25, 25, mask ? kWhite : kBlack);
    auto put = [&](int32_t x, int32_t y, uint32_t colour) { c.Set(x, y, mask ? kBlack : colour); };
    if (which == ListIcon::kPlayer) {
        for (int32_t y = 3; y < 22; ++y)
            for (int32_t x = 3; x < 22; ++x) {
                const float d = std::hypot(float(x) - 12.0f, float(y) - 12.0f);
                if (d < 9.5f && y < 16) put(x, y, d > 8.0f ? kBlack : MakeRgb(180, 180, 200));
            }
        for (int32_t x = 5; x < 20; ++x) put(x, 16, kGold);
        for (int32_t y = 17; y < 22; ++y)
            for (int32_t x = 8; x < 17; ++x) put(x, y, MakeRgb(120, 120, 150));
        return c.bmp;
    }
    const uint32_t body = which == ListIcon::kOpen ? MakeRgb(40, 180, 60) : MakeRgb(200, 40, 40);
    for (int32_t y = 2; y < 23; ++y)
        for (int32_t x = 2; x < 23; ++x) {
            const bool edge = x == 2 || x == 22 || y == 2 || y == 22;
            put(x, y, edge ? kBlack : body);
        }
    if (which == ListIcon::kOpen) {
        // The gate's doorway.
        for (int32_t y = 9; y < 22; ++y)
            for (int32_t x = 9; x < 16; ++x) put(x, y, kBlack);
    } else {
        for (int32_t i = 6; i < 19; ++i)
            for (int32_t w = -1; w <= 1; ++w) {
                put(i + w, i, kWhite);
                put(24 - i + w, i, kWhite);
            }
    }
    return c.bmp;
}

struct Resource {
    const char* name;
    DecodedBitmap (*make)();
};

const Resource kResources[] = {
    {"ARROW", [] { return Arrow(kWhite); }},
    {"SHELLCURSOR", [] { return SmallArrow(kGold); }},
    {"ARROWREDNOT", ArrowRedNot},
    {"REDNOT", RedNot},
    {"ATTACKFORT", [] { return AnimatedCrosshair(kRed, 4); }},
    {"NOATTACKFORT", [] { return Crosshair(kRed, true); }},
    {"ATTACKGROUND", [] { return AnimatedCrosshair(kYellow, 3); }},
    {"NOATTACKGROUND", [] { return Crosshair(kYellow, true); }},
    {"FINGER", Finger},
    {"CANCEL", Cancel},
    {"WAIT", Wait},
    {"LOADINGBACKGROUND0", LoadingBackground},
    {"WIZARD1", [] { return WizardPicture(1); }},
    {"WIZARD2", [] { return WizardPicture(2); }},
    {"WIZARD3", [] { return WizardPicture(3); }},
    {"OPENGAME", [] { return GameListIcon(ListIcon::kOpen, false); }},
    {"OPENGAMEMASK", [] { return GameListIcon(ListIcon::kOpen, true); }},
    {"CLOSEDGAME", [] { return GameListIcon(ListIcon::kClosed, false); }},
    {"CLOSEDGAMEMASK", [] { return GameListIcon(ListIcon::kClosed, true); }},
    {"PLAYER", [] { return GameListIcon(ListIcon::kPlayer, false); }},
    {"PLAYERMASK", [] { return GameListIcon(ListIcon::kPlayer, true); }},
};

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// The file of that name: as given (backslashes as separators), else the
// entry of its folder whose name matches ignoring case.
std::string FindFileIgnoringCase(std::string_view name) {
    std::string path(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) return path;
    const std::filesystem::path p(path);
    const std::filesystem::path dir = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
    const std::string leaf = p.filename().string();
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (SameNameIgnoringCase(it->path().filename().string(), leaf) && it->is_regular_file(ec)) return it->path().string();
    }
    return {};
}

}  // namespace

std::optional<DecodedBitmap> FindBitmapResource(std::string_view name) {
    for (const Resource& r : kResources)
        if (SameNameIgnoringCase(r.name, name)) return r.make();
    return std::nullopt;
}

std::optional<DecodedBitmap> LoadNamedBitmap(std::string_view name) {
    if (auto own = FindBitmapResource(name)) return own;
    if (name.empty()) return std::nullopt;
    const std::string path = FindFileIgnoringCase(name);
    if (path.empty()) return std::nullopt;
    return ReadBmpFile(path);
}

}  // namespace velmora
