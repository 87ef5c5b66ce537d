/*
 * Collects changed screen rectangles in two capped lists, list 1 in panel_ and list 2 in restore_;
 * any other list number is ignored.
 */
#include "gameui/screen/game_screen_gui.h"

#include <cstddef>

namespace velmora {

GameScreenGui* TheGameScreenGui = nullptr;

void GameScreenGui::AddDirtyRect(const DirtyRect& rect, int list, int merge) {
    std::vector<DirtyRect>* target = list == 1 ? &panel_ : (list == 2 ? &restore_ : nullptr);
    if (!target) return;
    if (merge) {
        // Only a listed rectangle that wholly covers the new one absorbs it: (10, 10, 20, 20)
        // vanishes under (0, 0, 40, 40), while a partial overlap is added as it is.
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

}  // namespace velmora
