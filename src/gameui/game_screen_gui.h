// The in-game interface objects the game session creates and frees: the
// interface manager, the 3D viewport, the radar and the selection tree.
//
// Least version: the manager only collects the rectangles reported to it
// (panel list 1, restore list 2) so that the drawers can report theirs;
// merging, cutting and copying, and the panels themselves, come with the
// screen manager, as do the viewport, radar and tree, whose calls are
// recorded. DrawGameScreenGui draws nothing yet.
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

    GameScreenGui();
    ~GameScreenGui();

    // list 1 panel list, 2 restore list; merge 1 folds the rectangle into
    // one already listed that covers it. A full list refuses further ones.
    void AddDirtyRect(const DirtyRect& rect, int list, int merge);
    void AddRect(int32_t x, int32_t y, int32_t width, int32_t height, int list, int merge);

    const std::vector<DirtyRect>& PanelList() const { return panel_; }
    const std::vector<DirtyRect>& RestoreList() const { return restore_; }

    int32_t layoutKind = 0;
    // The message panel and the two texts scripts write.
    uint8_t messagePanelShown = 0;
    uint32_t messageHideTime = 0;  // interface time at which the panel hides
    int32_t panelMode = 0;         // the screen's current panel mode
    int32_t infoPanelRefreshes = 0;
    char text1[64] = {};
    char text2[64] = {};
    // The interface selection index (-1 none) and the byte table it picks
    // from; scripts write both.
    static constexpr int kSelectionByteCount = 16;
    int32_t selectionIndex = -1;
    uint8_t selectionBytes[kSelectionByteCount] = {};
    // The goal notice (code 2) raised before a mission goal is stored;
    // least version: counted.
    int32_t goalNotices = 0;
    void RaiseGoalNotice() { ++goalNotices; }

private:
    std::vector<DirtyRect> panel_;
    std::vector<DirtyRect> restore_;
};

// The interface manager of the running game (null outside a game).
extern GameScreenGui* TheGameScreenGui;

// Draws the interface into the locked interface surface.
void DrawGameScreenGui();

// 3D viewport of the game view.
void ResizeViewport3D(int32_t sizeStep, int32_t viewMode);
void CreateViewport3D(int32_t builderFlag);
void SetRenderViewport();

// Game start: the overlays' line effects and the radar.
void ClearLineEffects();
void InitRadar();

// The selection tree: the items of a new game, the views alone for a
// restored game, and the release of both.
void BuildMenuTree();
void MenuTree();
void DestroyMenuTree();
// The tree's highlight is cleared, or its roots deleted, when a script sends
// the view back to its home fortress.
void ClearSelectionTreeHighlight();
void DeleteSelectionTreeRoots();

// Interface state the session clears or sets at a start.
extern int32_t GuiMouseCapture;
extern int32_t FiringArcDisplay;
// The 2D interface's transparent key colour, as a 16-bit word and zero-
// extended in two 32-bit words.
extern uint16_t KeyPixel;
extern uint32_t KeyPixelWords[2];

}  // namespace velmora
