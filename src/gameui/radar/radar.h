// The radar: a round panel showing, around the fortress the player view
// follows, the world's mountains (a map drawn once per world and kept as
// "radar.lbm" in the world's folder) turned with the view heading, and
// markers for fortresses, the world's structures and deposits, jump gates
// and the current nav point.
#pragma once

#include <cstdint>

#include "gameui/art/sprite_spans.h"

namespace velmora {

struct Fort;
class GuiSheet;

inline constexpr int32_t kRadarFaceSprite = 230;
inline constexpr int16_t kRadarStartRange = 800;
inline constexpr int16_t kRadarMinRange = 200;
inline constexpr int16_t kRadarMaxRange = 1600;
// Map pixels per world unit.
inline constexpr float kRadarMapScale = 0.05375f;

class RadarDisplay {
public:
    // Placed on the face sprite of the current layout.
    RadarDisplay();

    // Re-evaluates the followed fortress's extended radar (force: always).
    void SetZoomState(int force);
    // 1 when the range changed, 0 at the limit.
    int ZoomOut();
    int ZoomIn();
    // A world point (x, z) as face pixels, turned with the view heading.
    void WorldToRadar(float x, float z, int32_t* outX, int32_t* outY) const;
    // Face pixels to screen pixels.
    void ToScreen(int32_t dx, int32_t dy, int32_t* outX, int32_t* outY) const;
    // Whether face pixel (x, y) lies on the round face (the face sprite's
    // own pixel is not transparent).
    bool InsideRadar(int32_t x, int32_t y) const;

    int16_t faceX = 0;
    int16_t faceY = 0;
    int16_t zoomRange = kRadarStartRange;
    int16_t effectiveRange = kRadarStartRange;
    uint8_t lineOfSightOn = 1;
    uint8_t extended = 0;
    int32_t faceSprite = kRadarFaceSprite;
    int32_t halfWidth = 0;
    int32_t halfHeight = 0;
    float viewBox[4] = {};
    float scale = 0.0f;
};

// The radar of the tree views (null without one).
extern RadarDisplay* TheRadarDisplay;
// Created with the tree's views and deleted with them.
void CreateRadarDisplay();
void DestroyRadarDisplay();
// The radar's current range in world units (the start range without a
// radar display): how far the tree's rows detect.
int32_t RadarRange();

// f > 0: truncate(f + 0.5); otherwise truncate(f - 0.5).
int32_t RoundToInt(float f);

// Game start (after the art and the world): the face's spans and the map
// (loaded from the world's "radar.lbm", else drawn from the mountain
// outlines and written there).
void InitRadar();
// The map (RadarSheet) and its centre in map pixels.
struct RadarMapCentre {
    int16_t x = 0;
    int16_t z = 0;
};
extern RadarMapCentre TheRadarMapCentre;
extern SpriteSpans RadarFaceSpans;

// 1 when a mountain (not a ledge) with collision data blocks the line from
// the fortress (at the flying height) to the point; 0 with line of sight
// off or a fortress that sees all.
int RadarLineOfSightBlocked(const Fort* fort, float x, float y, float z);

// Draws the radar on the interface surface (the HUD, every second frame).
void DrawRadar();

}  // namespace velmora
