#include "gameui/gui_layout.h"

namespace velmora {

// The interface's display facts: globals, as every panel lays itself out
// from them.
uint8_t InGameDrawFlagA = 0;
uint8_t InGameDrawFlagB = 1;
uint16_t GuiScreenWidth = 640;
uint16_t GuiScreenHeight = 480;
uint8_t GuiFullScreen = 1;

uint8_t MenuTreeMoodState = 0;
int32_t OverlayFrameCounter = 0;

namespace {
int32_t g_layoutWidth = 640;
}  // namespace

void SelectGuiLayout(int32_t width) { g_layoutWidth = width; }

int32_t SelectedGuiLayoutWidth() { return g_layoutWidth; }

}  // namespace velmora
