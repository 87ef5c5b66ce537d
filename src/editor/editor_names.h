// The names the editor shows for its modes, colours, placement sub-modes,
// scale kinds, speed steps, link-point visibility, placement height and
// transform pivot.
#pragma once

namespace velmora {

extern const char* const EditorModeNames[12];
// Null-ended: the item table of the "Select Color" list.
extern const char* const EditorColourNames[9];
extern const char* const PlacementSubModeNames[3];
extern const char* const ScaleKindNames[3];
// Also the placement step names of the Drawing-mode readout.
extern const char* const SpeedStepNames[3];
extern const char* const LinkVisibilityNames[3];
extern const char* const PlacementHeightNames[2];
extern const char* const PivotNames[2];

}  // namespace velmora
