// The firing-arc sectors of units, the placement arrow and the ring round
// the followed fortress, drawn with DrawPolarLine in a unit's or the
// fortress's frame.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;
struct FortUnit;
struct Matrix4;
struct UnitType;

// What an arc sector is drawn from.
struct ArcSector {
    float inner = 0.0f;        // inner radius
    float outer = 0.0f;        // outer radius
    float halfWidth = 0.0f;    // 0: nothing; 3.14 or more: a full circle
    float facing = 0.0f;       // the type's facing
    float lower = 0.0f;        // the two arc limits
    float upper = 0.0f;
    float rangeFactor = 0.0f;  // above 1: longer radial edges, dashed outer arc
    uint8_t colour = 0;
};

// The angles the sector runs between (start, end); false when nothing is
// drawn (half-width 0, or a value not finite).
bool ArcSectorAngles(const ArcSector& arc, float* start, float* end);
// Draws the sector round the origin of `frame` (see the routine for the
// split into 30-unit radial segments, 15-degree chords and dashes).
// Returns the number of lines drawn.
int32_t DrawArcSector(const Matrix4& frame, const ArcSector& arc);

// The colour of an overlay colour number 0..3 (GuiColours 5, 7, 3, 34).
uint8_t ArcColour(int32_t colourNumber);

// A placed unit's arc, after refreshing its world matrix.
void DrawUnitArcOverlay(FortUnit* unit);
// The arc of a type being placed, in the frame `frame` (the placement in
// the world); only while the view input shows the placement arc.
void DrawPlacementArc(const Matrix4& frame, const UnitType* type);
// The arrowhead ahead of a type's footprint, in the placement frame.
void DrawPlacementArrow(const Matrix4& frame, const UnitType* type);
// The ring round a fortress, with its heading arrow.
void DrawFortRing(const Fort* fort);

// The frame a world-space frame is drawn through: with the software
// renderer composed with the view and projection.
Matrix4 OverlayFrame(const Matrix4& world);

}  // namespace velmora
