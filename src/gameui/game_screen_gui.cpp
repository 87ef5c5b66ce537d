#include "gameui/game_screen_gui.h"

#include "platform/debug/call_trace.h"

namespace velmora {

int32_t GuiMouseCapture = 0;
int32_t FiringArcDisplay = 0;
uint16_t KeyPixel = 0;
uint32_t KeyPixelWords[2] = {0, 0};

void BuildMenuTree() {
    TraceCall("BuildMenuTree");
    CreateRadarDisplay();
}
void MenuTree() {
    TraceCall("MenuTree");
    CreateRadarDisplay();
}
void DestroyMenuTree() {
    TraceCall("DestroyMenuTree");
    DestroyRadarDisplay();
}
void ClearSelectionTreeHighlight() { TraceCall("ClearSelectionTreeHighlight"); }
void DeleteSelectionTreeRoots() { TraceCall("DeleteSelectionTreeRoots"); }

}  // namespace velmora
