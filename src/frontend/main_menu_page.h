// The main menu's page: the screen as the menu shows it, composed on a work
// surface, of which a frame copies to the back surface only the rectangles
// that changed, through the shell's dirty table. The backdrop alone is kept
// on a second surface: a rectangle that changed is put back from it and
// every part of the page that reaches into it is drawn again, in the
// page's order (banner, buttons, title animation, version line).
#pragma once

#include <cstdint>

#include "frontend/shell_state.h"
#include "host/display/surface.h"

namespace velmora {

class DirtyTable;
class MainMenuButton;
class TitleScreen;

struct MainMenuPage {
    MainMenuPage() = default;
    ~MainMenuPage();
    MainMenuPage(const MainMenuPage&) = delete;
    MainMenuPage& operator=(const MainMenuPage&) = delete;

    Surface* still = nullptr;  // the backdrop on black
    Surface* work = nullptr;   // the page as last composed
    // What the work surface shows: the banner's window, each button's
    // frame (-1: not drawn) and look, and the title animation's frame.
    int32_t bannerStart = -1;
    int32_t buttonFrame[kMainMenuButtonCount] = {-1, -1, -1, -1};
    bool buttonResting[kMainMenuButtonCount] = {};
    int32_t titleFrame = -1;
    DisplayRect titleRect{0, 0, 0, 0};
    // A modal box was drawn over the back surface last frame, or another
    // screen ran: the next frame copies every page whole.
    bool boxSeen = false;
    bool away = false;
};

// A resting button shows its resting art under its image.
void DrawMainMenuButton(MainMenuButton& b, Surface* target);
// The version line (font 10, centred at 320, 469).
void DrawMainMenuVersionLine(Surface* target);
// The rectangle the version line's letters may cover.
DisplayRect MainMenuVersionRect();

// The shell's dirty table, made again when the display now flips more pages
// than it holds. Null when the shell has none.
DirtyTable* ShellDirtyTable();

// The title's page, made on first use; null without the display's
// surfaces or the shell's table (the menu then draws whole frames).
MainMenuPage* MainMenuPageOf(TitleScreen& title);
// Brings the work surface up to what the buttons, the banner and the title
// show now, marking what changed for every page.
void RefreshMainMenuPage(TitleScreen& title, MainMenuPage& page);
// The title's state shows its animation now: it goes onto the work surface
// when its frame changed (passed to TitleScreen::Update).
void ShowTitleOnPage(TitleScreen& title);
// Copies what this page lacks to the back surface: the rectangles marked
// for it, or the whole page until every page has had it once.
void PresentMainMenuPage(TitleScreen& title, MainMenuPage& page, Surface* back);
// A rectangle drawn over the back surface only (a tooltip): put back from
// the work surface when this page next comes round.
void MarkMainMenuOverlay(TitleScreen& title, const DisplayRect& r);

}  // namespace velmora
