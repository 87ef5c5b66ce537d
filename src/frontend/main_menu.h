// Shell screen 0: the backdrop with the title, the banner strip, four
// animated buttons (start menu, fortress builder, unit library, options)
// and the version line.
#pragma once

#include <cstdint>

#include "gui/art/gui_image.h"
#include "gui/art/surface_holder.h"
#include "gui/text/tooltip_box.h"

namespace velmora {

class ArtBlock;

class MainMenuButton {
public:
    MainMenuButton() = default;
    ~MainMenuButton();
    MainMenuButton(const MainMenuButton&) = delete;
    MainMenuButton& operator=(const MainMenuButton&) = delete;

    void DeleteTooltip();

    uint8_t action = 0;      // 1..4
    uint8_t soundCount = 1;  // click sounds from firstSoundKey on
    uint8_t pressed = 0;
    int32_t step = 0;        // 8.8 frames per frame, 128 while pressed
    int16_t tipX = 0;
    int16_t tipY = 0;
    int32_t firstSoundKey = 0;
    int32_t pan = 0;
    int32_t pagesDrawn = 0;
    TooltipBox* tooltip = nullptr;
    // Exclusive on all four sides.
    int32_t hitLeft = 0, hitTop = 0, hitRight = 0, hitBottom = 0;
    GuiImage image;
    SurfaceHolder rest;
};

// Loads the buttons' art from the block ("servart") into the four buttons
// of MainMenuButtons and fills their layout.
void LayoutMainMenu(ArtBlock* servart);
// One frame of the screen: backdrop, banner, buttons, title states, button
// input, version line, Esc.
void DrawMainMenu(Surface* target);
// The screen as it stands, drawn without running the title or reading
// input: what a screen returning to the main menu leaves on the buffer.
void DrawMainMenuPicture(Surface* target);
// Shell screen 0's frame: draws, then performs an action whose click has
// ended.
void MainMenuFrame();
// Performs action 1..4 (each first skips the title).
void PerformMainMenuAction(uint8_t action);
// Opens the options pages in the grid device (screen 2).
void OpenOptionsPages();

// The version line (font 10, centred at 320, 469).
extern const char* const kVersionLine;

}  // namespace velmora
