// A scrolling view of the selection tree: the scroll bar (arrows, track
// and draggable thumb) at the panel's right, its hit test, its mouse
// handling with auto-repeat on the game clock, and its drawing. Two views
// exist: the first shows the forts root, the second the building list.
#pragma once

#include <cstdint>

namespace velmora {

class MenuTreeItem;
struct MenuTreeHit;

// Scroll-bar parts.
enum MenuTreePart : int32_t {
    kScrollNone = 0,
    kScrollUp = 1,
    kScrollDown = 2,
    kScrollTrackAbove = 3,
    kScrollTrackBelow = 4,
    kScrollThumb = 5,
};

struct MenuTree {
    int32_t x = 0;  // scroll bar's left edge
    int32_t y = 0;  // top of the view
    int32_t height = 0;
    int32_t contentHeight = 0;
    int32_t scroll = 0;
    int32_t lastScroll = 0;
    int32_t lastContentHeight = 0;
    int32_t pressedPart = 0;
    int32_t thumbTop = 0;
    int32_t thumbLength = 0;
    int32_t dragStartY = 0;
    int32_t dragStartScroll = 0;
    int32_t drawnState = 0;
    int32_t buttonSize = 0;
    int32_t repeatTime = 0;

    // A view at (x, y) of the given height, scrolled to the top.
    void Init(int32_t viewX, int32_t viewY, int32_t viewHeight, int32_t button);
    void Relayout();
    int32_t HitTestScrollBar(int32_t px, int32_t py, int32_t keepPressed) const;
    // event: code byte (17 press, 18 release), then x and y as 16-bit values.
    void OnMouse(const uint8_t* event);
    // Once per frame for the shown view (ShownTreeView); mouse position as
    // the view input keeps it.
    void AutoRepeat(int32_t mouseX, int32_t mouseY);
    void Draw(int32_t mouseX, int32_t mouseY);

private:
    void Step(int32_t part);
    int32_t DragScroll(int32_t mouseY) const;
};

// The two views (null outside a game).
extern MenuTree* FirstTreeView;
extern MenuTree* SecondTreeView;
// The view whose panel is shown: the second in the builder's tree screen
// and in every command mode but 0, else the first (null outside a game).
MenuTree* ShownTreeView();
// Whether the fortress builder shows its own tree panel: the builder's
// tree-only screen, the one state the HUD draws its builder screen for.
bool TreeBuilderPanelShown();

// 0 outside the panel, 2 inside with no item hit, 1 with an item hit.
int32_t HitTestMenuTreePanel(MenuTreeItem* root, int32_t px, int32_t py, MenuTreeHit* hit);

}  // namespace velmora
