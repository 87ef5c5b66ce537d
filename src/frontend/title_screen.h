// The title of the main menu: a timed animation over the backdrop (a hold
// of 4 s, then ten frames 40 ms apart) and the banner strip that scrolls
// once the title has run.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/art/gui_image.h"
#include "gui/art/surface_holder.h"

namespace velmora {

class ArtBlock;
struct MainMenuPage;

class TitleScreen {
public:
    // Backdrop (label 6), strip (label 7) and the animation (labels 8..17)
    // of the block.
    explicit TitleScreen(ArtBlock* mart);
    ~TitleScreen();
    TitleScreen(const TitleScreen&) = delete;
    TitleScreen& operator=(const TitleScreen&) = delete;

    // Runs the timed states on the clock. The animation is shown where a
    // state shows it: by show when given, else drawn onto target.
    void Update(Surface* target, void (*show)(TitleScreen&) = nullptr);
    // In state 5 the strip's window moves on by a quarter pixel.
    void StepBanner();
    // Draws the 182-pixel window of the strip at (228, 42).
    void DrawBanner(Surface* target) const;
    // Where the banner is drawn, and its window's first whole column.
    DisplayRect BannerRect() const;
    int32_t BannerStart() const { return int32_t(bannerPosition); }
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
    // One save slot: the animation is put down on the main menu's page
    // and taken off it again.
    GuiImage animation;
    // The main menu's composed page (made by its first frame).
    std::unique_ptr<MainMenuPage> page;
};

inline constexpr int32_t kTitleStripHidden = -1;
inline constexpr int32_t kTitleHoldMs = 4000;
inline constexpr int32_t kTitleFrameMs = 40;

}  // namespace velmora
