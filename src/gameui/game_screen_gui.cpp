#include "gameui/game_screen_gui.h"

#include "platform/debug/call_trace.h"

namespace velmora {

GameScreenGui* TheGameScreenGui = nullptr;
int32_t GuiMouseCapture = 0;
int32_t FiringArcDisplay = 0;
uint16_t KeyPixel = 0;
uint32_t KeyPixelWords[2] = {0, 0};

GameScreenGui::GameScreenGui() = default;
GameScreenGui::~GameScreenGui() = default;

void ResizeViewport3D(int32_t, int32_t) { TraceCall("ResizeViewport3D"); }
void CreateViewport3D(int32_t) { TraceCall("CreateViewport3D"); }
void SetRenderViewport() { TraceCall("SetRenderViewport"); }

void LoadGuiArt() { TraceCall("LoadGuiArt"); }
void InitGuiFonts() { TraceCall("InitGuiFonts"); }
void InitGuiSprites() { TraceCall("InitGuiSprites"); }
void ClearLineEffects() { TraceCall("ClearLineEffects"); }
void InitRadar() { TraceCall("InitRadar"); }
void ReleaseGuiArt() { TraceCall("ReleaseGuiArt"); }

void BuildMenuTree() { TraceCall("BuildMenuTree"); }
void MenuTree() { TraceCall("MenuTree"); }
void DestroyMenuTree() { TraceCall("DestroyMenuTree"); }

}  // namespace velmora
