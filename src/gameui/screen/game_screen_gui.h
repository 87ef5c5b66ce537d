// The in-game screen manager: which parts of the interface surface changed
// and must be copied to the back buffer, and the interface's frame drawing.
//
// First version: the manager only collects the rectangles reported to it
// (panel list 1, restore list 2) so that the drawers can report theirs;
// merging, cutting and copying, and the panels themselves, come with the
// screen manager. DrawGameScreenGui draws nothing yet.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora {

// x, y, width, height in screen pixels.
struct DirtyRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const DirtyRect&, const DirtyRect&) = default;
};

class GameScreenGui {
public:
    static constexpr int kPanelListCapacity = 64;
    static constexpr int kRestoreListCapacity = 16;

    // list 1 panel list, 2 restore list; merge 1 folds the rectangle into
    // one already listed that covers it. A full list refuses further ones.
    void AddDirtyRect(const DirtyRect& rect, int list, int merge);
    void AddRect(int32_t x, int32_t y, int32_t width, int32_t height, int list, int merge);

    const std::vector<DirtyRect>& PanelList() const { return panel_; }
    const std::vector<DirtyRect>& RestoreList() const { return restore_; }

private:
    std::vector<DirtyRect> panel_;
    std::vector<DirtyRect> restore_;
};

// The one manager while a game runs, else null (global: every drawer of the
// interface reports to it).
extern GameScreenGui* TheGameScreenGui;

// Draws the interface into the locked interface surface.
void DrawGameScreenGui();

}  // namespace velmora
