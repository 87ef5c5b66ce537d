/*
 * Turns firing arcs, the placement arrow and the fortress ring into straight lines given by angle
 * and radius about a frame's origin. For arcs, the values of a unit or type become an ArcSector,
 * ArcSectorAngles finds its two edges, and DrawArcSector splits edges and curves into pieces for
 * DrawPolarLine. The unit, placement and fortress routines first pass their frame through
 * OverlayFrame, which adds camera and projection only when the overlays do not use hardware. Piece
 * counts are capped, which bounds the number of lines.
 */
#include "gameui/overlay/overlay_arcs.h"

#include <algorithm>
#include <cmath>

#include "fort/fort.h"
#include "fort/hex_geometry.h"
#include "game/player_view.h"
#include "game/unit_type.h"
#include "gameui/view_input.h"
#include "gameui/draw2d/clip_rect.h"
#include "gameui/draw2d/gui_colours.h"
#include "gameui/overlay/polar_line.h"
#include "platform/trig/fast_trig.h"
#include "render/math/matrix4.h"
#include "render/math/view_matrices.h"
#include "unit/footprint.h"
#include "unit/fort_unit.h"
#include "unit/unit_overlay_values.h"

namespace velmora {

namespace {

constexpr float kChord = kPi / 12.0f;     // arcs: 15-degree chords
constexpr float kDash = kPi / 24.0f;      // dashed arcs: 7.5-degree pieces
constexpr float kRadialPiece = 30.0f;     // radial edges: one segment per 30 units
constexpr int32_t kMaxChords = 24;        // a full circle
constexpr int32_t kMaxDashes = 48;
constexpr int32_t kMaxRadialPieces = 256;

// Counts whole pieces, rounding down: 100 units in pieces of 30 give 3. The cap is compared as a
// float before the cast, because converting a float too large for int32_t is undefined. A span
// that is not finite gives 0.
int32_t Pieces(float span, float piece, int32_t cap) {
    const float n = std::fabs(span) / piece;
    if (!std::isfinite(n)) return 0;
    return n >= float(cap) ? cap : int32_t(n);
}

const float kOrigin[3] = {0.0f, 0.0f, 0.0f};

int32_t Line(const Matrix4& frame, float a, float r, float b, float s, uint8_t colour) {
    DrawPolarLine(frame, kOrigin, a, r, b, s, colour, ViewClip);
    return 1;
}

// The step is stretched so the pieces fill the edge exactly: 100 units become three segments of
// 33.3. An edge shorter than one piece gets no line and counts as 0.
int32_t Radial(const Matrix4& frame, float t, float inner, float outer, uint8_t colour) {
    const int32_t n = Pieces(outer - inner, kRadialPiece, kMaxRadialPieces);
    if (n == 0) return 0;
    const float step = (outer - inner) / float(n);
    for (int32_t i = 0; i < n; ++i) Line(frame, t, inner + step * float(i), t, inner + step * float(i + 1), colour);
    return n;
}

// At least one chord is drawn, so a narrow arc still shows. The chords share the span evenly: 40
// degrees become two chords of 20.
int32_t Arc(const Matrix4& frame, float start, float end, float r, uint8_t colour) {
    const int32_t n = std::max(1, Pieces(end - start, kChord, kMaxChords));
    const float step = (end - start) / float(n);
    for (int32_t i = 0; i < n; ++i) Line(frame, start + step * float(i), r, start + step * float(i + 1), r, colour);
    return n;
}

// Unlike Arc, the step stays fixed and only its sign follows the direction. A fifth is left off
// both ends of each 7.5-degree piece, giving dashes of 4.5 degrees with gaps of 3. A remainder too
// short for a whole piece stays blank.
int32_t DashedArc(const Matrix4& frame, float start, float end, float r, uint8_t colour) {
    const int32_t n = Pieces(end - start, kDash, kMaxDashes);
    const float step = end >= start ? kDash : -kDash;
    for (int32_t i = 0; i < n; ++i) {
        const float t0 = start + step * float(i);
        Line(frame, t0 + step / 5.0f, r, t0 + step - step / 5.0f, r, colour);
    }
    return n;
}

}  // namespace

// The mask wraps any number into the table: 4 reads entry 0 and -1 reads entry 3.
uint8_t ArcColour(int32_t colourNumber) {
    static constexpr int kEntries[4] = {5, 7, 3, 34};
    return GuiColours[kEntries[colourNumber & 3]];
}

bool ArcSectorAngles(const ArcSector& arc, float* start, float* end) {
    // The radii and range factor are not needed for the angles, but checking them here lets
    // DrawArcSector use them without a test of its own.
    const float values[] = {arc.inner, arc.outer, arc.halfWidth, arc.facing, arc.lower, arc.upper, arc.rangeFactor};
    for (float v : values)
        if (!std::isfinite(v)) return false;
    const float h = arc.halfWidth;
    if (h == 0.0f) return false;
    // The threshold lies just under pi, so a half-width rounded to 3.14 still counts as a full
    // circle. Otherwise the half-width widens both limits, and a positive lower limit swaps their
    // roles. With facing 0 and half-width 0.25, limits (0.5, -0.5) and (-0.5, 0.5) both give -0.75
    // to 0.75.
    if (h >= 3.14f) {
        *start = -kPi;
        *end = kPi;
    } else if (arc.lower > 0.0f) {
        *start = arc.facing + arc.upper - h;
        *end = arc.facing + arc.lower + h;
    } else {
        *start = arc.facing + arc.lower - h;
        *end = arc.facing + arc.upper + h;
    }
    return true;
}

int32_t DrawArcSector(const Matrix4& frame, const ArcSector& arc) {
    float start = 0.0f, end = 0.0f;
    if (!ArcSectorAngles(arc, &start, &end)) return 0;
    const bool far = arc.rangeFactor > 1.0f;
    // A range factor above 1 extends the edges by a fixed fifth, whatever the factor: with an
    // outer radius of 100 they run to 120 and cross the dashed arc at 100.
    const float edge = far ? arc.outer * 1.2f : arc.outer;
    int32_t lines = Radial(frame, start, arc.inner, edge, arc.colour);
    lines += Radial(frame, end, arc.inner, edge, arc.colour);
    // At inner radius 0 the arc would shrink to a point, so it is left out.
    if (arc.inner > 0.0f) lines += Arc(frame, start, end, arc.inner, arc.colour);
    lines += far ? DashedArc(frame, start, end, arc.outer, arc.colour) : Arc(frame, start, end, arc.outer, arc.colour);
    return lines;
}

Matrix4 OverlayFrame(const Matrix4& world) {
    // Hardware lines stay world positions, since OverlayLineBatch::Draw supplies the camera
    // itself.
    if (OverlaysUseHardware()) return world;
    Matrix4 toView, out;
    MultiplyMatrix4x4(&world, &ViewMatrix, &toView);
    // The projection's fourth column carries w: the affine product would
    // lose it, so the last step is a full product.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float v = 0.0f;
            for (int k = 0; k < 4; ++k) v += toView.m[r * 4 + k] * ProjectionMatrix.m[k * 4 + c];
            out.m[r * 4 + c] = v;
        }
    return out;
}

namespace {

// The sector of a unit's (or type's) arc values in a colour. False when the
// view is at its target level and the values are not flagged for it; there
// a flagged arc is drawn at twice its ranges.
bool ArcSectorOf(const UnitArcValues& v, uint8_t colour, ArcSector* arc) {
    *arc = ArcSector{.inner = v.innerRange,
                     .outer = v.strength,
                     .halfWidth = v.halfWidth,
                     .facing = v.facing,
                     .lower = v.lowerLimit,
                     .upper = v.upperLimit,
                     .rangeFactor = v.rangeFactor,
                     .colour = colour};
    if (CurrentPlayerView && CurrentPlayerView->targetLevel) {
        if (!v.overlayFlag) return false;
        arc->inner *= 2.0f;
        arc->outer *= 2.0f;
    }
    return true;
}

}  // namespace

void DrawUnitArcOverlay(FortUnit* unit) {
    if (!unit || !unit->type) return;
    const UnitArcValues v = GetUnitArcValues(*unit);
    ArcSector arc;
    if (!ArcSectorOf(v, ArcColour(v.colourNumber), &arc)) return;
    Matrix4 world = UnitWorldMatrix(*unit);
    // The arc grows with the building: progress 5 of build time 10 draws it at half size. The
    // scale is the left operand, so it shrinks the arc about the unit's origin and leaves the
    // position alone. The build time test also guards the division.
    if (unit->underConstruction && unit->type->buildTime > 0.0f) {
        const float k = unit->constructionProgress / unit->type->buildTime;
        Matrix4 scale = kIdentityMatrix4;
        scale.m[0] = scale.m[5] = scale.m[10] = k;
        MultiplyMatrix4x4(&scale, &world, &world);
    }
    DrawArcSector(OverlayFrame(world), arc);
}

void DrawPlacementArc(const Matrix4& frame, const UnitType* type) {
    if (!type || !TheViewInput.previewFlag) return;
    ArcSector arc;
    if (!ArcSectorOf(GetUnitTypeArcValues(*type), GuiColours[5], &arc)) return;
    DrawArcSector(OverlayFrame(frame), arc);
}

void DrawPlacementArrow(const Matrix4& frame, const UnitType* type) {
    if (!type) return;
    int32_t row = 0;
    const FootprintPair* pairs = FootprintPairs(type->bodyFootprint);
    const int32_t count = FootprintCellCount(type->bodyFootprint);
    // A cell's row is its value above the low four bits, less 10, so 0x70 gives row -3. Starting
    // from 0, the minimum finds the row farthest ahead. With no negative row the length is 0 and
    // the arrow collapses to a point.
    for (int32_t i = 0; pairs && i < count; ++i) row = std::min(row, int32_t(pairs[i].cell >> 4) - 10);
    // Neighbouring rows lie HexSize x sqrt(3) / 2 apart, so row -3 gives about 2.6 x HexSize.
    const float length = -float(row) * HexSize * std::sqrt(3.0f) / 2.0f;
    const uint8_t colour = GuiColours[3];
    const Matrix4 m = OverlayFrame(frame);
    Line(m, -kPi / 12.0f, length, 0.0f, 1.25f * length, colour);
    Line(m, kPi / 12.0f, length, 0.0f, 1.25f * length, colour);
    Line(m, -kPi / 12.0f, length, kPi / 12.0f, length, colour);
}

void DrawFortRing(const Fort* fort) {
    if (!fort) return;
    const Matrix4 m = OverlayFrame(fort->transform);
    const float centre[3] = {0.0f, -0.1f, 0.0f};
    // The added term is the centre-to-corner distance of a regular hexagon that measures HexSize
    // across its flats.
    const float radius = fort->boundingRadius + HexSize / std::sqrt(3.0f);
    if (!std::isfinite(radius)) return;
    const uint8_t ring = GuiColours[34];
    for (int32_t i = 0; i < 12; ++i)
        DrawPolarLine(m, centre, float(i) * kPi / 6.0f, radius, float(i + 1) * kPi / 6.0f, radius, ring, ViewClip);
    const uint8_t arrow = GuiColours[3];
    // The arrow points along angle pi, where the placement arrow uses angle 0. Its base spans 10
    // degrees to either side, and both base and tip lie outside the ring.
    const float tip = 1.3f * radius, base = 1.15f * radius, spread = kPi / 18.0f;
    DrawPolarLine(m, centre, kPi - spread, base, kPi, tip, arrow, ViewClip);
    DrawPolarLine(m, centre, kPi + spread, base, kPi, tip, arrow, ViewClip);
    DrawPolarLine(m, centre, kPi - spread, base, kPi + spread, base, arrow, ViewClip);
}

}  // namespace velmora
