// The unit selection of the 3D view: selection-word bit 0 marks a unit
// selected, bit 1 hovered; the followed fortress is the current view's.
#pragma once

#include <cstdint>

namespace velmora {

// Every fortress's selected count := 0, then the followed fortress's count
// of units selected or hovered.
void CountSelectedUnits();
// Clears the hovered bit of every unit of every fortress.
void ClearUnitHighlights();
// Selects every unit of the followed fortress.
void SelectAllUnits();
// The followed fortress's link markers: every unit's marker word cleared,
// selected or hovered units (all in the unit placement mode) and blinking
// ones get their link marker; blink counters count down.
void UpdateSelectionMarkers();
// ORs `bits` into the selection word of every unit of the followed
// fortress whose screen point lies in [x, x + w) x [y, y + h) (screen
// pixels), except command units and units another fortress controls.
void SelectUnitsInRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t bits);

}  // namespace velmora
