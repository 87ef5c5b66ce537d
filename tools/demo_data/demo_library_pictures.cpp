/*
 * Paints a small picture of a unit kind, in 16-bit pixels, for the library. DemoLibraryPicture
 * makes a canvas the size of the library's picture rectangle and paints from back to front: sky,
 * deck, unit, frame. Nothing is blended, so whatever is drawn later covers what was there and the
 * order of the calls is the layering. Each unit painter gets the canvas, the middle column, the
 * row of the deck's top edge and the class's colours, and places its parts by fixed pixel offsets
 * from these. Rows count downwards, so deck - 66 is 66 pixels above the deck's edge.
 */
#include "demo_library_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "demo_arms.h"
#include "demo_unit_models.h"
#include "support/library_art_writer.h"

namespace velmora::demo {

namespace {

// A colour {r, g, b} (0..1) as 5-5-5.
uint16_t Pack(float r, float g, float b) {
    // Rounds to the nearest of 32 steps and clamps: 0.55 gives 17.55, cut to 17, and anything
    // above 1 stays 31 instead of spilling into the neighbouring channel's bits.
    auto c = [](float v) { return uint16_t(std::clamp(int(v * 31.0f + 0.5f), 0, 31)); };
    return uint16_t(c(r) << 10 | c(g) << 5 | c(b));
}
uint16_t Scaled(const float* colour, float level) { return Pack(colour[0] * level, colour[1] * level, colour[2] * level); }

const uint16_t kSteel = Pack(0.55f, 0.57f, 0.6f), kSteelShade = Pack(0.3f, 0.31f, 0.34f);
const uint16_t kDark = Pack(0.15f, 0.15f, 0.17f), kWhite = Pack(0.92f, 0.92f, 0.9f);
const uint16_t kRed = Pack(0.85f, 0.12f, 0.1f), kFlame = Pack(1.0f, 0.6f, 0.1f), kFlameCore = Pack(1.0f, 0.95f, 0.5f);
const uint16_t kGlow = Pack(0.65f, 0.95f, 1.0f);
const uint16_t kDeckTop = 0x6B6D, kDeckRim = 0x39E7;

// A pixel buffer kept row by row from the top, starting at 0. Every shape ends in Put, which drops
// pixels outside the buffer, so painters may reach past the edges without checking.
class Canvas {
public:
    Canvas(int width, int height) : w_(width), h_(height), p_(size_t(width) * size_t(height)) {}
    void Put(int x, int y, uint16_t c) {
        if (x >= 0 && y >= 0 && x < w_ && y < h_) p_[size_t(y * w_ + x)] = c;
    }
    // The right and bottom bounds are exclusive, hence the + 1 in callers that want a shape
    // symmetrical about cx: cx - 30 to cx + 31 is 61 columns.
    void Rect(int x0, int y0, int x1, int y1, uint16_t c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) Put(x, y, c);
    }
    // A lit box: its right fifth in shade, a highlight along its top.
    void Box(int x0, int y0, int x1, int y1, uint16_t lit, uint16_t shade) {
        Rect(x0, y0, x1, y1, lit);
        // At least one column is shaded however narrow the box: 61 columns give 12 in shade, 4
        // columns give 1.
        Rect(x1 - std::max(1, (x1 - x0) / 5), y0, x1, y1, shade);
    }
    // Unlike Rect, this includes both ends: a radius of 32 spans 65 columns. Both radii must be
    // above 0, as they are divided by. A shade of 0 means none, so black cannot serve as one. With
    // halfTop the rows stop at cy, leaving a dome with a flat foot.
    void Ellipse(int cx, int cy, int rx, int ry, uint16_t c, uint16_t shade = 0, bool halfTop = false) {
        for (int y = cy - ry; y <= (halfTop ? cy : cy + ry); ++y)
            for (int x = cx - rx; x <= cx + rx; ++x) {
                const double dx = double(x - cx) / rx, dy = double(y - cy) / ry;
                if (dx * dx + dy * dy <= 1.0) Put(x, y, shade && dx > 0.55 ? shade : c);
            }
    }
    // A filled triangle with the corners (x0, y0), (x1, y1), (x2, y2).
    void Triangle(int x0, int y0, int x1, int y1, int x2, int y2, uint16_t c) {
        auto side = [](int ax, int ay, int bx, int by, int px, int py) {
            return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
        };
        for (int y = std::min({y0, y1, y2}); y <= std::max({y0, y1, y2}); ++y)
            for (int x = std::min({x0, x1, x2}); x <= std::max({x0, x1, x2}); ++x) {
                const int a = side(x0, y0, x1, y1, x, y), b = side(x1, y1, x2, y2, x, y), d = side(x2, y2, x0, y0, x, y);
                // A pixel is inside when it lies on the same side of all three edges. Accepting
                // both signs lets callers give the corners in either turning order, and the zeros
                // keep the edges themselves in the shape.
                if ((a >= 0 && b >= 0 && d >= 0) || (a <= 0 && b <= 0 && d <= 0)) Put(x, y, c);
            }
    }
    void Line(int x0, int y0, int x1, int y1, int thickness, uint16_t c) {
        // One step per pixel along the longer axis leaves no gaps. When both ends coincide, steps
        // is 0; the checks below then avoid dividing by it and a single square is stamped.
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i) {
            const int x = x0 + (steps ? (x1 - x0) * i / steps : 0), y = y0 + (steps ? (y1 - y0) * i / steps : 0);
            Rect(x - thickness / 2, y - thickness / 2, x - thickness / 2 + thickness, y - thickness / 2 + thickness, c);
        }
    }
    int W() const { return w_; }
    int H() const { return h_; }
    // Moves the pixels out while the width and height stay, so this must be the last call: a later
    // Put would pass its bounds check and write into an emptied buffer.
    std::vector<uint16_t> Take() { return std::move(p_); }

private:
    int w_, h_;
    std::vector<uint16_t> p_;
};

// The unit's colours: its class's, lit and in shade.
struct Paint {
    uint16_t body, shade, light;
};

void Cannon(Canvas& c, int cx, int deck, const Paint& p) {
    c.Box(cx - 30, deck - 6, cx + 31, deck + 8, p.body, p.shade);
    const int domeY = deck - 6;
    // The barrel first, the dome over its root.
    c.Line(cx + 10, domeY - 18, cx + 72, domeY - 50, 8, kSteelShade);
    // Half as thick and two rows higher than the stroke before, so it covers just the upper half
    // of the barrel and leaves the lower half in shade.
    c.Line(cx + 10, domeY - 20, cx + 72, domeY - 52, 4, kSteel);
    c.Ellipse(cx, domeY, 32, 34, p.body, p.shade, true);
}

void MissileBattery(Canvas& c, int cx, int deck, const Paint& p) {
    c.Box(cx - 50, deck - 14, cx + 51, deck + 8, p.body, p.shade);
    // Five missiles upright in their rails, red tips.
    for (int i = 0; i < kDemoMissileVolley; ++i) {
        // The spacing suits a volley of five: centres run from cx - 40 to cx + 40, within the
        // base's 50 either way. A sixth would stand at cx + 60, off the base.
        const int x = cx - 40 + 20 * i;
        c.Rect(x - 7, deck - 20, x + 8, deck - 14, kSteelShade);
        c.Box(x - 5, deck - 68, x + 6, deck - 14, kWhite, kSteel);
        c.Triangle(x, deck - 84, x - 5, deck - 68, x + 5, deck - 68, kRed);
        c.Rect(x - 8, deck - 26, x + 9, deck - 22, kDark);  // fins
    }
}

void Generator(Canvas& c, int cx, int deck, const Paint& p) {
    c.Box(cx - 24, deck - 66, cx + 25, deck + 6, p.body, p.shade);
    c.Ellipse(cx, deck - 66, 24, 8, p.light);
    // Coils round the column.
    for (int y : {deck - 52, deck - 34, deck - 16}) c.Box(cx - 32, y, cx + 33, y + 7, kSteel, kSteelShade);
    // Its charge: a spark over the top.
    c.Line(cx - 4, deck - 76, cx + 10, deck - 86, 4, kGlow);
    // Each stroke starts where the last one ended, so the three join into one zigzag.
    c.Line(cx + 10, deck - 86, cx - 8, deck - 92, 4, kGlow);
    c.Line(cx - 8, deck - 92, cx + 8, deck - 104, 4, kGlow);
}

void Armour(Canvas& c, int cx, int deck, const Paint& p) {
    // A thick wall of plates: seams staggered row by row, a rivet at each
    // plate's corner.
    const int left = cx - 62, right = cx + 63, top = deck - 52;
    c.Box(left, top, right, deck + 8, p.body, p.shade);
    c.Rect(left, top, right, top + 4, p.light);
    for (int row = 0; row < 4; ++row) {
        // The rows fill the wall exactly: 4 pixels of highlight and four rows of 14 (12 of plate,
        // 2 of seam) make the 60 from top to deck + 8. Changing the height means changing these
        // too.
        const int y = top + 4 + row * 14;
        c.Rect(left, y + 12, right, y + 14, kDark);
        for (int x = left + (row % 2 ? 16 : 0); x < right; x += 32) {
            c.Rect(x, y, x + 2, y + 12, kDark);
            c.Rect(x + 5, y + 3, x + 8, y + 6, kSteel);
        }
    }
}

void DriveEngine(Canvas& c, int cx, int deck, const Paint& p) {
    // The engine's body, its nozzle to the left and the flame behind it.
    c.Box(cx - 10, deck - 40, cx + 50, deck + 6, p.body, p.shade);
    c.Rect(cx - 10, deck - 40, cx + 50, deck - 36, p.light);
    c.Rect(cx - 40, deck - 34, cx - 10, deck - 2, kSteelShade);
    c.Rect(cx - 40, deck - 34, cx - 10, deck - 30, kSteel);
    c.Triangle(cx - 96, deck - 18, cx - 40, deck - 32, cx - 40, deck - 4, kFlame);
    // Shares the outer flame's centre row, deck - 18, and is smaller, so it must come second to
    // show inside it.
    c.Triangle(cx - 74, deck - 18, cx - 40, deck - 26, cx - 40, deck - 10, kFlameCore);
}

void RepairAid(Canvas& c, int cx, int deck, const Paint& p) {
    c.Box(cx - 40, deck - 50, cx + 41, deck + 6, p.body, p.shade);
    c.Rect(cx - 40, deck - 50, cx + 41, deck - 46, p.light);
    // A white disc with a red cross.
    c.Ellipse(cx, deck - 24, 20, 20, kWhite);
    c.Rect(cx - 14, deck - 29, cx + 15, deck - 19, kRed);
    c.Rect(cx - 5, deck - 38, cx + 6, deck - 10, kRed);
}

void Drill(Canvas& c, int cx, int deck, const Paint& p) {
    // A tower, its arm reaching out and the bit pointing down past the
    // deck's edge.
    c.Box(cx - 46, deck - 90, cx - 20, deck + 6, p.body, p.shade);
    c.Rect(cx - 46, deck - 90, cx - 20, deck - 86, p.light);
    c.Line(cx - 30, deck - 80, cx + 56, deck - 64, 8, kSteelShade);
    c.Box(cx + 46, deck - 68, cx + 66, deck - 40, kSteel, kSteelShade);
    c.Triangle(cx + 56, deck + 26, cx + 46, deck - 40, cx + 66, deck - 40, kDark);
    // Six strokes, from deck - 34 down to deck + 16, all equally wide although the bit narrows, so
    // the lower ones stand out on both sides of it.
    for (int y = deck - 34; y < deck + 20; y += 10) c.Line(cx + 48, y, cx + 64, y + 6, 2, kSteel);
}

void CommandTower(Canvas& c, int cx, int deck, const Paint& p) {
    c.Box(cx - 44, deck - 16, cx + 45, deck + 8, p.body, p.shade);
    c.Box(cx - 18, deck - 78, cx + 19, deck - 16, p.body, p.shade);
    // Its windows, its roof and the beacon.
    for (int y = deck - 70; y < deck - 24; y += 14) c.Rect(cx - 10, y, cx + 6, y + 6, kGlow);
    c.Triangle(cx, deck - 98, cx - 24, deck - 78, cx + 24, deck - 78, kSteelShade);
    // Drawn after the roof, whose tip at deck - 98 it covers.
    c.Ellipse(cx, deck - 100, 5, 5, kRed);
}

}  // namespace

std::vector<uint16_t> DemoLibraryPicture(int kind) {
    const DisplayRect& r = test::kLibraryPictureRect;
    Canvas c(r.right - r.left, r.bottom - r.top);
    // The missile battery's model kind is not itself a unit row, so its row is looked up for the
    // class colour; any other kind is used as the row. The role further down is still asked for by
    // kind.
    const int row = kind == kDemoMissileModelKind ? kDemoMissileRow : kind;
    const float* colour = DemoCategoryColour(DemoUnitCategory(row) & 7);
    const int w = c.W(), h = c.H();
    // A sky of the class's colour, dark above, fading to the horizon.
    for (int y = 0; y < h; ++y) {
        const float level = 0.3f + 0.45f * float(y) / float(h);
        c.Rect(0, y, w, y + 1, Scaled(colour, level));
    }
    // The deck: a flattened hexagon, its top lit and its rim in shade.
    const int cx = w / 2, deck = h - 34, half = 82;
    for (int y = deck; y < deck + 30 && y < h - 3; ++y) {
        const int dy = y - deck;
        // Half the deck's width by row: it widens from 62 to 80 over the first ten rows, holds 82
        // for ten, then narrows from 82 to 64 over the last ten, which are the rim.
        const int span = dy < 10 ? half - 20 + dy * 2 : dy < 20 ? half : half - (dy - 20) * 2;
        c.Rect(cx - span, y, cx + span + 1, y + 1, dy < 20 ? kDeckTop : kDeckRim);
    }
    const Paint paint{Scaled(colour, 1.0f), Scaled(colour, 0.55f), Pack(std::min(1.0f, colour[0] + 0.25f),
                                                                       std::min(1.0f, colour[1] + 0.25f),
                                                                       std::min(1.0f, colour[2] + 0.25f))};
    // There is no default: a role without a case leaves the deck bare.
    switch (DemoKindRole(kind)) {
        case DemoRole::kCannon: Cannon(c, cx, deck, paint); break;
        case DemoRole::kMissileBattery: MissileBattery(c, cx, deck, paint); break;
        case DemoRole::kGenerator: Generator(c, cx, deck, paint); break;
        case DemoRole::kArmour: Armour(c, cx, deck, paint); break;
        case DemoRole::kDriveEngine: DriveEngine(c, cx, deck, paint); break;
        case DemoRole::kRepairAid: RepairAid(c, cx, deck, paint); break;
        case DemoRole::kDrill: Drill(c, cx, deck, paint); break;
        case DemoRole::kCommandTower: CommandTower(c, cx, deck, paint); break;
    }
    // A bevelled frame.
    c.Rect(0, 0, w, 3, paint.light);
    c.Rect(0, 0, 3, h, paint.light);
    c.Rect(0, h - 3, w, h, paint.shade);
    // The frame comes last so that it covers any part of a unit that reaches the border. The
    // shaded sides follow the light ones and so take the top right and bottom left corners.
    c.Rect(w - 3, 0, w, h, paint.shade);
    return c.Take();
}

}  // namespace velmora::demo
