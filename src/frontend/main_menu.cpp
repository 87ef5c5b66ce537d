#include "frontend/main_menu.h"

#include "menu/grid_device.h"

#include "gui/art/art_block.h"

#include <cstdlib>

#include "frontend/front_end_state.h"
#include "frontend/main_menu_page.h"
#include "frontend/main_menu_reset.h"
#include "frontend/settings.h"
#include "frontend/library/unit_library.h"
#include "frontend/shell_sounds.h"
#include "frontend/shell_state.h"
#include "frontend/start_menu.h"
#include "frontend/title_screen.h"
#include "game/app_state.h"
#include "gui/dialog/modal_box.h"
#include "gui/gui_screens.h"
#include "gui/menu/scrub_string_lists.h"
#include "gui/surface/gui_display.h"
#include "gui/text/font_manager.h"
#include "network/net_game.h"
#include "platform/input/cursor_set.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/input/text_line.h"
#include "platform/sound/sound_globals.h"

namespace velmora {

const char* const kVersionLine = "VELMORA 1.00";

namespace {

// The voice of the last click; an action waits until it has ended.
uint32_t g_clickVoice = 0;

struct ButtonLayout {
    uint8_t action;
    int32_t imageLabel, frames, restLabel;
    int16_t tipX, tipY;
    int32_t soundKey, pan;
};
constexpr ButtonLayout kLayout[kMainMenuButtonCount] = {
    {1, 29, 5, 35, 100, 350, 9, -400},
    {2, 17, 12, 37, 238, 356, 4, -100},
    {3, 0, 7, 39, 409, 363, 5, 100},
    {4, 7, 10, 41, 553, 381, 8, 400},
};

constexpr uint8_t kVkEscape = 0x1B;
constexpr uint8_t kActionRunning = 255;

bool EscapePressed() {
    uint8_t previous = 0, pressed = 0;
    GetKeyInfo(kVkEscape, &previous, &pressed, nullptr);
    return pressed || (KeyThisFrame[kVkEscape] && !previous);
}

void SelectShellCursor(int id) {
    if (ShellCursors) SelectCursor(ShellCursors, id);
    if (id != 0) CursorSelectedFlag = true;
}

// The hit rectangle of button n from its image's placed rectangle.
void SetHitRect(MainMenuButton* b, int n) {
    const SurfaceHolder* f = b->image.FrameCount() > 0 ? b->image.Frame(0) : nullptr;
    const DisplayRect r = f ? f->dst : DisplayRect{0, 0, 0, 0};
    const int32_t bottom = GuiScreenHeight;
    switch (n) {
        case 0: b->hitLeft = r.right - 70, b->hitTop = r.top, b->hitRight = r.right, b->hitBottom = bottom; break;
        case 1:
            b->hitLeft = r.left + 10, b->hitTop = r.top, b->hitRight = r.right - 10, b->hitBottom = bottom - 30;
            break;
        case 2:
            b->hitLeft = r.left + 30, b->hitTop = r.top, b->hitRight = r.left + 120, b->hitBottom = bottom - 30;
            break;
        default:
            b->hitLeft = r.left + 10, b->hitTop = r.top + 20, b->hitRight = r.right - 60, b->hitBottom = bottom;
            break;
    }
}

bool Inside(const MainMenuButton* b, int32_t x, int32_t y) {
    return x > b->hitLeft && x < b->hitRight && y > b->hitTop && y < b->hitBottom;
}

void PlayClick(const MainMenuButton* b) {
    const uint32_t level = CurrentSettings.interfaceLevel;
    if (b->soundCount == 0 || level == 0) return;
    const int key = b->firstSoundKey + std::rand() % b->soundCount;
    g_clickVoice = TheShellSounds().Play(key, ShellLevelVolume(level), b->pan);
}

void UpdateButton(MainMenuButton* b, int n) {
    if (!CurrentModalBox && !ShowStartMenu) {
        const int32_t x = GetMouseX(), y = GetMouseY();
        if (Inside(b, x, y)) {
            SelectShellCursor(1);
            uint8_t mods = 0;
            uint16_t cx = 0, cy = 0;
            if (GetLeftClick(&mods, &cx, &cy) && MainMenuAction == 0) {
                if (TheTitleScreen) TheTitleScreen->Restart();
                b->DeleteTooltip();
                b->image.SetFrame(0);
                b->pressed = 1;
                PlayClick(b);
                b->step = 128;
                MainMenuAction = kActionRunning;
            } else if (!b->tooltip && !b->pressed) {
                // A missing text shows no tooltip.
                const char* text = ScrubString(ScrubStringLists[0], 0, n);
                if (text && *text) {
                    b->tooltip = new TooltipBox;
                    b->tooltip->Build(b->tipX, b->tipY, text, 8, 320);
                }
            }
        } else if (b->tooltip) {
            b->image.SetFrame(0);
            b->pressed = 0;
            b->DeleteTooltip();
        }
    }
    if (b->pressed && b->step != 0) {
        if (b->image.FrameCount() == 0 || b->image.Advance(b->step)) {
            b->step = 0;
            MainMenuAction = b->action;
        }
    }
}

}  // namespace

MainMenuButton::~MainMenuButton() { DeleteTooltip(); }

void MainMenuButton::DeleteTooltip() {
    delete tooltip;
    tooltip = nullptr;
}

void LayoutMainMenu(ArtBlock* servart) {
    if (!MainMenuButtons) return;
    for (int n = 0; n < kMainMenuButtonCount; ++n) {
        MainMenuButton* b = MainMenuButtons[n];
        if (!b) continue;
        const ButtonLayout& l = kLayout[n];
        b->action = l.action;
        b->soundCount = 1;
        b->tipX = l.tipX;
        b->tipY = l.tipY;
        b->firstSoundKey = l.soundKey;
        b->pan = l.pan;
        if (servart && servart->IsOpen()) {
            b->image.Load(l.imageLabel, servart, l.frames, 1, 0, 0);
            b->rest.CreateFromImage(l.restLabel, servart, 0);
        }
        SetHitRect(b, n);
    }
}

void ResetMainMenu() {
    MainMenuAction = 0;
    if (!MainMenuButtons) return;
    for (int n = 0; n < kMainMenuButtonCount; ++n) {
        MainMenuButton* b = MainMenuButtons[n];
        if (!b) continue;
        b->pressed = 0;
        b->step = 0;
        b->pagesDrawn = 0;
        b->image.SetFrame(0);
    }
}

void OpenOptionsPages() {
    ShellScreenId = kShellGridDevice;
    if (TheGridDevice) {
        TheGridDevice->state = kGridBuild;
        TheGridDevice->screenIndex = 1;
    }
    OpenGridDevicePage(kGridDeviceOptionsPage);
}

namespace {

// Steps 1 and 2 drawn whole: the backdrop, the banner strip and the buttons.
void DrawBackdropAndButtons(Surface* target) {
    TitleScreen* title = TheTitleScreen;
    if (title) {
        title->DrawBackdrop(target);
        title->DrawBanner(target);
    }
    // The buttons, resting art under their image.
    if (MainMenuButtons && target) {
        for (int n = 0; n < kMainMenuButtonCount; ++n)
            if (MainMenuButton* b = MainMenuButtons[n]) DrawMainMenuButton(*b, target);
    }
}

void CountButtonPages() {
    if (!MainMenuButtons) return;
    for (int n = 0; n < kMainMenuButtonCount; ++n) {
        MainMenuButton* b = MainMenuButtons[n];
        if (!b) continue;
        if (b->step != 0) b->pagesDrawn = 0;
        else if (b->pagesDrawn < FlipPageCount) ++b->pagesDrawn;
    }
}

void UpdateButtons(const TitleScreen* title) {
    if (MainMenuButtons && (!title || title->done)) {
        for (int n = 0; n < kMainMenuButtonCount; ++n)
            if (MainMenuButtons[n]) UpdateButton(MainMenuButtons[n], n);
    }
}

// Draws the open tooltips; true when one covers the version line.
bool DrawTooltips(Surface* target, TitleScreen* marks) {
    bool overVersion = false;
    if (!MainMenuButtons || !target) return false;
    const DisplayRect version = MainMenuVersionRect();
    for (int n = 0; n < kMainMenuButtonCount; ++n) {
        const MainMenuButton* b = MainMenuButtons[n];
        if (!b || !b->tooltip) continue;
        b->tooltip->Draw(target);
        if (marks) MarkMainMenuOverlay(*marks, b->tooltip->rect);
        const DisplayRect& r = b->tooltip->rect;
        overVersion = overVersion || (r.left < version.right && version.left < r.right && r.top < version.bottom &&
                                      version.top < r.bottom);
    }
    return overVersion;
}

// 6. Esc opens the options pages unless the start menu is to be shown.
void TakeEscape(TitleScreen* title) {
    if (!ShowStartMenu && EscapePressed()) {
        if (title) title->Skip();
        OpenOptionsPages();
    }
}

// A frame drawn whole onto the target, as on a target other than the back
// surface (or without the shell's table).
void DrawMainMenuWhole(Surface* target) {
    TitleScreen* title = TheTitleScreen;
    // 1. - 2.
    if (title) title->StepBanner();
    DrawBackdropAndButtons(target);
    CountButtonPages();
    // 3. The title's timed states.
    if (title) title->Update(target);
    // 4. The buttons' input, while the title is done.
    UpdateButtons(title);
    DrawTooltips(target, nullptr);
    // 5. The version line.
    DrawMainMenuVersionLine(target);
    TakeEscape(title);
}

}  // namespace

void DrawMainMenuPicture(Surface* target) {
    // The strip moves on with each drawing of the menu, as in a frame.
    if (TheTitleScreen) TheTitleScreen->StepBanner();
    DrawBackdropAndButtons(target);
    DrawMainMenuVersionLine(target);
}

void DrawMainMenu(Surface* target) {
    TitleScreen* title = TheTitleScreen;
    MainMenuPage* page = title && target && target == GuiBackSurface ? MainMenuPageOf(*title) : nullptr;
    if (!page) {
        DrawMainMenuWhole(target);
        return;
    }
    // A box drawn over the back surface, or another screen's frame, is
    // taken away by copying every page whole.
    if (CurrentModalBox || page->boxSeen || page->away) title->pagesDrawn = 0;
    page->boxSeen = CurrentModalBox != nullptr;
    page->away = false;
    // 1. - 2. The page brought up to the banner and the buttons.
    title->StepBanner();
    RefreshMainMenuPage(*title, *page);
    CountButtonPages();
    // 3. The title's timed states, its animation put on the page.
    title->Update(nullptr, ShowTitleOnPage);
    // 4. The buttons' input, while the title is done.
    UpdateButtons(title);
    // What changed reaches the back surface; the tooltips go over it and
    // are put back from the page when this page next comes round.
    PresentMainMenuPage(*title, *page, target);
    // 5. The version line lies on the page; drawn again over a tooltip.
    if (DrawTooltips(target, title)) DrawMainMenuVersionLine(target);
    TakeEscape(title);
}

void PerformMainMenuAction(uint8_t action) {
    if (TheTitleScreen) TheTitleScreen->Skip();
    switch (action) {
        case 1:
            ShellScreenId = kShellStartMenu;
            delete TheStartMenu;
            TheStartMenu = new StartMenu(kStartMenuStartList);
            break;
        case 2:
            BuilderFlag = 1;
            DeleteScoreScreen();
            Score = new ScoreScreen;
            SetupGameFlag = 0;
            NetworkGameFlag = 0;
            ShellScreenId = kShellLeave;
            break;
        case 3:
            OpenUnitLibrary(0);
            break;
        case 4:
            OpenOptionsPages();
            break;
        default:
            break;
    }
}

void MainMenuFrame() {
    if (TheNetGame) CloseNetGame(&TheNetGame);
    CursorSelectedFlag = false;
    DrawMainMenu(GuiBackSurface);
    const uint8_t action = MainMenuAction;
    if (action >= 1 && action <= 4 && !TheShellSounds().IsPlaying(g_clickVoice)) {
        MainMenuAction = 0;
        g_clickVoice = 0;
        PerformMainMenuAction(action);
    }
    if (ShowStartMenu && TheTitleScreen && TheTitleScreen->state < 4) {
        uint8_t mods = 0;
        uint16_t x = 0, y = 0;
        bool any = GetLeftClick(&mods, &x, &y) || GetRightClick(&mods, &x, &y);
        for (int k = 8; k < 256 && !any; ++k) any = IsKeyPressed(uint8_t(k));
        // Text typed into the keyboard's line (the shell keeps it taking
        // text while the title runs).
        if (const TextLine* line = FocusTextLine()) any = any || !line->Empty();
        if (any) TheTitleScreen->Skip();
    }
    if (!CursorSelectedFlag) SelectShellCursor(0);
    // Another screen draws from the next frame on.
    if (ShellScreenId != kShellMainMenu && TheTitleScreen && TheTitleScreen->page) TheTitleScreen->page->away = true;
}

}  // namespace velmora
