// The world-marker pass, once per frame after the HUD's copy to the back
// buffer: the current nav point's marker and letter in the 3D view, then
// the corner brackets and gauges of the tree items whose objects are on
// screen.
#pragma once

namespace velmora {

// Records 60..77 of the tree's sprite table: the nav marker (60 visited,
// 61 not), the letters (62 + slot visited, 70 + slot not).
inline constexpr int kNavMarkerVisitedSprite = 60;
inline constexpr int kNavMarkerSprite = 61;
inline constexpr int kNavLetterVisitedSprite = 62;
inline constexpr int kNavLetterSprite = 70;

void DrawTreeWorldMarkers();

}  // namespace velmora
