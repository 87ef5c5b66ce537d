// The unit selection of the 3D view: selection-word bit 0 marks a unit
// selected, bit 1 hovered; the followed fortress is the current view's.
#pragma once

namespace velmora {

// Every fortress's selected count := 0, then the followed fortress's count
// of units selected or hovered.
void CountSelectedUnits();
// Clears the hovered bit of every unit of every fortress.
void ClearUnitHighlights();
// Selects every unit of the followed fortress.
void SelectAllUnits();

}  // namespace velmora
