// The title of the main menu: a timed animation over the backdrop (a hold
// of 4 s, then ten frames 40 ms apart) and the banner strip that scrolls
// once the title has run.
#pragma once

#include <cstdint>

#include "gui/art/gui_image.h"
#include "gui/art/surface_holder.h"

namespace velmora {

class ArtBlock;

class TitleScreen {
public:
    // Backdrop (label 6), strip (label 7) and the animation (labels 8..17)
    // of the block.
    explicit TitleScreen(ArtBlock* mart);

    // Runs the timed states on the clock and draws the animation.
    void Update(Surface* target);
    // Draws the 182-pixel window of the strip at (228, 42); in state 5 the
    // window moves on by a quarter pixel.
    void DrawBanner(Surface* target);
    void DrawBackdrop(Surface* target);
    // Sets the done flag, clears the page count, resets the main menu and
    // flushes the mouse input.
    void Finish();
    // Releases the animation and goes to state 4.
    void Skip();
    // States 0 and 1 go back to 0; 2 and 3 to 4.
    void Restart();

    int32_t state = 0;
    uint32_t timer = 0;
    uint8_t done = 1;
    int32_t pagesDrawn = 0;
    float bannerPosition = 0.0f;
    int32_t bannerWidth = 0;
    // How far down the grid device's opening panel has revealed the strip
    // (its top edge; kTitleStripHidden while no panel opens). The main
    // menu is not drawn while the device runs, so nothing draws by it.
    int32_t stripRevealTop = -1;
    SurfaceHolder backdrop;
    SurfaceHolder strip;
    GuiImage animation;
};

inline constexpr int32_t kTitleStripHidden = -1;
inline constexpr int32_t kTitleHoldMs = 4000;
inline constexpr int32_t kTitleFrameMs = 40;

}  // namespace velmora
