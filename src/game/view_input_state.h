// What the 3D-view input keeps that the world overlays draw: its state
// (29 and 30 while a unit is being placed), whether the placement arc is
// shown, the hex, facing and type being placed, and the mouse drag (flag,
// start point and current mouse position).
//
// Least version until the 3D-view input is built: plain data that the
// input (tests now) sets.
#pragma once

#include <cstdint>

#include "fort/hex_geometry.h"

namespace velmora {

struct UnitType;

inline constexpr int32_t kViewInputPlacingUnit = 29;
inline constexpr int32_t kViewInputPlacingUnitHeld = 30;

struct ViewInputState {
    int32_t state = 0;
    int32_t placementArcShown = 0;
    HexPos placementHex{};
    int32_t placementFacing = 0;
    const UnitType* placementType = nullptr;
    int32_t dragging = 0;
    int32_t dragStartX = 0;
    int32_t dragStartY = 0;
    int32_t mouseX = 0;
    int32_t mouseY = 0;
};

// The input of the running game (one 3D view).
extern ViewInputState TheViewInput;

}  // namespace velmora
