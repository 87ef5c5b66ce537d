#include "gameui/game_screen_gui.h"

#include "platform/debug/call_trace.h"

namespace velmora {

int32_t GuiMouseCapture = 0;
int32_t FiringArcDisplay = 0;
uint16_t KeyPixel = 0;
uint32_t KeyPixelWords[2] = {0, 0};

void ClearLineEffects() { TraceCall("ClearLineEffects"); }
void InitRadar() { TraceCall("InitRadar"); }

void BuildMenuTree() { TraceCall("BuildMenuTree"); }
void MenuTree() { TraceCall("MenuTree"); }
void DestroyMenuTree() { TraceCall("DestroyMenuTree"); }
void ClearSelectionTreeHighlight() { TraceCall("ClearSelectionTreeHighlight"); }
void DeleteSelectionTreeRoots() { TraceCall("DeleteSelectionTreeRoots"); }

}  // namespace velmora
