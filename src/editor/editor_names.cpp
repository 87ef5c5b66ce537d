#include "editor/editor_names.h"

namespace velmora {

const char* const EditorModeNames[12] = {
    "Drawing Mode",   "Select Mode",   "Move XZ Mode",  "Move Y Mode",  "Rotate X Mode", "Rotate Y Mode",
    "Rotate Z Mode",  "Scale XYZ Mode", "Scale XZ Mode", "Scale X Mode", "Scale Y Mode",  "Scale Z Mode",
};
const char* const EditorColourNames[9] = {"WHITE", "RED", "GREEN", "YELLOW", "BLUE", "PURPLE", "CYAN", "GREY",
                                          nullptr};
const char* const PlacementSubModeNames[3] = {"OFFSET", "ROTATE", "SCALE"};
const char* const ScaleKindNames[3] = {"SCALEXYZ", "SCALEXZ_Y", "SCALEX_Y_Z"};
const char* const SpeedStepNames[3] = {"NORMAL", "COURSE", "FINE"};
const char* const LinkVisibilityNames[3] = {"SHOW NONE", "SHOW CLOSE", "SHOW ALL"};
const char* const PlacementHeightNames[2] = {"GROUND", "FORT"};
const char* const PivotNames[2] = {"TOGETHER", "IN PLACE"};

}  // namespace velmora
