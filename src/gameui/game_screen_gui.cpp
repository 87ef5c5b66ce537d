#include "gameui/game_screen_gui.h"

#include <cstddef>

#include "platform/debug/call_trace.h"

namespace velmora {

GameScreenGui* TheGameScreenGui = nullptr;
int32_t GuiMouseCapture = 0;
int32_t FiringArcDisplay = 0;
uint16_t KeyPixel = 0;
uint32_t KeyPixelWords[2] = {0, 0};

GameScreenGui::GameScreenGui() = default;
GameScreenGui::~GameScreenGui() = default;

void GameScreenGui::AddDirtyRect(const DirtyRect& rect, int list, int merge) {
    std::vector<DirtyRect>* target = list == 1 ? &panel_ : (list == 2 ? &restore_ : nullptr);
    if (!target) return;
    if (merge) {
        for (const DirtyRect& r : *target)
            if (rect.x >= r.x && rect.y >= r.y && rect.x + rect.width <= r.x + r.width &&
                rect.y + rect.height <= r.y + r.height)
                return;
    }
    const std::size_t capacity = list == 1 ? kPanelListCapacity : kRestoreListCapacity;
    if (target->size() >= capacity) return;
    target->push_back(rect);
}

void GameScreenGui::AddRect(int32_t x, int32_t y, int32_t width, int32_t height, int list, int merge) {
    AddDirtyRect(DirtyRect{x, y, width, height}, list, merge);
}

void DrawGameScreenGui() {}

void ResizeViewport3D(int32_t, int32_t) { TraceCall("ResizeViewport3D"); }
void CreateViewport3D(int32_t) { TraceCall("CreateViewport3D"); }
void SetRenderViewport() { TraceCall("SetRenderViewport"); }

void ClearLineEffects() { TraceCall("ClearLineEffects"); }
void InitRadar() { TraceCall("InitRadar"); }

void BuildMenuTree() { TraceCall("BuildMenuTree"); }
void MenuTree() { TraceCall("MenuTree"); }
void DestroyMenuTree() { TraceCall("DestroyMenuTree"); }
void ClearSelectionTreeHighlight() { TraceCall("ClearSelectionTreeHighlight"); }
void DeleteSelectionTreeRoots() { TraceCall("DeleteSelectionTreeRoots"); }

}  // namespace velmora
